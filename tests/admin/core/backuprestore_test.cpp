/*
 * Checks backup and restore of a year file, from the backup's name to its contents. A backup
 * writes an archive beside the data file and copies it to a target; a scan finds such files and a
 * header check narrows them to the usable ones; a restore brings the book's data back from one of
 * them. The tests compare text snapshots of the book from before and after, and the scripted
 * interaction answers the questions a restore asks.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "admin/backuprestore.h"
#include "admin/core/adminbook.h"
#include "admin/core/backupfiles.h"
#include "base/kqmdbbak.h"
#include "support/corescriptedinteraction.h"

namespace {

class BackupRestoreTest : public ::testing::Test {
protected:
    CKqEnvironment& env() { return book.app.GetEnvironment(); }
    QString Folder(const QString& name) {
        const QString path = book.dir.file(name);
        QDir().mkpath(path);
        return path;
    }
    // Writes the archive of the year file and copies it to the target.
    void Backup(const QString& target) {
        // WriteArchive comes first, since CopyArchive copies what it wrote. A failed ASSERT leaves
        // just this helper, and the calling test runs on.
        CYearFileBackup backup(book.db(), &book.app);
        ASSERT_TRUE(backup.WriteArchive());
        ASSERT_EQ(backup.CopyArchive(QFileInfo(target).absolutePath(), target),
                  CYearFileBackup::Copy::Copied);
    }
    // Every row of the tables a restore must bring back, as text.
    QStringList Snapshot() {
        QStringList rows;
        // Order By keeps two snapshots comparable even when a restore has put the rows back in
        // another order.
        for (const char* sql :
             {"Select NA,KJ,AN,PY,MM From SYSTAB", "Select OPNO,NA From OPR Order By OPNO",
              "Select OPNO,PWR From PWR Order By OPNO,PWR",
              "Select T,CER,OPP,OPN From CERDIR Order By T,CER",
              "Select T,CER,RN,KNO,F,MY,OPNO From P0 Order By T,CER,RN"}) {
            fw::Recordset rs(*book.db());
            for (rs.open(QString::fromUtf8(sql)); !rs.isEOF(); rs.moveNext()) {
                QStringList values;
                for (int i = 0; i < rs.columnCount(); ++i)
                    values << rs.value(i).toString().trimmed();
                rows << values.join('|');
            }
        }
        return rows;
    }

    // The interaction is declared first so that it exists before the book is opened and until
    // after it is destroyed.
    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook book;
};

TEST_F(BackupRestoreTest, TheDefaultNameCarriesUnitDateAndYearAndNeverAFolder) {
    EXPECT_EQ(DefaultBackupName("东方公司", QDate(2007, 3, 5), 2007, "zwd"),
              "东方公司20070305_2007_zwd.bak");
    EXPECT_EQ(DefaultBackupName("东方公司", QDate(2008, 12, 31), 2007, "zwd"),
              "东方公司20081231_2007_zwd.bak");
    // Each slash in the unit name becomes an underscore: ../上级/公司 gives .._上级_公司.
    EXPECT_EQ(DefaultBackupName("../上级/公司", QDate(2007, 3, 5), 2007, "zwd"),
              ".._上级_公司20070305_2007_zwd.bak");
    // The name must end in zwd.bak, in upper or lower case, with or without text before it;
    // zwdx.bak and wd.bak fail on the ending.
    const struct {
        const char* name;
        bool backup;
    } names[] = {{"东方公司20070305_2007_zwd.bak", true},
                 {"2007.ZWD.BAK", true},
                 {"zwd.bak", true},
                 {"wd.bak", false},
                 {"东方公司_2007_zwd.txt", false},
                 {"2007_zwdx.bak", false},
                 {"报表.bak", false}};
    for (const auto& n : names)
        EXPECT_EQ(IsBackupFileName(QString::fromUtf8(n.name), "zwd"), n.backup) << n.name;
}

// The scan lists backups in every subfolder once, also through a link back
// up and past a folder it may not read; the header check keeps only the
// archives of this program and year.
TEST_F(BackupRestoreTest, TheScanWalksTheTreeOnceAndTheHeaderCheckKeepsTheUsable) {
    const QString root = Folder("介质");
    const QString good = Folder("介质/一/二") + "/东方公司20070305_2007_zwd.bak";
    Backup(good);
    const QString otherYear = root + "/东方公司20080305_2008_zwd.bak";
    // The header is well formed and the product matches, but year 2008 is not the book's 2007.
    ASSERT_TRUE(kqtest::WriteCraftedArchive(otherYear, 1, 2008, 0));
    const QString otherProduct = root + "/其他_2007_zwd.bak";
    ASSERT_TRUE(kqtest::WriteCraftedArchive(otherProduct, 7, 2007, 0));
    const QString text = root + "/说明_zwd.bak";
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("这不是备份件");
    }
    const QString truncated = root + "/半截_zwd.bak";
    {
        QFile whole(good);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile half(truncated);
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        // Twenty bytes of a good archive: the name passes the scan, the contents must fail the
        // header check.
        half.write(whole.read(20));
    }
    QFile::copy(good, root + "/报表.bak");  // not a year file's backup by its name
    // The link leads from 一 back to the root, so a scan that followed it without remembering
    // folders would go round and list files again.
    ASSERT_EQ(::symlink(QFile::encodeName(root).constData(),
                        QFile::encodeName(root + "/一/回到上面").constData()),
              0);
    const QString locked = Folder("介质/锁住");
    QFile::copy(good, locked + "/锁_zwd.bak");
    // Without permissions an ordinary user cannot list the folder. They are given back right after
    // the scan, before the results are asserted, so that the temporary folder can be removed.
    QFile::setPermissions(locked, QFileDevice::Permissions());

    QStringList found = FindBackupFiles(root, "zwd");
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    found.sort();
    QStringList listed{good, otherYear, otherProduct, text, truncated};
    if (::geteuid() == 0) listed << locked + "/锁_zwd.bak";  // root reads every folder
    listed.sort();
    EXPECT_EQ(found, listed);

    CYearFileRestore restore(env(), &book.app);
    QStringList usable = restore.Usable(found);
    // As root the locked copy is found and is as usable as its source; dropping it gives one
    // expectation for both cases.
    usable.removeAll(locked + "/锁_zwd.bak");
    EXPECT_EQ(usable, QStringList({good}));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

TEST_F(BackupRestoreTest, ARestoreBringsBackTheDataOfTheBackup) {
    book.voucherOf102();
    const QString target = Folder("备份") + "/一份_zwd.bak";
    Backup(target);
    const QStringList before = Snapshot();
    const QStringList schema = book.engineSchema();
    book.db()->execute("Delete From P0");
    book.db()->execute("Update OPR Set NA='改了' Where OPNO='102'");
    // If the damage did not show in the snapshot, the equality after the restore would prove
    // nothing.
    ASSERT_NE(Snapshot(), before);

    CYearFileRestore restore(env(), &book.app);
    // If the callback never ran, end would stay 0 and the check below would fail.
    qint64 last = -1, end = 0;
    ASSERT_EQ(restore.Restore(target,
                              [&](qint64 done, qint64 total) {
                                  last = done;
                                  end = total;
                              }),
              CYearFileRestore::Result::Restored);
    EXPECT_EQ(ui.messageTexts(), QStringList({"数据恢复成功！\n  请退出重新注册。"}));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_GT(end, 0);
    EXPECT_EQ(last, end);
    EXPECT_TRUE(QFileInfo(restore.SafetyCopyPath()).isFile());
    EXPECT_EQ(book.logNotes(23), QStringList({"成功地进行了数据恢复"}));

    // The restored file has every table and index of the file, and is
    // sound to the engine itself.
    EXPECT_EQ(book.engineSchema(), schema);
    // A second, read-only connection beside the program's own reads the file as it lies on disk.
    // integrity_check answers with the single row "ok" when it finds no damage.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(book.path).constData(), &raw, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(raw);
}

// The archive beside the data file is a backup like any other: restoring
// from it keeps it as it was.
TEST_F(BackupRestoreTest, ARestoreFromTheArchiveBesideTheFileLeavesTheArchive) {
    CYearFileBackup backup(book.db(), &book.app);
    ASSERT_TRUE(backup.WriteArchive());
    QFile archive(backup.ArchivePath());
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    const QByteArray bytes = archive.readAll();
    archive.close();
    book.db()->execute("Update SYSTAB Set NA='改了'");
    CYearFileRestore restore(env(), &book.app);
    ASSERT_EQ(restore.Restore(backup.ArchivePath()), CYearFileRestore::Result::Restored);
    // The safety copy needs another path, or it would overwrite the very archive being restored.
    EXPECT_NE(restore.SafetyCopyPath(), backup.ArchivePath());
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    EXPECT_EQ(archive.readAll(), bytes);
    EXPECT_EQ(book.count("Select Count(*) From SYSTAB Where NA='××单位'"), 1);
}

TEST_F(BackupRestoreTest, AnotherSetOfBooksKeptOutOrADamagedArchiveLeaveTheFileAsItWas) {
    const QString target = Folder("备份") + "/一份_zwd.bak";
    Backup(target);
    // The code is changed both in the table and in the environment, so the open book no longer
    // matches the archive made before.
    book.db()->execute("Update SYSTAB Set AN='B2'");
    book.app.GetEnvironment().SetIdentCode("B2");
    book.voucherOf102();
    const QStringList before = Snapshot();

    CYearFileRestore restore(env(), &book.app);
    // No declines the question about the mismatch, and the book must keep its data and its code
    // B2.
    ui.answerNext(fw::MsgAnswer::No);
    EXPECT_EQ(restore.Restore(target), CYearFileRestore::Result::FellBack);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.contains("两者不一致！"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(env().GetIdentCode(), "B2");
    EXPECT_TRUE(book.db()->isOpen());

    // A table the year file does not have, and rows the file cannot hold.
    const QString foreign = book.dir.file("外来_zwd.bak");
    ASSERT_TRUE(kqtest::WriteCraftedArchive(foreign, 1, 2007, 1, [](fw::ArchiveStream& ar) {
        kqtest::WriteTextTable(ar, "NOSUCH(A)", {"x"});
    }));
    const QString short_ = book.dir.file("缺行_zwd.bak");
    // The block claims 100000 rows and holds one, so reading runs out of data.
    ASSERT_TRUE(kqtest::WriteCraftedArchive(short_, 1, 2007, 1, [](fw::ArchiveStream& ar) {
        kqtest::WriteTextTable(ar, "OPR(OPNO)", {"201"}, 100000);
    }));
    const QString quote = book.dir.file("引号_zwd.bak");
    // The header goes on with SQL after its column list. Snapshot reads P0, so a dropped table
    // would show up there.
    ASSERT_TRUE(kqtest::WriteCraftedArchive(quote, 1, 2007, 1, [](fw::ArchiveStream& ar) {
        kqtest::WriteTextTable(ar, "OPR(OPNO) ;DROP TABLE P0;--(A)", {"x"});
    }));
    for (const QString& archive : {foreign, short_, quote}) {
        ui.answerNext(fw::MsgAnswer::Yes);  // the table counts differ: go on
        ui.answerNext(fw::MsgAnswer::No);   // a row the file refuses: stop
        EXPECT_EQ(restore.Restore(archive), CYearFileRestore::Result::FellBack)
            << archive.toStdString();
        EXPECT_TRUE(ui.messageTexts().contains(
            "数据恢复失败！\n  数据恢复没有进行，当前数据文件未做任何改动。"));
        EXPECT_EQ(Snapshot(), before) << archive.toStdString();
    }
    // Four restores fell back in this test, yet three notes are expected.
    EXPECT_EQ(book.logNotes(23), QStringList(3, "数据恢复失败。"));
}

}  // namespace
