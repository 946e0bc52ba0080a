#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "platform/db/database.h"
#include "platform/db/readpass.h"
#include "platform/db/recordset.h"
#include "platform/db/sqltext.h"
#include "platform/db/writerwait.h"
#include "platform/sys/eventwork.h"
#include "support/corescriptedinteraction.h"
#include "support/eventreads.h"
#include "support/tempdir.h"

namespace {

using fw::Database;
using fw::DbError;

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("t.mdb"), ";LANGID=0x0409;CP=1252;COUNTRY=0");
        db.execute("CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(20),F LONG,MY DOUBLE)");
    }
    int count(const QString& where = "1=1") {
        fw::Recordset rs(db);
        rs.open("Select Count(*) From SUBT Where " + where);
        return rs.getLong(0);
    }
    kqtest::TempDir dir;
    Database db;
};

TEST_F(DatabaseTest, CreateRefusesAnExistingFileAndOpenNeverCreates) {
    Database other;
    EXPECT_THROW(other.create(dir.file("t.mdb")), DbError);
    EXPECT_THROW(other.open(dir.file("missing.mdb")), DbError);
    EXPECT_FALSE(QFile::exists(dir.file("missing.mdb")));
}

// Commits sync in full and leave no side file: the closed file alone holds
// every committed row, also when another program left it in WAL mode.
TEST_F(DatabaseTest, CommittedRowsLiveInTheFileAlone) {
    auto pragma = [](Database& d, const char* name) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(d.handle(), name, -1, &st, nullptr);
        sqlite3_step(st);
        const QString value =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return value;
    };
    EXPECT_EQ(pragma(db, "PRAGMA journal_mode"), "delete");
    EXPECT_EQ(pragma(db, "PRAGMA synchronous"), "2");
    db.close();

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("t.mdb").toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    db.open(dir.file("t.mdb"));
    EXPECT_EQ(pragma(db, "PRAGMA journal_mode"), "delete");
    db.execute("Insert Into SUBT(KNO,F) Values(?,?)", {QString("1001"), 1});
    db.close();
    EXPECT_FALSE(QFile::exists(dir.file("t.mdb-wal")));
    EXPECT_FALSE(QFile::exists(dir.file("t.mdb-journal")));
    QFile::copy(dir.file("t.mdb"), dir.file("copy.mdb"));
    db.open(dir.file("copy.mdb"), true);
    EXPECT_EQ(count("KNO='1001'"), 1);
}

TEST_F(DatabaseTest, OpeningAFileThatIsNoDatabaseFailsClearly) {
    QFile f(dir.file("text.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database other;
    try {
        other.open(dir.file("text.mdb"));
        FAIL() << "opened a text file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("text.mdb"));
    }
    EXPECT_FALSE(other.isOpen());
}

TEST_F(DatabaseTest, FailOnErrorRaisesWithTheEngineTextAndChangesNothing) {
    db.execute("Insert Into SUBT(KNO,NA,F,MY) Values('1001','现金',1,0)");
    EXPECT_THROW(db.execute("Insert Into NOSUCH(A) Values(1)"), DbError);
    EXPECT_THROW(db.execute("Updat SUBT Set F=2"), DbError);
    try {
        db.execute("Insert Into SUBT(KNO,NA) Values('1002','" + QString(21, QChar(u'x')) + "')");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, RefusedRowsAreSkippedWithoutErrorUnderOptionsZeroAndOne) {
    // 11 Chinese characters are 22 GBK bytes: longer than NA's 20.
    const QString tooLong = QString(11, QChar(0x4E2D));
    for (int option : {fw::dbNoOption, fw::dbDenyWrite}) {
        EXPECT_EQ(db.execute("Insert Into SUBT(KNO,NA) Values('9','" + tooLong + "')", option), 0);
    }
    EXPECT_EQ(
        db.execute("Insert Into SUBT(KNO,NA) Values('9','" + QString(10, QChar(0x4E2D)) + "')",
                   fw::dbNoOption),
        1);
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, TransactionsNestAsSavepoints) {
    db.beginTrans();
    db.execute("Insert Into SUBT(KNO) Values('1')");
    db.beginTrans();
    db.execute("Insert Into SUBT(KNO) Values('2')");
    db.rollback();
    EXPECT_EQ(db.transactionDepth(), 1);
    db.beginTrans();
    db.execute("Insert Into SUBT(KNO) Values('3')");
    db.commitTrans();
    db.commitTrans();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count("KNO='2'"), 0);
    EXPECT_THROW(db.commitTrans(), DbError);

    {
        fw::Transaction t(db);
        db.execute("Insert Into SUBT(KNO) Values('4')");
    }  // not committed: rolled back
    EXPECT_EQ(count(), 2);
}

TEST_F(DatabaseTest, TableAndFieldDefinitionsKeepTheirOrderAndJetTypes) {
    db.execute("CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,MY DOUBLE)");
    db.execute("CREATE INDEX P0 ON P0(T,CER)");
    QVector<fw::TableDef> tables = db.tableDefs();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0].name, "SUBT");
    EXPECT_EQ(tables[1].name, "P0");
    QVector<fw::FieldDef> f = db.fields("p0");
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[0].name, "T");
    EXPECT_EQ(f[0].type, fw::FieldType::Text);
    EXPECT_EQ(f[0].size, 8);
    EXPECT_EQ(f[2].type, fw::FieldType::Long);
    EXPECT_EQ(f[3].type, fw::FieldType::Double);
    EXPECT_THROW(db.fields("NOSUCH"), DbError);
}

