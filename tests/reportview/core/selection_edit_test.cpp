// The selection of a report sheet and editing at the caret: selection
// tests, Ctrl+click ranges, the sum of the selected numbers, fonts of the
// selection, typing, deleting, caret moves and dragged header borders.

#include <gtest/gtest.h>

#include "reportview/kqbbcelledit.h"
#include "reportview/kqbbgeometry.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbundo.h"
#include "sheetdoc.h"

namespace {

using T = CKqbbTextCodes;
const QString G = QStringLiteral("\x1bG");  // bold on

class SelectionTest : public kqtest::SheetDocTest {
protected:
    SelectionTest() : SheetDocTest(4, 4) {}
    void range(CKqbbPair from, CKqbbPair to) {
        doc.m_data.ptSelFrom = from;
        doc.m_data.ptSelTo = to;
        doc.m_data.nSelMode = CKqbbSelection::RangeMode;
    }

    CKqbbSelection sel{doc};
    CKqbbCellEdit edit{doc};
};

TEST_F(SelectionTest, WhatIsSelected) {
    EXPECT_FALSE(sel.IsCellSelected(0, 0)) << "nothing outside range mode";
    range({2, 3}, {1, 0});  // drawn from bottom to top
    EXPECT_TRUE(sel.IsCellSelected(1, 2));
    EXPECT_FALSE(sel.IsCellSelected(3, 2));
    EXPECT_TRUE(sel.IsCellSelected(2, -1)) << "a column header of a range of all rows";
    EXPECT_FALSE(sel.IsCellSelected(-1, 1)) << "the range is not all columns";
    EXPECT_FALSE(sel.IsCellSelected(-1, -1));

    // Ctrl+click keeps the range and starts another from the clicked cell.
    EXPECT_FALSE(sel.ExtendSelectionOnClick(3, 3, false, true));
    EXPECT_EQ(doc.m_data.aSelRect, (QVector<CKqbbRect>{{1, 0, 2, 3}}));
    doc.m_data.ptSelTo = {3, 3};
    EXPECT_TRUE(sel.IsCellSelected(1, 1));
    EXPECT_TRUE(sel.IsCellSelected(3, 3));
    EXPECT_FALSE(sel.ExtendSelectionOnClick(0, 0, true, true)) << "Shift changes nothing";
    EXPECT_TRUE(sel.ExtendSelectionOnClick(0, 0, false, false)) << "a plain click drops them";
    EXPECT_TRUE(doc.m_data.aSelRect.isEmpty());

    range({-5, 2}, {9, 99});
    sel.ClampSelection();
    EXPECT_EQ(doc.m_data.ptSelFrom, (CKqbbPair{0, 2}));
    EXPECT_EQ(doc.m_data.ptSelTo, (CKqbbPair{3, 3}));
}

TEST_F(SelectionTest, SumOfTheSelectedNumbers) {
    text(0, 0) = "12";
    text(1, 0) = "abc";
    text(2, 0) = G + "3.5";
    text(0, 1) = "-";  // a dash for nothing
    text(1, 1) = "1 000";
    EXPECT_EQ(sel.GetSelectionSumExpression(), "") << "cell mode";
    range({0, 0}, {3, 0});
    EXPECT_EQ(sel.GetSelectionSumExpression(), "12+3.5");
    range({0, 1}, {1, 1});
    EXPECT_EQ(sel.GetSelectionSumExpression(), "1000");
    range({1, 0}, {1, 0});
    EXPECT_EQ(sel.GetSelectionSumExpression(), "");
}

TEST_F(SelectionTest, FontOfTheSelectionAndFontChanges) {
    text(0, 0) = "ab";
    text(1, 0) = G + "cd";
    text(0, 1) = "\x1bO" + QStringLiteral("黑体") + T::kFs + "ef";
    range({0, 0}, {1, 1});
    CKqbbFontState state;
    QString mixed;
    sel.GetSelectionFont(state, mixed);
    EXPECT_EQ(state.font.lfWeight, 400) << "the anchor's font";
    EXPECT_TRUE(mixed.contains(G));
    EXPECT_TRUE(mixed.contains("\x1bO")) << "two faces";

    // Bold for the whole range: one undo record of the block.
    EXPECT_TRUE(sel.ApplyFontToSelection(state, G));
    EXPECT_EQ(text(0, 0), G + "ab");
    EXPECT_EQ(text(1, 0), G + "cd");
    EXPECT_EQ(text(1, 1), G) << "an empty cell keeps the font for what is typed later";
    EXPECT_EQ(doc.m_undo.size(), 1);
    EXPECT_EQ(doc.m_undo.last().nKind, CKqbbUndo::Block);
    sel.GetSelectionFont(state, mixed);
    EXPECT_FALSE(mixed.contains(G));

    // A text selection inside the current cell.
    doc.m_data.nSelMode = CKqbbSelection::TextMode;
    doc.m_data.ptCur = {0, 0};
    doc.m_data.nTextSelFrom = 1;
    doc.m_data.nTextSelTo = 2;
    EXPECT_FALSE(sel.ApplyFontToSelection(state, "\x1bH"));
    EXPECT_EQ(text(0, 0), G + "a\x1bH" + "b");
    EXPECT_EQ(doc.m_undo.last().nKind, CKqbbUndo::CellText);
}

TEST_F(SelectionTest, TypingDeletingAndTheCaret) {
    // The first character typed over a range is kept; the range collapses.
    doc.m_data.ptCur = {1, 1};
    range({0, 0}, {2, 2});
    EXPECT_TRUE(edit.TypeText("7"));
    EXPECT_EQ(text(1, 1), "7");
    EXPECT_EQ(doc.m_data.nSelMode, CKqbbSelection::CellMode);
    EXPECT_EQ(doc.m_data.ptSelFrom, (CKqbbPair{1, 1}));

    // Typed text keeps what a report file can hold.
    EXPECT_EQ(CKqbbCellEdit::TypeableText(QStringLiteral("a\tb\x7f中€") + QString::fromUtf8("😀")),
              QStringLiteral("ab中"))
        << "€ is one byte in GBK, 😀 none";
    EXPECT_FALSE(edit.TypeText("\x1b"));

    // Over whole characters, whatever their second byte (丂 is 81 40).
    text(1, 1) = QStringLiteral("a丂b");
    doc.m_data.nCaret = 1;
    EXPECT_TRUE(edit.CaretRight(false, false));
    EXPECT_EQ(doc.m_data.nCaret, 3);
    EXPECT_TRUE(edit.CaretLeft(true, false));
    EXPECT_EQ(doc.m_data.nSelMode, CKqbbSelection::TextMode);
    EXPECT_EQ(doc.m_data.nTextSelTo, 1);
    doc.m_data.nSelMode = CKqbbSelection::CellMode;
    doc.m_data.nCaret = 4;
    EXPECT_FALSE(edit.CaretRight(false, false)) << "at the end the key moves the cell";
    EXPECT_FALSE(edit.CaretLeft(false, true)) << "Ctrl moves the cell";

    doc.m_data.nCaret = 1;
    EXPECT_TRUE(edit.DeleteAtCaret(true));
    EXPECT_EQ(text(1, 1), "ab");
    EXPECT_EQ(doc.m_data.nCaret, 1);
    EXPECT_EQ(doc.m_undo.last().sText, QStringLiteral("a丂b"));
    doc.m_data.nCaret = 0;
    EXPECT_FALSE(edit.DeleteAtCaret(false)) << "nothing before the caret, nothing pushed";

    // A text selection typed over.
    doc.m_data.nSelMode = CKqbbSelection::TextMode;
    doc.m_data.nCaret = doc.m_data.nTextSelTo = 2;
    doc.m_data.nTextSelFrom = 0;
    EXPECT_TRUE(edit.TypeText("z"));
    EXPECT_EQ(text(1, 1), "z");
    CKqbbUndo undo(doc);
    undo.UndoRedo(true);
    undo.UndoRedo(true);
    EXPECT_EQ(text(1, 1), "ab") << "the deletion and the typing are two steps";
}

TEST_F(SelectionTest, FormulasKeepNoCopyOfTheMotherTextsCodes) {
    text(0, 0) = G + "合计";
    doc.m_nEditMode = CKqbbDocState::FetchFormula;
    for (const char* c : {"a", "+", "1"}) edit.TypeText(c);
    EXPECT_EQ(CKqbbData::GetCellPart(text(0, 0), 1), "a+1");
    EXPECT_EQ(doc.GetCellText(0, 0, 1), G + "a+1");
}

TEST_F(SelectionTest, DraggedHeaderBorders) {
    const CKqbbGeometry g(doc.m_data, true, true);  // rows of 37 pixels from 20
    // Row 3's bottom border dragged 10 pixels above its top: row 3 goes and
    // row 2 ends at the border.
    ASSERT_TRUE(edit.ApplyResize(false, 2, 20 + 74 - 10, g));
    EXPECT_EQ(doc.m_data.aRowHeight[2], 0);
    EXPECT_EQ(doc.m_data.aRowHeight[1], 71) << "27 pixels";
    EXPECT_EQ(doc.m_undo.last().nKind, CKqbbUndo::Sizes);
    EXPECT_FALSE(edit.ApplyResize(false, 0, 20 + 37, g)) << "the same size";

    // A border of a selected column sizes every column of the range.
    range({1, 0}, {3, 3});
    ASSERT_TRUE(edit.ApplyResize(true, 2, 30 + 74 + 50, g));
    EXPECT_EQ(doc.m_data.aColWidth, (QVector<qint32>{100, 131, 131, 131}));

    doc.m_bReadOnly = true;
    EXPECT_FALSE(edit.ApplyResize(true, 0, 200, g));
}

}  // namespace
