// The report window's commands as a bookkeeper uses them: the format menu
// and tool bar, the context menu, help on a formula word, the variable
// table and the calculator; each format dialog answered through the
// interaction seam.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "report/report_windows.h"
#include "report/ui/kqvartabledlg.h"
#include "reportview/kqbbpasswordsetup.h"
#include "reportview/kqbbundo.h"
#include "reportview/ui/kqbbcalcdlg.h"
#include "reportview/ui/kqbbformatdlgs.h"
#include "reportview/ui/kqbbpassworddlgs.h"
#include "reportview/ui/kqbbrowcoldlgs.h"
#include "reportview/ui/kqbbspin.h"
#include "reportview/ui/kqbbsumdlg.h"
#include "reportview/ui/kqbbview.h"
#include "reportview/ui/kqbbwindows.h"
#include "support/userinput.h"
#include "ui/kqcalcdlg.h"
#include "ui/kqedit.h"

namespace {

using namespace res;

// Fixture that shows the main frame, opens one report in it and drives it by command id. doc and
// view are null until open() has succeeded, so a test calls it first and asserts on the result;
// after that the tests read and write the sheet's arrays directly.
class CommandsWindowTest : public kqtest::ReportWindowTest {
protected:
    void SetUp() override {
        // The windows are registered before the base SetUp runs, and frame is touched only after
        // it.
        RegisterReportWindows();
        kqtest::ReportWindowTest::SetUp();
        frame->resize(1000, 700);
        frame->show();
    }
    // A report of rows x columns of 10 mm cells saved as number 1, opened.
    CKqbbDoc* open(int rows, int columns, bool readOnly = false) {
        CKqbbData sheet;
        sheet.Resize(rows, columns);
        // Sizes are held in tenths of a millimetre: the size dialog shows 200 as 20.0 and 80 as
        // 8.0.
        sheet.aColWidth.fill(200);
        sheet.aRowHeight.fill(80);
        // Cells are numbered row by row, so in a sheet of 5 columns 格4 is the last cell of the
        // first row and 格5 starts the second.
        for (int i = 0; i < rows * columns; ++i) sheet.aText[i] = QStringLiteral("格%1").arg(i);
        // Going through the database rather than filling an open document means the report starts
        // unmodified and with no undo records, which the later checks on both rely on.
        sheet.SaveDataToDb(1, QString(), false, books.db());
        doc = openDb(1, QString(), readOnly);
        if (!doc) return nullptr;
        view = dynamic_cast<CKqbbView*>(doc->views().first());
        QApplication::processEvents();
        return doc;
    }
    // Selects a block with both ends included and makes its top left cell the current one. Points
    // are column first, then row. The list of further ranges, aSelRect, is not touched; a test
    // that needs a second range appends it itself.
    void select(int left, int top, int right, int bottom) {
        doc->m_data.nSelMode = 2;
        doc->m_data.ptSelFrom = {left, top};
        doc->m_data.ptSelTo = {right, bottom};
        doc->m_data.ptCur = {left, top};
    }
    // Asks the frame how it would show a command, enabled or checked, without running it.
    fw::CommandState state(fw::CommandId id) { return fw::queryCommand(*frame, id); }

    CKqbbDoc* doc = nullptr;
    CKqbbView* view = nullptr;
};

TEST_F(CommandsWindowTest, ToolBarCommandsChangeTheSheetAndUndoTakesThemBack) {
    ASSERT_NE(open(4, 4), nullptr);
    select(0, 0, 2, 2);
    EXPECT_TRUE(frame->sendCommand(ID_BB_FRAME_THICK_GRID_THIN));
    // PointIndex and CellIndex take the row first, while GetCellText takes the column first. Here
    // point (1, 0) lies on the left edge of the block, where .x is the vertical line and turns
    // thick (2); point (1, 1) is inside the block and stays thin (1).
    EXPECT_EQ(doc->m_data.aLineStyle[doc->m_data.PointIndex(1, 0)].x, 2);
    EXPECT_EQ(doc->m_data.aLineStyle[doc->m_data.PointIndex(1, 1)].x, 1);
    EXPECT_TRUE(frame->sendCommand(ID_BB_SPAN_CENTRE));
    EXPECT_EQ(doc->m_data.aAlign[doc->m_data.CellIndex(1, 1)].x, 6);
    EXPECT_TRUE(frame->sendCommand(ID_BB_BOLD));
    EXPECT_TRUE(state(ID_BB_BOLD).checked());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_undo.size(), 3);
    // Three commands made three records, so three undos bring back the first state, and the
    // document must then count as unmodified again rather than merely restored.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame->sendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(doc->m_data.aLineStyle[doc->m_data.PointIndex(1, 0)].x, 1);
    EXPECT_EQ(doc->m_data.aAlign[doc->m_data.CellIndex(1, 1)].x, 0);
    EXPECT_FALSE(doc->IsModified());