TEST_F(DatabaseTest, RecordsetWalksCountsAndReadsByColumnName) {
    for (int i = 1; i <= 3; ++i)
        db.execute(QString("Insert Into SUBT(KNO,F,MY) Values('%1',%1,%1.5)").arg(i));
    fw::Recordset rs(db);
    rs.open("Select KNO,F,MY,Rtrim(NA) From SUBT Order By KNO");
    EXPECT_EQ(rs.columnIndex("kno"), 0);
    EXPECT_EQ(rs.columnIndex("EXPR1003"), 3);
    EXPECT_EQ(rs.recordCount(), 1);
    rs.moveLast();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.getText(0), "3");
    EXPECT_DOUBLE_EQ(rs.getDouble(2), 3.5);
    rs.moveNext();
    EXPECT_TRUE(rs.isEOF());
    EXPECT_THROW(rs.getLong(1), DbError);
    rs.moveFirst();
    EXPECT_EQ(rs.getLong(1), 1);
    EXPECT_EQ(rs.getText(3), "");  // Null reads as empty
}

TEST_F(DatabaseTest, SelectIsNotExecutedAndRecordsetsOpenOnlySelects) {
    EXPECT_THROW(db.execute("Select * From SUBT"), DbError);
    fw::Recordset rs(db);
    EXPECT_THROW(rs.open("Delete From SUBT"), DbError);
}

TEST_F(DatabaseTest, BoundValuesReachTheTableExactlyAsGiven) {
    struct Case {
        const char* what;
        QVariant kno;  // bound to a CHAR column
        QVariant f;    // to a LONG column
        QVariant my;   // to a DOUBLE column
    };
    const Case cases[] = {
        {"quotes", QString("O'Brien\"s ''"), 1, 1.5},
        {"brackets and Jet wildcards", QString("[1001]*?#"), 2, 2.5},
        {"arg markers", QString("2%3 %1%2"), 3, 3.5},
        {"leading zeros stay text", QString("0012"), 4, 4.5},
        {"every digit of a double", QString("d"), 5, 0.1 + 0.2},
        {"large integers", QString("i"), qint64(2147483647), -1234567.891234567},
        {"Null", QVariant(), QVariant(), QVariant()},
        {"bool", QString("b"), true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.execute("Delete From SUBT");
        EXPECT_EQ(db.execute("Insert Into SUBT(KNO,F,MY) Values(?,?,?)", {c.kno, c.f, c.my}), 1);
        fw::Recordset rs(db);
        // The same values find the row again, through the cached statement.
        rs.open("Select KNO,F,MY From SUBT Where (KNO=? Or KNO Is Null) And (F=? Or F Is Null)",
                {c.kno, c.f});
        ASSERT_FALSE(rs.isEOF());
        EXPECT_EQ(rs.value(0), c.kno.isNull() ? QVariant() : QVariant(c.kno.toString()));
        EXPECT_EQ(rs.isNull(1), c.f.isNull());
        EXPECT_EQ(rs.value(1).toLongLong(), c.f.toLongLong());
        EXPECT_EQ(rs.isNull(2), c.my.isNull());
        EXPECT_EQ(rs.getDouble(2), c.my.toDouble());  // exact, not near
    }
}

TEST_F(DatabaseTest, BoundValuesKeepTheirPlaceInEveryClause) {
    for (int i = 1; i <= 4; ++i)
        db.execute("Insert Into SUBT(KNO,NA,F) Values(?,?,?)",
                   {QString("100%1").arg(i), QString("名%1").arg(i), i});
    fw::Recordset rs(db);
    rs.open(
        "Select ? & KNO, F From (Select KNO,F From SUBT Where F>?) As S "
        "Where KNO Like ? And F In (?,?) Order By F Desc",
        {QString("#"), 1, QString("100*"), 2, 4});
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.getText(0), "#1004");
    rs.moveNext();
    EXPECT_EQ(rs.getText(0), "#1002");
    rs.moveNext();
    EXPECT_TRUE(rs.isEOF());
    EXPECT_EQ(db.execute("Update SUBT Set NA=? Where KNO=?", {QString("%1"), QString("1003")}), 1);
    rs.open("Select NA From SUBT Where F=?", {3});
    EXPECT_EQ(rs.getText(0), "%1");
    rs.close();
    // One number alone is a value to bind, not an execute option.
    EXPECT_EQ(db.execute("Delete From SUBT Where F=?", {3}), 1);
}

TEST_F(DatabaseTest, AWrongNumberOfValuesOrAValueOfNoSqlTypeIsRefused) {
    const QString insert = "Insert Into SUBT(KNO,F) Values(?,?)";
    for (const fw::SqlParams& params :
         {fw::SqlParams{}, fw::SqlParams{"1"}, fw::SqlParams{"1", 2, 3}}) {
        SCOPED_TRACE(params.size());
        EXPECT_THROW(db.execute(insert, params), DbError);
    }
    EXPECT_THROW(db.execute(insert), DbError);
    EXPECT_THROW(db.execute("Delete From SUBT", {1}), DbError);
    EXPECT_THROW(db.execute(insert, {QString("1"), QVariant::fromValue(QStringList{"x"})}),
                 DbError);
    fw::Recordset rs(db);
    EXPECT_THROW(rs.open("Select KNO From SUBT Where KNO=?"), DbError);
    EXPECT_EQ(count(), 0);
    // The statement refused above is whole again for the right values.
    EXPECT_EQ(db.execute(insert, {QString("1"), 2}), 1);
}

