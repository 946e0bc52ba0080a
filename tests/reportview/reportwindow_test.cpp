// The report window: the sheet view in the report frame, opened through the
// report module with its menu and keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTableWidget>

#include "report/report_windows.h"
#include "reportview/ui/kqbbview.h"
#include "reportview/ui/kqbbwindows.h"

namespace {

class ReportWindowTest : public kqtest::ReportWindowTest {
protected:
    void SetUp() override {
        RegisterReportWindows();
        kqtest::ReportWindowTest::SetUp();
    }
};

TEST_F(ReportWindowTest, MenuAndKeysReachTheDocumentAndTheView) {
    CKqbbDoc* doc = openFile(QString());
    ASSERT_NE(doc, nullptr);
    doc->m_data.Resize(2, 2);
    doc->m_data.aText[1] = QStringList({"", "", "", "100"}).join(QChar(1));
    QStringList menus;
    for (QAction* a : frame->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, QStringList({"文件(&F)", "编辑(&E)", "查看(&V)", "帮助(&H)"}));

    // The storage commands change where the next save goes and the title.
    EXPECT_TRUE(frame->sendCommand(CKqbbDoc::kStoreInDatabase));
    EXPECT_EQ(doc->m_nStorage, CKqbbDoc::DatabaseStorage);
    EXPECT_EQ(doc->title(), "新报表");
    EXPECT_TRUE(frame->sendCommand(CKqbbDoc::kStoreInFile));
    EXPECT_EQ(doc->title(), "新报表文件");

    // F3 shows the sub-table values in the grid.
    auto* view = dynamic_cast<CKqbbView*>(doc->views().first());
    ASSERT_NE(view, nullptr);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(view->grid(), &f3);
    EXPECT_EQ(doc->m_nEditMode, CKqbbDoc::SubTableValue);
    EXPECT_EQ(view->grid()->item(0, 1)->text(), "100");

    // A read-only report offers no save.
    doc->m_bReadOnly = true;
    EXPECT_FALSE(frame->sendCommand(res::ID_FILE_SAVE));
    EXPECT_FALSE(frame->sendCommand(CKqbbDoc::kSaveAsText));
}

}  // namespace
