// The cell-text operations of the report document and the adjustment of a
// sheet to a log of inserted and deleted rows and columns.

#include <gtest/gtest.h>

#include "report/kqbbdocstate.h"
#include "report/ui/kqbbdoc.h"

namespace {

const QString E = QStringLiteral(
    "\x1b"
    "B");  // an in-text format code (bold)

QString cell(std::initializer_list<const char*> parts) {
    QStringList list;
    for (const char* p : parts) list << QString::fromUtf8(p);
    return list.join(QChar(1));
}

TEST(DocCellText, ReplacingOnePart) {
    struct Case {
        QString text;
        QString newText;
        int part;
        QString expected;
    } cases[] = {
        // A value next to a mother text is not kept; next to commas it is.
        {"合计", "100", 3, cell({"合计", "", "", ""})},
        {",,", "100", 3, cell({",,", "", "", "100"})},
        {"", "100", 3, cell({"", "", "", "100"})},
        {cell({"", "k(1)", "", "5"}), E + "7", 3, cell({"", "k(1)", "", "7"})},
        // A new mother text over an old one drops the value.
        {cell({"旧", "f", "a", "9"}), "新", 0, cell({"新", "f", "a"})},
        {cell({"", "f", "a", "9"}), "新", 0, cell({"新", "f", "a", "9"})},
        {"x", "a+1", 1, cell({"x", "a+1"})},
        {cell({"x", "f", "a", "9"}), "b>0", 2, cell({"x", "f", "b>0", "9"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKqbbDocState::SetCellPart(c.text, c.newText, c.part), c.expected)
            << qPrintable(c.text) << " part " << c.part;
}

TEST(DocCellText, PartsForDisplayAndEditing) {
    const QString text = E + "项目" + QChar(1) + "k(1)" + QChar(1) + QChar(1) + "5";
    EXPECT_EQ(CKqbbDocState::GetCellPartPlain(text, 0), "项目");
    EXPECT_EQ(CKqbbDocState::GetCellPartPlain(text, 1), "k(1)");
    EXPECT_EQ(CKqbbDocState::GetCellPartPlain("abc", 3), "") << "no such part";
    EXPECT_EQ(CKqbbDocState::GetCellPartForEdit(text, 1, false), "k(1)");
    EXPECT_EQ(CKqbbDocState::GetCellPartForEdit(text, 2, false), "项目")
        << "empty: the mother text";
    EXPECT_EQ(CKqbbDocState::GetCellPartForEdit(text, 0, true), E + "项目");
    EXPECT_EQ(CKqbbDocState::GetCellPartForEdit(text, 3, true), E + "5");
    EXPECT_EQ(CKqbbDocState::StripValue(E + "\x1bOfont\x1c" + "12"), "12");
    EXPECT_EQ(CKqbbDocState::PrefixFormatCodes(E + "x", "y"), E + "y");

    CKqbbDocState doc;
    doc.m_data.Resize(1, 2);
    doc.m_data.aText = {text, "1234.5"};
    doc.m_data.aNumFormat[1] = {2, 2};
    EXPECT_EQ(doc.GetCellText(0, 0, 1), E + "k(1)");
    doc.m_nEditMode = CKqbbDocState::MotherText;
    EXPECT_EQ(doc.GetCellEditText(1, 0, false, true), "1,234.50");
    doc.m_data.aNumFormat[1] = {-1, 0};
    EXPECT_EQ(doc.GetCellEditText(1, 0, false, true), "1234.5") << "a text cell";

    doc.m_nEditMode = CKqbbDocState::SubTableValue;
    doc.SetCellText(1, 0, "8");
    EXPECT_EQ(doc.m_data.aText[1], cell({"1234.5", "", "", ""})) << "mother text keeps no value";
}

// Under the cursor a sub-table's caption stays a caption; a value cell and
// the other edit states show the layer that is edited.
TEST(DocCellText, TheCurrentCellOfASubTableShowsItsCaption) {
    CKqbbDocState doc;
    doc.m_data.Resize(1, 3);
    const QString sep(1, QChar(1));
    doc.m_data.aText = {E + "现金余额" + sep + sep + sep, cell({",", "yjm(1001,2)", "", "1900"}),
                        cell({"", "", "", ""})};
    struct Case {
        int mode, column;
        QString shown;
    } cases[] = {
        {CKqbbDocState::SubTableValue, 0, E + "现金余额"},
        {CKqbbDocState::SubTableValue, 1, "1900"},
        {CKqbbDocState::SubTableValue, 2, ""},
        {CKqbbDocState::FetchFormula, 0, E},
        {CKqbbDocState::FetchFormula, 1, "yjm(1001,2)"},
        {CKqbbDocState::MotherText, 0, E + "现金余额"},
    };
    for (const Case& c : cases) {
        doc.m_nEditMode = c.mode;
        EXPECT_EQ(doc.GetCurrentCellText(c.column, 0), c.shown) << c.mode << " " << c.column;
    }
}

TEST(DocCellText, AllTextsOfAPart) {
    CKqbbDocState doc;
    QStringList texts{"x"};
    doc.GetAllText(texts, 3);
    EXPECT_TRUE(texts.isEmpty()) << "a sheet of 0 rows";

    doc.m_data.Resize(2, 2);
    doc.m_data.aText = {E + "甲", "", cell({"", "", "", "1"}), "乙"};
    doc.GetAllText(texts, 3);
    EXPECT_EQ(texts, QStringList({"", "", "1", ""}));
    doc.SetAllText({"丙", "b", "c", "d"}, 0);
    EXPECT_EQ(doc.m_data.aText[0], E + "丙") << "keeps the cell's codes";
    EXPECT_EQ(doc.m_data.aText[2], cell({"c", "", "", "1"}));
    doc.SetAllText({"too", "few"}, 0);
    EXPECT_EQ(doc.m_data.aText[1], "b");
}

TEST(DocCellText, CellFormatFromTheGridPoints) {
    CKqbbDocState doc;
    doc.m_data.Resize(2, 2);
    doc.m_data.aLineStyle[doc.m_data.PointIndex(0, 1)] = {2, 3};  // own point of cell (0, 1)
    doc.m_data.aLineStyle[doc.m_data.PointIndex(0, 2)] = {0, 1};  // right of it
    doc.m_data.aLineStyle[doc.m_data.PointIndex(1, 1)] = {1, 0};  // below it
    doc.m_data.aBackColor[1] = 0xFF;
    const CKqbbCellFormat f = doc.GetCellFormat(1, 0);
    EXPECT_EQ(f.style[0], 2);
    EXPECT_EQ(f.style[1], 3);
    EXPECT_EQ(f.style[2], 0);
    EXPECT_EQ(f.style[3], 0);
    EXPECT_EQ(f.back, 0xFF);
}

// A sheet of rows x columns whose cells hold "r,c".
CKqbbData numbered(int rows, int columns) {
    CKqbbData s;
    s.Resize(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            s.aText[s.CellIndex(r, c)] = QStringLiteral("%1,%2").arg(r).arg(c);
    return s;
}

TEST(DocStructureLog, InsertsAndDeletesInOrder) {
    // Two rows before row 5 (index 4), then column C deleted, on 6 rows x 4 columns.
    CKqbbData s = numbered(6, 4);
    const QVector<CKqbbStructChange> log{{0, 4, 0, 2}, {2, 0, -1, 0}};
    ASSERT_EQ(CKqbbDoc::ApplyStructureLog(log, s, 3, 8), 0);
    EXPECT_EQ(s.aText[s.CellIndex(3, 2)], "3,3");
    EXPECT_EQ(s.aText[s.CellIndex(4, 0)], "");
    EXPECT_EQ(s.aText[s.CellIndex(5, 2)], "");
    EXPECT_EQ(s.aText[s.CellIndex(6, 1)], "4,1");
    EXPECT_EQ(s.aText[s.CellIndex(7, 2)], "5,3");

    struct Case {
        CKqbbStructChange change;
        int columns, rows, code;
    } cases[] = {
        {{-1, 0, 1, 0}, 5, 6, -3},   // a negative start
        {{5, 0, 1, 0}, 6, 6, -3},    // beyond the columns
        {{4, 6, -1, -1}, 4, 6, -3},  // deleting at the end corner
        {{3, 0, -2, 0}, 2, 6, -4},   // more columns than there are
        {{0, 0, 1, -1}, 4, 6, -2},   // changes of opposite signs
        {{0, 0, 1, 0}, 4, 6, -5},    // ends with other counts than the mother's
        {{4, 0, 1, 0}, 5, 6, 0},     // a column appended at the end
    };
    for (const Case& c : cases) {
        CKqbbData t = numbered(6, 4);
        EXPECT_EQ(CKqbbDoc::ApplyStructureLog({c.change}, t, c.columns, c.rows), c.code)
            << c.change.nCol << "," << c.change.nRow;
    }
    CKqbbData wrongSize = numbered(6, 3);
    EXPECT_EQ(CKqbbDoc::ApplyStructureLog(log, wrongSize, 3, 8), -5)
        << "a sub-table whose stored size differs from the mother's";
}

}  // namespace