TEST_F(DatabaseTest, TheLeastRecentlyUsedStatementLeavesTheCacheFirst) {
    // Whether prepare() gave a statement that ran before, i.e. one from the cache.
    auto reused = [this](const QString& sql) {
        auto st = db.prepare(sql);
        const bool ran = sqlite3_stmt_status(st->get(), SQLITE_STMTSTATUS_RUN, 0) > 0;
        while (sqlite3_step(st->get()) == SQLITE_ROW) {
        }
        return ran;
    };
    auto query = [](int i) { return QString("Select Count(*) From SUBT Where F=%1").arg(i); };
    // A report of 300 distinct queries: the second pass compiles none.
    for (int pass = 0; pass < 2; ++pass) {
        int hits = 0;
        for (int i = 0; i < 300; ++i) hits += reused(query(i));
        EXPECT_EQ(hits, pass == 0 ? 0 : 300);
    }
    // Full: the next new statement pushes out the oldest, not all of them.
    const int limit = Database::kStatementCacheLimit;
    for (int i = 300; i < limit; ++i) reused(query(i));
    EXPECT_TRUE(reused(query(0)));  // used again: now the newest
    EXPECT_FALSE(reused(query(limit)));
    EXPECT_FALSE(reused(query(1)));  // the oldest went
    EXPECT_TRUE(reused(query(0)));
    EXPECT_TRUE(reused(query(limit - 1)));
}

