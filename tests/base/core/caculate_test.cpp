/*
 * Runs formula texts through the evaluator and compares the result text, the result type or the
 * error code with tables, where type 4 is a number and 5 a text. The stages of an evaluation are
 * also tested one by one: comments and a label are taken off, variables and function calls go to
 * overridable methods, and arguments are cut out by position and evaluated by child evaluators.
 * Operators and functions pass numbers on as text, so rounding and the spelling of zero matter. An
 * evaluator can be used again: a new evaluation clears the error and the note of the last.
 */
#include "base/caculate.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <charconv>
#include <cmath>
#include <ctime>

#include "base/kqutil.h"
#include "platform/sys/clock.h"

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The result is compared as exact text, so a zero from an operator is expected as an empty text
// and the 2 from abs(-2) as 2.000000.
struct Case {
    const char* formula;
    const char* result;
    int type;
};

struct ErrorCase {
    const char* formula;
    int code;
};

QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// Evaluates with a fresh evaluator and reports the error code on failure.
::testing::AssertionResult Evaluates(CCaculate& calc, const char* formula, const char* result,
                                     int type) {
    QString value;
    int valueType = 0;
    if (!calc.Evaluate(Q(formula), value, valueType))
        return ::testing::AssertionFailure() << formula << " failed with " << calc.GetErrorCode();
    if (value != Q(result) || valueType != type)
        return ::testing::AssertionFailure()
               << formula << " gave \"" << value.toStdString() << "\" type " << valueType;
    return ::testing::AssertionSuccess();
}

// Each formula with a fresh evaluator.
template <size_t N>
void ExpectAll(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        CCaculate calc;
        EXPECT_TRUE(Evaluates(calc, c.formula, c.result, c.type));
    }
}

// The ^ groups from the right, so 2^3^2 is 2^9 = 512, and a leading minus binds tighter, so -2^2
// is 4. Numbers that differ by 0.00000001 count as equal. A false comparison of two numbers is an
// empty text, while a false one that involves a text gives 0.
TEST(Caculate, OperatorsPrecedenceAndValues) {
    const Case cases[] = {
        {"1+2*3", "7", 4},
        {"(1+2)*3", "9", 4},
        {"[1+2]*3", "9", 4},
        {"(1+2]*3", "9", 4},
        {"2^3^2", "512", 4},
        {"-2^2", "4", 4},
        {"10-4-3", "3", 4},
        {"12/4/3", "1", 4},
        {"1/3", "0.333333", 4},
        {"1/3*3", "0.999999", 4},  // every step is written with six decimals
        {"5/2", "2.5", 4},
        {"2500*4", "10000", 4},
        {"2-2", "", 4},
        {"0.0000001+0", "", 4},
        {"-1.5*2", "-3", 4},
        {"+007", "7", 4},
        {"007", "007", 4},  // a literal no operator touches keeps its text
        {"1=1", "1", 4},
        {"1=2", "", 4},
        {"1=1.00000001", "1", 4},
        {"2>1", "1", 4},
        {"1>=1", "1", 4},
        {"1<=0", "", 4},
        {"1!=2", "1", 4},
        {"1<2 && 2<3", "1", 4},
        {"0 || 0", "", 4},
        {"1+2>2 && 1", "1", 4},  // comparison binds tighter than && and ||
        {"!0", "1", 4},
        {"!5", "", 4},
        {"\"a\"=\"a\"", "1", 4},
        {"\"a\"=\"b\"", "0", 4},
        {"10>\"9\"", "0", 4},  // compared as the texts 10 and 9
        {"\"A\"+1", "A1", 5},
        {"\"A\"-\"B\"", "A-B", 5},
        {"\"x\"+1/4", "x0.25", 5},
        {"\"啊\"<\"吧\"", "1", 4},  // GBK order, not the order of the Unicode code points
        {"abc", "abc", 5},          // a bare word is its own text
        {"12ab", "12ab", 5},
        {"1:3", "1:3", 5},
        {"1 2", "1", 4},  // what follows a complete expression is not examined
        {"1+", "1", 4},
        {"", "", 4},
        {"  ", "", 4},
        {"\"\"", "", 5},
        {"1.5e3", "1.5e3", 5},
        {"val(\"1.5e3\")*2", "3000", 4},
    };
    ExpectAll(cases);
}

