// Making year data files: the folder and year checks, a new set of books with
// the default rows, another year copied from its neighbour, and the dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "shell/operatorinfo.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqpassworddlg.h"
#include "shell/ui/newyearfiledlg.h"
#include "support/filepeer.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"
#include "support/userinput.h"
#include "ui/kqedit.h"

namespace {

// Returns the first column of the query's rows as text, in the order of the query. The connection
// is local and ends with the call, so the file is not held when a test goes on to copy or delete
// it.
QStringList Column(const QString& path, const QString& sql) {
    fw::Database db;
    db.open(path);
    fw::Recordset rs(db);
    QStringList values;
    for (rs.open(sql); !rs.isEOF(); rs.moveNext()) values << rs.getText(0);
    return values;
}

TEST(YearfileNewYear, YearFolderAndSourceRules) {
    const QStringList listed{"2005", "2007"};
    // The lowest year taken is 1990; a year already listed and one with fewer than four digits are
    // refused.
    EXPECT_FALSE(IsNewYearAcceptable("1989", {}));
    EXPECT_TRUE(IsNewYearAcceptable("1990", {}));
    EXPECT_FALSE(IsNewYearAcceptable("2005", listed));
    EXPECT_FALSE(IsNewYearAcceptable("200", {}));

    // The year before is preferred: 2006 lies between the two and takes 2005. Only where no
    // earlier year is listed does a later one serve, as for 2004. An empty result means that there
    // is nothing to copy from.
    EXPECT_EQ(ChooseSourceYear(listed, "2006"), "2005");
    EXPECT_EQ(ChooseSourceYear(listed, "2008"), "2007");
    EXPECT_EQ(ChooseSourceYear(listed, "2004"), "2005");
    EXPECT_EQ(ChooseSourceYear({}, "2004"), "");

    QString folder;
    // Backslashes become slashes and a final separator is added, so a file name can be appended
    // directly.
    EXPECT_TRUE(NormaliseYearFolder("/tmp\\Books\\A", folder));
    EXPECT_EQ(folder, "/tmp/Books/A/");
    // In turn: a drive letter, a wildcard, a doubled separator, a relative path, a colon inside a
    // name, and an empty text.
    for (const char* bad : {"D:\\Books\\A", "/tmp/Bo?ks", "/tmp//A", "Books/A", "/tmp/a:b", ""})
        EXPECT_FALSE(NormaliseYearFolder(bad, folder)) << bad;

    // Only the year part moves, and a negative count goes back; month and day stay.
    EXPECT_EQ(ShiftCalendarDate("20070131", 1), "20080131");
    EXPECT_EQ(ShiftCalendarDate("20071231", -3), "20041231");
}

TEST(YearfileNewYear, NewSetOfBooksGetsDefaultsThenNextYearCopiesAndShiftsCalendar) {
    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
    kqtest::TestApp app;
    CNewYearFileMaker maker(app, "zwd");
    const QString folderText = dir.path() + "/Books/A";  // no final separator, missing folders

    // With no answer scripted the question gets its default, and a refusal must leave nothing
    // behind, not even the folder.
    EXPECT_EQ(maker.Create(folderText, "2007", {}), CNewYearFileMaker::Declined)
        << "the question's default answer is No";
    EXPECT_FALSE(QFile::exists(folderText));

    ui.answerNext(fw::MsgAnswer::Yes);
    // The empty list means that there is no neighbour to copy, so the file gets the default rows
    // checked below.
    ASSERT_EQ(maker.Create(folderText, "2007", {}), CNewYearFileMaker::Created)
        << ui.messageTexts().join("|").toStdString();
    const QString first = folderText + "/2007.zwd";
    // The maker keeps the folder in its normalised form, with the final separator the caller left
    // out.
    EXPECT_EQ(maker.m_strFolder, folderText + "/");
    EXPECT_EQ(maker.m_strYear, "2007");
    EXPECT_EQ(ui.messageTexts().last(), QString("年度文件“%1” 创建成功！").arg(first));
    EXPECT_EQ(Column(first, "SELECT OPNO FROM OPR ORDER BY OPNO"), QStringList({"101", "102"}));
    EXPECT_EQ(Column(first, "SELECT PWR FROM PWR WHERE OPNO='101'"), QStringList{"0001"});
    EXPECT_EQ(Column(first, "SELECT TRIM(NA) FROM SYSTAB"), QStringList{"××单位"});
    EXPECT_EQ(ListYearFiles(folderText, "zwd"), QStringList{"2007"});

    // Settings that belong to one year only do not move on.
    {
        fw::Database db;
        db.open(first);
        // The doubled quote is SQL for a single one. A name with a quote in it shows that copying
        // does not break on text that would end an SQL string.
        db.execute("UPDATE SYSTAB SET NA='O''Neil厂'");
        db.execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9000,1,'','x')");
        db.execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(6,1,'','y')");
    }
    ui.answerNext(fw::MsgAnswer::Yes);
    // Now 2007 is listed, so 2008 is copied from it instead of being filled with defaults.
    ASSERT_EQ(maker.Create(folderText, "2008", {"2007"}), CNewYearFileMaker::Created)
        << ui.messageTexts().join("|").toStdString();
    const QString second = folderText + "/2008.zwd";
    EXPECT_EQ(Column(second, "SELECT TRIM(NA) FROM SYSTAB"), QStringList{"O'Neil厂"});
    EXPECT_EQ(Column(second, "SELECT PY FROM SYSTAB"), QStringList{"2008"});
    // Both queries are ordered by CSN, so equal indexes in the two lists mean the same calendar
    // row.
    const QStringList source = Column(first, "SELECT CSVAL FROM SYSCSTAB WHERE CS=4 ORDER BY CSN");
    const QStringList shifted =
        Column(second, "SELECT CSVAL FROM SYSCSTAB WHERE CS=4 ORDER BY CSN");
    // Both sizes are asserted before the loop, which indexes source by the length of shifted.
    ASSERT_EQ(shifted.size(), 13);
    ASSERT_EQ(source.size(), 13);
    for (int i = 0; i < shifted.size(); ++i) {
        EXPECT_EQ(shifted[i].size(), 8) << shifted[i].toStdString();
        // The expected date is built from the source by hand, not with ShiftCalendarDate:
        // "20070131" gives 2007 + 1 = "2008", then "0131".
        EXPECT_EQ(shifted[i], QString::number(source[i].left(4).toInt() + 1) + source[i].right(4));
    }
    EXPECT_TRUE(Column(second, "SELECT CSVAL FROM SYSCSTAB WHERE CS=9000 OR CS=6").isEmpty());
    EXPECT_EQ(ListYearFiles(folderText, "zwd"), QStringList({"2007", "2008"}));
}