    // The print switches exclude each other.
    EXPECT_TRUE(frame->sendCommand(ID_BB_PRINT_BY_ROWS));
    EXPECT_TRUE(frame->sendCommand(ID_BB_PRINT_BY_COLUMNS));
    EXPECT_TRUE(state(ID_BB_PRINT_BY_COLUMNS).checked());
    EXPECT_FALSE(state(ID_BB_PRINT_BY_ROWS).checked());
}

TEST_F(CommandsWindowTest, AReadOnlyReportGreysItsChanges) {
    ASSERT_NE(open(3, 3, true), nullptr);
    EXPECT_FALSE(state(ID_BB_FRAME_THICK).enabled());
    EXPECT_FALSE(state(ID_BB_FONT).enabled());
    EXPECT_FALSE(state(ID_BB_INSERT_ROWCOL).enabled());
    // The context menu keeps copy for a range and greys the rest.
    select(0, 0, 1, 1);
    // The handler is called directly; the interaction records the menu, so its entries can be read
    // afterwards. Collecting the enabled texts in menu order makes an entry that is wrongly
    // enabled, missing or moved show up in the comparison.
    view->OnContextMenu(QPoint(10, 10));
    ASSERT_EQ(ui.menus().size(), 1);
    QStringList on;
    for (const auto& item : ui.menus().first())
        if (item.enabled) on << item.text;
    EXPECT_EQ(on, QStringList({"复制(&C)", "字体 ...", "表线、背景色 ...", "单元格版面 ...",
                               "单元格数值格式..."}));
}

TEST_F(CommandsWindowTest, HelpAsksForTheFormulaWord) {
    ASSERT_NE(open(2, 2), nullptr);
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the "a" would become part of the character code. Character 1 separates the parts of a
    // cell, and the formula is the part after the first separator.
    doc->m_data.aText[0] = QStringLiteral("\x01") + QStringLiteral("a+zw(1)");
    EXPECT_TRUE(frame->sendCommand(ID_BB_EDIT_FETCH));
    // Counted within the formula a+zw(1), offset 3 falls between z and w, so the word around the
    // caret is the function name.
    doc->m_data.nCaret = 3;
    EXPECT_TRUE(frame->sendCommand(ID_HELP_FINDER));
    ASSERT_EQ(ui.helpRequests().size(), 1);
    EXPECT_EQ(ui.helpRequests()[0].kind, fw::HelpRequest::Kind::Keyword);
    EXPECT_EQ(ui.helpRequests()[0].keyword, "zw");
    // This cell holds plain text and no formula, so there is no word to look up and help opens at
    // its contents.
    doc->m_data.ptCur = {1, 1};
    EXPECT_TRUE(frame->sendCommand(ID_HELP_FINDER));
    EXPECT_EQ(ui.helpRequests()[1].kind, fw::HelpRequest::Kind::Contents);
}

TEST_F(CommandsWindowTest, CalculatorWritesIntoTheCurrentCellAsOneUndoStep) {
    ASSERT_NE(open(2, 2), nullptr);
    doc->m_data.aText[0] = QStringLiteral("12.5");
    doc->m_data.aText[1] = QStringLiteral("7");
    select(0, 0, 1, 0);
    // The handler has to be registered before the command is sent, because it runs while the
    // dialog is open. The two selected cells arrive joined by a plus sign. The result is planted
    // by hand, so what is tested is the way in and out of the dialog and not the arithmetic.
    ui.onModal<CKqCalcDlg>([](CKqCalcDlg& dlg) {
        EXPECT_EQ(dlg.m_expression->toPlainText(), "12.5+7");
        dlg.m_strResult = QStringLiteral("19.5");
        dlg.EndDialog(fw::IDOK);
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_KQ_CALCULATOR));
    // The result replaces the text of the current cell, the top left one of the selection.
    EXPECT_EQ(doc->m_data.aText[0], "19.5");
    EXPECT_TRUE(frame->sendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(doc->m_data.aText[0], "12.5");
}

TEST_F(CommandsWindowTest, VariableTableMarksTheReportChangedOnlyWhenItChanged) {
    ASSERT_NE(open(2, 2), nullptr);
    // Confirming with OK is not enough to mark the report as changed: the table comes back as it
    // went in, so the document must stay unmodified.
    ui.onModal<CKqVarTableDlg>([](CKqVarTableDlg& dlg) {
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_KQ_VARIABLES));
    EXPECT_FALSE(doc->IsModified());
    ui.onModal<CKqVarTableDlg>([](CKqVarTableDlg& dlg) {
        // Replaces the dialog's result and ends it directly, without the OK button's own handling,
        // so the command receives a table of one variable where the report had none.
        dlg.m_result = CKqVarList();
        dlg.m_result.Add(
            CKqVar(QStringLiteral("#利率"), QStringLiteral("0.05"), 4, QStringLiteral("年利率")));
        dlg.EndDialog(fw::IDOK);
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_KQ_VARIABLES));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_data.aVar.GetSize(), 1);
}

