/*
 * Checks small helpers for dates, amounts in Chinese capitals, text trimming, hierarchical codes,
 * column letters and signs. Dates are passed as eight-digit texts, and most helpers answer bad
 * input with a code, false or an empty text, so the tables mix valid cases with the nearest
 * invalid ones. Helpers that change their argument are checked for both the returned flag and the
 * text left behind.
 */
#include <gtest/gtest.h>

#include <limits>

#include "base/smallutil.h"

namespace {

TEST(UtilDates, DaysInMonthAndDateTexts) {
    // 1900 is divisible by 100 but not by 400 and so is no leap year, while 2000 is one.
    EXPECT_EQ(GetDaysInMonth(1900, 2), 28);
    EXPECT_EQ(GetDaysInMonth(2000, 2), 29);
    EXPECT_EQ(GetDaysInMonth(2008, 2), 29);
    EXPECT_EQ(GetDaysInMonth(2007, 4), 30);
    EXPECT_EQ(GetDaysInMonth(2007, 12), 31);
    EXPECT_EQ(GetDaysInMonth(2007, 13), -1);
    EXPECT_EQ(GetDaysInMonth(2007, 0), -1);

    // The codes name the first part that fails: -1 for fewer than eight characters, -2 for the
    // year, -3 for the month and -4 for the day. "abcdefgh" is long enough and therefore fails at
    // the year.
    const struct {
        const char* text;
        int result;
    } cases[] = {
        {"20070228", 0},  {"20070230", -4},
        {"18991231", -2}, {"2007123", -1},
        {"", -1},         {"20071301", -3},
        {"20070001", -3}, {"20070100", -4},
        {"abcdefgh", -2}, {"20071231999999999999", -4},  // the day is the rest of the text
    };
    for (const auto& c : cases) EXPECT_EQ(CheckDateText(c.text), c.result) << c.text;
}

TEST(UtilDates, DaysBetween) {
    // With thirty set, every month counts 30 days and day 31 counts as 30: from 31 January to 1
    // March is 2 * 30 + 1 - 30 = 31. Without it the calendar gives 28 + 1 = 29. A malformed date
    // or a reversed range yields -1.
    const struct {
        const char* from;
        const char* to;
        bool thirty;
        int days;
    } cases[] = {
        {"20070131", "20070301", false, 29},  {"20070131", "20070301", true, 31},
        {"20070301", "20070131", false, -1},  {"20070301", "20070301", false, 0},
        {"2007030", "20070301", false, -1},   {"20071231", "20080101", false, 1},
        {"20000101", "20010101", false, 366}, {"19000101", "19010101", false, 365},
        {"20070315", "20090210", false, 698}, {"20070131", "20070228", true, 28},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysBetween(c.from, c.to, c.thirty), c.days) << c.from << " " << c.to;
    // Unlike DaysBetween, a reversed range gives a real negative count. It is 366 days because 29
    // February 2008 lies in between.
    EXPECT_EQ(DaysBetweenDates(2008, 3, 1, 2007, 3, 1), -366);
    // 9999 years hold 9999 * 365 + 2424 leap days = 3652059 days, and the distance from the first
    // to the last is one less.
    EXPECT_EQ(DaysBetweenDates(1, 1, 1, 9999, 12, 31), 3652058);
}

TEST(UtilDates, RangeCaptions) {
    const struct {
        const char* from;
        const char* to;
        const char* caption;
    } cases[] = {
        {"20070105", "20070105", "2007年01月05日"},
        {"20070101", "20070331", "2007年01月～03月"},
        {"20070201", "20070228", "2007年02月"},
        {"20071101", "20080229", "2007年11月～2008年02月"},
        {"20070105", "20070120", "2007年01月05日～20日"},
        {"20070105", "20070330", "2007年01月05日～03月30日"},
        {"20071205", "20080105", "2007年12月05日～2008年01月05日"},
        {"20070101", "20070330", "2007年01月01日～03月30日"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateRange(c.from, c.to), QString::fromUtf8(c.caption)) << c.from;
    FormatDateRange("", "2");  // short texts give some caption, never a crash
}

TEST(UtilCapitals, Amounts) {
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {1005, "壹仟零伍元整"},
        {-12.3, "负壹拾贰元叁角整"},
        {0.004, ""},
        {100, "壹佰元整"},
        {0.5, "伍角整"},
        {0.05, "伍分"},
        {1.05, "壹元零伍分"},
        {100000000, "壹亿元整"},
        {100010000, "壹亿零壹万元整"},
        {1000001, "壹佰万零壹元整"},
        {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分"},
        {999999999999.99, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {1e12, ""},             // beyond the units: no text rather than a wrong amount
        {-0.006, "负壹分"},     // rounds to a negative cent, so the sign stays
        {1.005, "壹元零壹分"},  // rounded as the figures are
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInCapitals(c.amount), QString::fromUtf8(c.text)) << c.amount;
    // Position 4 carries the unit of a whole group of four digits, so it is written even for a
    // zero digit. At position 3 a zero drops its unit too, and position 12 has no unit left, so
    // only the digit remains.
    EXPECT_EQ(CapitalDigitWithUnit(0, 4), "万");
    EXPECT_EQ(CapitalDigitWithUnit(0, 3), "");
    EXPECT_EQ(CapitalDigitWithUnit(7, 12), "柒");
    EXPECT_EQ(ToChineseDigits(2007), "二○○七");
    EXPECT_EQ(ToChineseDigits(-15), "-一五");
}

TEST(UtilTexts, TrimAndCharacterSets) {
    QString t = " \t a b \n";
    EXPECT_FALSE(TrimByMode(t, 1));
    EXPECT_EQ(t, "a b \n");
    EXPECT_FALSE(TrimByMode(t, 2));
    EXPECT_EQ(t, "a b");
    EXPECT_FALSE(TrimByMode(t, 3));
    EXPECT_EQ(t, "ab");
    t = " \t ";
    // Mode 3 removes the blanks everywhere but leaves the tab. The result is true because only
    // white space remains, as it also is in mode 0, which changes nothing.
    EXPECT_TRUE(TrimByMode(t, 3));
    EXPECT_EQ(t, "\t");
    t = "  ";
    EXPECT_TRUE(TrimByMode(t, 0));
    EXPECT_EQ(t, "  ");

    // Only the two ends are trimmed, so the blank inside the brackets stays although it belongs to
    // the set.
    EXPECT_EQ(TrimChars("\r\n (a, b)\t", " \r\n\t"), "(a, b)");
    EXPECT_EQ(TrimChars("xxx", "x"), "");
    EXPECT_EQ(RemoveChars("会计-科目-", "-目"), "会计科");
    EXPECT_TRUE(AreAllCharsIn("", "abc"));
    EXPECT_TRUE(AreAllCharsIn("12-3;*", "0123456789-;*?"));
    EXPECT_FALSE(AreAllCharsIn("12a", "0123456789-;*?"));
}

TEST(UtilCodes, FieldsAndNumbers) {
    // The separator inside the quotes does not count once a quote character is given. Without one
    // the same text has three fields.
    EXPECT_EQ(CountFields("a,\"b,c\"", u',', u'"'), 2);
    EXPECT_EQ(CountFields("a,\"b,c\"", u','), 3);
    EXPECT_EQ(CountFields("", u','), 1);
    EXPECT_EQ(CountFields("a;b;;c", u';', u'"'), 4);

    // A limit of 0 means no limit. Leading zeros of the integer part and trailing zeros of the
    // decimals are not counted, so "0012" fits 2 digits and "12.50" fits 1 decimal. Full-width
    // digits are refused.
    const struct {
        const char* text;
        int maxInt, maxDec;
        bool number;
    } cases[] = {
        {"", 0, 0, true},     {"-", 0, 0, true},    {".", 0, 0, true},      {"12.50", 2, 1, true},
        {"123", 2, 0, false}, {"0012", 2, 0, true}, {"1.234", 0, 2, false}, {"-0.5", 0, 0, true},
        {"--1", 0, 0, false}, {"1-", 0, 0, false},  {"1,234", 0, 0, false}, {"1.2.3", 0, 0, false},
        {" 1", 0, 0, false},  {"1e5", 0, 0, false}, {"１２", 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumber(QString::fromUtf8(c.text), c.maxInt, c.maxDec), c.number) << c.text;
}

TEST(UtilCodes, HierarchicalCodes) {
    EXPECT_EQ(StripTail("1-2-3", u'-'), "1-2");
    // Without a separator there is no parent level, so the result is empty, not the whole code.
    EXPECT_EQ(StripTail("123", u'-'), "");
    EXPECT_EQ(StripTail("报表\\子表", u'\\'), "报表");

    // A limit of -1 allows any number of levels. Every level must consist of digits and must not
    // be empty, and only the first may begin with a zero: "01\2" passes, "1\02" does not.
    const struct {
        const char* text;
        int maxSeparators;
        bool valid;
    } cases[] = {
        {"1\\2\\3", 2, true}, {"1\\2\\3", 1, false}, {"1\\2\\3", -1, true}, {"1\\\\2", -1, false},
        {"\\1", -1, false},   {"1\\", -1, false},    {"1\\02", -1, false},  {"01\\2", -1, true},
        {"1\\a", -1, false},  {"12", 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckCodeChar(c.text, c.maxSeparators, u'\\'), c.valid) << c.text;

    // Only the digits at the end of the code are counted, with carry and at fixed width: "0199"
    // becomes "0200" and "1-" stays. Where the digits would overflow, drop below zero or are
    // missing, the result is false and the code is unchanged.
    const struct {
        const char* before;
        bool up;
        bool result;
        const char* after;
    } steps[] = {
        {"A09", true, true, "A10"},       {"99", true, false, "99"},   {"00", false, false, "00"},
        {"A10", false, true, "A09"},      {"ABC", true, false, "ABC"}, {"", true, false, ""},
        {"1-0199", true, true, "1-0200"},
    };
    for (const auto& s : steps) {
        QString code = s.before;
        EXPECT_EQ(IncrementCode(code, s.up), s.result) << s.before;
        EXPECT_EQ(code, s.after) << s.before;
    }
}

TEST(UtilCodes, ColumnLetters) {
    // Numbers start at 0, but the letters count from A = 1 without a zero digit. "XFD" is 24 * 676
    // + 6 * 26 + 4 - 1 = 16383.
    const struct {
        int number;
        const char* letters;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnNumberToLetters(c.number), c.letters);
        EXPECT_EQ(ColumnLettersToNumber(c.letters), c.number);
    }
    EXPECT_EQ(ColumnNumberToLetters(-1), "");
    EXPECT_EQ(ColumnLettersToNumber("ab"), 27);
    EXPECT_EQ(ColumnLettersToNumber(QString(100, u'Z')), -1);
    // The calculation passes through INT_MAX + 1, since the letters count from 1, so it needs a
    // type wider than int.
    EXPECT_EQ(ColumnLettersToNumber(ColumnNumberToLetters(INT_MAX)), INT_MAX);
}

TEST(UtilNumbers, Signs) {
    // Values this close to zero count as zero: 0.00000005 does, 0.0000002 keeps its sign.
    EXPECT_EQ(SignWithTolerance(0.0000002), 1);
    EXPECT_EQ(SignWithTolerance(0.00000005), 0);
    EXPECT_EQ(SignWithTolerance(-0.0000002), -1);
    // The magnitude of INT_MIN does not fit in int, so the result stops at INT_MAX.
    EXPECT_EQ(AbsInt(INT_MIN), INT_MAX);
}

}  // namespace
