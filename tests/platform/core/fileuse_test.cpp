#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <cstdio>

#include <sqlite3.h>

#include "platform/db/bulkload.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/fileuse.h"
#include "platform/db/recordset.h"
#include "platform/sys/eventwork.h"
#include "support/corescriptedinteraction.h"
#include "support/eventreads.h"
#include "support/filepeer.h"
#include "support/tempdir.h"

namespace {

using kqtest::FilePeer;

QString MakeFile(const kqtest::TempDir& dir, const QString& name = QStringLiteral("2007.zwd")) {
    const QString path = dir.file(name);
    fw::Database db;
    db.create(path);
    db.execute("CREATE TABLE T (A LONG, B CHAR(20))");
    db.execute("INSERT INTO T (A, B) VALUES (1, '记账')");
    return path;
}

// The rows of the table of MakeFile.
qint32 CountOf(fw::Database& db) {
    fw::Recordset rs(db);
    rs.open("SELECT count(*) FROM T");
    return rs.getLong(0);
}

// Another program sees the file in use for as long as a database has it
// open, also after the database was opened again; a closed file is free.
TEST(FileUseTest, AnOpenDatabaseKeepsAnotherProgramFromTakingTheFile) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    fw::Database db;
    db.open(path);
    EXPECT_EQ(FilePeer({"take", path}).nextLine(), "refused");
    db.open(path, true);
    EXPECT_EQ(FilePeer({"take", path}).nextLine(), "refused");
    db.close();
    EXPECT_EQ(FilePeer({"take", path}).nextLine(), "taken");
}

// While another program holds the file, taking it is refused with a text
// that names the file and the work; once that program is killed the
// system has dropped its mark and the file can be taken.
TEST(FileUseTest, TakingIsRefusedWhileAnotherProgramHoldsTheFileAndAllowedOnceItIsKilled) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    fw::Database db;
    db.open(path);
    {
        FilePeer peer({"hold", path});
        ASSERT_EQ(peer.nextLine(), "held");
        fw::ExclusiveUse use(db);
        EXPECT_FALSE(use.taken());
        EXPECT_EQ(use.refusal(QStringLiteral("恢复数据")),
                  QStringLiteral("数据文件“%1”正被其他程序使用，不能恢复数据。\n"
                                 "请在其他程序都关闭这个数据文件后再恢复数据；"
                                 "数据文件没有做任何改动。")
                      .arg(path));
        peer.kill();
    }
    fw::ExclusiveUse use(db);
    EXPECT_TRUE(use.taken());
    EXPECT_TRUE(use.refusal(QStringLiteral("恢复数据")).isEmpty());
    // The database keeps working under its own program's hold.
    EXPECT_EQ(db.execute("UPDATE T SET A = 2"), 1);
}

// A file taken by another program does not open: the open waits a moment
// for it and then fails with its own code; it opens once the other ends.
TEST(FileUseTest, AFileTakenByAnotherProgramDoesNotOpenUntilItIsFree) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    FilePeer peer({"take", path});
    ASSERT_EQ(peer.nextLine(), "taken");
    fw::Database db;
    QElapsedTimer timer;
    timer.start();
    try {
        db.open(path);
        ADD_FAILURE() << "a taken file opened";
    } catch (const fw::DbError& e) {
        EXPECT_EQ(e.code(), fw::kFileTakenError);
        EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
    }
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(db.isOpen());
    peer.end();
    db.open(path);
    EXPECT_TRUE(db.isOpen());
}

