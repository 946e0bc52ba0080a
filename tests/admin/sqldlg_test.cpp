/*
 * Runs the SQL maintenance dialog through saving, reading back and executing a text. File choices
 * and the commit answer are queued before the step that asks for them. The recorded choices and
 * messages are checked after the dialog has closed.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "admin/adminwindowbook.h"
#include "admin/ui/sqldlg.h"
#include "support/scriptedinteraction.h"

namespace {

TEST(SqlDlgTest, TheFileBoxesProposeTheUnitNameAndTheDialogStaysOpenAfterARun) {
    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
    const QString path = book.dir.file("修复.sql");
    const QString text = "Update SUBT Set NA='现金'\nWhere KNO='1001'";
    ui.onModal<CKqSqlDlg>([&](CKqSqlDlg& d) {
        EXPECT_EQ(d.windowTitle(), "SQL语言数据维护");
        d.OnSaveSql();  // an empty text is not saved
        EXPECT_TRUE(ui.fileChoices().isEmpty());
        d.textEdit()->setPlainText(text);
        ui.chooseFileNext(path);
        d.OnSaveSql();
        // Overwrites the text so that only a real read from the file can bring it back.
        d.textEdit()->setPlainText("Delete From SUBT");
        ui.chooseFileNext(path);
        d.OnReadSql();
        EXPECT_EQ(d.textEdit()->toPlainText(), text);
        ui.chooseFileNext("");  // cancelled: the text stays
        d.OnReadSql();
        EXPECT_EQ(d.textEdit()->toPlainText(), text);
        // Answering No to the commit question rolls the update back; the text stays for another
        // try.
        ui.answerNext(fw::MsgAnswer::No);
        EXPECT_EQ(d.pressOk(), 0);
        EXPECT_EQ(d.lastOutcome(), CSqlMaintenance::Outcome::RolledBack);
        EXPECT_EQ(d.textEdit()->toPlainText(), text);
        // A selection says what it found, and the dialog stays open.
        d.textEdit()->setPlainText("Select OPNO, NA From OPR");
        EXPECT_EQ(d.pressOk(), 0);
        EXPECT_EQ(d.lastOutcome(), CSqlMaintenance::Outcome::Selected);
    });
    CKqSqlDlg dlg(book.app.GetEnvironment());
    dlg.DoModal();
    // One save and two reads, the cancelled one included. Saving the empty text never got as far
    // as asking for a file.
    ASSERT_EQ(ui.fileChoices().size(), 3);
    for (const fw::FileChoice& choice : ui.fileChoices()) {
        EXPECT_EQ(choice.fileName, "××单位");
        EXPECT_EQ(choice.filter, "SQL语句(*.sql)|*.sql||");
        EXPECT_EQ(choice.defaultSuffix, "sql");
    }
    EXPECT_EQ(ui.fileChoices()[0].mode, fw::FileChoice::Mode::Save);
    // The commit question and the selection's result; file work adds no message.
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_EQ(ui.messageTexts().first(), "SQL语句处理完毕！提交吗？");
    EXPECT_TRUE(
        ui.messageTexts().last().startsWith("这是一条查询语句，不改动任何数据：它找到 2 行记录。"));
}

}  // namespace