// Another program's write transaction, held by a raw connection of its own.
class OtherWriter {
public:
    explicit OtherWriter(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~OtherWriter() { sqlite3_close(m_db); }
    int run(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

// A transaction that reads before it writes, begun while another program
// is writing, waits for that program instead of being refused half-way.
TEST_F(DatabaseTest, AWriterWaitsForAnotherProgramsWriteToEnd) {
    std::promise<void> writing;
    std::thread other([&, path = dir.file("t.mdb")] {
        OtherWriter w(path);
        w.run("BEGIN IMMEDIATE; INSERT INTO SUBT(KNO) VALUES('other')");
        writing.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        w.run("COMMIT");
    });
    writing.get_future().wait();
    try {
        fw::Transaction t(db);
        const int before = count();
        db.execute("Insert Into SUBT(KNO,F) Values('mine',?)", {before});
        t.commit();
    } catch (const DbError& e) {
        ADD_FAILURE() << e.text().toStdString();
    }
    other.join();
    EXPECT_EQ(count("KNO='other'"), 1);
    EXPECT_EQ(count("KNO='mine' And F=1"), 1);
}

// Engine failures that a bookkeeper meets say in Chinese what happened and
// that the file stayed as it was; the file holds what it held before.
TEST_F(DatabaseTest, AFullDiskOrAWriterThatKeepsTheFileIsToldInChinese) {
    db.execute("Insert Into SUBT(KNO) Values('1001')");
    auto failure = [&](auto work) -> QString {
        try {
            work();
        } catch (const DbError& e) {
            return e.text();
        }
        return "no error";
    };
    // The file may not grow: as on a full disk.
    sqlite3_exec(db.handle(), "PRAGMA max_page_count=1", nullptr, nullptr, nullptr);
    const QString full = failure([&] {
        fw::Transaction t(db);
        for (int i = 0; i < 2000; ++i)
            db.execute("Insert Into SUBT(KNO,NA) Values(?,?)", {QString::number(i), "现金"});
        t.commit();
    });
    EXPECT_TRUE(full.contains("磁盘空间不足") && full.contains("数据文件保持原样"))
        << full.toStdString();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(db.transactionDepth(), 0);

    OtherWriter other(dir.file("t.mdb"));
    ASSERT_EQ(other.run("BEGIN IMMEDIATE"), SQLITE_OK);
    db.setBusyTimeout(300);
    const QString busy = failure([&] { fw::Transaction t(db); });
    // A write cannot tell another program's read from its write.
    EXPECT_EQ(busy,
              "另一位操作员正在使用这个数据文件，请稍后再试；这次的修改没有写入，"
              "数据文件保持原样。");
    EXPECT_EQ(db.transactionDepth(), 0);
    other.run("ROLLBACK");
    EXPECT_EQ(count(), 1);
}

// A read that another program's write keeps out waits for it as long as a
// log-in would, longer than a write waits; one that waits in vain is told
// that the data could not be read, not that a change was lost.
TEST_F(DatabaseTest, AReadWaitsForAWriterLongerThanAWriteAndIsToldAsARead) {
    db.execute("Insert Into SUBT(KNO) Values('1001')");
    EXPECT_EQ(db.readPatience(), Database::kWriterPatienceMs);
    db.setBusyTimeout(50);
    db.setReadPatience(3000);
    OtherWriter other(dir.file("t.mdb"));
    ASSERT_EQ(other.run("BEGIN EXCLUSIVE; INSERT INTO SUBT(KNO) VALUES('1002')"), SQLITE_OK);
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.run("COMMIT");
    });
    EXPECT_EQ(count(), 2);
    commit.join();

    auto failure = [&](auto work) -> QString {
        try {
            work();
        } catch (const DbError& e) {
            EXPECT_TRUE(fw::isBusy(e));
            return e.text();
        }
        return "no error";
    };
    const QString read =
        QStringLiteral("另一位操作员正在写入这个数据文件，现在读不出数据，请稍后再试。");
    db.setReadPatience(200);
    ASSERT_EQ(other.run("BEGIN EXCLUSIVE"), SQLITE_OK);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(failure([&] { count(); }), read);
    EXPECT_GE(took.elapsed(), 200);
    EXPECT_EQ(failure([&] { fw::ConsistentRead one(db); }), read);
    EXPECT_EQ(failure([&] { db.changeStamp(); }), read);
    const QString write = failure([&] { db.execute("Insert Into SUBT(KNO) Values('1003')"); });
    EXPECT_TRUE(write.contains("数据文件保持原样")) << write.toStdString();
    EXPECT_EQ(db.transactionDepth(), 0);
    other.run("ROLLBACK");
    EXPECT_EQ(count(), 2);
}

// Another program that holds the file for a while, in a thread of its own:
// it begins with the statements given (a read or a write) and ends its
// transaction after holdMs, or once released.
class HoldingProgram {
public:
    HoldingProgram(const QString& path, const char* begin, int holdMs) {
        std::promise<void> taken;
        std::future<void> ready = taken.get_future();
        m_thread = std::thread([path, begin, holdMs, taken = std::move(taken),
                                released = m_released.get_future()]() mutable {
            OtherWriter w(path);
            const int rc = w.run(begin);
            taken.set_value();
            if (rc != SQLITE_OK) return;
            released.wait_for(std::chrono::milliseconds(holdMs));
            w.run("COMMIT");
        });
        ready.wait();
    }
    ~HoldingProgram() { m_thread.join(); }
    // Ends the hold now.
    void release() { m_released.set_value(); }

private:
    std::promise<void> m_released;
    std::thread m_thread;
};

// A write waits for another program's reads and writes as long as a read
// waits for a writer, well beyond the three seconds it once waited. With
// wait texts, a wait longer than a moment shows the text of a read or of a
// write with 取消; a wait of a moment shows nothing; one given up is
// refused with the wait-given-up code and writes nothing.
TEST_F(DatabaseTest, AWaitForAnotherProgramShowsItsBoxAndMayBeGivenUp) {
    db.execute("Insert Into SUBT(KNO) Values('1001')");
    EXPECT_EQ(db.busyTimeout(), db.readPatience());
    const char* read = "BEGIN; SELECT count(*) FROM SUBT";
    const char* write = "BEGIN EXCLUSIVE; INSERT INTO SUBT(KNO) VALUES('other')";
    const auto save = [&] {
        fw::Transaction t(db);
        db.execute("Insert Into SUBT(KNO) Values('mine')");
        t.commit();
    };
    const auto begin = [&] { fw::Transaction t(db); };
    const auto consistent = [&] { fw::ConsistentRead one(db); };
    const auto plain = [&] { count(); };
    const auto single = [&] { db.execute("Insert Into SUBT(KNO) Values('mine')"); };
    struct Case {
        const char* name;
        bool texts;
        const char* other;
        int holdMs;
        std::function<void()> work;
        int giveUpMs;  // -1: never
        const char* box;
        bool passes;
        int adds;  // rows the work adds when it passes
    } cases[] = {
        // No box: the engine waits, now past the old three seconds.
        {"commit beside a long read", false, read, 3500, save, -1, nullptr, true, 1},
        {"commit beside a read", true, read, 900, save, -1, "写", true, 1},
        {"write beside a write", true, write, 900, begin, -1, "写", true, 0},
        {"one statement beside a write", true, write, 900, single, -1, "写", true, 1},
        {"a read beside a write", true, write, 900, consistent, -1, "读", true, 0},
        {"a query beside a write", true, write, 900, plain, -1, "读", true, 0},
        {"a moment", true, write, 100, save, -1, nullptr, true, 1},
        {"commit given up", true, read, 3000, save, 100, "写", false, 1},
        {"read given up", true, write, 3000, consistent, 100, "读", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kqtest::CoreScriptedInteraction ui;
        db.setWaitTexts(c.texts ? "读" : "", c.texts ? "写" : "");
        if (c.giveUpMs >= 0) ui.giveUpWaitAfter(c.giveUpMs);
        int code = 0;
        {
            HoldingProgram other(dir.file("t.mdb"), c.other, c.holdMs);
            try {
                c.work();
            } catch (const DbError& e) {
                code = e.code();
            }
        }
        EXPECT_EQ(code, c.passes ? 0 : fw::kWaitGivenUpError);
        EXPECT_EQ(ui.waits(), c.box ? QStringList{c.box} : QStringList());
        EXPECT_EQ(ui.waitsStanding(), 0);
        EXPECT_EQ(db.transactionDepth(), 0);
        const int others = c.other == write ? 1 : 0;
        EXPECT_EQ(count("KNO='other'"), others);
        EXPECT_EQ(count("KNO='mine'"), c.passes ? c.adds : 0);
        db.execute("Delete From SUBT Where KNO In ('other','mine')");
    }
    db.setWaitTexts("", "");
}

// The wait box lets the program's events run. What they start on a
// connection whose work waits below them (a commit, the beginning of a
// write or of a read) is refused with its own code and reads nothing
// inside that work's transaction; once the work is over the connection
// serves them again.
TEST_F(DatabaseTest, EventsUnderAWaitBoxLeaveTheConnectionToTheWorkBelow) {
    const char* read = "BEGIN; SELECT count(*) FROM SUBT";
    const char* write = "BEGIN EXCLUSIVE; INSERT INTO SUBT(KNO) VALUES('other')";
    // A read through the connection each time the events run.
    kqtest::EventReads reads(db, [&] { count("KNO='mine'"); });
    const auto save = [&] {
        fw::Transaction t(db);
        db.execute("Insert Into SUBT(KNO) Values('mine')");
        t.commit();
    };
    const auto consistent = [&] { fw::ConsistentRead one(db); };
    const struct {
        const char* name;
        const char* other;
        std::function<void()> work;
    } cases[] = {{"commit beside a read", read, save},
                 {"beginning beside a write", write, save},
                 {"a read beside a write", write, consistent}};
    kqtest::CoreScriptedInteraction ui;
    db.setWaitTexts("读", "写");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.giveUpWaitAfter(300);
        reads.start();
        {
            HoldingProgram other(dir.file("t.mdb"), c.other, 1500);
            EXPECT_THROW(c.work(), DbError);
            reads.stop();
        }
        ASSERT_FALSE(reads.seen().isEmpty()) << "the box ran no events";
        for (const auto& s : reads.seen()) {
            EXPECT_TRUE(s.atWork);
            EXPECT_EQ(s.code, fw::kAtWorkBelowError);
        }
        EXPECT_FALSE(db.atWorkBelow());
        EXPECT_EQ(count("KNO='mine'"), 0);
        db.execute("Delete From SUBT Where KNO='other'");
    }
    // Outside the events of a box the connection is free to them.
    reads.start();
    while (reads.seen().isEmpty()) QCoreApplication::processEvents();
    reads.stop();
    EXPECT_EQ(reads.seen().first().code, 0);
    EXPECT_FALSE(reads.seen().first().atWork);
    db.setWaitTexts("", "");
}

// One action waits for another program once: after a wait given up or
// spent in vain, the rest of the action tries the file once and fails at
// once, without a box, while the next action waits again. An action that
// only keeps the windows up to date waits for nothing. A wait is told by
// its tries (each a statement begun on the connection) and its box.
TEST_F(DatabaseTest, AnActionWaitsForAnotherProgramOnce) {
    kqtest::CoreScriptedInteraction ui;
    db.setWaitTexts("读", "写");
    db.setReadPatience(1500);
    db.setBusyTimeout(1500);
    const auto read = [&] { count(); };
    const auto write = [&] { fw::Transaction t(db); };
    // Compiled before the other program holds the file.
    read();
    write();
    HoldingProgram other(dir.file("t.mdb"), "BEGIN EXCLUSIVE; INSERT INTO SUBT(KNO) VALUES('x')",
                         30000);
    struct Tried {
        int tries = 0;
        int code = 0;
    };
    const auto tried = [&](const std::function<void()>& work) {
        Tried t;
        sqlite3_trace_v2(
            db.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* tries, void*, void*) {
                ++*static_cast<int*>(tries);
                return 0;
            },
            &t.tries);
        try {
            work();
            ADD_FAILURE() << "the work passed";
        } catch (const DbError& e) {
            t.code = e.code();
        }
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        return t;
    };
    {
        const fw::PersonAction click;
        const Tried first = tried(read);
        EXPECT_GT(first.tries, 1);
        EXPECT_EQ(first.code & 0xff, SQLITE_BUSY);
        EXPECT_EQ(ui.waits().size(), 1);
        EXPECT_EQ(tried(read).tries, 1);
        EXPECT_EQ(tried(write).tries, 1);
        EXPECT_EQ(ui.waits().size(), 1);
        {
            // A dialog the click opened: its own actions wait again.
            const fw::PersonAction inner;
            EXPECT_GT(tried(write).tries, 1);
            EXPECT_EQ(ui.waits().size(), 2);
        }
        EXPECT_EQ(tried(read).tries, 1);
    }
    {
        const fw::PersonAction update(fw::PersonAction::WaitsNot);
        EXPECT_EQ(tried(read).tries, 1);
        EXPECT_EQ(ui.waits().size(), 2);
    }
    const fw::PersonAction next;
    ui.giveUpWaitAfter(50);
    const Tried givenUp = tried(read);
    EXPECT_GT(givenUp.tries, 1);
    EXPECT_EQ(givenUp.code, fw::kWaitGivenUpError);
    EXPECT_EQ(ui.waits().size(), 3);
    EXPECT_EQ(tried(read).tries, 1);
    EXPECT_EQ(ui.waits().size(), 3);
    other.release();
    db.setWaitTexts("", "");
    db.setReadPatience(Database::kWriterPatienceMs);
    db.setBusyTimeout(Database::kBusyTimeoutMs);
}

