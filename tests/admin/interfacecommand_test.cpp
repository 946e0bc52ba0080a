#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QStatusBar>

#include "admin/adminwindowbook.h"
#include "admin/ui/admincommands.h"
#include "shell/ui/kqmainfrm.h"
#include "support/scriptedinteraction.h"
#include "ui/kqfolderdlg.h"

namespace {

// Export and import through the commands: the folder dialog, the question,
// then the rebuilt file.
TEST(InterfaceCommandTest, AnExportedFolderIsImportedAndTheLogInFollows) {
    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
    const QString folder = book.dir.file("接口");
    QDir().mkpath(folder);
    book.db()->execute("Update SYSTAB Set NA='东方公司',MM=4");
    book.app.GetEnvironment().GetUnitName(true);
    book.app.GetEnvironment().GetMonth(true);
    ui.onModal<CKqFolderDlg>([&](CKqFolderDlg& d) {
        d.m_pathEdit->setText(folder);
        d.pressOk();
    });
    ASSERT_TRUE(book.app.CreateMainFrame());
    CKqAdminCommands::ExportInterfaceData(book.app);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join("|").toStdString();
    ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath("Format.int")));
    // No box closes the export; the status bar names the folder and the files.
    EXPECT_EQ(book.app.GetMainFrm()->statusBarWidget()->currentMessage(),
              "标准接口数据已导出到“" + folder +
                  "”：Format.int、会计科目.txt、货币.txt、凭证.txt、余额.txt");

    book.db()->execute("Update SYSTAB Set MM=9");
    ui.answerNext(fw::MsgAnswer::Yes);
    CKqAdminCommands::ImportInterfaceData(book.app);
    ASSERT_GE(ui.messageTexts().size(), 2);
    EXPECT_TRUE(ui.messageTexts()[1].startsWith("导入完毕！"));
    EXPECT_EQ(book.count("Select Max(MM) From SYSTAB"), 4);
    // The rebuilt file carries this program's version marker and label.
    EXPECT_EQ(book.count("Select Count(*) From SYSCSTAB Where CS=9133 And CSN=1"), 1);
    EXPECT_EQ(book.count("Select Count(*) From SYSCSTAB Where CS=9133 And CSN=2 And CSVAL<>''"), 1);
    EXPECT_EQ(QDir(book.dir.path()).entryList({"2007.zwd_导入前*"}, QDir::Files).size(), 1);
}

}  // namespace