TEST_F(CommandsWindowTest, AlignmentDialogOffersBlocksForOneRangeOnly) {
    ASSERT_NE(open(4, 4), nullptr);
    select(0, 0, 2, 1);
    // An alignment is a pair, horizontal in x and vertical in y. A new sheet holds (0, 0), shown
    // as left and middle; spanning centre is 6 and top is 2.
    ui.onModal<CKqbbAlignDlg>([](CKqbbAlignDlg& dlg) {
        EXPECT_TRUE(dlg.Choice(1041)->isChecked());  // 居左
        EXPECT_TRUE(dlg.Choice(1049)->isChecked());  // 居中
        dlg.Choice(1047)->click();                   // 跨栏居中
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_LAYOUT));
    EXPECT_EQ(doc->m_data.aAlign[doc->m_data.CellIndex(1, 2)], (CKqbbPair{6, 0}));
    // The first cell of the row records the last column its text spans to, here column 2, the
    // right end of the selection.
    EXPECT_EQ(doc->m_data.aSpanTo[doc->m_data.CellIndex(1, 0)].x, 2);
    // Two ranges: no block choices; a range of mixed alignment opens unmarked.
    doc->m_data.aSelRect.append({3, 3, 3, 3});
    ui.onModal<CKqbbAlignDlg>([](CKqbbAlignDlg& dlg) {
        EXPECT_FALSE(dlg.Choice(1045)->isEnabled());
        EXPECT_FALSE(dlg.Choice(1052)->isEnabled());
        EXPECT_TRUE(dlg.Choice(1041)->isEnabled());
        EXPECT_FALSE(dlg.Choice(1047)->isChecked());
        dlg.Choice(1051)->click();  // 靠上 only
        dlg.pressOk();
        // A direction left unmarked is not applied. That is why the two cells below end as (0, 2)
        // and (6, 2): both take the new vertical value and keep their own horizontal one.
        EXPECT_FALSE(dlg.m_bApplyHorizontal);
        EXPECT_TRUE(dlg.m_bApplyVertical);
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_LAYOUT));
    EXPECT_EQ(doc->m_data.aAlign[doc->m_data.CellIndex(3, 3)], (CKqbbPair{0, 2}));
    EXPECT_EQ(doc->m_data.aAlign[doc->m_data.CellIndex(1, 2)], (CKqbbPair{6, 2}));
}

TEST_F(CommandsWindowTest, LinesDialogSetsWhatWasChosenAndKeepsTheRest) {
    ASSERT_NE(open(4, 4), nullptr);
    select(0, 0, 1, 1);
    ui.onModal<CKqbbLinesDlg>([](CKqbbLinesDlg& dlg) {
        // Two rows and two columns give no grid reference.
        EXPECT_EQ(dlg.m_lines[CKqbbLinesDlg::GridLine].style, CKqbbLinesDlg::kKeep);
        EXPECT_EQ(dlg.m_lines[CKqbbLinesDlg::TopLine].style, 1);
        // SetStyle acts on the line picked by the last SelectLine, so the two calls belong
        // together in this order.
        dlg.SelectLine(CKqbbLinesDlg::BottomLine);
        dlg.SetStyle(2);
        dlg.SelectLine(CKqbbLinesDlg::LeftLine);
        dlg.SetStyle(CKqbbLinesDlg::kKeep);
        dlg.m_bBackSet = true;
        dlg.m_nBack = 0x00FFFF;
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_LINES));
    const CKqbbData& s = doc->m_data;
    // Lines are stored at grid points. The selection covers rows 0 and 1, so its bottom edge lies
    // at point row 2, where .y is the line along the row; .x at column 0 is the left edge.
    EXPECT_EQ(s.aLineStyle[s.PointIndex(2, 1)].y, 2);  // bottom
    EXPECT_EQ(s.aLineStyle[s.PointIndex(1, 0)].x, 1);  // left, kept
    EXPECT_EQ(s.aBackColor[s.CellIndex(1, 1)], 0x00FFFF);
    // This cell lies outside the selection and keeps its white background.
    EXPECT_EQ(s.aBackColor[s.CellIndex(2, 2)], 0xFFFFFF);
    EXPECT_EQ(doc->m_undo.last().nKind, CKqbbUndo::Lines);
    // Cancel changes nothing and pushes nothing.
    const int records = doc->m_undo.size();
    // No handler is registered this time, so the interaction closes the dialog as cancelled. The
    // command still reports true, since it was carried out.
    EXPECT_TRUE(frame->sendCommand(ID_BB_LINES));
    EXPECT_EQ(doc->m_undo.size(), records);
}

