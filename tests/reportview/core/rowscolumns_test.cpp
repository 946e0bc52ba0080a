// Rows and columns of a report sheet: insertion copies the format of its
// model row or column, deletion takes cells, lines, sizes and spans with it
// and moves the selection, the structural change is one undo step with a
// sheet copy, and the checks of the two dialogs.

#include <gtest/gtest.h>

#include "reportview/core/sheetdoc.h"
#include "reportview/kqbbcommands.h"
#include "reportview/kqbbrowcol.h"
#include "reportview/kqbbundo.h"

namespace {

using RC = CKqbbRowsColumns;

// Builds a 5 x 6 sheet whose rows, columns and cells all differ: heights run from 100 to 140,
// widths from 200 to 205, and each cell has its own text. After a structural change a test can
// therefore tell from the values which row or column was kept, copied or dropped. The cell and
// line helpers take the column first, while CellIndex and PointIndex take the row first.
class RowsColumnsTest : public kqtest::SheetDocTest {
protected:
    RowsColumnsTest() : SheetDocTest(5, 6) {
        for (int r = 0; r < 5; ++r) {
            doc.m_data.aRowHeight[r] = 100 + 10 * r;
            for (int c = 0; c < 6; ++c) text(c, r) = Original(c, r);
        }
        for (int c = 0; c < 6; ++c) doc.m_data.aColWidth[c] = 200 + c;
    }
    // The text a cell had before any change: its row's stem and its column.
    static QString Original(int c, int r) {
        // The stem string has five characters, so r must stay within 0..4 even after rows were
        // added; Original(1, 2) is "丙1".
        return QString(QStringLiteral("甲乙丙丁戊").at(r)) + QString::number(c);
    }
    CKqbbData& s() { return doc.m_data; }
    // These helpers return references into the arrays, so fetch them anew after an insertion or
    // deletion, which can reallocate the storage.
    CKqbbPair& cellAlign(int c, int r) { return s().aAlign[s().CellIndex(r, c)]; }
    CKqbbPair& from(int c, int r) { return s().aSpanFrom[s().CellIndex(r, c)]; }
    CKqbbPair& to(int c, int r) { return s().aSpanTo[s().CellIndex(r, c)]; }
    CKqbbPair& lineStyle(int c, int r) { return s().aLineStyle[s().PointIndex(r, c)]; }
    // Every array holds exactly what the counts ask.
    void expectConsistent() {
        const qsizetype cells = qsizetype(s().nRowNum) * s().nColNum;
        // Lines hang on grid points, one more than the cells in each direction: 5 x 6 cells need 6
        // x 7 = 42 points.
        const qsizetype points = qsizetype(s().nRowNum + 1) * (s().nColNum + 1);
        EXPECT_EQ(s().aText.size(), cells);
        EXPECT_EQ(s().aNumFormat.size(), cells);
        EXPECT_EQ(s().aBackColor.size(), cells);
        EXPECT_EQ(s().aAlign.size(), cells);
        EXPECT_EQ(s().aSpanTo.size(), cells);
        EXPECT_EQ(s().aLineStyle.size(), points);
        EXPECT_EQ(s().aLineColor.size(), points);
        EXPECT_EQ(s().aRowHeight.size(), s().nRowNum);
        EXPECT_EQ(s().aColWidth.size(), s().nColNum);
    }
};

TEST_F(RowsColumnsTest, InsertedRowsTakeTheModelRowsFormat) {
    s().aBackColor[s().CellIndex(2, 1)] = 0xFF;
    lineStyle(1, 2) = {3, 2};
    cellAlign(1, 2) = {1, 2};
    // Deliberately unlike the {2, 2} expected below: the number format is the one property set
    // here that new rows do not take from the model row.
    s().aNumFormat[s().CellIndex(2, 1)] = {0, 0};
    lineStyle(1, 5) = {2, 2};  // the bottom line of the sheet
    // Row 2 is the model and moves down to row 4; the heights become 100, 110, 120, 120, 120, 130,
    // 140.
    RC(doc).InsertRows(2, 2);
    EXPECT_EQ(s().nRowNum, 7);
    expectConsistent();
    for (int r : {2, 3}) {
        EXPECT_EQ(text(1, r), "");
        EXPECT_EQ(s().aRowHeight[r], 120);
        EXPECT_EQ(s().aBackColor[s().CellIndex(r, 1)], 0xFF);
        EXPECT_EQ(lineStyle(1, r), (CKqbbPair{3, 2}));
        EXPECT_EQ(cellAlign(1, r), (CKqbbPair{1, 2}));
        EXPECT_EQ(s().aNumFormat[s().CellIndex(r, 1)], (CKqbbPair{2, 2}));
    }
    EXPECT_EQ(text(1, 4), Original(1, 2));  // the old row 2
    // The closing line stays at the bottom edge, moving from point row 5 to 7 with the two new
    // rows.
    EXPECT_EQ(lineStyle(1, 7), (CKqbbPair{2, 2}));
    // A start beyond the sheet appends after the last row.
    RC(doc).InsertRows(99, 1);
    EXPECT_EQ(s().nRowNum, 8);
    EXPECT_EQ(s().aRowHeight[7], 140);
    EXPECT_EQ(lineStyle(1, 8), (CKqbbPair{2, 2}));
    expectConsistent();
}

TEST_F(RowsColumnsTest, InsertingIntoAnEmptySheet) {
    CKqbbDocState empty;
    RC rc(empty);
    // Columns go in while there are still no rows, so their count and widths must hold without a
    // single cell.
    rc.InsertColumns(0, 2);
    rc.InsertRows(0, 3);
    EXPECT_EQ(empty.m_data.nRowNum, 3);
    EXPECT_EQ(empty.m_data.nColNum, 2);
    EXPECT_EQ(empty.m_data.aRowHeight, QVector<qint32>(3, RC::kNewRowHeight));
    EXPECT_EQ(empty.m_data.aColWidth, QVector<qint32>(2, RC::kNewColumnWidth));
    // value() yields a default pair if the array is too short, where indexing would go out of
    // bounds.
    EXPECT_EQ(empty.m_data.aLineStyle.value(4), (CKqbbPair{1, 1}));
    EXPECT_EQ(empty.m_data.aLineColor.value(4), (CKqbbPair{0xC0C0C0, 0xC0C0C0}));
    EXPECT_EQ(empty.m_data.aText.size(), 6);
}

TEST_F(RowsColumnsTest, SpansFollowInsertionAndDeletion) {
    // A block over columns 1..4 in row 0.
    for (int c = 1; c <= 4; ++c) {
        cellAlign(c, 0) = {6, 0};
        from(c, 0) = {1, 0};
        to(c, 0) = {4, 0};
    }
    RC(doc).InsertColumns(2, 1);  // inside the block: it grows
    EXPECT_EQ(to(1, 0).x, 5);
    EXPECT_EQ(from(1, 0).x, 1);
    EXPECT_EQ(cellAlign(2, 0).x, 6);        // the new column joins the block
    // The arguments are first column, first row, column count, row count; a count of 0 leaves that
    // direction alone.
    RC(doc).DeleteRowsColumns(2, 0, 2, 0);  // columns 2..3 of 1..5
    EXPECT_EQ(to(1, 0).x, 3);
    EXPECT_EQ(cellAlign(1, 0).x, 6);
    RC(doc).DeleteRowsColumns(1, 0, 3, 0);  // the whole block
    expectConsistent();
    // Two columns remain, neither from the block, and no trace of its alignment or end may be left
    // on them.
    for (int c = 0; c < s().nColNum; ++c) {
        EXPECT_LT(cellAlign(c, 0).x, 4) << c;
        EXPECT_EQ(to(c, 0).x, 0) << c;
    }
}

TEST_F(RowsColumnsTest, DeletionTakesRowsColumnsAndMovesTheSelection) {
    lineStyle(0, 4) = {0, 3};  // top edge of row 4: becomes row 2's
    s().ptCur = {3, 4};
    s().nSelMode = 2;
    s().ptSelFrom = {2, 1};
    s().ptSelTo = {5, 4};
    // Old columns 4 and 5 become 2 and 3, and old row 4 becomes 2, so the selection's end {5, 4}
    // lands on {3, 2}.
    RC(doc).DeleteRowsColumns(2, 2, 2, 2);  // columns 2..3 and rows 2..3
    expectConsistent();
    EXPECT_EQ(s().nRowNum, 3);
    EXPECT_EQ(s().nColNum, 4);
    EXPECT_EQ(s().aRowHeight, (QVector<qint32>{100, 110, 140}));
    EXPECT_EQ(s().aColWidth, (QVector<qint32>{200, 201, 204, 205}));
    EXPECT_EQ(text(2, 2), Original(4, 4));
    EXPECT_EQ(lineStyle(0, 2), (CKqbbPair{0, 3}));
    EXPECT_EQ(s().ptCur, (CKqbbPair{2, 2}));  // column 3 was inside the block
    EXPECT_EQ(s().ptSelTo, (CKqbbPair{3, 2}));
    EXPECT_EQ(s().nSelMode, 0);
    // A deleted last column puts the current cell on the new last column.
    s().ptCur = {3, 0};
    RC(doc).DeleteRowsColumns(3, 0, 1, 0);
    EXPECT_EQ(s().ptCur.x, 2);
    // Bad arguments change nothing.
    const CKqbbData before = s();
    // The sheet is now 3 x 3. In turn: nothing to delete, a negative start, four columns of three,
    // a start outside, and rows 2..3 where row 2 is the last. An overlong count is refused, not
    // cut to fit.
    for (auto bad : {std::array{0, 0, 0, 0}, std::array{-1, 0, 1, 0}, std::array{0, 0, 4, 0},
                     std::array{9, 9, 0, 1}, std::array{0, 2, 0, 2}})
        RC(doc).DeleteRowsColumns(bad[0], bad[1], bad[2], bad[3]);
    EXPECT_TRUE(s().SameTexts(before) && s().SameSizes(before));
}

TEST_F(RowsColumnsTest, StructuralChangeIsOneUndoStepWithASheetCopy) {
    const CKqbbData before = s();
    CKqbbCommands c(doc);
    // One column and two rows go in together, taking the sheet from 5 x 6 to 7 x 7, yet they make
    // a single record.
    ASSERT_TRUE(c.InsertRowsColumns(2, 3, 1, 2));
    EXPECT_EQ(doc.m_undo.last().nKind, CKqbbUndo::Structure);
    EXPECT_EQ(doc.m_undo.last().sText, "2 3 1 2 ");
    EXPECT_EQ(doc.m_undoSheets.size(), 1);
    EXPECT_EQ(doc.m_structLog, (QVector<CKqbbStructChange>{{2, 3, 1, 2}}));
    EXPECT_EQ(s().nRowNum, 7);
    EXPECT_EQ(s().nColNum, 7);
    ASSERT_TRUE(c.DeleteRowsColumns(0, 0, 1, 1));
    // A deletion is recorded with negated counts, which sets it apart from an insertion in the
    // same text form.
    EXPECT_EQ(doc.m_undo.last().sText, "0 0 -1 -1 ");
    // A request without rows or columns must push no record, or the two undo calls below would not
    // get back to the start.
    EXPECT_FALSE(c.InsertRowsColumns(0, 0, 0, 0));
    CKqbbUndo undo(doc);
    undo.UndoRedo(true);
    undo.UndoRedo(true);
    EXPECT_TRUE(s().SameTexts(before) && s().SameSizes(before) && s().SameFormats(before));
    EXPECT_TRUE(doc.m_structLog.isEmpty());
    EXPECT_FALSE(doc.HasUnsavedChanges());
}

TEST_F(RowsColumnsTest, SizesOfASelection) {
    s().nSelMode = 2;
    // The corners are given in reverse; the result has them ordered, and the width is that of the
    // leftmost column, 201, not the 203 of column 3 where the selection began.
    s().ptSelFrom = {3, 3};
    s().ptSelTo = {1, 1};
    RC::Sizes sizes = RC(doc).GetSelectionSizes();
    EXPECT_EQ(sizes.rect, (CKqbbRect{1, 1, 3, 3}));
    EXPECT_EQ(sizes.width, 201);
    EXPECT_FALSE(sizes.sameWidth);
    EXPECT_FALSE(sizes.sameHeight);
    // SetSizes also accepts reversed corners and changes columns and rows 1..3 only, so column 0
    // keeps its 200.
    RC(doc).SetSizes({3, 3, 1, 1}, 150, 90, true, true);
    sizes = RC(doc).GetSelectionSizes();
    EXPECT_TRUE(sizes.sameWidth && sizes.sameHeight);
    EXPECT_EQ(s().aColWidth[0], 200);
}

// Rows come before columns in these arguments, unlike in DeleteRowsColumns. The cases sit on the
// edges: 899 + 1 rows pass and 899 + 2 do not; deleting from row 3 of 5 allows two rows but not
// three. An accepted request gives an empty message and control 0.
TEST(RowColDialogChecks, RefusalsInOrder) {
    struct Case {
        bool insert;
        int startRow, startColumn, rows, columns, sheetRows, sheetColumns;
        const char* message;
        int control;
    } const cases[] = {
        {true, 0, 0, 1, 1, 5, 5, "", 0},
        {true, 6, 0, 1, 1, 5, 5, "开始行不合理！", RC::IDC_START_ROW},
        {true, 0, -1, 1, 1, 5, 5, "开始栏不合理！", RC::IDC_START_COLUMN},
        {true, 0, 0, 2, 0, 899, 5, "企图增加的行数太多！", RC::IDC_ROW_COUNT},
        {true, 0, 0, 1, 0, 899, 5, "", 0},
        {true, 0, 0, 0, 56, 5, 5, "企图增加的栏数太多！", RC::IDC_COLUMN_COUNT},
        {false, 3, 0, 3, 0, 5, 5, "企图删除的行数太多！", RC::IDC_ROW_COUNT},
        {false, 3, 0, 2, 0, 5, 5, "", 0},
        {false, 0, 4, 0, 2, 5, 5, "企图删除的栏数太多！", RC::IDC_COLUMN_COUNT},
    };
    for (const Case& c : cases) {
        const RC::Refusal r = RC::CheckRowColRequest(c.insert, c.startRow, c.startColumn, c.rows,
                                                     c.columns, c.sheetRows, c.sheetColumns);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.message;
        EXPECT_EQ(r.control, c.control);
    }
}

// Only the directions to be applied are checked: a height of 2005 passes when just the width is
// applied, and rows 9..9 of a 3 x 3 sheet pass when neither is. Unlike SetSizes, the check refuses
// reversed corners, as with rows 2..1.
TEST(SizeDialogChecks, RefusalsInOrder) {
    struct Case {
        CKqbbRect rect;
        int width, height;
        bool applyWidth, applyHeight;
        const char* message;
    } const cases[] = {
        {{0, 0, 1, 1}, 300, 80, true, true, ""},
        {{0, 2, 1, 1}, 300, 80, true, true, "开始行或终止行不合理！"},
        {{0, 0, 5, 1}, 300, 80, true, true, "开始栏或终止栏不合理！"},
        {{0, 0, 1, 1}, 300, 2005, true, true, "行高或栏宽不合理！"},
        {{0, 0, 1, 1}, 300, 2005, true, false, ""},
        {{0, 0, 1, 1}, 2005, 80, true, false, "栏宽不合理！"},
        {{0, 0, 1, 1}, 300, 2005, false, true, "行高不合理！"},
        {{0, 9, 1, 9}, 300, 80, false, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RC::CheckSizeRequest(c.rect, c.width, c.height, c.applyWidth, c.applyHeight, 3, 3)
                      .message,
                  QString::fromUtf8(c.message))
            << c.message;
}

}  // namespace