// Functions such as abs write six decimals where operators drop trailing zeros. caseif charges
// each slice at its own rate: 3000 is 1000 × 0.05 + 2000 × 0.1 = 250, and 8000 is 50 + 400 + 600 =
// 1050. caseone takes the one value of the bracket that the amount falls in, 2 for 3000. Text
// functions count GBK bytes: 会计 is 4 long, so formatcode fills it up to 6 with two blanks.
TEST(Caculate, BuiltinFunctions) {
    const Case cases[] = {
        {"abs(-2)", "2.000000", 4},
        {"abs(0)", "0.000000", 4},
        {"absz(-3)", "0.000000", 4},
        {"absz(3)", "3.000000", 4},
        {"absf(-3)", "3.000000", 4},
        {"sign(-0.00000001)", "0.000000", 4},
        {"sign(-2)", "-1.000000", 4},
        {"sqrt(16)", "4.000000", 4},
        {"sqrt(-0.0000001)", "0.000000", 4},
        {"exp(0)", "1.000000", 4},
        {"ln(1)", "0.000000", 4},
        {"log(1000)", "3.000000", 4},
        {"sin(1)", "0.841471", 4},
        {"cos(0)", "1.000000", 4},
        {"tg(1)", "1.557408", 4},
        {"arccos(0)", "1.570796", 4},
        {"ctg(1)", "0.642093", 4},
        {"arctg(1)*4", "3.141592", 4},  // the function result has six decimals
        {"iif(0, 1/0, 5)", "5", 4},
        {"iif(2>1, \"yes\", \"no\")", "yes", 5},
        {"caseif(3000, 0, 1000, 5000, 0.05, 0.1, 0.2)", "250.000000", 4},
        {"caseif(8000, 0, 1000, 5000, 0.05, 0.1, 0.2)", "1050.000000", 4},
        {"caseif(-100, 0, 1000, 5000, 0.05, 0.1, 0.2)", "-5.000000", 4},
        {"caseone(3000, 0, 1000, 5000, 1, 2, 3)", "2.000000", 4},
        {"caseone(9000, 0, 1000, 5000, 1, 2, 3)", "3.000000", 4},
        {"caseif()", "0", 4},
        {"caseif(7)", "7.000000", 4},
        {"strrepl(\"a,b,c\", \",\", \";\")", "a;b;c", 5},
        {"strrepl(\"aaa\", \"aa\", \"b\")", "ba", 5},
        {"formatcode(12, 5)", "00012", 5},
        {"formatcode(12, 4, \"*\")", "**12", 5},
        {"formatcode(\"会计\", 6, \" \")", "  会计", 5},
        {"round(3.14159, 2)", "3.14", 4},
        {"round(3.1, 2)", "3.10", 4},
        {"round(2.5)", "3", 4},
        {"round(-2.5)", "-3", 4},
        {"round(0.001, 2)", "", 4},
        {"round(1234567.891, 0, 2)", "1234567.89", 4},
        {"len(\"ab\")", "2", 4},
        {"len(\"会计ab\")", "6", 4},
        {"len(12.50)", "4", 4},
        {"len(\"\")", "0", 4},
        {"val(\"12.50\")", "12.5", 4},
        {"val(\"abc\")", "", 4},
        {"val(\" 3.5x\")", "3.5", 4},
        {"str(\"abcdef\", 2)", "cdef", 5},
        {"str(\"abcdef\", 1, 2)", "bc", 5},
        {"str(\"abcdef\", 4, 100)", "ef", 5},
        {"str(\"abcdef\", -3, 2)", "ab", 5},
        {"str(\"abc\")", "abc", 5},
        {"left(12.50, 2)", "12", 5},
        {"left(\"abc\", 10)", "abc", 5},
        {"right(\"abcdef\", 2)", "ef", 5},
        {"right(\"abc\", -1)", "", 5},
        {"left(\"会计科目\", 4)", "会计", 5},
        {"left(\"会计科目\", 3)", "会", 5},    // half a character stays out
        {"str(\"会计科目\", 1, 4)", "计", 5},  // from the middle of 会
        {"right(\"a会计\", 3)", "计", 5},
        {"trim(\"  a b \")", "a b", 5},
        {"triml(\"  a \")", "a ", 5},
        {"trimr(\"  a \")", "  a", 5},
        {"money(-12.3)", "负壹拾贰元叁角整", 5},
        {"money(1005)", "壹仟零伍元整", 5},
        {"num(2024.9)", "二○二四", 5},
        {"num(-7)", "-七", 5},
        {"abs(round(-1.234, 1))", "1.200000", 4},
        {"left(\"a(b\", 2)", "a(", 5},
        {"strrepl(\"x]y\", \"]\", \"\")", "xy", 5},
    };
    ExpectAll(cases);
}

