// Copying, cutting and pasting report cells: the clipboard's plain layout,
// format codes kept through the copy buffer between cells and reports,
// text from other programs, blocks cut at the sheet's edge, pasting into a
// cell being edited, read-only reports and undo of a block paste.

#include <gtest/gtest.h>

#include "reportview/kqbbclipboard.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbundo.h"
#include "sheetdoc.h"

namespace {

using C = CKqbbClipboard;
const QString kBold = QStringLiteral("\x1bG");

class ClipboardTest : public kqtest::SheetDocTest {
protected:
    ClipboardTest() : SheetDocTest(5, 5) {}
    void selectRange(int left, int top, int right, int bottom) {
        CKqbbData& s = doc.m_data;
        s.nSelMode = CKqbbSelection::RangeMode;
        s.ptSelFrom = {left, top};
        s.ptSelTo = {right, bottom};
        s.ptCur = {left, top};
    }
    void current(int column, int row, int caret = 0) {
        CKqbbData& s = doc.m_data;
        s.nSelMode = CKqbbSelection::CellMode;
        s.ptCur = s.ptSelFrom = s.ptSelTo = {column, row};
        s.nCaret = s.nTextSelFrom = s.nTextSelTo = caret;
    }

    QString buffer;
    C clipboard{doc, buffer};
};

TEST_F(ClipboardTest, CopyLaysRowsOutWithTabsAndLineFeeds) {
    text(0, 0) = "a";
    text(1, 0) = "b";
    text(0, 1) = "c";
    text(1, 1) = "d";
    selectRange(1, 1, 0, 0);  // the corners in any order
    EXPECT_EQ(clipboard.Copy(), "a\tb\nc\td\n");
    // Nothing to copy in cell mode, with extra ranges or empty cells.
    current(0, 0);
    EXPECT_EQ(clipboard.Copy(), "");
    selectRange(0, 0, 1, 1);
    doc.m_data.aSelRect << CKqbbRect{3, 3, 3, 3};
    EXPECT_EQ(clipboard.Copy(), "");
}

TEST_F(ClipboardTest, FormatCodesTravelThroughTheCopyBuffer) {
    text(0, 0) = kBold + "x";
    text(1, 0) = "y";
    selectRange(0, 0, 1, 0);
    const QString plain = clipboard.Copy();
    EXPECT_EQ(plain, "x\ty\n");
    EXPECT_EQ(buffer, kBold + "x\ty\n");

    // Pasted elsewhere, here or in another report sharing the buffer.
    current(2, 3);
    EXPECT_EQ(clipboard.Paste(plain), C::PastedBlock);
    EXPECT_EQ(text(2, 3), kBold + "x");
    EXPECT_EQ(text(3, 3), "y");
    CKqbbDocState other;
    other.m_data.Resize(2, 2);
    C(other, buffer).Paste(plain);
    EXPECT_EQ(other.m_data.aText[0], kBold + "x");

    // Text of another program is pasted as it stands and empties the buffer.
    current(0, 2);
    EXPECT_EQ(clipboard.Paste("p\tq\n"), C::PastedBlock);
    EXPECT_EQ(text(0, 2), "p");
    EXPECT_EQ(text(1, 2), "q");
    EXPECT_TRUE(buffer.isEmpty());

    // One copied cell pastes its plain text at the caret.
    text(4, 4) = "ab";
    selectRange(0, 0, 0, 0);
    const QString one = clipboard.Copy();
    EXPECT_EQ(one, "x\n");
    current(4, 4, 1);
    EXPECT_EQ(clipboard.Paste(one), C::PastedInCell);
    EXPECT_EQ(text(4, 4), "axb");
    EXPECT_EQ(doc.m_data.nCaret, 2);
}

TEST_F(ClipboardTest, BlocksStopAtTheSheetsEdgeAndOddTextsAsTheyCome) {
    current(3, 3);
    EXPECT_EQ(clipboard.Paste("1\t2\t3\n4\t5\t6\n7\t8\t9\n"), C::PastedBlock);
    EXPECT_EQ(text(3, 3), "1");
    EXPECT_EQ(text(4, 4), "5");
    EXPECT_EQ(doc.m_data.nRowNum, 5) << "the sheet does not grow";

    // A carriage return stays with the last text of its line.
    current(0, 0);
    EXPECT_EQ(clipboard.Paste("a\tb\r\n"), C::PastedBlock);
    EXPECT_EQ(text(0, 0), "a");
    EXPECT_EQ(text(1, 0), "b\r");
    // Tabs without a line feed paste nothing.
    current(0, 1);
    EXPECT_EQ(clipboard.Paste("a\tb"), C::Nothing);
    EXPECT_EQ(text(0, 1), "");

    // In range mode the first paste only ends the range.
    selectRange(0, 0, 1, 1);
    EXPECT_EQ(clipboard.Paste("z"), C::CollapseRange);
    EXPECT_EQ(text(0, 0), "a");
}

TEST_F(ClipboardTest, PasteIntoAnEditedCellReplacesTheSelectedText) {
    text(1, 1) = "abcdef";
    current(1, 1, 1);
    doc.m_data.nSelMode = CKqbbSelection::TextMode;
    doc.m_data.nTextSelFrom = 1;
    doc.m_data.nTextSelTo = 3;
    EXPECT_EQ(clipboard.Copy(), "bc");
    EXPECT_TRUE(buffer.isEmpty()) << "a text copy leaves the buffer";
    EXPECT_EQ(clipboard.Paste("合计"), C::PastedInCell);
    EXPECT_EQ(text(1, 1), "a合计def");
    EXPECT_EQ(doc.m_data.nCaret, 5) << "two Chinese characters, four bytes";
    EXPECT_EQ(doc.m_undo.size(), 2) << "the cut and the insertion";
}

TEST_F(ClipboardTest, CutDeletesUnlessReadOnlyAndUndoPutsTheBlockBack) {
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) text(c, r) = QStringLiteral("原%1%2").arg(r).arg(c);
    current(1, 1);
    clipboard.Paste("n\tn\nn\tn\n");
    ASSERT_EQ(doc.m_undo.size(), 1);
    EXPECT_EQ(doc.m_undo.last().nKind, CKqbbUndo::Block);
    EXPECT_EQ(doc.m_undo.last().nCol, 1);
    EXPECT_EQ(doc.m_undo.last().nRow, 1);
    CKqbbUndo(doc).UndoRedo(true);
    EXPECT_EQ(text(1, 1), "原11");
    EXPECT_EQ(text(2, 2), "原22");
    EXPECT_EQ(text(3, 3), "原33");

