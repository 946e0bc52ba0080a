// Month and code arguments of ledger queries, amount kinds and cell addresses.

#include <gtest/gtest.h>

#include "report/caculatechild.h"

// QString lives in the global namespace, so this overload must too: GoogleTest finds PrintTo by
// argument-dependent lookup and would miss it inside the unnamed namespace below.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// An evaluator with the variables the month and code arguments use.
class ConditionTest : public ::testing::Test {
protected:
    // No data file is selected here, because these tests only check how arguments are parsed and
    // turned into SQL text. The values are formulas, hence the inner quotes: #y1 evaluates to 1:3,
    // #a to 1002 and #q to 10'01.
    void SetUp() override {
        eval.m_varList.Add(CKqVar("#y1", "\"1:\"+str(3)", 5, "一月至当前业务月"));
        eval.m_varList.Add(CKqVar("#a", "\"1002\"", 5, ""));
        eval.m_varList.Add(CKqVar("#q", "\"10'01\"", 5, ""));
    }
    CCaculateChild eval;
};

TEST_F(ConditionTest, MonthConditions) {
    struct Case {
        const char* argument;
        // 0 takes the listed months, 1 everything before one month, 2 everything up to and
        // including it. Modes 1 and 2 need a single month, so a list or a range fails there.
        int mode;
        // Column that tells vouchers from opening rows. Mode 0 keeps rows where it is filled, mode
        // 1 adds the month's own rows where it is null or blank, and mode 2 ignores it. An empty
        // name drops that part of the condition.
        const char* second;
        const char* expected;  // the condition, or empty when it fails
        int error;
    } cases[] = {
        {"3", 0, "CER", "((TT='03') AND Trim(CER)<>'')", 0},
        {"1:3;5", 0, "CER", "(((TT>='01' AND TT<='03') OR TT='05') AND Trim(CER)<>'')", 0},
        {"3:1", 0, "CER", "(((TT>='01' AND TT<='03')) AND Trim(CER)<>'')", 0},
        {"#y1", 0, "CER", "(((TT>='01' AND TT<='03')) AND Trim(CER)<>'')", 0},
        {" 12 ", 0, "", "(TT='12')", 0},
        {"3", 1, "CER", "(TT<'03' OR (TT='03' AND (CER Is Null Or Trim(CER)='')))", 0},
        {"3", 1, "", "(TT<'03')", 0},
        {"3", 2, "CER", "(TT<='03')", 0},
        {":3", 0, "CER", "", CCaculateChild::ErrMonth},
        {"3:", 0, "CER", "", CCaculateChild::ErrMonth},
        {"1a", 0, "CER", "", CCaculateChild::ErrMonth},
        {"1;2", 1, "CER", "", CCaculateChild::ErrParallel},
        {"1;2", 2, "CER", "", CCaculateChild::ErrParallel},
        {"1:3", 2, "CER", "", CCaculateChild::ErrBlock},
        {"#nosuch", 0, "CER", "", CCaculate::ErrVariable},
    };
    for (const Case& c : cases) {
        // The argument is rewritten in place into the condition, so each case works on its own
        // copy and messages quote the untouched c.argument.
        QString argument = c.argument;
        // Clears the code of the previous case, so that a stale error cannot pass for the one
        // expected here.
        eval.SetError(0);
        const bool ok = eval.BuildMonthCondition(argument, c.mode, "TT", c.second);
        if (c.error == 0) {
            EXPECT_TRUE(ok) << c.argument;
            EXPECT_EQ(argument, QString(c.expected)) << c.argument << " mode " << c.mode;
        } else {
            EXPECT_FALSE(ok) << c.argument;
            EXPECT_EQ(eval.GetErrorCode(), c.error) << c.argument << " mode " << c.mode;
        }
    }
}

TEST_F(ConditionTest, CodeConditions) {
    struct Case {
        const char* argument;
        // Stands between a code and its subcodes: with "-", 1001 takes in 1001-01 but not 10011.
        // Empty makes the code a plain prefix, which matches both.
        const char* separator;
        const char* expected;
        int error;
    } cases[] = {
        {"1001", "-", "(KNO='1001' Or KNO Like '1001-*')", 0},
        {"1001;1002", "-", "(KNO='1001' Or KNO Like '1001-*' OR KNO='1002' Or KNO Like '1002-*')",
         0},
        {"10*", "-", "(Rtrim(KNO) Like '10*' Or KNO Like '10*-*')", 0},
        {"10?1", "-", "(Rtrim(KNO) Like '10?1' Or KNO Like '10?1-*')", 0},
        {"1001", "", "(KNO Like '1001*')", 0},
        {"1001;#a", "-", "(KNO='1001' Or KNO Like '1001-*' OR KNO='1002' Or KNO Like '1002-*')", 0},
        {"\"1001\"", "-", "(KNO='1001' Or KNO Like '1001-*')", 0},
        // A code holding a quote stays one SQL string literal.
        {"#q", "-", "(KNO='10''01' Or KNO Like '10''01-*')", 0},
        {"#nosuch", "-", "", CCaculate::ErrVariable},
        {"1001;#nosuch", "-", "", CCaculate::ErrVariable},
    };
    for (const Case& c : cases) {
        QString argument = c.argument;
        eval.SetError(0);
        const bool ok = eval.BuildCodeCondition(argument, "KNO", c.separator);
        if (c.error == 0) {
            EXPECT_TRUE(ok) << c.argument;
            EXPECT_EQ(argument, QString(c.expected)) << c.argument;
        } else {
            EXPECT_FALSE(ok) << c.argument;
            EXPECT_EQ(eval.GetErrorCode(), c.error) << c.argument;
        }
    }
}