TEST(Caculate, DateUsesTheLocalClock) {
    // Before 08:00 in China the date in Coordinated Universal Time is still yesterday.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    struct RestoreZone {
        QByteArray zone;
        // A destructor puts the zone back even when the ASSERT below leaves the test early;
        // otherwise the tests after this one would run in the wrong zone. An unset and an empty TZ
        // look alike in zone, and both end as unset.
        ~RestoreZone() {
            if (zone.isEmpty())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
            tzset();
        }
    } restore{zone};
    // Built after the change of zone, as the time given is local: 07:30 in Shanghai is 23:30 of 4
    // March in UTC.
    fw::clock::FixedTime fixed(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
    ASSERT_EQ(fw::clock::now().toUTC().date(), QDate(2024, 3, 4));
    const Case cases[] = {
        {"date()", "20240305", 5}, {"date(0)", "2024", 4}, {"date(1)", "3", 4},
        {"date(2)", "5", 4},       {"date(1)+1", "4", 4},
    };
    ExpectAll(cases);
}

// Every row must fail with just the code beside it. An argument that is missing or left empty
// gives -11 and one too many -12; a wrong type gives -14, and a number for which a function is not
// defined, such as in sqrt(-1), gives -15.
TEST(Caculate, ErrorsAndMessages) {
    const ErrorCase cases[] = {
        {"(1+2", -1},
        {"1+2)", -1},
        {"((1)", -1},
        {"1/0", -2},
        {"1/(0.5-0.5)", -2},
        {"\"a\"/\"b\"", -2},  // the divisor's text reads as 0
        {"#a.b", -4},
        {"#会计", -4},
        {"a.b(1)", -4},
        {"left(\"abc\", 2", -5},
        {"#abc", -6},
        {"foo(1)", -7},
        {"IIF(1,2,3)", -7},  // names are compared case-sensitively
        {"ab(1)", -7},       // a built-in name's beginning or more is no built-in name
        {"absx(1)", -7},
        {"formatcodes(1, 2)", -7},
        {"1==1", -8},
        {"1<>2", -8},
        {"*2", -8},
        {"--2", -8},
        {"1&2", -9},
        {"1|2", -9},
        {"0^0", -10},
        {"(-8)^(1/3)", -10},
        {"abs(1, 2)", -12},
        {"abs()", -11},
        {"caseif(1, 2)", -11},
        {"iif(1, , 2)", -11},
        {"strrepl(\"a\", , \"b\")", -11},
        {"formatcode(12, )", -11},
        {"left(\"a\", 1, 2)", -12},
        {"date(1, 2)", -12},
        {"\"abc", -13},
        {"\"A\"*2", -14},
        {"\"A\"^2", -14},
        {"\"A\"&&1", -14},
        {"-\"A\"", -14},
        {"abs(\"x\")", -14},
        {"left(\"abc\", \"1\")", -14},
        {"sqrt(-1)", -15},
        {"ln(-1)", -15},
        {"ln(0)", -15},
        {"ctg(0)", -15},
        {"arcsin(2)", -15},
        {"val(\"1e300\")*val(\"1e300\")", -3},  // an overflow is no amount
        {"num(1000000*1000000)", -3},
        {"abs(1/0)", -2},  // a child's error comes back unchanged
    };
    for (const ErrorCase& c : cases) {
        CCaculate calc;
        // Starts with a text so that the check below proves that a failure empties the result and
        // leaves nothing of an earlier one.
        QString value = QStringLiteral("stale");
        int type = 0;
        EXPECT_FALSE(calc.Evaluate(Q(c.formula), value, type)) << c.formula;
        int code = 0, position = 0;
        QString message;
        EXPECT_TRUE(calc.GetError(code, message, position)) << c.formula;
        EXPECT_EQ(code, c.code) << c.formula;
        EXPECT_EQ(message, CCaculate::ErrorMessage(c.code)) << c.formula;
        EXPECT_FALSE(message.isEmpty()) << c.formula;
        EXPECT_TRUE(value.isEmpty()) << c.formula;
    }

    CCaculate calc;
    int code = 0, position = 0;
    QString message;
    QString value;
    int type = 0;
    EXPECT_FALSE(calc.Evaluate(QStringLiteral("1 + 2 + (3"), value, type));
    calc.GetError(code, message, position);
    EXPECT_EQ(message, Q("括号出错！"));
    // The position is the end of the text, 10 characters in, where the closing bracket was still
    // missing, and not the open bracket at index 8.
    EXPECT_EQ(position, 10);

    // A function that fails without a code: false, and no error to report.
    EXPECT_FALSE(calc.Evaluate(QStringLiteral("formatcode(12345, 3)"), value, type));
    // GetError returns false here, so a caller cannot tell this failure from a success by the
    // error alone and has to look at what Evaluate returned.
    EXPECT_FALSE(calc.GetError(code, message, position));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(calc.Evaluate(QStringLiteral("formatcode(1, 3, \"ab\")"), value, type));
    EXPECT_FALSE(calc.Evaluate(QStringLiteral("formatcode(1, \"3\")"), value, type));
    EXPECT_EQ(calc.GetErrorCode(), 0);

    // The next evaluation clears the error.
    EXPECT_TRUE(calc.Evaluate(QStringLiteral("1"), value, type));
    EXPECT_FALSE(calc.GetError(code, message, position));

    EXPECT_EQ(CCaculate::ErrorMessage(-3), Q("数字出错！"));
    EXPECT_EQ(CCaculate::ErrorMessage(-14), Q("数据类型不匹配！"));
    EXPECT_TRUE(CCaculate::ErrorMessage(-200).isEmpty());
}

