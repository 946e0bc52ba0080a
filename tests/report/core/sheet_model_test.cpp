/*
 * Tests the sheet in memory, without files or database: defaults, copying, comparison by parts,
 * cell texts, block exchange and passwords. PutRangeText and GetChangedRange work as a pair for
 * undo. The first puts a block of texts into the sheet and answers with what stood there; the
 * second describes the difference between two sheets in the same notation, together with the range
 * it covers. Putting either answer back at the origin of its range restores the texts.
 */
#include <gtest/gtest.h>

#include "report/kqbbdata.h"

namespace {

const QString ETX = QStringLiteral("\x03");

// Fills the cells row by row. There may be fewer texts than cells but not more, as the index is
// not checked against the grid.
CKqbbData sheetOf(int rows, int cols, const QStringList& texts) {
    CKqbbData s;
    s.Resize(rows, cols);
    for (int i = 0; i < texts.size(); ++i) s.aText[i] = texts[i];
    return s;
}

TEST(SheetModel, NewSheetDefaults) {
    CKqbbData s;
    EXPECT_EQ(s.nRowNum, 0);
    EXPECT_EQ(s.nColNum, 0);
    EXPECT_EQ(s.sCopyRight, "Kqbb-> 1.0");
    // Even a sheet without cells has one line point, (0 + 1) * (0 + 1) = 1.
    ASSERT_EQ(s.aLineStyle.size(), 1);
    EXPECT_EQ(s.aLineStyle[0], (CKqbbPair{1, 1}));
    EXPECT_EQ(s.aLineColor[0], (CKqbbPair{0xC0C0C0, 0xC0C0C0}));
    EXPECT_EQ(s.rectBound, (CKqbbRect{200, 250, 200, 200}));
    EXPECT_EQ(s.rectStatic, (CKqbbRect{1, 2, 1, 1}));
    EXPECT_EQ(s.sizePaper, (CKqbbPair{2100, 2970}));
    EXPECT_EQ(s.nScrFact, 100);
    EXPECT_EQ(s.nLpFact, 100);
    EXPECT_EQ(s.bIsRowFirst, 0);
    EXPECT_TRUE(s.aText.isEmpty());
    EXPECT_TRUE(s.aBackColor.isEmpty());
    EXPECT_EQ(s.aVar.GetSize(), 0);
}

TEST(SheetModel, CopiesEverythingButTheVariables) {
    CKqbbData a = sheetOf(2, 2, {"a", "b", "c", "d"});
    a.sNa = "利润表";
    a.sSumScript = "123\x1bsum";
    a.aRowBreak = {1};
    a.ptCur = {1, 1};
    a.aSelRect = {{0, 0, 1, 1}};
    a.aVar.Add(CKqVar("#a", "1", 4, "n"));

    CKqbbData b;
    // This variable has to survive the assignment below, because a copy takes over neither the
    // list of the source nor clears that of the target.
    b.aVar.Add(CKqVar("#b", "2", 4, "m"));
    b = a;
    EXPECT_TRUE(b.SameHeader(a) && b.SameLayout(a) && b.SameBreaks(a) && b.SameSizes(a) &&
                b.SameFormats(a) && b.SameTexts(a));
    EXPECT_EQ(b.ptCur, a.ptCur);
    EXPECT_EQ(b.aSelRect, a.aSelRect);
    ASSERT_EQ(b.aVar.GetSize(), 1);
    EXPECT_EQ(b.aVar.GetAt(0).m_strName, "#b");
    EXPECT_FALSE(b.SameVars(a));

    const CKqbbData c(a);
    EXPECT_TRUE(c.SameTexts(a));
    EXPECT_EQ(c.aVar.GetSize(), 0);

    // Each comparison looks at its own part only.
    b.aText[3] = "x";
    EXPECT_FALSE(b.SameTexts(a));
    EXPECT_TRUE(b.SameFormats(a));
    b.aNumFormat[0] = {-1, 0};
    EXPECT_FALSE(b.SameFormats(a));
    b.nLpFact = 50;
    EXPECT_FALSE(b.SameLayout(a));
    b.aColWidth[1] = 7;
    EXPECT_FALSE(b.SameSizes(a));
    b.srptNo = "12";
    EXPECT_FALSE(b.SameHeader(a));
}

TEST(SheetModel, CellParts) {
    const QString text = QStringLiteral(
        "fixed\x01"
        "A1+1\x01"
        "audit\x01"
        "3.5\x01"
        "x");
    EXPECT_EQ(CKqbbData::GetCellPart(text, 0), "fixed");
    EXPECT_EQ(CKqbbData::GetCellPart(text, 1), "A1+1");
    EXPECT_EQ(CKqbbData::GetCellPart(text, 2), "audit");
    // The fourth part runs to the end of the text, so a further separator inside it belongs to the
    // value.
    EXPECT_EQ(CKqbbData::GetCellPart(text, 3), QStringLiteral("3.5\x01x"));
    EXPECT_EQ(CKqbbData::GetCellPart("only", 0), "only");
    EXPECT_EQ(CKqbbData::GetCellPart("only", 1), "");
}

TEST(SheetModel, PutRangeText) {
    // A block has tabs between fields and a line feed after each row. \x03 alone leaves its cell
    // as it is, and fields beyond the grid are dropped. A row without its line feed is not put in,
    // except when the block is a single field. The answer holds the former texts of the cells
    // reached, or \x03 where nothing changed.
    struct Case {
        const char* name;
        int rows, cols;
        QStringList before;
        QString block;
        int col0, row0;
        QStringList after;
        QString answer;
    } cases[] = {
        {"two fields into one column", 1, 1, {"old"}, "a\tb\n", 0, 0, {"a"}, "old\n"},
        {"no final line feed", 1, 2, {"x", "y"}, "a\tb", 0, 0, {"x", "y"}, ""},
        {"single field without separators", 1, 1, {"x"}, "a", 0, 0, {"a"}, "x\n"},
        {"ETX keeps a cell", 1, 2, {"x", "y"}, "\x03\tb\n", 0, 0, {"x", "b"}, "\x03\ty\n"},
        {"same text reads as unchanged", 1, 1, {"a"}, "a\n", 0, 0, {"a"}, "\x03\n"},
        {"block at an offset, clipped",
         2,
         2,
         {"p", "q", "r", "s"},
         "1\t2\n3\t4\n",
         1,
         1,
         {"p", "q", "r", "1"},
         "s\n"},
        // A cell's tab, line feed and the escape character travel escaped, as
        // does a text that is the unchanged mark alone.
        {"texts with separators stay whole",
         1,
         3,
         {"左\t右", "上\n下", "\x02"},
         "甲\t乙\t丙\n",
         0,
         0,
         {"甲", "乙", "丙"},
         "左\x02t右\t上\x02n下\t\x02\x02\n"},
        {"a text of the unchanged mark alone", 1, 1, {"\x03"}, "a\n", 0, 0, {"a"}, "\x02\x03\n"},
    };
    for (const Case& c : cases) {
        CKqbbData s = sheetOf(c.rows, c.cols, c.before);
        // Column comes before row here. In the offset case only the 1 of the 2 x 2 block lands
        // inside the grid, so the answer is just the old s.
        const QString answer = s.PutRangeText(c.block, c.col0, c.row0);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(QStringList(s.aText.begin(), s.aText.end()), c.after) << c.name;
        // The answer applied at the same origin restores the sheet.
        if (answer.isEmpty()) continue;
        s.PutRangeText(answer, c.col0, c.row0);
        EXPECT_EQ(QStringList(s.aText.begin(), s.aText.end()), c.before) << c.name;
    }
}

TEST(SheetModel, GetChangedRange) {
    const CKqbbData a = sheetOf(3, 3, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    CKqbbRect rect{-1, -1, -1, -1};
    EXPECT_EQ(a.GetChangedRange(a, rect), "");
    // Without a difference the range stays inverted, left and top at the last index 2, right and
    // bottom at 0, so left > right tells a caller that it is empty.
    EXPECT_EQ(rect, (CKqbbRect{2, 2, 0, 0}));

    CKqbbData b = a;
    b.aText[1] = "B";  // row 0, column 1
    b.aText[5] = "F";  // row 1, column 2
    // The texts are those of the argument b, not of a. The smallest range around both changes is
    // columns 1 to 2 and rows 0 to 1; its two unchanged cells are marked \x03.
    EXPECT_EQ(a.GetChangedRange(b, rect), "B\t\x03\n\x03\tF\n");
    EXPECT_EQ(rect, (CKqbbRect{1, 0, 2, 1}));

    // Undo with the answer: putting it into the changed sheet gives the other.
    CKqbbData undo = a;
    // C++ does not fix the order in which arguments are evaluated. That does no harm here, as rect
    // already holds this same range from the call above.
    undo.PutRangeText(a.GetChangedRange(b, rect), rect.left, rect.top);
    EXPECT_TRUE(undo.SameTexts(b));

    // Sheets of different size have no common range and give an empty text.
    EXPECT_EQ(a.GetChangedRange(CKqbbData(), rect), "");

    // A changed cell whose old text holds a tab comes back whole.
    CKqbbData tabbed = a;
    tabbed.aText[4] = "甲\t乙";
    CKqbbData pasted = tabbed;
    pasted.aText[4] = "新";
    const QString old = pasted.GetChangedRange(tabbed, rect);  // sets rect first
    pasted.PutRangeText(old, rect.left, rect.top);
    EXPECT_TRUE(pasted.SameTexts(tabbed));
    // The range reads left, top, right, bottom: row 1, columns 0 to 1. The tab inside the cell
    // becomes \x02t, which keeps it apart from the tab between the fields.
    EXPECT_EQ(tabbed.GetRangeText({0, 1, 1, 1}), "4\t甲\x02t乙\n");
}

TEST(SheetModel, Passwords) {
    CKqbbData s;
    EXPECT_TRUE(s.TestPassword(CKqbbData::ReadPassword, "anything"));

    // A password of earlier data is compared exactly.
    s.sWritePsd = "Abc123";
    EXPECT_TRUE(s.TestPassword(CKqbbData::WritePassword, "Abc123"));
    EXPECT_FALSE(s.TestPassword(CKqbbData::WritePassword, "abc123"));
    EXPECT_FALSE(s.TestPassword(CKqbbData::WritePassword, ""));

    // A new one is kept only as a salted digest.
    s.SetPassword(CKqbbData::ReadPassword, "Secret9");
    // The digest with its salt must fit into 20 characters.
    EXPECT_LE(s.sReadPsd.size(), 20);
    EXPECT_FALSE(s.sReadPsd.contains("Secret9"));
    // A leading character that is neither letter nor digit sets the digest apart from a plain
    // password such as Abc123.
    EXPECT_FALSE(s.sReadPsd[0].isLetterOrNumber());
    EXPECT_TRUE(s.TestPassword(CKqbbData::ReadPassword, "Secret9"));
    EXPECT_FALSE(s.TestPassword(CKqbbData::ReadPassword, "secret9"));
    // The stored text must not work as the password itself, so a digest may not fall back to the
    // exact comparison used for earlier data.
    EXPECT_FALSE(s.TestPassword(CKqbbData::ReadPassword, s.sReadPsd));

    CKqbbData t;
    t.SetPassword(CKqbbData::ReadPassword, "Secret9");
    EXPECT_NE(t.sReadPsd, s.sReadPsd);  // salted

    s.SetPassword(CKqbbData::ReadPassword, "");
    EXPECT_TRUE(s.sReadPsd.isEmpty());
}

}  // namespace