// The columns that compiling a statement reads wait for another program's
// write as the statement's first step does: in short tries, with the read's
// box, which gives the wait up.
TEST_F(DatabaseTest, TheColumnsACompilingStatementReadsWaitWithABoxThatGivesUp) {
    db.execute("Insert Into SUBT(KNO) Values('1001')");
    kqtest::CoreScriptedInteraction ui;
    db.setWaitTexts("读", "写");
    ui.giveUpWaitAfter(100);
    // A change of the schema: the columns known so far are read again.
    db.executeNative("CREATE TABLE COLD(A INTEGER)");
    int code = 0;
    {
        HoldingProgram other(dir.file("t.mdb"),
                             "BEGIN EXCLUSIVE; INSERT INTO SUBT(KNO) VALUES('other')", 2000);
        try {
            count("KNO='1001'");
        } catch (const DbError& e) {
            code = e.code();
        }
    }
    EXPECT_EQ(code, fw::kWaitGivenUpError);
    EXPECT_EQ(ui.waits(), QStringList{"读"});
    EXPECT_EQ(ui.waitsStanding(), 0);
    db.setWaitTexts("", "");
    EXPECT_EQ(count("KNO='other'"), 1);
}

// A statement of the maintenance rules whose wait for another program was
// given up no longer counts as running. What compiles while that compiled
// statement runs again by another way (here a function it calls) is then the
// person's, not the engine's work for it, and keeps to the rules: a
// read-only table takes no rows.
TEST_F(DatabaseTest, AMaintenanceStatementWhoseWaitWasGivenUpIsNoLongerRunning) {
    db.execute("CREATE TABLE LOCKED(KNO CHAR(25))");
    struct Inner {
        Database* db;
        bool compiled = false;
        QString refused;
    } inner{&db, false, {}};
    // Val() of the statement compiles a write of the read-only table.
    sqlite3_create_function_v2(
        db.handle(), "jet_val", 1, SQLITE_UTF8, &inner,
        [](sqlite3_context* context, int, sqlite3_value**) {
            auto* in = static_cast<Inner*>(sqlite3_user_data(context));
            try {
                in->db->prepare("Insert Into LOCKED(KNO) Values('x')");
                in->compiled = true;
            } catch (const DbError& e) {
                in->refused = e.text();
            }
            sqlite3_result_int(context, 1);
        },
        nullptr, nullptr, nullptr);
    const QString update = "Update SUBT Set F=Val(KNO)";
    fw::MaintenanceScope scope(db, {}, {"LOCKED"});
    db.execute(update);  // compiled and kept, so that the next run compiles nothing
    db.execute("Insert Into SUBT(KNO) Values('12')");
    {
        kqtest::CoreScriptedInteraction ui;
        db.setWaitTexts("读", "写");
        ui.giveUpWaitAfter(0);
        HoldingProgram other(dir.file("t.mdb"), "BEGIN EXCLUSIVE", 1000);
        int code = 0;
        try {
            db.execute(update);
        } catch (const DbError& e) {
            code = e.code();
        }
        EXPECT_EQ(code, fw::kWaitGivenUpError);
        db.setWaitTexts("", "");
    }
    auto again = db.prepare(update);
    EXPECT_FALSE(again->step());
    EXPECT_FALSE(inner.compiled);
    EXPECT_FALSE(inner.refused.isEmpty());
    EXPECT_EQ(scope.refusal(), "写入 LOCKED");
}