TEST(Caculate, EvaluateNumber) {
    CCaculate calc;
    double x = -1;
    EXPECT_TRUE(calc.EvaluateNumber(QStringLiteral("1/4+1"), x));
    EXPECT_DOUBLE_EQ(x, 1.25);
    // An operator's zero is an empty text, which must still read as the number 0. A text result is
    // refused with -14 rather than read as 0.
    EXPECT_TRUE(calc.EvaluateNumber(QStringLiteral("2-2"), x));
    EXPECT_EQ(x, 0);
    EXPECT_FALSE(calc.EvaluateNumber(QStringLiteral("\"a\""), x));
    EXPECT_EQ(calc.GetErrorCode(), -14);
    EXPECT_EQ(x, 0);
}

TEST(Caculate, CommentsAndLabels) {
    CCaculate calc;
    // The switch turns on the removal of comments and the splitting off of labels; without it 1:3
    // is a plain text, as in the operator table.
    calc.m_bCommentSwitch = true;
    EXPECT_TRUE(Evaluates(calc, "1+2 // the remark", "3", 4));
    EXPECT_TRUE(Evaluates(calc, "\"a//b\" + \"c\" // cut", "a//bc", 5));
    EXPECT_TRUE(Evaluates(calc, "1 /* x */ +2", "3", 4));
    EXPECT_TRUE(Evaluates(calc, "1 /* \"x */ +2", "3", 4));
    EXPECT_TRUE(Evaluates(calc, "\"/*\" + 1", "/*1", 5));
    EXPECT_TRUE(Evaluates(calc, "1 + 2 /* open to the end", "3", 4));
    EXPECT_TRUE(Evaluates(calc, "5{remark}", "5", 4));
    EXPECT_EQ(calc.GetNote(), QStringLiteral("remark"));
    EXPECT_TRUE(Evaluates(calc, "{one}5{two}", "5", 4));
    EXPECT_EQ(calc.GetNote(), QStringLiteral("two"));
    EXPECT_TRUE(Evaluates(calc, "5", "5", 4));
    EXPECT_TRUE(calc.GetNote().isEmpty());
    EXPECT_TRUE(Evaluates(calc, "// only a remark", "", 4));

    // A label is one or two digits and a colon, cut off before the evaluation. Three digits are no
    // label, so 123:4 stays a text and the label found falls back to 0.
    EXPECT_TRUE(Evaluates(calc, "3: 1+1", "2", 4));
    EXPECT_EQ(calc.m_nFoundLabel, 3);
    EXPECT_TRUE(Evaluates(calc, " 12:4", "4", 4));
    EXPECT_EQ(calc.m_nFoundLabel, 12);
    EXPECT_TRUE(Evaluates(calc, "123:4", "123:4", 5));
    EXPECT_EQ(calc.m_nFoundLabel, 0);

    calc.m_bLabelFilter = true;
    // With the filter on, a formula whose label is not 2 succeeds with an empty result and is not
    // evaluated, which is why 1/0 raises no error. The label found is still set, so a caller can
    // tell a skipped formula from an empty result.
    calc.m_nWantedLabel = 2;
    EXPECT_TRUE(Evaluates(calc, "3: 1/0", "", 4));  // not evaluated
    EXPECT_EQ(calc.m_nFoundLabel, 3);
    EXPECT_TRUE(Evaluates(calc, "2: 1+1", "2", 4));
    EXPECT_TRUE(Evaluates(calc, "1+1", "", 4));  // label 0 is not the wanted one

    // A "//" in an unclosed text literal.
    QString value;
    int type = 0;
    // The // lies inside the text that was never closed, so it starts no comment, and the missing
    // quote is what gets reported.
    EXPECT_FALSE(calc.Evaluate(QStringLiteral("\"a//b"), value, type));
    EXPECT_EQ(calc.GetErrorCode(), -13);

    // Without the switch a comment is part of the formula.
    CCaculate plain;
    EXPECT_FALSE(plain.Evaluate(QStringLiteral("1 // x"), value, type));
    EXPECT_EQ(plain.GetErrorCode(), -8);

    // The preparation steps on their own.
    QString text = QStringLiteral("a\"{b}\"{c}d");
    // The comment goes and its content becomes the note, but the braces inside the quotes belong
    // to a text and stay.
    EXPECT_TRUE(plain.StripBlockComments(text, QStringLiteral("{"), QStringLiteral("}")));
    EXPECT_EQ(text, QStringLiteral("a\"{b}\"d"));
    EXPECT_EQ(plain.GetNote(), QStringLiteral("c"));
    text = QStringLiteral("\"x /* y");
    EXPECT_FALSE(plain.StripBlockComments(text, QStringLiteral("/*"), QStringLiteral("*/")));
    EXPECT_EQ(plain.GetErrorCode(), -13);
    text = QStringLiteral("a:1");
    EXPECT_EQ(CCaculate::SplitLabel(text), 0);
    EXPECT_EQ(text, QStringLiteral("a:1"));
}