TEST_F(CommandsWindowTest, NumberFormatDialog) {
    EXPECT_EQ(CKqbbNumberFormatDlg::PreviewLines(false, 0, 0),
              QStringList({"123 --> 123", "123.1 --> 123"}));
    EXPECT_EQ(CKqbbNumberFormatDlg::PreviewLines(true, 0, 0), QStringList({"Korvane软件公司"}));
    ASSERT_NE(open(3, 3), nullptr);
    CKqbbData& s = doc->m_data;
    // A least value of -1 marks a text cell; other cells hold the least and most number of
    // decimals, (2, 2) on a new sheet.
    s.aNumFormat[s.CellIndex(0, 0)] = {-1, 0};  // a text cell
    ui.onModal<CKqbbNumberFormatDlg>([](CKqbbNumberFormatDlg& dlg) {
        EXPECT_TRUE(dlg.m_bText);
        EXPECT_FALSE(dlg.LeastSpin()->isEnabled());
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.control(1045))->text(), "0 位小数");
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_NUMBER_FORMAT));
    EXPECT_TRUE(doc->m_undo.isEmpty());  // (-1, 0) again: nothing changed

    // Two cells of different formats: "保持原状" changes nothing; the
    // spins keep 0 <= least <= most <= 6.
    select(0, 0, 1, 0);
    // The selection now covers the text cell and its neighbour with (2, 2), so there is no common
    // format to show and the dialog opens on keeping both.
    ui.onModal<CKqbbNumberFormatDlg>([](CKqbbNumberFormatDlg& dlg) {
        EXPECT_TRUE(dlg.m_bKeep);
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_NUMBER_FORMAT));
    EXPECT_EQ(s.aNumFormat[s.CellIndex(0, 1)], (CKqbbPair{2, 2}));
    ui.onModal<CKqbbNumberFormatDlg>([](CKqbbNumberFormatDlg& dlg) {
        // With mixed formats the spins start at 0 and 0. Least cannot rise past most; most then
        // goes to 2 and least to 1. Going down, most reaches 1 and is refused at 0, because least
        // is 1. Both end at 1, the pair checked below.
        dlg.SetKeep(false);
        dlg.SetText(false);
        EXPECT_FALSE(dlg.LeastSpin()->Step(1));  // least may not pass most
        EXPECT_TRUE(dlg.MostSpin()->Step(1));
        EXPECT_TRUE(dlg.MostSpin()->Step(1));
        EXPECT_TRUE(dlg.LeastSpin()->Step(1));
        EXPECT_FALSE(dlg.MostSpin()->Step(-1) && dlg.MostSpin()->Step(-1));
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_NUMBER_FORMAT));
    EXPECT_EQ(s.aNumFormat[s.CellIndex(0, 1)], (CKqbbPair{1, 1}));
    // The undo record lists the old format of each changed cell as column, row, least, most: A1
    // was text (-1 0) and B1 had two decimals (2 2).
    EXPECT_EQ(doc->m_undo.last().sText, "0 0 -1 0\n1 0 2 2\n");
}

