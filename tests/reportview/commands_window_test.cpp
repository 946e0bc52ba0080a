// The report window's commands as a bookkeeper uses them: the format menu
// and tool bar, the context menu, help on a formula word, the variable
// table and the calculator; each format dialog answered through the
// interaction seam.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "report/report_windows.h"
#include "report/ui/kqvartabledlg.h"
#include "reportview/kqbbundo.h"
#include "reportview/ui/kqbbview.h"
#include "reportview/ui/kqbbwindows.h"
#include "ui/kqcalcdlg.h"

namespace {

using namespace res;

class CommandsWindowTest : public kqtest::ReportWindowTest {
protected:
    void SetUp() override {
        RegisterReportWindows();
        kqtest::ReportWindowTest::SetUp();
        frame->resize(1000, 700);
        frame->show();
    }
    // A report of rows x columns of 10 mm cells saved as number 1, opened.
    CKqbbDoc* open(int rows, int columns, bool readOnly = false) {
        CKqbbData sheet;
        sheet.Resize(rows, columns);
        sheet.aColWidth.fill(200);
        sheet.aRowHeight.fill(80);
        for (int i = 0; i < rows * columns; ++i) sheet.aText[i] = QStringLiteral("格%1").arg(i);
        sheet.SaveDataToDb(1, QString(), false, books.db());
        doc = openDb(1, QString(), readOnly);
        if (!doc) return nullptr;
        view = dynamic_cast<CKqbbView*>(doc->views().first());
        QApplication::processEvents();
        return doc;
    }
    void select(int left, int top, int right, int bottom) {
        doc->m_data.nSelMode = 2;
        doc->m_data.ptSelFrom = {left, top};
        doc->m_data.ptSelTo = {right, bottom};
        doc->m_data.ptCur = {left, top};
    }
    fw::CommandState state(fw::CommandId id) { return fw::queryCommand(*frame, id); }

    CKqbbDoc* doc = nullptr;
    CKqbbView* view = nullptr;
};

TEST_F(CommandsWindowTest, ToolBarCommandsChangeTheSheetAndUndoTakesThemBack) {
    ASSERT_NE(open(4, 4), nullptr);
    select(0, 0, 2, 2);
    EXPECT_TRUE(frame->sendCommand(ID_BB_FRAME_THICK_GRID_THIN));
    EXPECT_EQ(doc->m_data.aLineStyle[doc->m_data.PointIndex(1, 0)].x, 2);
    EXPECT_EQ(doc->m_data.aLineStyle[doc->m_data.PointIndex(1, 1)].x, 1);
    EXPECT_TRUE(frame->sendCommand(ID_BB_SPAN_CENTRE));
    EXPECT_EQ(doc->m_data.aAlign[doc->m_data.CellIndex(1, 1)].x, 6);
    EXPECT_TRUE(frame->sendCommand(ID_BB_BOLD));
    EXPECT_TRUE(state(ID_BB_BOLD).checked());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_undo.size(), 3);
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
    doc->m_data.aText[0] = QStringLiteral("\x01") + QStringLiteral("a+zw(1)");
    EXPECT_TRUE(frame->sendCommand(ID_BB_EDIT_FETCH));
    doc->m_data.nCaret = 3;
    EXPECT_TRUE(frame->sendCommand(ID_HELP_FINDER));
    ASSERT_EQ(ui.helpRequests().size(), 1);
    EXPECT_EQ(ui.helpRequests()[0].kind, fw::HelpRequest::Kind::Keyword);
    EXPECT_EQ(ui.helpRequests()[0].keyword, "zw");
    doc->m_data.ptCur = {1, 1};
    EXPECT_TRUE(frame->sendCommand(ID_HELP_FINDER));
    EXPECT_EQ(ui.helpRequests()[1].kind, fw::HelpRequest::Kind::Contents);
}

TEST_F(CommandsWindowTest, CalculatorWritesIntoTheCurrentCellAsOneUndoStep) {
    ASSERT_NE(open(2, 2), nullptr);
    doc->m_data.aText[0] = QStringLiteral("12.5");
    doc->m_data.aText[1] = QStringLiteral("7");
    select(0, 0, 1, 0);
    ui.onModal<CKqCalcDlg>([](CKqCalcDlg& dlg) {
        EXPECT_EQ(dlg.m_expression->toPlainText(), "12.5+7");
        dlg.m_strResult = QStringLiteral("19.5");
        dlg.EndDialog(fw::IDOK);
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_KQ_CALCULATOR));
    EXPECT_EQ(doc->m_data.aText[0], "19.5");
    EXPECT_TRUE(frame->sendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(doc->m_data.aText[0], "12.5");
}

TEST_F(CommandsWindowTest, VariableTableMarksTheReportChangedOnlyWhenItChanged) {
    ASSERT_NE(open(2, 2), nullptr);
    ui.onModal<CKqVarTableDlg>([](CKqVarTableDlg& dlg) {
        dlg.pressOk();
        return true;
    });
    EXPECT_TRUE(frame->sendCommand(ID_KQ_VARIABLES));
    EXPECT_FALSE(doc->IsModified());
    ui.onModal<CKqVarTableDlg>([](CKqVarTableDlg& dlg) {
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

}  // namespace
