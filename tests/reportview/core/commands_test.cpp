// The report window's commands without a window: the enabling of every
// command as one table, font attributes, table-line presets, alignment codes
// and blocks, number formats, sizes and the help keyword, each change with
// its undo record taken back and redone.

#include <gtest/gtest.h>

#include "reportview/core/sheetdoc.h"
#include "reportview/kqbbcommands.h"
#include "reportview/kqbbformats.h"
#include "reportview/kqbbundo.h"
#include "res/commandids.h"

namespace {

using namespace res;
using C = CKqbbCommands;

class CommandsTest : public kqtest::SheetDocTest {
protected:
    CommandsTest() : SheetDocTest(5, 5) {}
    void selectRange(int left, int top, int right, int bottom) {
        doc.m_data.nSelMode = 2;
        doc.m_data.ptSelFrom = {left, top};
        doc.m_data.ptSelTo = {right, bottom};
        doc.m_data.ptCur = {left, top};
    }
    CKqbbPair style(int column, int row) {
        return doc.m_data.aLineStyle[doc.m_data.PointIndex(row, column)];
    }
    CKqbbPair align(int column, int row) {
        return doc.m_data.aAlign[doc.m_data.CellIndex(row, column)];
    }
    // Undo puts the sheet back as it was before the change, redo as after.
    void expectUndoRoundTrip(const CKqbbData& before) {
        const CKqbbData after = doc.m_data;
        CKqbbUndo undo(doc);
        ASSERT_TRUE(undo.UndoRedo(true).handled);
        EXPECT_TRUE(doc.m_data.SameFormats(before) && doc.m_data.SameSizes(before) &&
                    doc.m_data.SameTexts(before));
        ASSERT_TRUE(undo.UndoRedo(false).handled);
        EXPECT_TRUE(doc.m_data.SameFormats(after) && doc.m_data.SameSizes(after) &&
                    doc.m_data.SameTexts(after));
    }
};

TEST_F(CommandsTest, EnablingOfEveryCommand) {
    struct Case {
        const char* sheet;  // "cells", "empty", "readonly", "full", "subtable", "db"
        unsigned id;
        bool enabled;
    };
    const Case cases[] = {
        {"cells", ID_BB_FONT, true},
        {"empty", ID_BB_FONT, false},
        {"readonly", ID_BB_FONT, false},
        {"readonly", ID_BB_FRAME_THICK, false},
        {"cells", ID_BB_LINES_NONE, true},
        {"readonly", ID_KQ_VARIABLES, false},
        {"empty", ID_BB_INSERT_ROWCOL, true},
        {"full", ID_BB_INSERT_ROWCOL, false},
        {"readonly", ID_BB_INSERT_ROWCOL, false},
        {"readonly", ID_BB_SIZES, true},
        {"empty", ID_BB_SIZES, false},
        {"empty", ID_BB_EDIT_MOTHER, true},
        {"empty", ID_BB_EDIT_FETCH, false},
        {"cells", ID_BB_EDIT_AUDIT, true},
        {"cells", ID_BB_EDIT_SUBTABLE, false},
        {"subtable", ID_BB_EDIT_SUBTABLE, true},
        {"cells", ID_BB_CALCULATE, false},
        {"subtable", ID_BB_CALCULATE, true},
        {"subtable", ID_BB_AUDIT, true},
        {"subtable", ID_BB_SUMMARISE, true},
        {"db", ID_BB_CALCULATE, false},
        {"db", ID_BB_SUMMARISE, false},
        {"readonly", ID_BB_CALCULATE, false},
        {"readonly", ID_BB_ALIGN_LEFT, true},
        {"empty", ID_BB_PRINT_BY_ROWS, true},
        {"empty", ID_KQ_CALCULATOR, true},
        {"empty", ID_HELP_FINDER, true},
    };
    for (const Case& c : cases) {
        CKqbbDocState d;
        const std::string sheet = c.sheet;
        if (sheet == "full")
            d.m_data.Resize(900, 3);
        else if (sheet != "empty")
            d.m_data.Resize(2, 2);
        d.m_bReadOnly = sheet == "readonly";
        d.m_bSubTable = sheet == "subtable" || sheet == "readonly" || sheet == "db";
        C::Place place;
        place.inDatabase = sheet == "db";
        place.reportNo = 3;  // a stored sub-table needs its path too
        EXPECT_EQ(C(d, place).Query(c.id).enabled, c.enabled) << c.sheet << " " << c.id;
    }
}

// A grey filling command says why it is grey; an enabled one says nothing.
TEST_F(CommandsTest, GreyFillingCommandsSayWhy) {
    struct Case {
        const char* sheet;  // "empty", "mother", "file", "readonly", "unsaved", "audit", "subtable"
        unsigned id;
        const char* hint;  // a part of the hint; "" for none
    };
    const Case cases[] = {
        {"empty", ID_BB_CALCULATE, "增加行、栏"},
        {"mother", ID_BB_CALCULATE, "产生当前报表的月子表"},
        {"mother", ID_BB_SUMMARISE, "产生当前报表的月子表"},
        {"file", ID_BB_AUDIT, ".YMV"},
        {"readonly", ID_BB_CALCULATE, "只读"},
        {"unsaved", ID_BB_CALCULATE, "保存子表"},
        {"audit", ID_BB_CALCULATE, "审核公式编辑状态"},
        {"audit", ID_BB_AUDIT, ""},
        {"subtable", ID_BB_CALCULATE, ""},
        {"subtable", ID_BB_FONT, ""},
    };
    for (const Case& c : cases) {
        const std::string sheet = c.sheet;
        CKqbbDocState d;
        if (sheet != "empty") d.m_data.Resize(2, 2);
        d.m_bReadOnly = sheet == "readonly";
        d.m_bSubTable =
            sheet == "readonly" || sheet == "unsaved" || sheet == "audit" || sheet == "subtable";
        if (sheet == "audit") d.m_nEditMode = CKqbbDocState::AuditFormula;
        C::Place place;
        place.inDatabase = sheet != "file";
        place.reportNo = 3;
        if (sheet != "unsaved") place.subNo = "1";
        const C::State state = C(d, place).Query(c.id);
        const QString hint = QString::fromUtf8(c.hint);
        EXPECT_EQ(state.enabled, hint.isEmpty()) << c.sheet << " " << c.id;
        if (hint.isEmpty())
            EXPECT_TRUE(state.hint.isEmpty()) << c.sheet << " " << c.id;
        else
            EXPECT_TRUE(state.hint.contains(hint)) << c.sheet << " " << qPrintable(state.hint);
    }
}

TEST_F(CommandsTest, MarksFollowTheStates) {
    doc.m_nEditMode = CKqbbDocState::FetchFormula;
    doc.m_nHAlign = 6;
    doc.m_nVAlign = -1;  // the tool bar's state of a spanning alignment
    doc.m_nItalic = 1;
    doc.m_bPrintByColumns = true;
    const C c(doc);
    EXPECT_TRUE(c.Query(ID_BB_EDIT_FETCH).checked);
    EXPECT_FALSE(c.Query(ID_BB_EDIT_MOTHER).checked);
    EXPECT_TRUE(c.Query(ID_BB_SPAN_CENTRE).checked);
    EXPECT_FALSE(c.Query(ID_BB_ALIGN_CENTRE).checked);
    EXPECT_FALSE(c.Query(ID_BB_ROWS_CENTRE).checked);
    EXPECT_FALSE(c.Query(ID_BB_VERTICAL_CENTRE).checked);
    EXPECT_TRUE(c.Query(ID_BB_ITALIC).checked);
    EXPECT_FALSE(c.Query(ID_BB_BOLD).checked);
    EXPECT_TRUE(c.Query(ID_BB_PRINT_BY_COLUMNS).checked);
    // Calculation is off while audit formulas are edited, audit while
    // data-fetch formulas are.
    doc.m_bSubTable = true;
    EXPECT_FALSE(C(doc).Query(ID_BB_AUDIT).enabled);
    EXPECT_TRUE(C(doc).Query(ID_BB_CALCULATE).enabled);
    doc.m_nEditMode = CKqbbDocState::AuditFormula;
    EXPECT_FALSE(C(doc).Query(ID_BB_CALCULATE).enabled);
}

TEST_F(CommandsTest, ContextMenuOfAReadOnlyReport) {
    doc.m_bReadOnly = true;
    doc.m_bSubTable = true;
    selectRange(0, 0, 1, 1);
    doc.m_undo.append(CKqbbUndoRecord());
    C::Place place;
    place.clipboardHasText = true;
    const C c(doc, place);
    EXPECT_FALSE(c.ContextMenuState(ID_EDIT_UNDO).enabled);
    EXPECT_FALSE(c.ContextMenuState(ID_EDIT_REDO).enabled);
    EXPECT_FALSE(c.ContextMenuState(ID_EDIT_CUT).enabled);
    EXPECT_FALSE(c.ContextMenuState(ID_EDIT_PASTE).enabled);
    EXPECT_FALSE(c.ContextMenuState(ID_BB_CALCULATE).enabled);
    EXPECT_TRUE(c.ContextMenuState(ID_EDIT_COPY).enabled);
    EXPECT_TRUE(c.ContextMenuState(ID_BB_NUMBER_FORMAT).enabled);
    doc.m_data.aSelRect.append({3, 3, 3, 3});
    EXPECT_FALSE(C(doc).ContextMenuState(ID_EDIT_COPY).enabled);
}

TEST_F(CommandsTest, BoldMakesAMixedSelectionBoldThenNormal) {
    const QString bold = QString(QChar(27)) + u'G';
    text(0, 0) = bold + QStringLiteral("甲");
    text(1, 0) = QStringLiteral("乙");
    selectRange(0, 0, 1, 0);
    C c(doc);
    EXPECT_TRUE(c.ToggleFontAttribute(ID_BB_BOLD));
    EXPECT_EQ(doc.m_nBold, 1);
    EXPECT_TRUE(text(1, 0).startsWith(bold)) << text(1, 0).toStdString();
    c.ToggleFontAttribute(ID_BB_BOLD);
    EXPECT_EQ(doc.m_nBold, 0);
    EXPECT_FALSE(text(0, 0).contains(bold));
    EXPECT_FALSE(text(1, 0).contains(bold));
    // Each toggle is one undo step of the block.
    EXPECT_EQ(doc.m_undo.size(), 2);
    EXPECT_EQ(doc.m_undo.last().nKind, CKqbbUndo::Block);
}

TEST_F(CommandsTest, LinePresetsOnAThreeByThreeRange) {
    selectRange(1, 1, 3, 3);
    const CKqbbData before = doc.m_data;
    C c(doc);
    CKqbbFormats::Lines preset;
    ASSERT_TRUE(C::PresetLines(ID_BB_FRAME_THICK, preset));
    ASSERT_TRUE(c.ApplyLines(preset));
    // Twelve outer segments become thick black; no inner one changes.
    int thick = 0;
    for (const CKqbbPair& p : doc.m_data.aLineStyle) thick += (p.x == 2) + (p.y == 2);
    EXPECT_EQ(thick, 12);
    EXPECT_EQ(style(1, 2).x, 2);                // left side
    EXPECT_EQ(style(4, 3).x, 2);                // right side
    EXPECT_EQ(style(2, 4).y, 2);                // bottom side
    EXPECT_EQ(style(2, 2), (CKqbbPair{1, 1}));  // inner
    EXPECT_EQ(doc.m_undo.last().nKind, CKqbbUndo::Lines);
    expectUndoRoundTrip(before);

    // "去掉边框线" removes frame and grid; the same again changes nothing.
    ASSERT_TRUE(C::PresetLines(ID_BB_LINES_NONE, preset));
    ASSERT_TRUE(c.ApplyLines(preset));
    EXPECT_EQ(style(2, 2), (CKqbbPair{0, 0}));
    EXPECT_EQ(style(1, 1), (CKqbbPair{0, 0}));
    const int records = doc.m_undo.size();
    EXPECT_FALSE(c.ApplyLines(preset));
    EXPECT_EQ(doc.m_undo.size(), records);

    // Extra ranges refuse line changes.
    doc.m_data.aSelRect.append({0, 0, 0, 0});
    ASSERT_TRUE(C::PresetLines(ID_BB_GRID_THICK, preset));
    EXPECT_FALSE(c.ApplyLines(preset));
}

TEST_F(CommandsTest, ReadingTheLinesOfASelection) {
    CKqbbFormats formats(doc);
    CKqbbFormats::Lines lines;
    // A 2 x 2 range has no inner reference: its grid is not uniform.
    selectRange(0, 0, 1, 1);
    ASSERT_TRUE(formats.GetSelectionLines(lines));
    EXPECT_FALSE(lines.innerStyleFlag);
    EXPECT_TRUE(lines.outerStyleFlag[CKqbbFormats::Left]);
    EXPECT_TRUE(lines.backFlag);
    doc.m_data.aBackColor[doc.m_data.CellIndex(1, 1)] = 0xFF;
    doc.m_data.aLineStyle[doc.m_data.PointIndex(1, 2)].x = 3;  // right side, second row
    ASSERT_TRUE(formats.GetSelectionLines(lines));
    EXPECT_FALSE(lines.backFlag);
    EXPECT_FALSE(lines.outerStyleFlag[CKqbbFormats::Right]);
    EXPECT_TRUE(lines.outerStyleFlag[CKqbbFormats::Top]);
}

TEST_F(CommandsTest, AlignmentBlocksAndCodes) {
    // "跨栏居中" over 3 x 2 cells: value 6 with the column span in all six.
    selectRange(1, 1, 3, 2);
    const CKqbbData before = doc.m_data;
    C c(doc);
    ASSERT_TRUE(c.ApplyAlignmentCode(C::AlignmentCode(ID_BB_SPAN_CENTRE)));
    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column <= 3; ++column) {
            EXPECT_EQ(align(column, row).x, 6);
            EXPECT_EQ(doc.m_data.aSpanFrom[doc.m_data.CellIndex(row, column)].x, 1);
            EXPECT_EQ(doc.m_data.aSpanTo[doc.m_data.CellIndex(row, column)].x, 3);
        }
    EXPECT_EQ(doc.m_undo.last().nKind, CKqbbUndo::Alignment);
    expectUndoRoundTrip(before);
    // A single cell of the block reads as not uniform; the same code on it
    // stores the plain value 2 and dissolves the column span of its row.
    doc.m_data.nSelMode = 0;
    doc.m_data.ptCur = {2, 1};
    EXPECT_FALSE(CKqbbFormats(doc).GetSelectionAlignment().applyHorizontal);
    ASSERT_TRUE(c.ApplyAlignmentCode(6));
    EXPECT_EQ(align(2, 1).x, 2);
    EXPECT_EQ(align(1, 1).x, 0);
    EXPECT_EQ(doc.m_data.aSpanTo[doc.m_data.CellIndex(1, 3)].x, 0);
    EXPECT_EQ(align(1, 2).x, 6);
    // "跨行居中" stores vertical 4 on a range; a block across two ranges is
    // refused.
    selectRange(0, 0, 0, 2);
    ASSERT_TRUE(c.ApplyAlignmentCode(C::AlignmentCode(ID_BB_ROWS_CENTRE)));
    EXPECT_EQ(align(0, 1).y, 4);
    doc.m_data.aSelRect.append({4, 4, 4, 4});
    EXPECT_FALSE(c.ApplyAlignmentCode(C::AlignmentCode(ID_BB_SPAN_LEFT)));
    EXPECT_EQ(align(4, 4).x, 0);
    EXPECT_TRUE(CKqbbFormats(doc).GetSelectionAlignment().severalRanges);
    // The same horizontal code again on a uniform selection does nothing.
    doc.m_data.aSelRect.clear();
    selectRange(0, 3, 1, 3);
    ASSERT_TRUE(c.ApplyAlignmentCode(1));
    EXPECT_FALSE(c.ApplyAlignmentCode(1));
}