// A read waits for a writer in short steps: beside another program that
// commits again and again, the read must find the moments between its
// commits, so it is never far behind the writer's end.
TEST_F(DatabaseTest, AReadFindsTheFileSoonAfterTheWriterLetsGo) {
    db.execute("Insert Into SUBT(KNO) Values('1001')");
    QList<qint64> late;
    for (const int holdMs : {240, 330, 420, 510, 600}) {
        OtherWriter other(dir.file("t.mdb"));
        ASSERT_EQ(other.run("BEGIN EXCLUSIVE"), SQLITE_OK);
        QElapsedTimer since;
        since.start();
        std::atomic<qint64> freed = 0;
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            other.run("COMMIT");
            freed = since.elapsed();
        });
        EXPECT_EQ(count(), 1);
        const qint64 read = since.elapsed();
        commit.join();
        late.append(read - freed);
    }
    std::sort(late.begin(), late.end());
    EXPECT_LT(late[2], 30) << "the read's median delay after the writer let go";
}

// A try of a piece of work waits for another program no longer than its
// share of the patience, a read as a write: the work ends within its
// patience, not within the connection's own read patience.
TEST(WriterWaitTest, ATryOfAReadEndsWithinThePatienceOfTheWork) {
    kqtest::TempDir dir;
    Database db;
    db.create(dir.file("w.mdb"));
    db.execute("Create Table SUBT (KNO Text(20))");
    db.setReadPatience(5000);
    OtherWriter other(dir.file("w.mdb"));
    ASSERT_EQ(other.run("BEGIN EXCLUSIVE"), SQLITE_OK);
    fw::WriterWait wait(300);
    QElapsedTimer took;
    took.start();
    EXPECT_THROW(wait.run(db,
                          [&] {
                              fw::Recordset rs(db);
                              rs.open("Select Count(*) From SUBT");
                          }),
                 DbError);
    EXPECT_LT(took.elapsed(), 1500);
    EXPECT_TRUE(wait.outlasted());
    EXPECT_EQ(db.readPatience(), 5000);
    other.run("ROLLBACK");
}