TEST_F(ConditionTest, AmountKinds) {
    struct Case {
        const char* kind;
        const char* normal;
        // -1 refuses the kind and leaves its text alone. Accepted kinds come out in lower case, in
        // fixed order and with missing letters filled in: "cjy" becomes "yjc", "y" becomes "yjm".
        // FD and YDM give 0 where nd and ydmx give 1, so after lower-casing only the result keeps
        // that difference.
        int result;
    } cases[] = {
        {"f", "fj", 1},    {"n", "nj", 1},     {"FD", "fd", 0},    {"nd", "nd", 1},
        {"df", "fd", 1},   {"fx", "fx", -1},   {"ab", "ab", -1},   {"", "", -1},
        {"y", "yjm", 1},   {"t", "tjm", 1},    {"yj", "yjm", 1},   {"yc", "yjc", 1},
        {"YDM", "ydm", 0}, {"tdc", "tdc", 1},  {"cjy", "yjc", 1},  {"ydmx", "ydm", 1},
        {"yx", "yx", -1},  {"ydx", "ydx", -1}, {"yxm", "yxm", -1}, {"j", "j", -1},
    };
    for (const Case& c : cases) {
        QString kind = c.kind;
        EXPECT_EQ(eval.NormaliseAmountKind(kind), c.result) << c.kind;
        EXPECT_EQ(kind, QString(c.normal)) << c.kind;
    }

    QString kind = "yjm12", number;
    EXPECT_TRUE(eval.SplitKindNumber(kind, number));
    EXPECT_EQ(kind, "yjm");
    EXPECT_EQ(number, "12");
    // The number still holds "12" from the call before, so the empty result below also shows that
    // a kind without digits clears it.
    kind = "fd";
    EXPECT_TRUE(eval.SplitKindNumber(kind, number));
    EXPECT_EQ(kind, "fd");
    EXPECT_EQ(number, "");
    kind = "yj1a";
    EXPECT_FALSE(eval.SplitKindNumber(kind, number));
}

// Columns and rows count from zero. AB12 is column 1*26+2-1 = 27 and row 12-1 = 11. Up to two
// letters and three digits are taken; text after the digits is ignored, as in A12x, but a fourth
// digit is an error.
TEST_F(ConditionTest, CellAddressesAndRanges) {
    struct Case {
        const char* text;
        int column;
        int row;  // -1: malformed
    } cases[] = {
        {"A1", 0, 0},   {"AB12", 27, 11}, {"b2", 1, 1},     {"Z999", 25, 998}, {"A12x", 0, 11},
        {"A0", 0, -1},  {"ABC1", 0, -1},  {"A1234", 0, -1}, {"1A", 0, -1},     {"", 0, -1},
        {" A1", 0, -1}, {"A", 0, -1},     {"Ａ1", 0, -1},
    };
    for (const Case& c : cases) {
        // No address yields -9, so an output left unset fails the comparison.
        int column = -9, row = -9;
        eval.SetError(0);
        const bool ok = eval.ParseCellAddress(c.text, column, row);
        if (c.row >= 0) {
            EXPECT_TRUE(ok) << c.text;
            EXPECT_EQ(column, c.column) << c.text;
            EXPECT_EQ(row, c.row) << c.text;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_EQ(eval.GetErrorCode(), CCaculateChild::ErrRange) << c.text;
        }
    }

    QPoint first, second;
    ASSERT_TRUE(eval.ParseCellRange("B2:A1", first, second));
    EXPECT_EQ(first, QPoint(1, 1));  // as written; callers normalise
    EXPECT_EQ(second, QPoint(0, 0));
    // A single cell is a range whose two corners are equal; x holds the column and y the row.
    ASSERT_TRUE(eval.ParseCellRange("C4", first, second));
    EXPECT_EQ(first, QPoint(2, 3));
    EXPECT_EQ(second, QPoint(2, 3));
    EXPECT_FALSE(eval.ParseCellRange("A1:", first, second));
    EXPECT_EQ(eval.GetErrorCode(), CCaculateChild::ErrRange);

    // Reads the error left by the failed "A1:" range above, so no other evaluator call may come
    // between them.
    int code = 0, position = 0;
    QString message;
    EXPECT_TRUE(eval.GetError(code, message, position));
    EXPECT_EQ(message, "报表区域参数出错！");
}

}  // namespace