TEST_F(CommandsTest, NumberFormatsSizesAndTheirUndo) {
    doc.m_data.aNumFormat[doc.m_data.CellIndex(0, 1)] = {0, 0};
    selectRange(0, 0, 1, 0);
    const CKqbbData before = doc.m_data;
    bool same = true;
    EXPECT_EQ(CKqbbFormats(doc).GetSelectionNumberFormat(same), (CKqbbPair{2, 2}));
    EXPECT_FALSE(same);
    C c(doc);
    ASSERT_TRUE(c.ApplyNumberFormat(2, 4, true));
    EXPECT_EQ(doc.m_undo.last().sText, "0 0 2 2\n1 0 0 0\n");
    EXPECT_FALSE(c.ApplyNumberFormat(2, 4, true));
    EXPECT_FALSE(c.ApplyNumberFormat(1, 1, false));
    expectUndoRoundTrip(before);

    const CKqbbData sized = doc.m_data;
    ASSERT_TRUE(c.ApplySizes({0, 1, 2, 3}, 250, 80, true, false));
    EXPECT_EQ(doc.m_data.aColWidth[2], 250);
    EXPECT_EQ(doc.m_data.aRowHeight[1], 100);
    EXPECT_EQ(doc.m_undo.last().nKind, CKqbbUndo::Sizes);
    EXPECT_FALSE(c.ApplySizes({0, 1, 2, 3}, 250, 80, true, false));
    expectUndoRoundTrip(sized);
}