TEST(Caculate, ArgumentServices) {
    struct ArgCase {
        const char* args;
        int count;
    };
    // Commas inside brackets or quotes separate nothing, so f(1,2),3 has two arguments, and a
    // bracket inside quotes opens nothing. A list of blanks alone has no argument, but once there
    // is a comma the empty places count too, which is why a lone comma makes two.
    const ArgCase counts[] = {
        {"", 0},         {" \t\r\n", 0},  {"1", 1},         {"1,2", 2}, {"1, ", 2},
        {"f(1,2),3", 2}, {"a[1,2],b", 2}, {"\"a,b\",c", 2}, {",", 2},   {"\"(\",1", 2},
    };
    for (const ArgCase& c : counts)
        EXPECT_EQ(CCaculate::CountArguments(Q(c.args)), c.count) << c.args;

    int start = 0, end = 0;
    const QString args = QStringLiteral(" f(1,2) , \"x,y\",z");
    // start and end are character positions, with end just after the argument: 8 is the index of
    // the comma, and the next argument starts at 9. Blanks around an argument stay in its text.
    EXPECT_EQ(CCaculate::GetArgument(args, 0, start, end), QStringLiteral(" f(1,2) "));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 8);
    EXPECT_EQ(CCaculate::GetArgument(args, 1, start, end), QStringLiteral(" \"x,y\""));
    EXPECT_EQ(start, 9);
    EXPECT_EQ(CCaculate::GetArgument(args, 2, start, end), QStringLiteral("z"));
    EXPECT_TRUE(CCaculate::GetArgument(args, 3, start, end).isEmpty());
    // A start of -1 tells that there is no such argument; the empty text alone would not, as an
    // argument may be empty.
    EXPECT_EQ(start, -1);
    EXPECT_TRUE(CCaculate::GetArgument(QString(), 0, start, end).isEmpty());
    EXPECT_EQ(start, -1);

    CCaculate calc;
    EXPECT_TRUE(calc.CheckArgCount(QStringLiteral("1,2"), 2));
    EXPECT_FALSE(calc.CheckArgCount(QStringLiteral("1"), 2));
    EXPECT_EQ(calc.GetErrorCode(), -11);
    EXPECT_FALSE(calc.CheckArgCountRange(QStringLiteral("1,2,3,4"), 1, 3));
    EXPECT_EQ(calc.GetErrorCode(), -12);
}