TEST(YearfileNewYear, BadFoldersAndFailedCreationsAreSaid) {
    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
    kqtest::TestApp app;
    CNewYearFileMaker maker(app, "zwd");
    for (const QString& bad : {QString("D:\\Books"), dir.path() + "/A?B"}) {
        ui.answerNext(fw::MsgAnswer::Yes);
        EXPECT_EQ(maker.Create(bad, "2008", {}), CNewYearFileMaker::Failed);
        EXPECT_EQ(ui.messageTexts().last(), "账套文件夹名无效！");
    }
    // A file in the way of a folder.
    QFile blocker(dir.path() + "/File");
    // The path itself is well formed, but a folder cannot be made below a plain file. The user
    // gets the same message as for a malformed name.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui.answerNext(fw::MsgAnswer::Yes);
    EXPECT_EQ(maker.Create(dir.path() + "/File/Sub", "2008", {}), CNewYearFileMaker::Failed);
    EXPECT_EQ(ui.messageTexts().last(), "账套文件夹名无效！");

    // A listed source that cannot be opened: the half-made file goes, so
    // the year can be created again.
    ui.answerNext(fw::MsgAnswer::Yes);
    // 2008 is listed but was never made on disk, so the creation fails at its second step, after
    // 2009.zwd has been started.
    EXPECT_EQ(maker.Create(dir.path(), "2009", {"2008"}), CNewYearFileMaker::Failed);
    EXPECT_EQ(ui.messageTexts().last(),
              QString("打开年度文件“%1/2008.zwd” 失败！").arg(dir.path()));
    EXPECT_FALSE(QFile::exists(dir.path() + "/2009.zwd"));
    // Still empty after four failures: the folder is recorded on success, so a caller can tell
    // from it whether anything was made.
    EXPECT_TRUE(maker.m_strFolder.isEmpty());
    ui.answerNext(fw::MsgAnswer::Yes);
    ASSERT_EQ(maker.Create(dir.path(), "2009", {}), CNewYearFileMaker::Created);

    // The same year again: the file exists and stays as it was.
    const qint64 size = QFileInfo(dir.path() + "/2009.zwd").size();
    ui.answerNext(fw::MsgAnswer::Yes);
    // The list is empty, so the existing file itself has to stop the creation, not the check for
    // listed years.
    EXPECT_EQ(maker.Create(dir.path(), "2009", {}), CNewYearFileMaker::Failed);
    EXPECT_EQ(ui.messageTexts().last(),
              QString("创建年度文件“%1/2009.zwd” 失败！").arg(dir.path()));
    EXPECT_EQ(QFileInfo(dir.path() + "/2009.zwd").size(), size);
}