TEST_F(CommandsTest, EditStatesAndPrintSwitches) {
    C c(doc);
    EXPECT_TRUE(c.SetEditState(CKqbbDocState::FetchFormula));
    EXPECT_FALSE(c.SetEditState(CKqbbDocState::FetchFormula));
    text(0, 0) = QStringLiteral("甲\x01k(1001)");
    EXPECT_TRUE(c.SetEditState(CKqbbDocState::MotherText));
    EXPECT_EQ(doc.GetCellEditText(0, 0, false, false), "甲");
    c.TogglePrintByRows();
    EXPECT_TRUE(doc.m_bPrintByRows);
    c.TogglePrintByColumns();
    EXPECT_TRUE(doc.m_bPrintByColumns);
    EXPECT_FALSE(doc.m_bPrintByRows);
    c.TogglePrintByColumns();
    EXPECT_FALSE(doc.m_bPrintByColumns || doc.m_bPrintByRows);
}

TEST_F(CommandsTest, HelpKeywordAtTheCaret) {
    doc.m_nEditMode = CKqbbDocState::FetchFormula;
    struct Case {
        const char* formula;
        int caret;  // GBK bytes
        const char* keyword;
    } const cases[] = {
        {"a+zw(1)", 3, "zw"},   // inside zw
        {"a+zw(1)", 2, "zw"},   // before it, after the +
        {"#y+k(1)", 1, "#"},    // after a #
        {"abc+d", 1, "abc"},    // no operator before: the first word
        {"(1+2)", 2, ""},       // no letter
        {"甲+zw(1)", 4, "zw"},  // a Chinese character counts two bytes
    };
    for (const Case& c : cases) {
        text(0, 0) = QStringLiteral("\x01") + QString::fromUtf8(c.formula);
        doc.m_data.nCaret = c.caret;
        EXPECT_EQ(C(doc).GetHelpKeyword(), QString::fromUtf8(c.keyword)) << c.formula;
    }
    selectRange(0, 0, 1, 1);
    EXPECT_EQ(C(doc).GetHelpKeyword(), "");
}

}  // namespace
