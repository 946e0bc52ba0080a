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
    // The start: a year file whose archive and interface text hold the
    // vouchers archived, with the vouchers added after; last year's file
    // holds its own.
    void MakeStart(int archived, int added, int lastYears) {
        const QString base = MakeYearFile(dir.file("base"), 2007, archived);
        QDir().mkpath(folder);
        CKqEnvironment& env = app.GetEnvironment();
        ASSERT_TRUE(env.Open(base, "101", false, "zwd"));
        CYearFileBackup backup(env.GetDatabase(), &app);
        ASSERT_TRUE(backup.WriteArchive());
        ASSERT_TRUE(QFile::copy(backup.ArchivePath(), archive));
        ASSERT_TRUE(CInterfaceText::Export(folder, "Format.int", app.BuildInterfaceDescriptor(),
                                           app.GetModules())
                        .isEmpty());
        kqtest::SaveVouchers(env.GetDatabase(), added, QStringLiteral("101"));
        env.CloseDatabase();
        start = base;
        lastYear = MakeYearFile(dir.file("last"), 2006, lastYears);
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

    // Another program logs in while the operation runs in a program of its
    // own whose user reads the last box until told: at its start, at the
    // moments given (parts of its whole run) and while that box is open. The
    // log-in never offers the safety copy back nor tells of the running
    // operation as cut short, and the operation's result stays.
    void LogInsBeside(const QString& operation, const QString& argument, const QString& lastBox,
                      int done) {
        const QString whole = RunFolder(operation + "_beside");
        QElapsedTimer timer;
        qint64 lasts = 0;
        {
            FilePeer peer({operation, whole, argument});
            ASSERT_EQ(peer.nextLine(), "start");
            timer.start();
            peer.rest();
            lasts = timer.elapsed();
        }
        QStringList told;
        const QStringList made = NextStart(whole, told);
        const QStringList old = NextStart(RunFolder(operation + "_beside_old"), told);
        CKqEnvironment& env = app.GetEnvironment();
        const struct {
            const char* when;
            qint64 after;  // ms after the start; -1: while the last box is open
        } moments[] = {{"at its start", 0},
                       {"a third in", lasts / 3},
                       {"two thirds in", lasts * 2 / 3},
                       {"near its end", lasts * 9 / 10},
                       {"during its last box", -1}};
        int run = 0;
        for (const auto& moment : moments) {
            SCOPED_TRACE(operation.toStdString() + " " + moment.when);
            const QString path =
                RunFolder(QStringLiteral("%1_beside_%2").arg(operation).arg(run++));
            FilePeer peer({operation, path, argument, "hold", lastBox});
            ASSERT_EQ(peer.nextLine(), "start");
            if (moment.after < 0)
                ASSERT_TRUE(peer.nextLine().startsWith("box " + lastBox));
            else
                QThread::msleep(quint32(moment.after));
            // Its user would take the copy back if asked.
            ui.answerNext(fw::MsgAnswer::Yes);
            const int shown = ui.messages().size();
            if (env.Open(path, "101", false, "zwd")) {
                EXPECT_NE(CUnfinishedWork::Check(*env.GetDatabase()),
                          CUnfinishedWork::Outcome::PutBack);
                env.CloseDatabase();
            }
            for (const auto& message : ui.messages().mid(shown)) {
                EXPECT_EQ(message.buttons, fw::MsgButtons::Ok) << message.text.toStdString();
                EXPECT_FALSE(message.text.contains("没有做完")) << message.text.toStdString();
            }
            // The user closes the last box, whenever it comes. A log-in
            // before the operation took the file makes it refuse, which
            // leaves the file as it was.
            peer.process().write("\n");
            const QStringList lines = peer.rest();
            const bool finished = lines.contains(QStringLiteral("done %1").arg(done));
            const bool refused = !lines.filter("正被其他程序使用").isEmpty();
            EXPECT_TRUE(finished || (refused && moment.after >= 0))
                << lines.join('\n').toStdString();
            EXPECT_EQ(NextStart(path, told), finished ? made : old);
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        }
        // Killed while its last box is open, the operation is whole: the
        // next log-in finds the new file and nothing to tell.
        const QString path = RunFolder(operation + "_beside_killed");
        FilePeer peer({operation, path, argument, "hold", lastBox});
        ASSERT_EQ(peer.nextLine(), "start");
        ASSERT_TRUE(peer.nextLine().startsWith("box " + lastBox));
        peer.kill();
        EXPECT_EQ(NextStart(path, told), made);
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::TempDir dir;
    kqtest::CoreTestApp app;
    LedgerCoreModule* module;
    QString start;
    QString lastYear;
    const QString archive = dir.file("备份_zwd.bak");
    const QString folder = dir.file("接口");
};

TEST_F(FileSafeKillTest, AKilledWholeFileOperationLeavesTheOldFileOrTheNewOneAndIsToldOf) {
    // The archive and the interface text hold 1,500 vouchers; the start
    // holds 3,000 more.
    ASSERT_NO_FATAL_FAILURE(MakeStart(1500, 3000, 200));

    KillRuns("restore", archive);
    KillRuns("import", folder);
    KillRuns("compact", QString());
    KillRuns("transfer", QString());
}

}  // namespace

namespace {

TEST_F(FileSafeKillTest, AnotherProgramsLogInNeverUndoesAFinishedImportOrRestore) {
    ASSERT_NO_FATAL_FAILURE(MakeStart(600, 1200, 20));

    LogInsBeside("restore", archive, "数据恢复成功！", int(CYearFileRestore::Result::Restored));
    LogInsBeside("import", folder, "导入完毕！", int(CInterfaceImport::Result::Imported));
}

}  // namespace