TEST(Caculate, ReadsNumbersLikeScanf) {
    struct ReadCase {
        const char* text;
        double value;
    };
    // The longest beginning that forms a number is read and the rest ignored: 1,234 stops at the
    // comma, 0x10 after the 0, and 1e after the 1 because no digit follows the e. A text without
    // such a beginning is 0, and so is a number too small for a double.
    const ReadCase cases[] = {
        {"", 0},      {"abc", 0},  {"12ab", 12},  {"  -3.5", -3.5}, {"+2", 2},
        {".5", 0.5},  {"1.", 1},   {"1e3", 1000}, {"1e", 1},        {"-", 0},
        {"1,234", 1}, {"0x10", 0}, {"1e-400", 0},
    };
    for (const ReadCase& c : cases) EXPECT_DOUBLE_EQ(CCaculate::ReadNumber(Q(c.text)), c.value);
    EXPECT_TRUE(std::isinf(CCaculate::ReadNumber(QStringLiteral("1e400"))));

    EXPECT_EQ(CCaculate::NumberText(1.0 / 3), QStringLiteral("0.333333"));
    EXPECT_EQ(CCaculate::NumberText(-1234567.5), QStringLiteral("-1234567.5"));
    EXPECT_EQ(CCaculate::NumberText(0.00000004), QString());
}

// Formulas write numbers on a fast path of their own; it must agree with
// FormatNumber and with the standard reading of decimal texts everywhere.
TEST(Caculate, NumberTextsAgreeWithFormatNumber) {
    // The fixed values sit where writing six decimals is delicate: halves such as 0.0000005 and
    // 0.0078125, decimals without an exact double such as 1.005, and numbers such as 1e20 that no
    // longer fit a 64-bit integer.
    QList<double> values = {0,         0.5,        -0.5,          2.5,         -2.5,
                            0.0078125, -0.0078125, 0.0000005,     0.00000049,  0.0000001,
                            1e-7,      1.0 / 3,    2.0 / 3,       1234567.891, 2251799.8136,
                            4.2e9,     -4.2e9,     2251799813.68, 9e15,        1e20,
                            0.1 + 0.2, 1.005,      1.015,         8.325,       -1e-12};
    QRandomGenerator random(20240305);
    for (int i = 0; i < 20000; ++i) {
        const double mantissa = random.generateDouble() * 2 - 1;
        // The upper bound is excluded, so the powers run from -9 to 12. Each turn adds two
        // numbers, one whose mantissa is rounded to six decimals, like a typed amount, and one
        // with all its digits.
        const int exponent = random.bounded(-9, 13);
        values.append(std::round(mantissa * 1e6) / 1e6 * std::pow(10.0, exponent));
        values.append(mantissa * std::pow(10.0, exponent));
    }
    CCaculate calc;
    for (double x : values) {
        QString plain = FormatNumber(x, 0, 0, 6);
        plain.remove(u',');
        ASSERT_EQ(CCaculate::NumberText(x), plain) << x;

        // A literal has no sign (a minus would be an operator that rounds to six decimals).
        char buf[64];
        // The widest text is that of 1e20, with 21 digits, the point and 17 decimals, 39
        // characters in all, and fits the buffer. to_chars writes no closing zero, hence the
        // length taken from its end pointer.
        const auto end =
            std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, 17).ptr;
        const QString literal = QString::fromLatin1(buf, end - buf);
        const double read = CCaculate::ReadNumber(literal);
        double expected = 0;
        // The standard library's reading of the same characters is the reference, and the two must
        // agree exactly, not just nearly.
        std::from_chars(buf, end, expected);
        ASSERT_EQ(read, expected) << literal.toStdString();

        const int d = int(std::fabs(x * 7)) % 5;
        const int w = d + int(std::fabs(x * 13)) % 6;
        QString rounded;
        int type = 0;
        ASSERT_TRUE(calc.Evaluate(QStringLiteral("round(%1, %2, %3)").arg(literal).arg(d).arg(w),
                                  rounded, type));
        // Expected from read and not from x: 17 decimals cannot hold every small value, so the
        // literal may differ slightly from x. The last two numbers are the least and the most
        // decimals, in the order in which round takes them.
        QString expectedText = FormatNumber(read, 0, d, w);
        expectedText.remove(u',');
        ASSERT_EQ(rounded, expectedText) << literal.toStdString() << " " << d << " " << w;
    }
    // Short decimals as formulas write them read back exactly.
    for (const char* text : {"0.1", "1234.56", "-78.9", "0.000001", "99999999999999", ".5"}) {
        double expected = 0;
        const char* b = text[0] == '-' ? text + 1 : text;
        std::from_chars(b, b + strlen(b), expected);
        if (b != text) expected = -expected;
        EXPECT_EQ(CCaculate::ReadNumber(Q(text)), expected) << text;
    }
}