TEST_F(CommandsWindowTest, RowsAndColumnsThroughTheirDialogs) {
    ASSERT_NE(open(4, 5), nullptr);
    doc->m_data.ptCur = {2, 1};
    ui.onModal<CKqbbRowColDlg>([](CKqbbRowColDlg& dlg) {
        // The dialog starts from the current cell, column 2 and row 1 counted from 0, and shows it
        // as the user sees it: row 2, column C.
        EXPECT_EQ(dlg.Field(1025)->text(), "2");
        EXPECT_EQ(dlg.Field(1027)->text(), "C");
        EXPECT_EQ(qobject_cast<QLabel*>(dlg.control(1047))->text(), "行处开始删除");
        dlg.Field(1031)->setText("4");
        dlg.pressOk();  // columns C to F: one too many
        dlg.Field(1031)->setText("2");
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_DELETE_ROWCOL));
    EXPECT_EQ(ui.messageTexts(), QStringList({"企图删除的栏数太多！"}));
    EXPECT_EQ(doc->m_data.nColNum, 3);
    // Columns C and D are gone, so the former column E with 格4 has moved to index 2.
    EXPECT_EQ(doc->GetCellText(2, 0, 0), "格4");
    EXPECT_TRUE(frame->sendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(doc->m_data.nColNum, 5);
    EXPECT_FALSE(doc->IsModified());

    // Insertion is held to 900 rows.
    doc->m_data.Resize(899, 2);
    ui.onModal<CKqbbRowColDlg>([](CKqbbRowColDlg& dlg) {
        dlg.Field(1029)->setText("2");
        dlg.pressOk();
        EXPECT_FALSE(dlg.Spin(1030)->Step(1) && dlg.Spin(1030)->Step(1));
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_INSERT_ROWCOL));
    EXPECT_EQ(ui.messageTexts().last(), "企图增加的行数太多！");
    EXPECT_EQ(doc->m_data.nRowNum, 899);
}

TEST_F(CommandsWindowTest, SizesThroughTheirDialog) {
    ASSERT_NE(open(3, 3), nullptr);
    doc->m_data.aColWidth[1] = 300;
    select(0, 0, 2, 1);
    // The total width is 200 + 300 + 200 = 700 tenths of a millimetre, or 7.0 cm. The selected
    // columns differ in width, so the dialog opens on keeping them and disables the width field;
    // the two rows share one height, which can be edited at once.
    ui.onModal<CKqbbSizeDlg>([](CKqbbSizeDlg& dlg) {
        EXPECT_EQ(dlg.Total(1012)->text(), "3 行");
        EXPECT_EQ(dlg.Total(1047)->text(), "7.0厘米");
        EXPECT_TRUE(dlg.KeepWidth()->isChecked());
        EXPECT_EQ(dlg.Field(1032)->text(), "20.0");
        EXPECT_FALSE(dlg.Field(1032)->isEnabled());
        EXPECT_EQ(dlg.Field(1004)->text(), "1");
        EXPECT_EQ(dlg.Field(1007)->text(), "2");
        EXPECT_EQ(dlg.Field(1009)->text(), "8.0");
        // An unreasonable height is reported and leaves the dialog open, so the next value can be
        // tried in the same run.
        dlg.Field(1009)->setText("200.5");
        dlg.pressOk();
        dlg.Field(1009)->setText("12.5");
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_SIZES));
    EXPECT_EQ(ui.messageTexts(), QStringList({"行高不合理！"}));
    // 12.5 mm is stored as 125 for the two selected rows; the third row keeps 80, and the widths
    // stay as they were.
    EXPECT_EQ(doc->m_data.aRowHeight, (QVector<qint32>{125, 125, 80}));
    EXPECT_EQ(doc->m_data.aColWidth[1], 300);
    EXPECT_EQ(doc->m_undo.last().nKind, CKqbbUndo::Sizes);
}

TEST_F(CommandsWindowTest, CalculationFillsTheSubTableAsOneUndoStep) {
    ASSERT_NE(open(2, 2), nullptr);
    const QChar sep(1);
    CKqbbData& s = doc->m_data;
    // A cell's parts are joined by character 1: part 1 is the formula, part 2 the audit condition
    // and part 3 the value. A1 takes twice B1, which gets its 21 in the same run; A2 has a formula
    // that breaks off; B2 has a value but no formula.
    s.aText[0] = QString(sep) + "1:get(\"B1\")*2";
    s.aText[1] = QString(sep) + "21";
    s.aText[2] = QString(sep) + "(1+";
    s.aText[3] = QStringList({"", "", "", "9"}).join(sep);
    // Only an open, numbered sub-table is calculated.
    EXPECT_FALSE(state(ID_BB_CALCULATE).enabled());
    doc->m_bSubTable = true;
    doc->m_strSubNo = QStringLiteral("2007\\01");
    EXPECT_TRUE(state(ID_BB_CALCULATE).enabled());
    ui.onModal<CKqbbCalcDlg>([](CKqbbCalcDlg& dlg) {
        // One button carries the run through its stages, and its caption tells what the next press
        // does: start, continue after a stop, and finally confirm. Three presses are therefore
        // needed here, the second one after the formula has been corrected.
        EXPECT_EQ(dlg.RunButton()->text(), "&B.开始");
        dlg.PauseBox()->setChecked(true);
        dlg.pressOk();  // stops at A2
        EXPECT_EQ(dlg.Run().Column(), 0);
        EXPECT_EQ(dlg.Run().Row(), 1);
        EXPECT_EQ(dlg.RunButton()->text(), "&C.继续");
        dlg.FormulaEdit()->setText("3");
        dlg.pressOk();  // the corrected formula, then to the end
        EXPECT_EQ(dlg.RunButton()->text(), "&S.确认");
        EXPECT_FALSE(dlg.NextButton()->isEnabled());
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_CALCULATE));
    EXPECT_EQ(doc->m_nEditMode, CKqbbDocState::SubTableValue);
    EXPECT_EQ(doc->GetCellText(0, 0, 3), "42.00");
    EXPECT_EQ(doc->GetCellText(1, 0, 3), "21.00");
    EXPECT_EQ(doc->GetCellText(0, 1, 3), "3.00");
    // Without a formula the cell is not calculated, so its 9 is not rewritten with two decimals as
    // the others are.
    EXPECT_EQ(doc->GetCellText(1, 1, 3), "9");
    EXPECT_EQ(doc->GetCellText(0, 1, 1), "3");  // the correction is kept
    ASSERT_EQ(doc->m_undo.size(), 1);
    EXPECT_EQ(doc->m_undo.last().nKind, CKqbbUndo::Calculation);
    EXPECT_TRUE(frame->sendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetCellText(0, 0, 3), "");
    // The single undo record covers the corrected formula as well as the values, so the broken
    // text returns too.
    EXPECT_EQ(doc->GetCellText(0, 1, 1), "(1+");
    EXPECT_FALSE(doc->IsModified());

    // Audit lists and changes no value; cancel leaves everything.
    s.aText[3] = QStringList({"", "", "get(\"A2\")>100{合计}", "9"}).join(sep);
    ui.onModal<CKqbbCalcDlg>([](CKqbbCalcDlg& dlg) {
        EXPECT_TRUE(dlg.Audit());
        dlg.pressOk();
        EXPECT_EQ(dlg.AuditList()->topLevelItemCount(), 1);
        EXPECT_EQ(dlg.AuditList()->topLevelItem(0)->text(2), "错误!");
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_AUDIT));
    EXPECT_EQ(doc->m_undo.size(), 0);
}

// Beside another program's write that outlasts the read, the calculation
// stops at the cell that reads the file, says the read's words and offers
// to go on, not to confirm: cancelled, the sheet keeps its figures and no
// calculation is recorded; confirmed after stepping past that cell, the cell
// goes into the sheet empty, not with the figure of the last calculation.
TEST_F(CommandsWindowTest, ACalculationThatCannotReadTheFileLeavesNoOldFigure) {
    ASSERT_NE(open(1, 2), nullptr);
    const QChar sep(1);
    doc->m_data.aText[0] = QStringList({"", "2*3", "", "5.00"}).join(sep);
    doc->m_data.aText[1] =
        QStringList({"", "sql(\"Select 5145\", 1, zw())", "", "5244.00"}).join(sep);
    doc->m_bSubTable = true;
    doc->m_strSubNo = QStringLiteral("2007\\01");
    // A second connection to the same file takes an exclusive lock, which keeps the report's own
    // connection from reading. The patience is cut to 200 so that the blocked read gives up
    // quickly instead of waiting out the usual time.
    fw::Database writer;
    writer.open(books.path);
    writer.executeNative("BEGIN EXCLUSIVE");
    books.db()->setReadPatience(200);
    // Both blocked runs reach the same point: A1 is calculated without the file, then B1 needs it
    // and stops the run.
    const auto stopsAtTheRead = [](CKqbbCalcDlg& dlg) {
        dlg.pressOk();
        EXPECT_EQ(dlg.Run().m_strCellName, "B1");
        EXPECT_EQ(dlg.Hint(), "另一位操作员正在写入这个数据文件，现在读不出数据，请稍后再试。");
        EXPECT_EQ(dlg.RunButton()->text(), "&C.继续");
    };
    ui.onModal<CKqbbCalcDlg>([&](CKqbbCalcDlg& dlg) {
        stopsAtTheRead(dlg);
        dlg.pressCancel();
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_CALCULATE));
    // A1 had already come out as 6 when the run stopped, but results reach the sheet only on
    // confirmation, so the old 5.00 stands.
    EXPECT_EQ(doc->GetCellText(0, 0, 3), "5.00");
    EXPECT_EQ(doc->GetCellText(1, 0, 3), "5244.00");
    EXPECT_TRUE(doc->m_undo.isEmpty());

    ui.onModal<CKqbbCalcDlg>([&](CKqbbCalcDlg& dlg) {
        stopsAtTheRead(dlg);
        dlg.NextButton()->click();
        EXPECT_EQ(dlg.RunButton()->text(), "&S.确认");
        dlg.pressOk();
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_CALCULATE));
    EXPECT_EQ(doc->GetCellText(0, 0, 3), "6.00");
    EXPECT_EQ(doc->GetCellText(1, 0, 3), "");

    // Once the write is over the calculation reads the file.
    writer.executeNative("ROLLBACK");
    ui.onModal<CKqbbCalcDlg>([](CKqbbCalcDlg& dlg) {
        dlg.pressOk();
        EXPECT_EQ(dlg.RunButton()->text(), "&S.确认");
        dlg.pressOk();
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_CALCULATE));
    EXPECT_EQ(doc->GetCellText(1, 0, 3), "5145.00");
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
    // Puts back the usual waiting time on the connection that was changed above.
    books.db()->setReadPatience(fw::Database::kWriterPatienceMs);
}

TEST_F(CommandsWindowTest, SummaryAddsTheGeneratedSourcesAndKeepsTheProgram) {
    ASSERT_NE(open(2, 2), nullptr);
    const QChar sep(1);
    // Two sources in the open year file: sub-tables 2007\02 and 2007\03.
    for (int sub : {2, 3}) {
        // A copy of the open sheet serves as each source. Cell i holds 1250 × sub + i, so A1 has
        // 2500 and 3750 and B2 has 2503 and 3753; both are saved under report number 1 with their
        // own sub-table number.
        CKqbbData source = doc->m_data;
        for (int i = 0; i < 4; ++i)
            source.aText[i] = QStringList({"", "", "", QString::number(1250 * sub + i)}).join(sep);
        source.SaveDataToDb(1, QStringLiteral("2007\\0%1").arg(sub), false, books.db());
    }
    // Cells without a mother-table text, B2 holding 1.
    for (int i = 0; i < 3; ++i) doc->m_data.aText[i].clear();
    doc->m_data.aText[3] = QStringList({"", "", "", "1"}).join(sep);
    // Only an open, numbered sub-table is summarised.
    EXPECT_FALSE(state(ID_BB_SUMMARISE).enabled());
    doc->m_bSubTable = true;
    doc->m_strSubNo = QStringLiteral("2007\\01");
    ASSERT_TRUE(state(ID_BB_SUMMARISE).enabled());

    const QString program = QStringLiteral("开始\n  母表号 1  子表号 2007\\0[23]\n结束");
    ui.onModal<CKqbbSumDlg>([&](CKqbbSumDlg& dlg) {
        auto* text = dlg.findChild<QPlainTextEdit*>();
        EXPECT_TRUE(text->toPlainText().contains("  文件 zwd //"));  // the default
        EXPECT_EQ(dlg.TargetName(), "\\2007\\01");
        text->setPlainText(program);
        // Reduced ten times, no decimals, the target not cleared.
        const auto spins = dlg.findChildren<CKqbbSpin*>();
        spins.at(0)->Step(1);
        for (int i = 0; i < 3; ++i) spins.at(1)->Step(-1);
        dlg.findChild<QCheckBox*>()->setChecked(false);
        dlg.press(CKqbbSumDlg::IDC_GENERATE);
        EXPECT_EQ(dlg.Mode(), 1);
        // Generating must leave the typed program in place: its three lines still have two line
        // breaks.
        EXPECT_EQ(text->toPlainText().count("\n"), 2);
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_SUMMARISE));
    // (2500 + 3750) / 10 into A1; B2 held 1: 1 + 250.3 + 375.3, each sum
    // without decimals.
    EXPECT_EQ(doc->GetCellText(0, 0, 3), "625");
    // Each source is added and the sum brought to whole numbers in turn: 1 + 250.3 gives 251, then
    // 251 + 375.3 gives 626.
    EXPECT_EQ(doc->GetCellText(1, 1, 3), "626");
    EXPECT_EQ(doc->m_nEditMode, CKqbbDocState::SubTableValue);
    ASSERT_EQ(doc->m_undo.size(), 1);
    EXPECT_EQ(doc->m_undo.last().nKind, CKqbbUndo::Block);
    const QString stored = doc->m_data.sSumScript;
    // The settings are stored as digits before the escape character, the program after it. The
    // leading 1 is the reduction; decimals and clearing are both 0.
    EXPECT_EQ(stored, QString("100") + QChar(0x1B) + program);
    // The undo takes back the figures but not the stored program, which the dialog must still show
    // when it is opened again below.
    EXPECT_TRUE(frame->sendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetCellText(0, 0, 3), "");

    // Reopened, the dialog shows the program and settings as confirmed; a
    // changed program is kept on Cancel only when the question is answered
    // Yes.
    for (const fw::MsgAnswer answer : {fw::MsgAnswer::No, fw::MsgAnswer::Yes}) {
        ui.onModal<CKqbbSumDlg>([&](CKqbbSumDlg& dlg) {
            EXPECT_EQ(dlg.findChild<QPlainTextEdit*>()->toPlainText(), program);
            EXPECT_EQ(dlg.Settings().reduction, 1);
            EXPECT_EQ(dlg.Settings().decimals, 0);
            EXPECT_FALSE(dlg.Settings().clear);
            dlg.findChild<QPlainTextEdit*>()->setPlainText(program + "\n// 改");
            ui.answerNext(answer);
            dlg.pressCancel();
            return true;
        });
        EXPECT_TRUE(frame->sendCommand(ID_BB_SUMMARISE));
        EXPECT_EQ(ui.messageTexts().last(), "汇总程序被改变，认可吗？");
    }
    EXPECT_TRUE(doc->m_data.sSumScript.endsWith("// 改"));
}

}  // namespace

