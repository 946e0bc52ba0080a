/*
 * Drives the backup and restore dialog through whole runs against a real book, with scripted
 * answers in place of a user. Each test registers what to do in a dialog before opening it,
 * because the opening call returns only when the dialog has ended. The checks then compare the
 * files on disk, the rows of the book and the messages shown. The clock is fixed, so file names
 * and times in the prompts can be compared literally.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "admin/ui/admincommands.h"
#include "admin/ui/backuprestoredlg.h"
#include "adminwindowbook.h"
#include "base/kqparam.h"
#include "platform/sys/clock.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"
#include "ui/kqfolderdlg.h"

namespace {

// The scripted interaction that also notes, with each message, whether a
// busy box (frameless, beside the dialogs) stood on the screen under it.
class BusyWatchingInteraction : public kqtest::ScriptedInteraction {
public:
    fw::MsgAnswer message(const QString& text, const QString& caption, fw::MsgIcon icon,
                          fw::MsgButtons buttons, fw::MsgAnswer defaultAnswer) override {
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown = shown || (w->isVisible() && qobject_cast<QDialog*>(w) &&
                              w->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Noted before the message is answered, once per message, so entry i here belongs to
        // message i of the script.
        busyUnder.append(shown);
        return ScriptedInteraction::message(text, caption, icon, buttons, defaultAnswer);
    }
    QList<bool> busyUnder;
};

class BackupRestoreDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name is written before the environment is asked for it; it then appears in the
        // default file name and in the restore prompt.
        book.db()->execute("Update SYSTAB Set NA='东方公司'");
        book.app.GetEnvironment().GetUnitName(true);
    }
    QString Folder(const QString& name) {
        const QString path = book.dir.file(name);
        QDir().mkpath(path);
        return path;
    }
    // The folder dialog answers with the folder.
    void ChooseFolder(const QString& folder) {
        // Has to be called before the browse button is clicked, since the click opens the folder
        // dialog at once and waits for it.
        ui.onModal<CKqFolderDlg>([folder](CKqFolderDlg& d) {
            d.m_pathEdit->setText(folder);
            d.pressOk();
        });
    }
    template <class F>
    int Run(CBackupRestoreDlg::Mode mode, F work) {
        // Registered first: DoModal below blocks while the handler works on the open dialog.
        ui.onModal<CBackupRestoreDlg>(work);
        CBackupRestoreDlg dlg(mode, book.app.GetEnvironment(), &book.app.GetParamDB(), &book.app,
                              "zwd");
        return dlg.DoModal();
    }

    // Declared first, so the clock is already fixed when the book is built and stays fixed until
    // the book is gone. This moment gives "20070305" in the file names and 10时30分 in the prompt.
    fw::clock::FixedTime time{QDateTime(QDate(2007, 3, 5), QTime(10, 30))};
    BusyWatchingInteraction ui;
    kqtest::AdminWindowBook book;
};

TEST_F(BackupRestoreDlgTest, BackupWritesTheArchiveThenCopiesItUnderTheDefaultName) {
    const QString media = Folder("介质");
    // The expected name is the unit name, the fixed date 20070305, 2007 and the "zwd" handed to
    // the dialog; the folder in front is the chosen one.
    const QString copy = media + "/东方公司20070305_2007_zwd.bak";
    Run(CBackupRestoreDlg::Backup, [&](CBackupRestoreDlg& d) {
        EXPECT_EQ(d.windowTitle(), "数据备份");
        EXPECT_EQ(d.okButton()->text(), "&S.卸出数据");
        EXPECT_FALSE(d.browseButton()->isEnabled());
        EXPECT_EQ(d.target()->text(), book.path + ".bak");
        // The first press writes the archive beside the book and moves the dialog from backing up
        // to copying; it stays open for the second step.
        EXPECT_EQ(d.pressOk(), 0);
        EXPECT_EQ(d.step(), 1);
        EXPECT_TRUE(QFileInfo(book.path + ".bak").isFile());
        EXPECT_EQ(d.okButton()->text(), "&S.拷贝");
        EXPECT_TRUE(d.prompt()->toPlainText().contains("系统为您默认当前年度文件所在的文件夹"));
        // Until a folder is chosen, the copy is aimed at the book's own folder.
        EXPECT_EQ(d.target()->text(), book.dir.path() + "/东方公司20070305_2007_zwd.bak");

        ChooseFolder(media);
        d.browseButton()->click();
        EXPECT_EQ(d.folder()->text(), media + "/");
        EXPECT_EQ(d.target()->text(), copy);
        EXPECT_EQ(d.pressOk(), 0);
        EXPECT_EQ(d.step(), 2);
        EXPECT_TRUE(QFileInfo(copy).isFile());

        // The copy exists by now, so both further presses ask before overwriting, one answered No
        // and one Yes. The first copy met no file and asked nothing, which is why exactly two
        // questions are expected below.
        ui.answerNext(fw::MsgAnswer::No);
        d.pressOk();
        ui.answerNext(fw::MsgAnswer::Yes);
        d.pressOk();
    });
    EXPECT_EQ(ui.messageTexts(), QStringList(2, "“" + copy + "”已存在，覆盖它吗？"));
    EXPECT_EQ(book.logNotes(22), QStringList(2, "成功地进行了数据备份。"));
    // The chosen folder is stored with a closing slash; the restore dialog later offers it as its
    // starting folder.
    EXPECT_EQ(CKqParam(&book.app.GetParamDB()).ReadValue(9006, 1), media + "/");
}

// A restore from the chosen folder brings the backup's data back and the
// main button then closes the dialog into a new log-in.
TEST_F(BackupRestoreDlgTest, RestoreListsTheBackupsRebuildsTheFileAndLeadsToTheLogIn) {
    const QString media = Folder("介质");
    Run(CBackupRestoreDlg::Backup, [&](CBackupRestoreDlg& d) {
        d.pressOk();
        ChooseFolder(media);
        d.browseButton()->click();
        d.pressOk();
    });
    // Changed after the backup, so this value marks the live data: it has to survive a refused
    // restore and vanish after a successful one.
    book.db()->execute("Update SYSTAB Set KJ='改了'");
    ChooseFolder(media);
    ui.onModal<CBackupRestoreDlg>([&](CBackupRestoreDlg& d) {
        EXPECT_EQ(d.windowTitle(), "数据恢复");
        // Nothing can be restored until browsing has found a backup.
        EXPECT_FALSE(d.okButton()->isEnabled());
        EXPECT_EQ(d.folder()->text(), media + "/");  // remembered
        d.browseButton()->click();
        ASSERT_EQ(d.backups()->count(), 1);
        EXPECT_EQ(d.okButton()->text(), "&S.恢复数据");
        EXPECT_TRUE(d.prompt()->toPlainText().contains("原备份人：管理员(101)"));
        EXPECT_TRUE(d.prompt()->toPlainText().contains("数据文件的主体：东方公司"));
        EXPECT_TRUE(d.prompt()->toPlainText().contains("备份时间：2007年3月5日10时30分\n"))
            << qPrintable(d.prompt()->toPlainText());
        // A document window that stays open keeps the file as it is.
        d.closeDocuments = [] { return false; };
        // The refusal leaves the step at 10 and the marked row in place, so the documents are
        // asked about before the file is touched.
        EXPECT_EQ(d.pressOk(), 0);
        EXPECT_EQ(d.step(), 10);
        EXPECT_EQ(book.count("Select Count(*) From SYSTAB Where KJ='改了'"), 1);
        EXPECT_EQ(ui.messageTexts().last(), "请先关闭所有文档窗口，再做此项操作！");
        // The same press now goes through and reaches step 11, where the data has been replaced.
        d.closeDocuments = [] { return true; };
        EXPECT_EQ(d.pressOk(), 0);
        EXPECT_EQ(d.step(), 11);
        EXPECT_EQ(d.okButton()->text(), "&S.重新注册");
        EXPECT_FALSE(d.cancelButton()->isEnabled());
        // Tried in spite of the disabled button, because cancelling must not end the dialog by
        // another way either; after a restore the way on is the new log-in.
        d.pressCancel();
        EXPECT_FALSE(d.hasEnded());
        d.pressOk();
    });
    CKqAdminCommands::Restore(book.app);
    // The cancelled restore in the next test leaves "-" here; the empty text shows that this one
    // went on to the log-in.
    EXPECT_EQ(book.app.openedWith, "");
    // The value from the time of the backup is back in place of the marked one.
    EXPECT_EQ(book.count("Select Count(*) From SYSTAB Where KJ='×××'"), 1);
    EXPECT_EQ(ui.messageTexts().last(), "数据恢复成功！\n  请退出重新注册。");
    // The progress box has gone before the message that ends the restore.
    EXPECT_FALSE(ui.busyUnder.last());
}

// A folder whose only *_zwd.bak is no backup of this program says so.
TEST_F(BackupRestoreDlgTest, ACancelledRestoreAndAFolderWithoutBackupsLeadNowhere) {
    const QString folder = Folder("空的");
    // The name fits the pattern of a backup and the content does not, so an empty list proves that
    // the content is examined.
    QFile other(folder + "/记账_zwd.bak");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("不是备份件");
    other.close();
    ChooseFolder(folder);
    ui.onModal<CBackupRestoreDlg>([&](CBackupRestoreDlg& d) {
        d.browseButton()->click();
        EXPECT_EQ(d.backups()->count(), 0);
        // With nothing listed the main button has no effect and the dialog stays open for the
        // cancel.
        EXPECT_EQ(d.pressOk(), 0);
        d.pressCancel();
    });
    CKqAdminCommands::Restore(book.app);
    EXPECT_EQ(book.app.openedWith, "-");
    // Comparing the whole list also proves that neither the press nor the cancel added a message.
    EXPECT_EQ(ui.messageTexts(),
              QStringList("在“" + folder + "/”及其下的文件夹中没有找到可用的备份件！"));
}

}  // namespace
