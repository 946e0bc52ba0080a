/*
 * Tables of inputs and expected results fix the rules for finding pinyin initials, for admitting
 * text typed into a field and for counting the rows and columns of tabbed text. Each loop uses
 * EXPECT and streams the row's input, so a failing row is named and the rows after it still run.
 * The tests share no state.
 */
#include <gtest/gtest.h>

#include "base/kqutil.h"

namespace {

TEST(UtilPinyin, Initials) {
    const struct {
        const char* text;
        char initial;
    } cases[] = {
        {"发", 'F'},  // a boundary character belongs to its own letter
        {"芭", 'A'},  // below the boundary 笆
        {"啊", 'A'}, {"笆", 'B'}, {"哈", 'H'}, {"会", 'H'}, {"计", 'J'},
        {"张", 'Z'}, {"匝", 'Z'}, {"座", 'Z'}, {"亍", 'Z'},  // second level
        {"压", 'Y'}, {"!", '0'},  {"", '0'},   {"、", '0'},  // punctuation sorts before 啊
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPinyinInitial(QString::fromUtf8(c.text)), QChar(QLatin1Char(c.initial)))
            << c.text;

    // A character without an initial is left out here, not written as '0': "A会计" gives HJ.
    EXPECT_EQ(GetPinyinInitials("会计科目"), "HJKM");
    EXPECT_EQ(GetPinyinInitials("A会计"), "HJ");
    EXPECT_EQ(GetPinyinInitials("现金、银行"), "XJYX");  // 行 by its first reading
    EXPECT_EQ(GetPinyinInitials("abc 123"), "");
}

struct ValueCase {
    const char* typed;
    const char* current;
    int position;
    // The first word picks the check and the rest are its arguments. An unknown or empty mode
    // admits everything, so the refusal under "  MDBSTRING" also shows that leading blanks are
    // skipped. After STRING come the admitted characters; NOT lists barred ones instead, and alone
    // bars none.
    const char* mode;
    // The mode gives these their meaning: under STRING NOT first is a limit in bytes, 0 for none;
    // under NUMBER they cap the digits before and after the point; under TIMESTRING the digits of
    // first switch on year, month and day, so 110 takes 200712 and 11 takes 0229.
    int first, second;
    bool accepted;
};

// The text is judged as it would stand after the insertion: "5" at 4 in "12.3" makes 12.35 and
// passes, at 5 in "12.34" it adds a third decimal and fails, and "1" after "-1" makes -11, below
// the bound -10.
TEST(UtilCheckValueType, InputModes) {
    const ValueCase cases[] = {
        {"", "x", 0, "STRING", 0, 0, true},
        {"'", "ab", 2, "STRING NOT |[]'", 0, 0, false},
        {"'", "ab", 2, "MDBSTRING", 0, 0, false},
        {"[", "", 0, "  MDBSTRING", 0, 0, false},
        {"会计", "ab", 2, "MDBSTRING", 0, 0, true},
        {"a", "", 0, "STRING", 0, 0, false},  // no class: nothing admitted
        {"a", "", 0, "STRING DIGIT", 0, 0, false},
        {"7", "", 0, "STRING DIGIT", 0, 0, true},
        {"x", "", 0, "STRING UPPERCHAR", 0, 0, false},
        {"X", "", 0, "STRING UPPERCHAR", 0, 0, true},
        {"b", "", 0, "STRING abc", 0, 0, true},
        {"d", "", 0, "STRING abc", 0, 0, false},
        {"会", "", 0, "STRING ASCII", 0, 0, false},
        {"a1", "", 0, "STRING CHAR_DIGIT", 0, 0, true},
        {"1", "", 0, "STRING CHAR", 0, 0, false},
        {"c", "ab", 2, "STRING NOT", 3, 0, true},
        {"c", "abc", 3, "STRING NOT", 3, 0, false},  // longer than the limit
        {"会", "ab", 2, "STRING NOT", 3, 0, false},  // a Chinese character takes two bytes
        {"10", "", 0, "NUMBER 1 9", 2, 2, false},
        {"-1", "", 0, "NUMBER 1 9", 2, 2, false},
        {"0", "", 0, "NUMBER 1 9", 2, 2, true},  // larger lower bounds wait for the whole value
        {"9", "", 0, "NUMBER 1 9", 2, 2, true},
        {"123", "", 0, "NUMBER", 2, 2, false},
        {"5", "12.3", 4, "NUMBER", 2, 2, true},
        {"5", "12.34", 5, "NUMBER", 2, 2, false},
        {"-", "", 0, "NUMBER - +", 0, 0, true},
        {"-", "", 0, "NUMBER 0 +", 0, 0, false},
        {"5", "-", 1, "NUMBER -10 -", 0, 0, true},
        {"1", "-", 1, "NUMBER -10 -", 0, 0, true},
        {"1", "-1", 2, "NUMBER -10 -", 0, 0, false},
        {"5", "", 0, "NUMBER - -1", 0, 0, false},  // negative upper bound: no positives
        {"a", "1", 1, "NUMBER", 0, 0, false},
        {"20070228", "", 0, "TIMESTRING", 111, 0, true},
        {"20070229", "", 0, "TIMESTRING", 111, 0, false},
        {"20080229", "", 0, "TIMESTRING", 111, 0, true},
        {"19891231", "", 0, "TIMESTRING", 111, 0, false},
        {"20071301", "", 0, "TIMESTRING", 111, 0, false},
        {"200712", "", 0, "TIMESTRING", 110, 0, true},
        {"2007", "", 0, "TIMESTRING", 111, 0, false},  // month still missing
        {"0229", "", 0, "TIMESTRING", 11, 0, true},    // year 2000 when there is none
        {"0231", "", 0, "TIMESTRING", 11, 0, false},
        {"200701011", "", 0, "TIMESTRING", 111, 0, false},
        {"-", "01", 2, "CLASSNOSTRING", 2, 0, true},  // a separator may end the code while typing
        {"-", "01-", 3, "CLASSNOSTRING", 2, 0, false},
        {"0", "01-", 3, "CLASSNOSTRING", 2, 0, true},  // account codes such as 1002-01
        {"1", "1002-0", 6, "CLASSNOSTRING", 13, 25, true},
        {"0", "1002-", 5, "CLASSNOSTRING \\", 13, 25, false},  // "-" is no separator here
        {"2", "01-", 3, "CLASSNOSTRING", 2, 0, true},
        {"-", "1-2", 3, "CLASSNOSTRING", 1, 0, false},
        {"\\", "1", 1, "CLASSNOSTRING \\", -1, 0, true},
        {"-", "1", 1, "CLASSNOSTRING \\", -1, 0, false},
        {"-", "12", 1, "CLASSNOSTRING", 2, 0, true},
        {"3", "12", 2, "CLASSNOSTRING", 2, 2, false},
        {"x", "", 0, "WHATEVER", 0, 0, true},
        {"x", "", 0, "", 0, 0, true},
        {"x", "abc", 99, "STRING NOT", 0, 0, true},  // a caret beyond the text is at its end
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckValueType(QString::fromUtf8(c.typed), QString::fromUtf8(c.current),
                                 c.position, QString::fromUtf8(c.mode), c.first, c.second),
                  c.accepted)
            << c.mode << " typed '" << c.typed << "' into '" << c.current << "'";
}

// Rows count line breaks, so "a\tb\tc" has 0 rows and 3 columns, but text with neither tab nor
// break is one cell, even when empty. Columns are those of the widest line; an empty piece after
// its last tab counts only when a break closes it: "a\t" gives 1, "a\t\n" 2.
TEST(UtilMeasureMultiLineText, RowsAndColumns) {
    const struct {
        const char* text;
        int rows, columns;
    } cases[] = {
        {"a\tb\nc\td\n", 2, 2}, {"", 1, 1},           {"abc", 1, 1},   {"a\tb\tc", 0, 3},
        {"a\t", 0, 1},          {"a\n\t\tb\n", 2, 3}, {"a\t\n", 1, 2}, {"a\nb\t\t", 1, 2},
    };
    for (const auto& c : cases) {
        // No case expects -1, so an output the call leaves unwritten fails the row.
        int rows = -1, columns = -1;
        MeasureMultiLineText(c.text, rows, columns);
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(columns, c.columns) << c.text;
    }
}

}  // namespace