TEST_F(CommandsWindowTest, CellsCopiedFromOneReportPasteIntoAnotherWithTheirFormats) {
    ASSERT_NE(open(3, 3), nullptr);
    // openDb does not change doc or view, so after the second report is opened select() and view
    // still act on the first one.
    CKqbbDoc* first = doc;
    first->m_data.aText[0] = QStringLiteral("\x1bG合计");
    select(0, 0, 1, 0);
    EXPECT_TRUE(state(ID_EDIT_COPY).enabled());
    EXPECT_TRUE(frame->sendCommand(ID_EDIT_COPY));
    // The plain text separates columns by a tab, ends the row with a line break and drops the
    // formatting prefix. The paste below brings that prefix back, so the copy must carry more than
    // this text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("合计\t格1\n"));

    CKqbbData other;
    other.Resize(2, 2);
    other.aColWidth.fill(200);
    other.aRowHeight.fill(80);
    other.SaveDataToDb(2, QString(), false, books.db());
    CKqbbDoc* second = openDb(2);
    ASSERT_NE(second, nullptr);
    auto* secondView = dynamic_cast<CKqbbView*>(second->views().first());
    secondView->OnPaste();
    EXPECT_EQ(CKqbbData::GetCellPart(second->m_data.aText[0], 0), QStringLiteral("\x1bG合计"));
    EXPECT_EQ(CKqbbData::GetCellPart(second->m_data.aText[1], 0), QStringLiteral("格1"));
    EXPECT_TRUE(second->IsModified());

    // Cut empties the copied cells of the first report; text of another
    // program pastes as it stands.
    select(1, 1, 2, 1);
    view->OnCut();
    EXPECT_EQ(CKqbbData::GetCellPart(first->m_data.aText[first->m_data.CellIndex(1, 1)], 0), "");
    // Setting the clipboard text replaces what the cut put there, which leaves the paste with
    // plain text alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("外来"));
    view->OnPaste();
    EXPECT_TRUE(first->m_data.aText[first->m_data.CellIndex(1, 1)].startsWith("外来"));
}