    // Texts that hold a tab, a line feed or a format code come back whole.
    text(1, 1) = "左\t右";
    text(2, 1) = "上\n下";
    text(1, 2) = kBold + "粗";
    current(1, 1);
    clipboard.Paste("n\tn\nn\tn\n");
    EXPECT_EQ(text(1, 1), "n");
    CKqbbUndo(doc).UndoRedo(true);
    EXPECT_EQ(text(1, 1), "左\t右");
    EXPECT_EQ(text(2, 1), "上\n下");
    EXPECT_EQ(text(1, 2), kBold + "粗");
    EXPECT_EQ(text(2, 2), "原22");
    CKqbbUndo(doc).UndoRedo(false);
    EXPECT_EQ(text(1, 1), "n");
    CKqbbUndo(doc).UndoRedo(true);
    EXPECT_EQ(text(1, 1), "左\t右");

    selectRange(0, 0, 1, 0);
    EXPECT_EQ(clipboard.Copy(), "原00\t原01\n");
    EXPECT_TRUE(clipboard.DeleteAfterCopy());
    EXPECT_EQ(text(0, 0), "");

    doc.m_bReadOnly = true;
    selectRange(2, 2, 2, 2);
    EXPECT_EQ(clipboard.Copy(), "原22\n") << "a read-only report still copies";
    EXPECT_FALSE(clipboard.DeleteAfterCopy());
    EXPECT_EQ(text(2, 2), "原22");
    current(2, 2);
    EXPECT_EQ(clipboard.Paste("x"), C::Nothing);
}

}  // namespace