// An evaluator with variables and a function of its own, as report evaluators
// derive them.
class TestCalc : public CCaculate {
public:
    QHash<QString, QString> vars;  // name -> expression
    int copies = 0;

    // A known name is evaluated as a formula of its own in a child, and the result, error and note
    // come back through EvaluateWithChild. A name not in vars goes to the base class, which
    // reports -6 for #missing.
    bool GetVariable(const QString& name, QString& value, int& type) override {
        const auto it = vars.constFind(name);
        if (it == vars.constEnd()) return CCaculate::GetVariable(name, value, type);
        auto child = CreateChild();
        // Without the switch, the {VAT} in the expression of #rate would stay in the formula.
        child->m_bCommentSwitch = true;
        return EvaluateWithChild(*child, *it, value, type);
    }

    bool CallFunction(const QString& name, const QString& arguments, QString& value,
                      int& type) override {
        if (name != QStringLiteral("twice"))
            return CCaculate::CallFunction(name, arguments, value, type);
        if (!CheckArgCount(arguments, 1)) return false;
        int start = 0, end = 0;
        auto child = CreateChild();
        if (!EvaluateWithChild(*child, GetArgument(arguments, 0, start, end), value, type))
            return false;
        value = NumberText(ReadNumber(value) * 2);
        type = TypeNumber;
        return true;
    }

    void CopyTo(CCaculate& child) const override {
        // The cast holds because CreateObject makes a TestCalc. vars has to go along, or the #n in
        // twice(#n) would be unknown to the child that evaluates the argument.
        auto& c = static_cast<TestCalc&>(child);
        c.vars = vars;
        ++const_cast<TestCalc*>(this)->copies;
    }

protected:
    CCaculate* CreateObject() const override { return new TestCalc; }
};

TEST(Caculate, DerivedEvaluatorsAndChildren) {
    TestCalc calc;
    calc.vars.insert(QStringLiteral("#n"), QStringLiteral("4"));
    calc.vars.insert(QStringLiteral("#rate"), QStringLiteral("1.17 {VAT}"));
    calc.vars.insert(QStringLiteral("#name"), QStringLiteral("\"会计\""));
    calc.vars.insert(QStringLiteral("#bad"), QStringLiteral("1/0 {broken}"));
    calc.vars.insert(QStringLiteral("#self"), QStringLiteral("#self+1"));
    calc.vars.insert(QStringLiteral("#ping"), QStringLiteral("#pong"));
    calc.vars.insert(QStringLiteral("#pong"), QStringLiteral("#ping"));

    EXPECT_TRUE(Evaluates(calc, "iif(#n>3, 100*#rate, 0)", "117", 4));
    EXPECT_TRUE(Evaluates(calc, "#name+\"科目\"", "会计科目", 5));
    // Function arguments are evaluated by children of the derived class.
    EXPECT_TRUE(Evaluates(calc, "round(twice(#n)/3, 2)", "2.67", 4));
    EXPECT_TRUE(Evaluates(calc, "twice(twice(1))", "4", 4));
    EXPECT_GT(calc.copies, 0);

    QString value;
    int type = 0;
    EXPECT_FALSE(calc.Evaluate(QStringLiteral("1+#bad"), value, type));
    EXPECT_EQ(calc.GetErrorCode(), -2);
    EXPECT_EQ(calc.GetNote(), QStringLiteral("broken"));  // the child's note comes along

    EXPECT_FALSE(calc.Evaluate(QStringLiteral("#missing"), value, type));
    EXPECT_EQ(calc.GetErrorCode(), -6);
    EXPECT_FALSE(calc.Evaluate(QStringLiteral("thrice(1)"), value, type));
    EXPECT_EQ(calc.GetErrorCode(), -7);

    // Variables that refer to themselves end in an error, not in a crash.
    EXPECT_FALSE(calc.Evaluate(QStringLiteral("#self"), value, type));
    EXPECT_EQ(calc.GetErrorCode(), CCaculate::ErrTooDeep);
    // Neither name refers to itself directly, so looking for a variable inside its own expression
    // would not be enough; the depth of nesting is what ends this.
    EXPECT_FALSE(calc.Evaluate(QStringLiteral("#ping"), value, type));
    EXPECT_EQ(calc.GetErrorCode(), CCaculate::ErrTooDeep);
}

