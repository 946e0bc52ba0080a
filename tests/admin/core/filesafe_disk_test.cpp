// Whole-file operations on a disk that fills up: each stops with a Chinese
// message that says so, the year file stays as it was, and nothing is left
// that the next run trips over. The disk is a small tmpfs mounted for this
// test alone (in a mount namespace of its own); where none can be mounted
// the test is skipped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "admin/backuprestore.h"
#include "admin/compactor.h"
#include "admin/interfacetext.h"
#include "ledger/ledgercoremodule.h"
#include "shell/kqlogtask.h"
#include "support/corescriptedinteraction.h"
#include "support/coretestapp.h"
#include "support/filesafe_support.h"
#include "support/tempdir.h"

namespace {

// A tmpfs of the size over the folder, seen by this process alone, for the
// life of the object.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes) : m_folder(QFile::encodeName(folder)) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::unshare(CLONE_NEWNS) == 0 &&
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

qint64 FreeBytes(const QString& folder) {
    struct statvfs st {};
    ::statvfs(QFile::encodeName(folder).constData(), &st);
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

// Takes the disk's room but the bytes left with a file of its own.
void FillLeaving(const QString& folder, qint64 left) {
    QFile filler(QDir(folder).filePath("占位"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Append));
    const QByteArray block(64 * 1024, 'x');
    while (FreeBytes(folder) > left + block.size())
        if (filler.write(block) != block.size()) break;
    filler.flush();
}

TEST(FileSafeDiskTest, AFullDiskStopsEachOperationWithTheFileAsItWasAndNothingLeftBehind) {
    kqtest::TempDir dir;
    const QString disk = dir.file("小盘");
    QDir().mkpath(disk);
    const SmallDisk small(disk, 24 << 20);
    if (!small.mounted()) GTEST_SKIP() << "no small disk can be mounted here";

    kqtest::CoreScriptedInteraction ui;
    kqtest::CoreTestApp app(dir.file("korvane"));
    app.CreateModule<LedgerCoreModule>();
    app.OpenParamDatabase();
    const QString path = QDir(disk).filePath("2007.zwd");
    {
        fw::Database db;
        db.create(path);
        app.CreateDataFileSchema(&db);
        app.InsertDefaults(&db, 2007);
        kqtest::AddAccounts(&db);
        for (CKqDataType* m : app.GetModules()) m->CreateTables(&db);
    }
    CKqEnvironment& env = app.GetEnvironment();
    ASSERT_TRUE(env.Open(path, "101", false, "zwd"));
    ASSERT_TRUE(CKqLogTask::StartWork(QString()));
    fw::Database* db = env.GetDatabase();
    kqtest::SaveVouchers(db, 1500, "101");

    // What the operations read lies off the small disk.
    const QString archive = dir.file("备份_zwd.bak");
    {
        CYearFileBackup backup(db, &app);
        ASSERT_TRUE(backup.WriteArchive());
        ASSERT_TRUE(QFile::copy(backup.ArchivePath(), archive));
        QFile::remove(backup.ArchivePath());
    }
    const QString folder = dir.file("接口");
    QDir().mkpath(folder);
    ASSERT_TRUE(CInterfaceText::Export(folder, "Format.int", app.BuildInterfaceDescriptor(),
                                       app.GetModules())
                    .isEmpty());
    // More rows than the archive and the text hold, some deleted, so that
    // every operation would change the file.
    kqtest::SaveVouchers(db, 500, "101");
    db->execute("Delete From P0 Where CER<'0100'");
    const qint64 size = QFileInfo(path).size();
    const QStringList rows = kqtest::BookRows(db);

    const auto schema = [&app](fw::Database* copy) { app.CreateDataFileSchema(copy); };
    const auto import = [&] {
        ui.answerNext(fw::MsgAnswer::Yes);
        return CInterfaceImport(
                   env, schema, [&app](fw::Database* d, int year) { app.InsertDefaults(d, year); },
                   app.GetModules())
            .Run(folder, "Format.int");
    };
    const struct Case {
        const char* name;
        qint64 left;  // free bytes while it runs
        std::function<void()> run;
        const char* told;  // in the last message
    } cases[] = {
        {"backup", 64 << 10, [&] { EXPECT_FALSE(CYearFileBackup(db, &app).WriteArchive()); },
         "磁盘空间不足"},
        {"restore, no room for the safety copy", size / 2,
         [&] {
             EXPECT_EQ(CYearFileRestore(env, &app).Restore(archive),
                       CYearFileRestore::Result::SafetyCopyFailed);
         },
         "磁盘空间不足"},
        {"restore, no room for the new file", size + (256 << 10),
         [&] {
             EXPECT_EQ(CYearFileRestore(env, &app).Restore(archive),
                       CYearFileRestore::Result::FellBack);
         },
         "数据恢复没有进行，当前数据文件未做任何改动"},
        {"import, no room for the safety copy", size / 2,
         [&] { EXPECT_EQ(import(), CInterfaceImport::Result::Refused); }, "磁盘空间不足"},
        {"import, no room for the new file", size + (256 << 10),
         [&] { EXPECT_EQ(import(), CInterfaceImport::Result::FellBack); },
         "原数据文件未做任何改动"},
        {"compacting", 64 << 10,
         [&] {
             const CDatabaseCompactor::Result result = CDatabaseCompactor(*db, schema).Run();
             EXPECT_FALSE(result.ok());
             EXPECT_TRUE(result.reopened);
             fw::messageBox(CDatabaseCompactor::Report(result, "当前年度文件"));
         },
         "磁盘空间不足"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = kqtest::FolderState(disk).filter("2007.zwd").join('\n').toUtf8();
        FillLeaving(disk, c.left);
        const int shown = ui.messageTexts().size();
        c.run();
        QFile::remove(QDir(disk).filePath("占位"));
        ASSERT_GT(ui.messageTexts().size(), shown);
        EXPECT_TRUE(ui.messageTexts().mid(shown).join('\n').contains(QString::fromUtf8(c.told)))
            << ui.messageTexts().mid(shown).join('\n').toStdString();
        // The year file is the same bytes; beside it only the log file may
        // have changed.
        EXPECT_EQ(kqtest::FolderState(disk).filter("2007.zwd").join('\n').toUtf8(), before);
        ASSERT_TRUE(db->isOpen());
        EXPECT_EQ(kqtest::BookRows(db), rows);
    }
    // With room again, the same operations run.
    EXPECT_TRUE(CDatabaseCompactor(*db, schema).Run().ok());
    EXPECT_EQ(CYearFileRestore(env, &app).Restore(archive), CYearFileRestore::Result::Restored);
    EXPECT_EQ(kqtest::IntegrityOf(path), "ok");
    CKqLogTask::EndWork(QString());
}

}  // namespace