TEST(YearfileNewYear, DialogCreatesListsAndDeletesYears) {
    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
    kqtest::TestApp app;
    // Each flag starts as the opposite of what is expected, so a script that never ran would fail
    // the checks at the end.
    bool okFor1989 = true, okFor1990 = false;
    QStringList afterCreate, afterDelete;
    QString createdFolder;
    ui.onModal<CNewYearFileDlg>([&](CNewYearFileDlg& d) {
        d.m_folderEdit->setText(dir.path());
        // Setting the text by program is not the same as the user leaving the field, so the
        // handler is called by hand.
        d.OnFolderChange();
        // The OK button follows the year as its text changes; no further call is needed before
        // reading its state.
        d.m_yearEdit->setText("1989");
        okFor1989 = d.m_ok->isEnabled();
        d.m_yearEdit->setText("1990");
        okFor1990 = d.m_ok->isEnabled();
        d.m_yearEdit->setText("2008");
        ui.answerNext(fw::MsgAnswer::Yes);
        d.pressOk();
        afterCreate = d.ListedYears();
        EXPECT_FALSE(d.hasEnded()) << "the dialog stays open after a creation";
        EXPECT_EQ(d.m_yearList->currentItem()->text(), "2008");
        createdFolder = d.GetCreatedFolder();

        // The application's open file is not deleted.
        ASSERT_TRUE(app.GetEnvironment().Open(dir.path() + "/2008.zwd", "101", false, "zwd"));
        ui.answerNext(fw::MsgAnswer::Yes);
        d.OnDeleteYear();
        EXPECT_EQ(ui.messageTexts().last(),
                  QString("删除年度数据文件：\n%1/2008.zwd\n失败！").arg(dir.path()));
        app.GetEnvironment().CloseDatabase();
        // Closing the database is followed by a blank environment, so the application no longer
        // names the file and the second deletion can go through.
        app.GetEnvironment() = CKqEnvironment();
        ui.answerNext(fw::MsgAnswer::Yes);
        d.OnDeleteYear();
        afterDelete = d.ListedYears();
    });
    CNewYearFileDlg dlg;
    dlg.DoModal();
    EXPECT_FALSE(okFor1989);
    EXPECT_TRUE(okFor1990);
    EXPECT_EQ(afterCreate, QStringList{"2008"});
    EXPECT_EQ(createdFolder, dir.path() + "/");
    EXPECT_TRUE(afterDelete.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.path() + "/2008.zwd"));
}

// A folder typed into the path is taken when the user leaves it: the list
// shows that folder's years, the year typed stays, and the new file goes
// there with the default rows rather than a copy of a year listed before.
TEST(YearfileNewYear, AFolderTypedIsListedWithoutBrowsing) {
    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
    kqtest::TestApp app;
    const QString first = dir.path() + "/甲";
    const QString second = dir.path() + "/乙";
    ui.answerNext(fw::MsgAnswer::Yes);
    // Puts 2007 into the first folder, so the same year is taken there and free in the second.
    ASSERT_EQ(CNewYearFileMaker(app, "zwd").Create(first, "2007", {}), CNewYearFileMaker::Created);
    QDir().mkpath(second);
    QStringList listedFirst, listedSecond;
    bool okBefore = true, okAfter = false;
    QString browse, yearKept;
    ui.onModal<CNewYearFileDlg>([&](CNewYearFileDlg& d) {
        browse = d.m_browse->text();
        d.m_folderEdit->setText(first);
        d.OnFolderChange();
        listedFirst = d.ListedYears();
        // Typed as key events, as a user would; 2007 is already listed in this folder, so OK has
        // to be disabled.
        kqtest::UserInput::Type(d.m_yearEdit, "2007");
        okBefore = d.m_ok->isEnabled();
        d.m_folderEdit->setFocus();
        d.m_folderEdit->selectAll();
        kqtest::UserInput::Key(d.m_folderEdit, Qt::Key_Backspace);
        kqtest::UserInput::Type(d.m_folderEdit, second);
        // Return is what makes the dialog take the new folder. OnFolderChange is not called by
        // hand this time, because that link is the thing tested.
        kqtest::UserInput::Key(d.m_folderEdit, Qt::Key_Return);
        listedSecond = d.ListedYears();
        // Changing the folder must not clear the year, yet OK has to be judged again: 2007 was
        // taken in the first folder and is free here.
        yearKept = d.m_yearEdit->text();
        okAfter = d.m_ok->isEnabled();
        ui.answerNext(fw::MsgAnswer::Yes);
        d.pressOk();
        // A creation leaves the dialog open, so the script ends it itself.
        d.pressCancel();
    });
    CNewYearFileDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(browse, "&B.浏览...");
    EXPECT_EQ(listedFirst, QStringList{"2007"});
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(listedSecond.isEmpty());
    EXPECT_EQ(yearKept, "2007");
    EXPECT_TRUE(okAfter);
    EXPECT_EQ(ui.messageTexts().last(), QString("年度文件“%1/2007.zwd” 创建成功！").arg(second))
        << ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(Column(second + "/2007.zwd", "SELECT TRIM(NA) FROM SYSTAB"), QStringList{"××单位"});
}