TEST(Caculate, HostileFormulasEndInErrors) {
    CCaculate calc;
    QString value;
    int type = 0;
    struct Hostile {
        QString formula;
        int code;
    };
    // A short formula can ask for a huge result: each strrepl turns every a into 60, so the three
    // calls would make 60 × 60 × 60 × 60 = 12,960,000 characters. The length limit therefore has
    // to hold for results on the way and not only for the formula.
    const Hostile cases[] = {
        {QString(5000, u'(') + u'1' + QString(5000, u')'), CCaculate::ErrTooDeep},
        {QStringLiteral("abs(").repeated(500) + u'1' + QString(500, u')'), CCaculate::ErrTooDeep},
        {QStringLiteral("2^").repeated(5000) + u'2', CCaculate::ErrTooDeep},
        {QString(2000000, u'1'), CCaculate::ErrTooLong},
        {QStringLiteral("formatcode(1, 2000000000)"), CCaculate::ErrTooLong},
        {QStringLiteral("strrepl(strrepl(strrepl(\"%1\", \"a\", \"%1\"), \"a\", \"%1\"), \"a\", "
                        "\"%1\")")
             .arg(QString(60, u'a')),
         CCaculate::ErrTooLong},
        {QStringLiteral("left(\"") + QString(70000, u'x'), CCaculate::ErrTooLong},
        {QStringLiteral("round(1, 100000)"), 0},  // decimals are capped, not an error
    };
    for (const Hostile& c : cases) {
        const bool ok = calc.Evaluate(c.formula, value, type);
        if (c.code == 0) {
            EXPECT_TRUE(ok);
            EXPECT_LT(value.size(), 200);
        } else {
            EXPECT_FALSE(ok) << c.formula.left(40).toStdString();
            EXPECT_EQ(calc.GetErrorCode(), c.code) << c.formula.left(40).toStdString();
        }
    }

    // Many comments are removed in one pass, not one shift of the text each.
    CCaculate commented;
    commented.m_bCommentSwitch = true;
    EXPECT_TRUE(commented.Evaluate(QStringLiteral("{}").repeated(30000) + u'1', value, type));
    EXPECT_EQ(value, QStringLiteral("1"));

    // Nesting inside the limit still works.
    EXPECT_TRUE(calc.Evaluate(QString(50, u'(') + u'1' + QString(50, u')'), value, type));
    EXPECT_EQ(value, QStringLiteral("1"));
    EXPECT_TRUE(
        calc.Evaluate(QStringLiteral("abs(").repeated(20) + u'1' + QString(20, u')'), value, type));

    // Text literals and stray characters of every kind neither crash nor hang.
    const char* odd[] = {"\"",         "(",       ")",      "[",           "]",        "#",
                         "#(",         "a(",      "a(\"",   "1.2.3",       ".",        "..",
                         "!",          "&",       "|",      "=",           "<",        ">",
                         "^",          "abs(",    "abs(]",  "\"\"\"",      ",",        ";",
                         "a b c",      "(((",     ")))",    "iif(",        "round(,)", "str(,,)",
                         "caseif(,,)", "money()", "num(,)", "date(\"x\")", "\t\r\n"};
    for (const char* f : odd) {
        // The return value is left unread, since each of these texts may pass or fail; coming back
        // at all is the test.
        calc.Evaluate(Q(f), value, type);
        SUCCEED();
    }
}

}  // namespace