// The reads of one answer see one state of the file: another program's
// commit waits for their end. Inside a transaction they are that
// transaction's.
TEST_F(DatabaseTest, AConsistentReadKeepsOneStateUntilItEnds) {
    db.execute("Insert Into SUBT(KNO) Values('1001')");
    std::optional<fw::ConsistentRead> read(std::in_place, db);
    EXPECT_EQ(db.transactionDepth(), 1);
    std::atomic<bool> committed = false;
    std::thread other([&, path = dir.file("t.mdb")] {
        OtherWriter w(path);
        committed = w.run("INSERT INTO SUBT(KNO) VALUES('1002')") == SQLITE_OK;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(committed);
    read.reset();
    other.join();
    EXPECT_TRUE(committed);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(db.transactionDepth(), 0);

    fw::Transaction write(db);
    {
        fw::ConsistentRead inside(db);
        EXPECT_EQ(db.transactionDepth(), 1);
    }
    db.execute("Insert Into SUBT(KNO) Values('1003')");
    write.commit();
    EXPECT_EQ(count(), 3);
}

// One piece of work shows one box however often its steps wait: the box
// stays from one step to the next and goes when the work says it is done.
TEST(WriterWaitTest, APieceOfWorkOfSeveralStepsShowsOneBox) {
    kqtest::TempDir dir;
    Database db;
    db.create(dir.file("w.mdb"));
    kqtest::CoreScriptedInteraction ui;
    fw::WriterWait wait(5000);
    wait.showAs("等待");
    // Each step finds the file busy for a while before it passes.
    const auto busyFor = [&](int ms) {
        QElapsedTimer since;
        since.start();
        return [since, ms] {
            if (since.elapsed() < ms) throw DbError("busy", SQLITE_BUSY);
        };
    };
    wait.run(db, busyFor(fw::WriterWait::kMomentMs + 100));
    EXPECT_EQ(ui.waits(), QStringList{"等待"});
    wait.run(db, busyFor(300));
    wait.run(db, busyFor(fw::WriterWait::kMomentMs + 100));
    EXPECT_EQ(ui.waits(), QStringList{"等待"});
    EXPECT_EQ(ui.waitsStanding(), 1);
    wait.done();
    EXPECT_EQ(ui.waitsStanding(), 0);
    // A step that fails ends the box before its error is told.
    fw::WriterWait failing(5000);
    failing.showAs("等待");
    failing.run(db, busyFor(fw::WriterWait::kMomentMs + 100));
    EXPECT_THROW(failing.run(db, [] { throw DbError("坏了"); }), DbError);
    EXPECT_EQ(ui.waitsStanding(), 0);
}

// The stamp moves with every change of what the connection sees, and with
// nothing else: a cache that compares it neither misses a change nor reads
// again for none.
TEST_F(DatabaseTest, TheChangeStampMovesWithEveryChangeOfTheDataAndOnlyThen) {
    db.execute("Insert Into SUBT(KNO,F) Values('1',1)");
    auto insert = [this] { db.execute("Insert Into SUBT(KNO,F) Values('2',2)"); };
    auto nothing = [] {};
    struct Case {
        const char* what;
        std::function<void()> before;  // the stamp is taken after it
        std::function<void()> step;
        bool moves;
    };
    const Case cases[] = {
        {"a read", nothing, [this] { count(); }, false},
        {"a write", nothing, insert, true},
        {"an update of no row", nothing, [this] { db.execute("Update SUBT Set F=3 Where F=9"); },
         false},
        {"a commit of another connection", nothing,
         [this] {
             Database other;
             other.open(db.path());
             other.execute("Update SUBT Set MY=1");
         },
         true},
        {"a transaction without writes, committed", [this] { db.beginTrans(); },
         [this] { db.commitTrans(); }, false},
        {"a transaction without writes, rolled back", [this] { db.beginTrans(); },
         [this] { db.rollback(); }, false},
        {"a write committed", [&] { db.beginTrans(), insert(); }, [this] { db.commitTrans(); },
         false},
        {"a write rolled back", [&] { db.beginTrans(), insert(); }, [this] { db.rollback(); },
         true},
        {"a savepoint's write rolled back", [&] { db.beginTrans(), db.beginTrans(), insert(); },
         [this] { db.rollback(), db.commitTrans(); }, true},
        {"a savepoint without writes rolled back",
         [&] { db.beginTrans(), insert(), db.beginTrans(); },
         [this] { db.rollback(), db.commitTrans(); }, false},
        {"a table created", nothing, [this] { db.execute("CREATE TABLE T1(A LONG)"); }, true},
        {"a table created in a transaction rolled back",
         [this] { db.beginTrans(), db.execute("CREATE TABLE T2(A LONG)"); },
         [this] { db.rollback(); }, true},
        // Written nothing since it opened, the connection counts from the
        // same numbers again: the file may be another one.
        {"the connection closed and opened again",
         [this] {
             const QString path = db.path();
             db.close(), db.open(path);
         },
         [this] {
             const QString path = db.path();
             db.close(), db.open(path);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        const Database::ChangeStamp before = db.changeStamp();
        c.step();
        EXPECT_EQ(db.changeStamp() == before, !c.moves);
        EXPECT_EQ(db.transactionDepth(), 0);
    }
    // Read also where the program reads for a formula's own query.
    fw::ReadOnlyScope scope(db);
    EXPECT_EQ(db.changeStamp(), db.changeStamp());
}

TEST_F(DatabaseTest, AReadPassAsksForOtherConnectionsCommitsOnceAndSeesOwnChangesAlways) {
    int commits = 0;
    const auto otherCommits = [&] {
        Database other;
        other.open(db.path());
        other.execute("Update SUBT Set MY=?", {++commits});
    };
    db.execute("Insert Into SUBT(KNO,F) Values('1',1)");
    const Database::ChangeStamp outside = db.changeStamp();
    Database::ChangeStamp last;
    {
        const fw::ReadPass pass;
        otherCommits();
        const Database::ChangeStamp first = db.changeStamp();
        EXPECT_NE(first, outside) << "a commit before the pass first looked";
        otherCommits();
        EXPECT_EQ(db.changeStamp(), first) << "a commit after that";
        {
            const fw::ReadPass inner;
            EXPECT_EQ(db.changeStamp(), first) << "a pass inside counts as the outer one";
        }
        db.execute("Insert Into SUBT(KNO,F) Values('2',2)");
        const Database::ChangeStamp written = db.changeStamp();
        EXPECT_NE(written, first) << "an own write";
        db.beginTrans();
        db.execute("Insert Into SUBT(KNO,F) Values('3',3)");
        const Database::ChangeStamp inside = db.changeStamp();
        db.rollback();
        EXPECT_NE(db.changeStamp(), inside) << "an own rollback";
        last = db.changeStamp();
    }
    EXPECT_EQ(fw::ReadPass::Current(), 0);
    EXPECT_NE(db.changeStamp(), last) << "after the pass, the commit made during it";
}

TEST_F(DatabaseTest, SideFilesOfAFileNearThePathLimitAreNamedToFit) {
    const int limit = fw::longestDataFilePath();
    ASSERT_GT(limit, 200);
    // A side file beside a short path keeps the data file's name.
    EXPECT_EQ(fw::sideFilePath(dir.file("年度.zwd"), ".restore"), dir.file("年度.zwd.restore"));
    for (const int bytes : {limit - 20, limit}) {
        const QString path = kqtest::DeepPath(dir.path(), bytes, ".zwd");
        ASSERT_EQ(path.toUtf8().size(), bytes);
        const QString side = fw::sideFilePath(path, ".restore");
        EXPECT_LE(side.toUtf8().size(), limit) << bytes;
        EXPECT_EQ(QFileInfo(side).absolutePath(), QFileInfo(path).absolutePath());
        EXPECT_TRUE(side.endsWith(".restore"));
        // Both files take a write that needs the rollback journal.
        for (const QString& file : {path, side}) {
            Database other;
            other.create(file);
            fw::Transaction transaction(other);
            other.execute("CREATE TABLE T(A LONG)");
            other.execute("Insert Into T(A) Values(1)");
            transaction.commit();
        }
    }
    // Beyond the limit a new file is refused with the limit in the message.
    const QString tooLong = kqtest::DeepPath(dir.path(), limit + 1, ".zwd");
    try {
        Database other;
        other.create(tooLong);
        FAIL() << "created";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QString::number(limit))) << e.text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(tooLong));
}

TEST_F(DatabaseTest, CacheDataEndsWithTheConnection) {
    EXPECT_EQ(db.findCacheData<QString>(), nullptr);
    db.cacheData<QString>() = "groups";
    EXPECT_EQ(db.cacheData<QString>(), "groups");
    ASSERT_NE(db.findCacheData<QString>(), nullptr);
    EXPECT_EQ(db.findCacheData<int>(), nullptr);
    db.open(db.path());
    EXPECT_EQ(db.findCacheData<QString>(), nullptr);
}

// Texts of a query's columns compared in the program as the engine's NOCASE
// collation compares them: dates, letters in either case, prefixes, empty
// texts, Chinese bytes and a zero byte inside.
TEST_F(DatabaseTest, NoCaseComparisonOrdersAsTheEngine) {
    const QByteArray texts[] = {"",
                                "20070101",
                                "20070131",
                                "2007013",
                                "20071231",
                                "20071231 ",
                                "abc",
                                "ABD",
                                "Abc",
                                "abcd",
                                "[",
                                "_",
                                "\xe8\xae\xb0",
                                "\xe8\xae\xb1",
                                QByteArray("a\0b", 3),
                                QByteArray("a\0c", 3)};
    sqlite3_stmt* order = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(),
                                 "SELECT CASE WHEN ?1=?2 COLLATE NOCASE THEN 0 "
                                 "WHEN ?1<?2 COLLATE NOCASE THEN -1 ELSE 1 END",
                                 -1, &order, nullptr),
              SQLITE_OK);
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (const QByteArray& a : texts)
        for (const QByteArray& b : texts) {
            sqlite3_bind_text(order, 1, a.constData(), int(a.size()), SQLITE_STATIC);
            sqlite3_bind_text(order, 2, b.constData(), int(b.size()), SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(order), SQLITE_ROW);
            EXPECT_EQ(sign(fw::compareNoCase(a, b)), sqlite3_column_int(order, 0))
                << a.toHex().constData() << " " << b.toHex().constData();
            sqlite3_reset(order);
        }
    sqlite3_finalize(order);
}

class ReadOnlyScopeTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db.execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(128))");
        db.execute("Insert Into OPR(OPNO,NA,PSD) Values('101','主管','$argon2id$v=19$digest')");
        for (int i = 0; i < 13; ++i) db.execute("Insert Into SUBT(KNO,F) Values(?,?)", {"k", i});
    }
    QString text(const QString& sql) {
        fw::Recordset rs(db);
        rs.open(sql);
        return rs.isEOF() ? "none" : rs.isNull(0) ? "Null" : rs.getText(0);
    }
};

TEST_F(ReadOnlyScopeTest, HiddenColumnsReadAsNullEveryOtherColumnStaysReadable) {
    const char* psd = "Select PSD From OPR";
    {
        fw::ReadOnlyScope scope(db, {"opr.psd"});
        for (const char* sql : {"Select PSD From OPR", "Select RTrim(o.PSD) & '' From OPR As o",
                                "Select p From (Select PSD As p From OPR) As x",
                                "Select Count(*) From OPR Where PSD Like '$*' Or Len(PSD)>0",
                                "Select Max(PSD) From OPR"})
            EXPECT_TRUE(text(sql) == "Null" || text(sql) == "" || text(sql) == "0") << sql;
        EXPECT_EQ(text("Select NA From OPR Where OPNO='101'"), "主管");
    }
    // Outside the scope the same text is compiled apart and reads the digest.
    EXPECT_EQ(text(psd), "$argon2id$v=19$digest");
    {
        fw::ReadOnlyScope scope(db, {"OPR.PSD"});
        EXPECT_EQ(text(psd), "Null");
    }
    EXPECT_EQ(text(psd), "$argon2id$v=19$digest");
}

TEST_F(ReadOnlyScopeTest, AQueryStopsAfterItsBoundedWork) {
    QString join = "Select Count(*) From SUBT As t0";
    for (int i = 1; i < 9; ++i) join += QString(", SUBT As t%1").arg(i);
    {
        fw::ReadOnlyScope scope(db, {}, 10'000'000);
        EXPECT_EQ(text("Select Count(*) From SUBT As a, SUBT As b"), "169");
        try {
            text(join);
            FAIL() << "a cross join of 13^9 rows ran to its end";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains("计算量")) << e.text().toStdString();
        }
    }
    // The program's own queries have no such bound.
    EXPECT_EQ(text("Select Count(*) From SUBT As a, SUBT As b, SUBT As c, SUBT As d"), "28561");
}

}  // namespace