TEST(YearfileNewYear, BeforeALogInAYearFileIsDeletedOnlyWithItsAdministratorsPassword) {
    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
    kqtest::TestApp app;
    CNewYearFileMaker maker(app, "zwd");
    ui.answerNext(fw::MsgAnswer::Yes);
    ASSERT_EQ(maker.Create(dir.path(), "2008", {}), CNewYearFileMaker::Created);
    const QString path = dir.path() + "/2008.zwd";
    {
        qputenv("KQ_TEST_FAST_HASH", "1");
        // Kept in a block of its own so that this connection is gone before the deletions below,
        // which a file still in use would upset.
        fw::Database db;
        db.open(path);
        ASSERT_TRUE(StoreOperatorPassword("101", "Secret9", &db));
    }
    // Has to be switched on: the next test deletes with a maker left as it was built and no
    // password is asked.
    maker.m_bDeleteNeedsAdminPassword = true;
    // An empty password, one with the wrong case, then the right one. The right one has to come
    // last, because it removes the file the others need.
    for (const char* typed : {"", "secret9", "Secret9"}) {
        // Registered again in each round, because each call of Delete brings up the password
        // dialog anew.
        ui.onModal<CKqPasswordDlg>([&](CKqPasswordDlg& p) {
            EXPECT_EQ(p.mode(), CKqPasswordDlg::Mode::Ask);
            p.m_password->setText(typed);
            p.pressOk();
        });
        ui.answerNext(fw::MsgAnswer::Yes);
        const bool deleted = maker.Delete(dir.path(), "2008");
        EXPECT_EQ(deleted, QString(typed) == "Secret9") << typed;
        // The file's presence is checked as well as the result, so a refusal that had already
        // removed the file would fail.
        EXPECT_EQ(QFile::exists(path), !deleted) << typed;
        if (!deleted) {
            EXPECT_EQ(ui.messageTexts().last(), "操作员口令不正确！") << typed;
        }
    }
}

// A year file another program has open is not deleted under it.
TEST(YearfileNewYear, AYearFileAnotherProgramHasOpenIsNotDeleted) {
    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
    kqtest::TestApp app;
    CNewYearFileMaker maker(app, "zwd");
    ui.answerNext(fw::MsgAnswer::Yes);
    ASSERT_EQ(maker.Create(dir.path(), "2008", {}), CNewYearFileMaker::Created);
    const QString path = dir.path() + "/2008.zwd";
    {
        kqtest::FilePeer peer({"hold", path});
        // Waits until the peer reports that it holds the file; without this the deletion could run
        // before the hold and succeed.
        ASSERT_EQ(peer.nextLine(), "held");
        ui.answerNext(fw::MsgAnswer::Yes);
        EXPECT_FALSE(maker.Delete(dir.path(), "2008"));
        EXPECT_TRUE(ui.messageTexts().last().contains("正被其他程序使用，不能删除"))
            << ui.messageTexts().last().toStdString();
        EXPECT_TRUE(QFile::exists(path));
    }
    ui.answerNext(fw::MsgAnswer::Yes);
    // The same call on the same maker now succeeds once the peer's block has ended, so it was the
    // hold and nothing else that stopped it.
    EXPECT_TRUE(maker.Delete(dir.path(), "2008"));
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
