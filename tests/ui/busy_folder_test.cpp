// The folder dialog: browsing, the checks of OK and the creation of a missing folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "ui/kqfolderdlg.h"

namespace {

// Drives the folder dialog through scripted modal runs. A handler registered beforehand fills in
// the path and presses the buttons while DoModal runs, and answers to questions or folder choices
// are queued in the same script before the dialog starts. The outcome is then read from DoModal's
// result, GetFolder, the recorded messages and the folders on disk. The temporary directory gives
// each test its own place for files and folders.
class FolderDlgTest : public ::testing::Test {
protected:
    // Runs the dialog from the start folder with the typed path, pressing OK once.
    int run(CKqFolderDlg& dlg, const QString& typed, int* okResult = nullptr) {
        // The handler must be registered before DoModal, which returns only when the dialog is
        // over. The dialog has to open with its start folder in the edit; that is checked before
        // the typed path replaces it.
        ui.onModal<CKqFolderDlg>([&](CKqFolderDlg& d) {
            EXPECT_EQ(d.m_pathEdit->text(), d.GetFolder());
            d.m_pathEdit->setText(typed);
            const int result = d.pressOk();
            if (okResult) *okResult = result;
        });
        return dlg.DoModal();
    }

    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
};

TEST_F(FolderDlgTest, AnExistingFolderClosesTheDialog) {
    CKqFolderDlg dlg(dir.path());
    EXPECT_EQ(run(dlg, dir.path()), fw::IDOK);
    EXPECT_EQ(dlg.GetFolder(), dir.path());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(FolderDlgTest, AMissingFolderIsCreatedOnYesAndStillChosenOnNo) {
    // None of the three levels exists yet, so answering Yes has to create the parents too.
    const QString deep = dir.file(QStringLiteral("账套/2026/备份"));
    ui.answerNext(fw::MsgAnswer::Yes);
    CKqFolderDlg yes(dir.path());
    EXPECT_EQ(run(yes, deep), fw::IDOK);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("文件夹“%1”不存在，要创建它吗？").arg(deep));
    EXPECT_EQ(ui.messages()[0].buttons, fw::MsgButtons::YesNo);
    EXPECT_EQ(ui.messages()[0].icon, fw::MsgIcon::Question);

    const QString other = dir.file(QStringLiteral("另一个"));
    ui.answerNext(fw::MsgAnswer::No);
    CKqFolderDlg no(dir.path());
    EXPECT_EQ(run(no, other), fw::IDOK);
    EXPECT_EQ(no.GetFolder(), other);
    // After No the dialog still ends with OK and reports the path, so a caller cannot take IDOK as
    // proof that the folder exists.
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST_F(FolderDlgTest, AnEmptyOrInvalidPathKeepsTheDialogOpen) {
    QFile file(dir.file(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        QString typed;
        QString message;
    };
    // The last case has no expected text: only its single error message and icon are checked, not
    // the wording.
    for (const Case& c : {Case{QString(), QStringLiteral("没有指定文件夹名！")},
                          Case{dir.file(QStringLiteral("a.txt")), QStringLiteral("文件名已存在！")},
                          Case{dir.file(QStringLiteral("a?b")), QString()}}) {
        // A new script for each case starts with no recorded messages, so the count of one below
        // belongs to this case alone.
        kqtest::ScriptedInteraction scripted;
        CKqFolderDlg dlg(dir.path());
        // The start value -1 tells a handler that never ran from a refused OK, which gives 0.
        int okResult = -1;
        scripted.onModal<CKqFolderDlg>([&](CKqFolderDlg& d) {
            d.m_pathEdit->setText(c.typed);
            okResult = d.pressOk();
        });
        // The refused OK leaves the dialog open when the handler returns, and the run then ends as
        // cancelled.
        EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL) << c.typed.toStdString();
        EXPECT_EQ(okResult, 0);
        ASSERT_EQ(scripted.messages().size(), 1) << c.typed.toStdString();
        EXPECT_EQ(scripted.messages()[0].icon, fw::MsgIcon::Error);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(scripted.messages()[0].text, c.message);
        }
    }
}

TEST_F(FolderDlgTest, BrowsingPutsTheChosenFolderIntoThePath) {
    const QString chosen = dir.file(QStringLiteral("选中"));
    QDir().mkpath(chosen);
    ui.chooseFolderNext(chosen);
    // Choices are used up in the order they were queued: the first press of the browse button gets
    // the folder, the second gets the empty one.
    ui.chooseFolderNext(QString());  // cancelled: the path stays
    CKqFolderDlg dlg(QStringLiteral("/nowhere"));
    ui.onModal<CKqFolderDlg>([&](CKqFolderDlg& d) {
        d.press(CKqFolderDlg::kBrowseId);
        d.press(CKqFolderDlg::kBrowseId);
        EXPECT_EQ(d.m_pathEdit->text(), chosen);
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.GetFolder(), chosen);
}

}  // namespace