// Within one program: another database on the file stands against taking
// it; the taker's own database may close and open again under the hold,
// which no other program gets past, and afterwards marks the file as
// shared again. Holds nest.
TEST(FileUseTest, TheTakersOwnDatabaseMayCloseAndReopenWhileOthersOfTheProgramStandAgainstIt) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    fw::Database db, other;
    db.open(path);
    other.open(path);
    {
        fw::ExclusiveUse use(db);
        EXPECT_FALSE(use.taken());
        EXPECT_TRUE(
            use.refusal(QStringLiteral("整理")).contains(QStringLiteral("本程序的其他窗口")));
    }
    other.close();
    {
        fw::ExclusiveUse use(db);
        ASSERT_TRUE(use.taken());
        db.close();
        EXPECT_EQ(FilePeer({"open", path}).nextLine(),
                  QStringLiteral("refused %1").arg(fw::kFileTakenError));
        db.open(path);
        fw::ExclusiveUse inner(db);
        EXPECT_TRUE(inner.taken());
        // The operation's own second look at the file is its own.
        other.open(path, true);
        other.close();
    }
    EXPECT_EQ(FilePeer({"open", path}).nextLine(), "opened");
    EXPECT_EQ(FilePeer({"take", path}).nextLine(), "refused");
}

// What a bulk load does to the file beside the engine (the system set to
// write its pages early) leaves the engine's lock standing: another program
// reads nothing of the load before it commits.
TEST(FileUseTest, ABulkLoadKeepsOtherProgramsOutUntilItCommits) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    fw::Database db;
    db.open(path);
    ASSERT_EQ(sqlite3_exec(db.handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        fw::BulkLoad load(db);
        db.execute("INSERT INTO T (A, B) VALUES (2, '转账')");
        load.finish();
    }
    EXPECT_EQ(FilePeer({"open", path}).nextLine(), QStringLiteral("refused %1").arg(SQLITE_BUSY));
    ASSERT_EQ(sqlite3_exec(db.handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(FilePeer({"open", path}).nextLine(), "opened");
}

// The mark read while this program's engine holds the file in a write
// leaves the engine's lock standing, as a bulk load does: another program
// reads nothing of the write before it commits, and the mark is the
// committed file's.
TEST(FileUseTest, AMarkReadInsideAWriteKeepsOtherProgramsOutUntilItCommits) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    const fw::DataFileMark before = fw::DataFileMark::of(path);
    fw::Database db;
    db.open(path);
    ASSERT_EQ(sqlite3_exec(db.handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    db.execute("INSERT INTO T (A, B) VALUES (2, '转账')");
    EXPECT_EQ(fw::DataFileMark::of(path), before);
    EXPECT_EQ(FilePeer({"open", path}).nextLine(), QStringLiteral("refused %1").arg(SQLITE_BUSY));
    ASSERT_EQ(sqlite3_exec(db.handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(fw::DataFileMark::of(path).counter, before.counter);
    EXPECT_EQ(FilePeer({"open", path}).nextLine(), "opened");
}

// The rename puts the side file in place whole and drops a journal the old
// file left; the mark tells the old file from the new one and a commit from
// none.
TEST(FileUseTest, ReplacingPutsTheSideFileInPlaceAndTheMarkSeesEveryChange) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    const QString side = MakeFile(dir, QStringLiteral("2007.zwd.side"));
    const fw::DataFileMark before = fw::DataFileMark::of(path);
    ASSERT_TRUE(before.valid());
    EXPECT_EQ(fw::DataFileMark::of(path), before);
    EXPECT_EQ(fw::DataFileMark::fromText(before.toText()), before);
    EXPECT_FALSE(fw::DataFileMark::fromText(QStringLiteral("1:x:3")).valid());
    {
        fw::Database db;
        db.open(path);
        db.execute("UPDATE T SET A = 3");
    }
    const fw::DataFileMark written = fw::DataFileMark::of(path);
    EXPECT_NE(written, before);
    EXPECT_EQ(written.inode, before.inode);

    QFile journal(path + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("left by a program that died");
    journal.close();
    ASSERT_TRUE(fw::replaceDataFile(side, path));
    EXPECT_FALSE(QFile::exists(side));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    EXPECT_NE(fw::DataFileMark::of(path).inode, before.inode);
    fw::Database db;
    db.open(path);
    EXPECT_EQ(db.execute("UPDATE T SET A = 4"), 1);
    EXPECT_FALSE(fw::replaceDataFile(dir.file(QStringLiteral("missing")), path));
    EXPECT_FALSE(fw::DataFileMark::of(dir.file(QStringLiteral("missing"))).valid());
}

// A file replaced under an open database by a program that does not mark
// its use (a tool of its own) refuses the next write, saying so rather than
// calling the file read-only.
TEST(FileUseTest, AWriteToAFileReplacedUnderTheDatabaseSaysWhatHappened) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    const QString other = MakeFile(dir, QStringLiteral("2007.zwd.other"));
    fw::Database db;
    db.open(path);
    ASSERT_EQ(
        std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    try {
        db.execute("UPDATE T SET A = 5");
        ADD_FAILURE() << "a write to a replaced file went through";
    } catch (const fw::DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("数据文件已被移走或换成了另一个文件")))
            << e.text().toStdString();
        EXPECT_TRUE(fw::isEngineFailure(e));
    }
}

}  // namespace

namespace {

QByteArray BytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program that opens the file through the engine alone (a database tool,
// a script) does not see the mark. Once a whole-file operation has waited
// for it, it reads the file as before but its writes are refused until the
// operation lets writers in; an operation that writes through its own
// database holds nothing. A read of this program's own database under way
// is nothing to wait for: the wait ends at once, saying that this program
// uses the file.
TEST(FileUseTest, AnOperationKeepsProgramsOfTheEngineAloneFromWritingUntilItLetsThemIn) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    fw::Database db;
    db.open(path);
    const auto count = [&db] { return CountOf(db); };
    FilePeer peer({"plain", path, "SELECT count(*) FROM T"});
    ASSERT_EQ(peer.nextLine(), "ran");
    const auto run = [&peer](const QByteArray& sql) {
        peer.send(sql);
        return peer.nextLine();
    };
    {
        fw::ExclusiveUse use(db);
        ASSERT_TRUE(use.waitForEngineUsers(db, QString()));
        EXPECT_EQ(run("SELECT count(*) FROM T"), "ran");
        EXPECT_EQ(run("INSERT INTO T (A) VALUES (2)"), "failed database is locked");
        EXPECT_EQ(count(), 1);
        use.letWritersIn();
        EXPECT_EQ(run("INSERT INTO T (A) VALUES (3)"), "ran");
        EXPECT_EQ(count(), 2);
    }
    {
        fw::ExclusiveUse use(db);
        ASSERT_TRUE(use.waitForEngineUsers(db, QString(), fw::ExclusiveUse::Writers::LetIn));
        EXPECT_EQ(run("INSERT INTO T (A) VALUES (4)"), "ran");
        EXPECT_EQ(db.execute("INSERT INTO T (A) VALUES (5)"), 1);
    }
    // Held until the object ends, when it was not let go before.
    {
        fw::ExclusiveUse use(db);
        ASSERT_TRUE(use.waitForEngineUsers(db, QString()));
    }
    EXPECT_EQ(run("INSERT INTO T (A) VALUES (6)"), "ran");
    EXPECT_EQ(count(), 5);

    fw::ReadTransaction read(db);
    fw::ExclusiveUse use(db);
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(use.waitForEngineUsers(db, QString()));
    EXPECT_LT(took.elapsed(), 1000);
    EXPECT_FALSE(use.taken());
    EXPECT_EQ(use.refusal(QStringLiteral("整理")),
              QStringLiteral("数据文件“%1”还在本程序的其他窗口中打开着，不能整理。\n"
                             "请先关闭这些窗口；数据文件没有做任何改动。")
                  .arg(path));
}

// A program that died in the middle of a write, its pages half written into
// the file, left its journal: the wait rolls it back through the database
// before it holds the file, which its hold would otherwise keep the engine
// from doing, so that the operation copies the file as it was committed.
TEST(FileUseTest, AJournalOfADeadWriterIsRolledBackBeforeTheFileIsHeld) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    const QByteArray committed = BytesOf(path);
    fw::Database db;
    db.open(path);
    {
        FilePeer peer({"plain", path,
                       "PRAGMA cache_size = 1; BEGIN IMMEDIATE; CREATE TABLE X (A); "
                       "INSERT INTO X WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                       "FROM n WHERE i < 2000) SELECT randomblob(500) FROM n"});
        ASSERT_EQ(peer.nextLine(), "ran");
        peer.kill();
    }
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-journal")));
    ASSERT_TRUE(BytesOf(path) != committed) << "the writer's pages are in the file";
    fw::ExclusiveUse use(db);
    ASSERT_TRUE(use.waitForEngineUsers(db, QString()));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    EXPECT_TRUE(BytesOf(path) == committed);
}

// The check of a whole-file operation waits for another program as every
// wait does: its box lets the program's events run, and what they start on
// the database it checks (a window's read) is refused with the code of work
// below them, reads nothing, and is asked again once the check has ended;
// the database then serves them as before.
TEST(FileUseTest, EventsUnderTheBoxOfTheWholeFileCheckLeaveTheDatabaseToIt) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    fw::Database db;
    db.open(path);
    kqtest::EventReads reads(db, [&db] { CountOf(db); });
    kqtest::CoreScriptedInteraction ui;
    FilePeer peer({"plain", path, "BEGIN EXCLUSIVE; INSERT INTO T (A) VALUES (7)"});
    ASSERT_EQ(peer.nextLine(), "ran");
    ui.giveUpWaitAfter(300);
    reads.start();
    {
        fw::ExclusiveUse use(db);
        EXPECT_FALSE(use.waitForEngineUsers(db, QStringLiteral("等待")));
        EXPECT_EQ(use.refusal(QStringLiteral("整理")),
                  QStringLiteral("已取消整理，数据文件“%1”没有做任何改动。").arg(path));
    }
    reads.stop();
    EXPECT_EQ(ui.waits(), QStringList{QStringLiteral("等待")});
    ASSERT_FALSE(reads.seen().isEmpty()) << "the box ran no events";
    for (const auto& s : reads.seen()) {
        EXPECT_TRUE(s.atWork);
        EXPECT_EQ(s.code, fw::kAtWorkBelowError);
    }
    EXPECT_FALSE(db.atWorkBelow());
    peer.send("ROLLBACK");
    EXPECT_EQ(peer.nextLine(), "ran");
    reads.start();
    while (reads.seen().isEmpty()) QCoreApplication::processEvents();
    reads.stop();
    EXPECT_FALSE(reads.seen().first().atWork);
    EXPECT_EQ(reads.seen().first().code, 0);
    EXPECT_EQ(CountOf(db), 1);
}

// The whole-file check is one of an action's waits: after it was given up,
// the rest of the action tries the file once, without a box, and so does a
// check that comes after a wait of the connection given up in the same
// action; the next action waits again.
TEST(FileUseTest, TheWholeFileCheckIsOneOfAnActionsWaits) {
    kqtest::TempDir dir;
    const QString path = MakeFile(dir);
    fw::Database db;
    db.open(path);
    db.setWaitTexts(QStringLiteral("读"), QStringLiteral("写"));
    CountOf(db);
    kqtest::CoreScriptedInteraction ui;
    FilePeer peer({"plain", path, "BEGIN EXCLUSIVE; INSERT INTO T (A) VALUES (7)"});
    ASSERT_EQ(peer.nextLine(), "ran");
    ui.giveUpWaitAfter(100);
    const auto check = [&] {
        fw::ExclusiveUse use(db);
        return use.waitForEngineUsers(db, QStringLiteral("等待"));
    };
    {
        const fw::PersonAction click;
        EXPECT_FALSE(check());
        ASSERT_EQ(ui.waits().size(), 1);
        EXPECT_THROW(CountOf(db), fw::DbError);
        EXPECT_FALSE(check());
        EXPECT_EQ(ui.waits().size(), 1);
    }
    {
        const fw::PersonAction click;
        EXPECT_THROW(CountOf(db), fw::DbError);
        ASSERT_EQ(ui.waits().size(), 2);
        EXPECT_FALSE(check());
        EXPECT_EQ(ui.waits().size(), 2);
    }
    {
        const fw::PersonAction next;
        EXPECT_FALSE(check());
        EXPECT_EQ(ui.waits().size(), 3);
    }
    peer.send("ROLLBACK");
    EXPECT_EQ(peer.nextLine(), "ran");
    const fw::PersonAction free;
    EXPECT_TRUE(check());
    db.setWaitTexts(QString(), QString());
}

}  // namespace