TEST_F(CommandsWindowTest, PasswordsAreSetConfirmedAskedForAndRemoved) {
    using S = CKqbbPasswordSetup;
    ASSERT_NE(open(2, 2), nullptr);
    EXPECT_TRUE(state(ID_BB_PASSWORDS).enabled());
    // 确认 without changes closes with nothing changed: Enter moves from
    // the field to 确认 and presses it there.
    ui.onModal<CKqbbPasswordSetDlg>([](CKqbbPasswordSetDlg& d) {
        EXPECT_FALSE(d.Field(S::PresentField)->isEnabled()) << "nothing to ask yet";
        EXPECT_EQ(d.Field(S::ReadField)->echoMode(), QLineEdit::Password);
        ASSERT_EQ(d.focusWidget(), d.Field(S::ModifyField));
        kqtest::UserInput::Key(d.focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(d.hasEnded());
        ASSERT_EQ(d.focusWidget(), d.control(CKqbbPasswordSetDlg::IDC_CONFIRM));
        kqtest::UserInput::Key(d.focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_PASSWORDS));
    // Confirming without a change ends the dialog as cancelled, so the command has nothing to
    // apply.
    EXPECT_EQ(ui.modals().last().result, fw::IDCANCEL);
    EXPECT_FALSE(doc->IsModified());

    // A read-only password alone: Yes to the warning makes it the modify
    // password too; the confirmation asks for it alone, refusing a case slip.
    ui.answerNext(fw::MsgAnswer::Yes);
    ui.onModal<CKqbbPasswordConfirmDlg>([](CKqbbPasswordConfirmDlg& d) {
        EXPECT_FALSE(d.Field(S::ConfirmModifyField)->isEnabled());
        d.Field(S::ConfirmReadField)->setText("abc1");
        EXPECT_EQ(d.pressOk(), 0);
        d.Field(S::ConfirmReadField)->setText("Abc1");
        d.pressOk();
    });
    ui.onModal<CKqbbPasswordSetDlg>([](CKqbbPasswordSetDlg& d) {
        d.Field(S::ReadField)->setText("Abc1");
        d.OnConfirm();
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_PASSWORDS));
    EXPECT_TRUE(doc->m_data.TestPassword(CKqbbData::ReadPassword, "Abc1"));
    EXPECT_TRUE(doc->m_data.TestPassword(CKqbbData::WritePassword, "Abc1"));
    // What the sheet stores is not the password as typed.
    EXPECT_FALSE(doc->m_data.sWritePsd.contains("Abc1"));
    EXPECT_TRUE(doc->IsModified());
    // The three messages are the warning about a read-only password alone, the mismatch, and the
    // closing reminder.
    ASSERT_EQ(ui.messageTexts().size(), 3);
    EXPECT_EQ(ui.messageTexts()[1], "确认的只读密码与先前输入的不一致。");
    EXPECT_TRUE(ui.messageTexts()[2].startsWith("请牢记密码。"));

    // Now the present password is asked; cleared fields remove both.
    ui.onModal<CKqbbPasswordSetDlg>([](CKqbbPasswordSetDlg& d) {
        EXPECT_TRUE(d.Field(S::PresentField)->isEnabled());
        EXPECT_TRUE(d.Field(S::ReadField)->text().isEmpty()) << "no stored form is shown";
        d.Field(S::PresentField)->setText("ABC1");
        // The wrong case is refused and the dialog stays open. The second try gives the present
        // password with both new fields empty, which removes both passwords.
        d.OnConfirm();
        EXPECT_TRUE(d.isVisible());
        d.Field(S::PresentField)->setText("Abc1");
        d.OnConfirm();
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_PASSWORDS));
    // The refusal is still the last message, so the removal itself raises none.
    EXPECT_EQ(ui.messageTexts().last(), "原密码不正确。密码应区分大小写字母。");
    EXPECT_TRUE(doc->m_data.sReadPsd.isEmpty());
    EXPECT_TRUE(doc->m_data.sWritePsd.isEmpty());
}
