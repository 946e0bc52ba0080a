// Whole-file operations killed at random moments by another program's
// crash: each run leaves the year file from before the operation or the one
// it made, whole, and the next log-in says what it found. The number of
// kills per operation comes from KQ_KILLS (3 when it is not set);
// tools/kill-test runs many and prints the states found.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

#include "admin/backuprestore.h"
#include "admin/core/backupfiles.h"
#include "admin/interfacetext.h"
#include "base/kqfilework.h"
#include "ledger/ledgercoremodule.h"
#include "shell/unfinishedwork.h"
#include "support/corescriptedinteraction.h"
#include "support/coretestapp.h"
#include "support/filepeer.h"
#include "support/filesafe_support.h"
#include "support/tempdir.h"

namespace {

using kqtest::FilePeer;

int Kills() {
    const int kills = qEnvironmentVariableIntValue("KQ_KILLS");
    return kills > 0 ? kills : 3;
}

class FileSafeKillTest : public ::testing::Test {
protected:
    FileSafeKillTest() : app(dir.file("korvane")), module(app.CreateModule<LedgerCoreModule>()) {
        app.OpenParamDatabase();
    }

    // A new year file of the year in the folder, with two accounts and the
    // vouchers.
    QString MakeYearFile(const QString& folder, int year, int vouchers) {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("%1.zwd").arg(year));
        fw::Database db;
        db.create(path);
        app.CreateDataFileSchema(&db);
        app.InsertDefaults(&db, year);
        kqtest::AddAccounts(&db);
        for (CKqDataType* m : app.GetModules()) m->CreateTables(&db);
        if (vouchers > 0) kqtest::SaveVouchers(&db, vouchers, QStringLiteral("101"));
        return path;
    }
    // The year file of a run: a copy of the start in a folder of its own,
    // with last year's file beside it.
    QString RunFolder(const QString& name) {
        const QString folder = dir.file(name);
        QDir().mkpath(folder);
        QFile::copy(start, QDir(folder).filePath("2007.zwd"));
        QFile::copy(lastYear, QDir(folder).filePath("2006.zwd"));
        return QDir(folder).filePath("2007.zwd");
    }
    // What the file holds as the next log-in finds it, and what it says.
    QStringList NextStart(const QString& path, QStringList& told) {
        CKqEnvironment& env = app.GetEnvironment();
        const int shown = ui.messageTexts().size();
        EXPECT_TRUE(env.Open(path, "101", false, "zwd")) << path.toStdString();
        CUnfinishedWork::Check(*env.GetDatabase());
        told = ui.messageTexts().mid(shown);
        for (CKqDataType* m : app.GetModules()) m->CreateTables(env.GetDatabase());
        EXPECT_TRUE(kqtest::TotalsFollowTheLines(env.GetDatabase()));
        const QStringList rows = kqtest::BookRows(env.GetDatabase());
        env.CloseDatabase();
        return rows;
    }

    // Runs the operation once to its end on a copy: the file it makes and
    // how long it takes; then kills it at random moments within that time.
    void KillRuns(const QString& operation, const QString& argument) {
        const QString whole = RunFolder(operation + "_whole");
        QElapsedTimer timer;
        qint64 lasts = 0;
        {
            FilePeer peer({operation, whole, argument});
            ASSERT_EQ(peer.nextLine(), "start");
            timer.start();
            const QStringList lines = peer.rest();
            lasts = timer.elapsed();
            ASSERT_FALSE(lines.filter("done").isEmpty()) << lines.join('\n').toStdString();
        }
        QStringList told;
        const QStringList made = NextStart(whole, told);
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        QStringList old;
        {
            const QString path = RunFolder(operation + "_old");
            old = NextStart(path, told);
        }
        int oldFound = 0, newFound = 0, toldOf = 0;
        for (int run = 0; run < Kills(); ++run) {
            SCOPED_TRACE(QStringLiteral("%1 run %2").arg(operation).arg(run).toStdString());
            const QString path = RunFolder(QStringLiteral("%1_%2").arg(operation).arg(run));
            {
                FilePeer peer({operation, path, argument});
                ASSERT_EQ(peer.nextLine(), "start");
                QThread::msleep(QRandomGenerator::global()->bounded(int(lasts * 5 / 4) + 1));
                peer.kill();
            }
            EXPECT_EQ(kqtest::IntegrityOf(path), "ok");
            const QStringList rows = NextStart(path, told);
            if (rows == old)
                ++oldFound;
            else if (rows == made)
                ++newFound;
            else
                ADD_FAILURE() << "a third state of the file";
            if (!told.isEmpty()) ++toldOf;
            // The operation's own note is always recognised for what it is.
            for (const QString& text : told)
                EXPECT_FALSE(text.contains("不能识别")) << text.toStdString();
            // Nothing of the operation is left to trip the next one.
            EXPECT_FALSE(QFile::exists(CKqFileWork::NotePath(path)));
            for (const char* side : {".restore", ".import", "_kqCopy", "-journal", ".putback"})
                EXPECT_FALSE(QFile::exists(path + side)) << side;
        }
        std::printf("%s: %d kills, %d before, %d after, %d told at the next log-in\n",
                    operation.toUtf8().constData(), Kills(), oldFound, newFound, toldOf);
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::TempDir dir;
    kqtest::CoreTestApp app;
    LedgerCoreModule* module;
    QString start;
    QString lastYear;
};

TEST_F(FileSafeKillTest, AKilledWholeFileOperationLeavesTheOldFileOrTheNewOneAndIsToldOf) {
    // The archive and the interface text hold 1,500 vouchers; the start
    // holds 3,000 more.
    const QString base = MakeYearFile(dir.file("base"), 2007, 1500);
    const QString archive = dir.file("备份_zwd.bak");
    const QString folder = dir.file("接口");
    QDir().mkpath(folder);
    {
        CKqEnvironment& env = app.GetEnvironment();
        ASSERT_TRUE(env.Open(base, "101", false, "zwd"));
        CYearFileBackup backup(env.GetDatabase(), &app);
        ASSERT_TRUE(backup.WriteArchive());
        ASSERT_TRUE(QFile::copy(backup.ArchivePath(), archive));
        ASSERT_TRUE(CInterfaceText::Export(folder, "Format.int", app.BuildInterfaceDescriptor(),
                                           app.GetModules())
                        .isEmpty());
        kqtest::SaveVouchers(env.GetDatabase(), 3000, QStringLiteral("101"));
        env.CloseDatabase();
    }
    start = base;
    lastYear = MakeYearFile(dir.file("last"), 2006, 200);

    KillRuns("restore", archive);
    KillRuns("import", folder);
    KillRuns("compact", QString());
    KillRuns("transfer", QString());
}

}  // namespace
