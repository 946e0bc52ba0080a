/*
 * Runs CKqEnvironment against real year files that MakeYearFile builds in a temporary folder, and
 * checks what a log-in accepts, refuses, keeps and waits for. Open is the usual way in; the
 * values, the rights and the database are then read through the getters. A ScriptedInteraction
 * stands in for the person and records messages and wait boxes, so it has to exist before the call
 * it watches. WritingProgram holds a lock from a second connection, which lets the later tests
 * time how the log-in and the open file behave beside another writer. The last test needs no year
 * file and works on the settings store.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <future>
#include <thread>

#include "base/kqdbset.h"
#include "env_fixture.h"
#include "platform/db/recordset.h"
#include "platform/sys/registry.h"
#include "shell/kqenvironment.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"

namespace {

using envtest::DefaultOperators;
using envtest::MakeYearFile;

// A path that cannot be opened as a file gives empty bytes, so the comparison before and after a
// refusal also runs for names without a file behind them, such as the missing 2003.zwd or the
// folder 2009.zwd.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, which must therefore be void; a failure here
// leaves this helper but not the calling test. The bytes are flushed when file goes out of scope,
// before the caller opens the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Opens without a window, so a failure shows up as a test failure and not as a message. EXPECT is
// used because ASSERT cannot stand in a function that returns a value. A copied environment has no
// open database, so keep one named local as the single return value; that lets the caller's object
// be the very one that was opened.
CKqEnvironment opened(const QString& path, const QString& operatorNo) {
    CKqEnvironment env;
    EXPECT_TRUE(env.Open(path, operatorNo, false, "zwd"));
    return env;
}

// A missing extension, with or without the trailing dot, is filled from the last argument of Open.
// An extension that was typed wins over it, and GetDataFileExt keeps it as typed: "2007.ZWD" gives
// "ZWD" although the path names the file 2007.zwd as it lies on the disk.
TEST(EnvironmentTest, CheckDataFileCompletesThePathAndTakesAnExplicitExtension) {
    kqtest::TempDir dir;
    // The dot in the folder's name matters: an extension looked for in the whole path instead of
    // the file name would find "data/2007" for the typed "2007" and add nothing.
    QDir(dir.path()).mkdir("my.data");
    const QString folder = dir.file("my.data");
    MakeYearFile(folder + "/2007.zwd", 2007, DefaultOperators());
    MakeYearFile(folder + "/2007.mdb", 2007, DefaultOperators());
    struct Case {
        QString typed;
        QString path;
        QString ext;
    } cases[] = {
        {"2007", "2007.zwd", "zwd"},
        {"2007.", "2007.zwd", "zwd"},
        {"2007.mdb", "2007.mdb", "mdb"},
        {"2007.ZWD", "2007.zwd", "ZWD"},
    };
    for (const Case& c : cases) {
        CKqEnvironment env;
        ASSERT_TRUE(env.Open(folder + "/" + c.typed, "101", true, "zwd")) << c.typed.toStdString();
        EXPECT_EQ(env.GetDataFilePath(), folder + "/" + c.path) << c.typed.toStdString();
        EXPECT_EQ(env.GetDataFileExt(), c.ext) << c.typed.toStdString();
        EXPECT_EQ(env.GetDataDir(), folder);
        EXPECT_EQ(env.GetYear(), 2007);
    }
}

// Every row must fail in Open for its own reason, with exactly one message, no open environment
// and unchanged bytes on the disk. The files are built so that a row meets the check it is meant
// for and not another one.
TEST(EnvironmentTest, RefusedFilesShowTheirMessageAndStayUntouched) {
    kqtest::TempDir dir;
    QDir(dir.path()).mkdir("2009.zwd");
    MakeYearFile(dir.file("2005.zwd"), 2005, DefaultOperators());
    // The file stays readable, so contents can still compare it, but the missing write permission
    // is enough for the refusal with -5.
    QFile::setPermissions(dir.file("2005.zwd"), QFile::ReadOwner | QFile::ReadGroup);
    // A leading dot hides a file on Unix. The row expects -7, the answer for a hidden file, and
    // not the -8 of a name that is no year.
    MakeYearFile(dir.file(".2004.zwd"), 2004, DefaultOperators());
    // All three hold a complete database for 2007, so the name alone is at fault: 1989 has four
    // digits but is not accepted as a year, 07 is too short and 2007a carries a letter.
    for (const char* name : {"1989.zwd", "07.zwd", "2007a.zwd"})
        MakeYearFile(dir.file(name), 2007, DefaultOperators());
    // This file and the next have a valid year for a name and can be written, so they pass the
    // checks on the name and reach the opening of the database, which fails with -13.
    writeFile(dir.file("2010.zwd"), "这不是数据文件，只是一段文字。");
    writeFile(dir.file("2011.zwd"), QByteArray(4096, '\x7f'));

    struct Case {
        QString name;
        int code;
        QString message;
    } cases[] = {
        {"", -2, "文件名为空！"},
        {"2003.zwd", -1, "该文件不存在！"},
        {"2009.zwd", -4, "Korvane账务数据文件不能是文件夹！"},
        {"2005", -5, "Korvane账务数据文件不能是只读文件！"},
        {".2004.zwd", -7, "Korvane账务数据文件不能是隐藏文件！"},
        {"1989.zwd", -8, "文件名不是由有效年度构成！"},
        {"07.zwd", -8, "文件名不是由有效年度构成！"},
        {"2007a", -8, "文件名不是由有效年度构成！"},
        {"2010.zwd", -13, "无法打开此文件！"},
        {"2011.zwd", -13, "无法打开此文件！"},
    };
    for (const Case& c : cases) {
        // The first row must hand Open a truly empty path; joined to the folder it would name the
        // folder instead.
        const QString path = c.name.isEmpty() ? QString() : dir.file(c.name);
        // "2005" and "2007a" are typed without an extension. The file that must stay untouched is
        // the one Open completes them to, so the extension is added here as well.
        const QString target = path.endsWith(".zwd") ? path : path + ".zwd";
        const QByteArray before = contents(target);
        kqtest::ScriptedInteraction ui;
        CKqEnvironment env;
        EXPECT_FALSE(env.Open(path, "101", true, "zwd")) << c.name.toStdString();
        ASSERT_EQ(ui.messages().size(), 1) << c.name.toStdString();
        EXPECT_EQ(ui.messages()[0].text, c.message);
        // Open returns no more than true or false, so the code is checked through the text that
        // belongs to it.
        EXPECT_EQ(CKqEnvironment::OpenErrorText(c.code, 0, "zwd"), c.message);
        EXPECT_FALSE(env.IsOpen());
        EXPECT_EQ(contents(target), before) << "nothing written to " << c.name.toStdString();

        // The same path once more with the third argument false. The recorder is still in place,
        // so a count that stays at 1 shows that this call was silent.
        CKqEnvironment quiet;
        EXPECT_FALSE(quiet.Open(path, "101", false, "zwd"));
        EXPECT_EQ(ui.messages().size(), 1) << "no message without a window";
    }
}

TEST(EnvironmentTest, OpensAsTheGivenOrTheDefaultOperator) {
    kqtest::TempDir dir;
    MakeYearFile(dir.file("2007.zwd"), 2007, DefaultOperators());
    // This file lacks 102, which is the default wherever it exists; an empty operator number must
    // then fall back to 101.
    MakeYearFile(dir.file("2008.zwd"), 2008, {{"101", "管理员", ""}});

    CKqEnvironment env = opened(dir.file("2007.zwd"), "101");
    EXPECT_TRUE(env.IsOpen());
    EXPECT_EQ(env.GetOperatorName(), "管理员");
    // These texts come from the single SYSTAB row the fixture writes: NA, KJ, AN, T1 and T13, in
    // this order.
    EXPECT_EQ(env.GetUnitName(), "××单位");
    EXPECT_EQ(env.GetSupervisor(), "×××");
    EXPECT_EQ(env.GetIdentCode(), "A1");
    EXPECT_EQ(env.GetLegalRep(), "法人");
    EXPECT_EQ(env.GetT13(), "");
    // The header's MM is 0 and is shown with two digits.
    EXPECT_EQ(env.GetMonthText(), "00");

    // An unknown number does not stop the log-in: it goes on as the default operator after one
    // message. The last row must be compared as plain text; spliced unquoted into the SQL, its OR
    // would hold for every operator and no message would come.
    struct Case {
        QString file;
        QString asked;
        QString expected;
        int messages;
    } cases[] = {
        {"2007.zwd", "", "102", 0},
        {"2008.zwd", "", "101", 0},
        {"2007.zwd", "102", "102", 0},
        {"2007.zwd", "105", "102", 1},
        {"2007.zwd", "1' OR '1'='1", "102", 1},
    };
    for (const Case& c : cases) {
        kqtest::ScriptedInteraction ui;
        CKqEnvironment e;
        ASSERT_TRUE(e.Open(dir.file(c.file), c.asked, true, "zwd"));
        EXPECT_EQ(e.GetOperatorNo(), c.expected) << c.asked.toStdString();
        ASSERT_EQ(ui.messages().size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(ui.messages()[0].text, "无此操作员！");
        }
    }
}

TEST(EnvironmentTest, RightsAreWholeCodesOfTheOperatorsRows) {
    kqtest::TempDir dir;
    MakeYearFile(dir.file("2007.zwd"), 2007,
                 {{"101", "管理员", ""}, {"102", "×××", ""}, {"103", "无权", ""}});
    // MakeYearFile gives every operator at least one right, so the rows of 103 are deleted
    // afterwards to get an operator without any. The connection is closed again before the
    // environments open the file.
    fw::Database db;
    db.open(dir.file("2007.zwd"));
    db.execute("DELETE FROM PWR WHERE OPNO='103'");
    db.close();

    CKqEnvironment admin = opened(dir.file("2007.zwd"), "101");
    EXPECT_EQ(admin.GetRights(), "") << "Open leaves the rights to LoadRights";
    EXPECT_TRUE(admin.LoadRights());
    // Codes are kept in one string, each followed by a blank. A plain search for "16" in a string
    // that holds "0116 " would succeed, which is why HasRight has to match whole codes.
    EXPECT_EQ(admin.GetRights(), "0001 ");
    EXPECT_TRUE(admin.HasRight("0001"));
    EXPECT_FALSE(admin.HasRight("0116"));

    CKqEnvironment clerk = opened(dir.file("2007.zwd"), "102");
    EXPECT_TRUE(clerk.LoadRights());
    EXPECT_TRUE(clerk.HasRight("0116"));
    EXPECT_FALSE(clerk.HasRight("0001"));
    EXPECT_FALSE(clerk.HasRight("16")) << "a part of a code grants nothing";
    // The empty text is contained in every string, so this needs an answer of its own.
    EXPECT_FALSE(clerk.HasRight(""));

    CKqEnvironment none = opened(dir.file("2007.zwd"), "103");
    // An operator without rows makes LoadRights return false and leaves the rights empty, although
    // the environment itself is open.
    EXPECT_FALSE(none.LoadRights());
    EXPECT_EQ(none.GetRights(), "");
    EXPECT_FALSE(none.HasRight("0001"));

    none.CloseDatabase();
    EXPECT_FALSE(none.LoadRights()) << "no database, no rights";
}

// Open may take over new values only after everything about the new file has proved good. Each row
// starts from an environment open on 2008 as 101 and then fails at a different point, after which
// year, operator, extension, path and database must all be the old ones.
TEST(EnvironmentTest, AFailedOpenLeavesTheEnvironmentAsItWas) {
    kqtest::TempDir dir;
    MakeYearFile(dir.file("2008.zwd"), 2008, DefaultOperators());
    // The name says 2006 and the header 2007; the message proposes the name that fits the header,
    // 2007.zwd.
    MakeYearFile(dir.file("2006.zwd"), 2007, DefaultOperators());
    // The last argument leaves SYSTAB without a row, so the table exists but holds no header. The
    // file after it has a header but no operators.
    MakeYearFile(dir.file("2001.zwd"), 2001, DefaultOperators(), false);
    MakeYearFile(dir.file("2002.zwd"), 2002, {});
    {
        // A sound database without the shell's tables gets the same answer as a file that is no
        // database at all. The block closes it before Open tries it.
        fw::Database other;
        other.create(dir.file("2003.zwd"));
        other.execute("CREATE TABLE T(A LONG)");
    }
    struct Case {
        QString file;
        QString message;
    } cases[] = {
        {"2006.zwd", "文件名中的年度与实际账务年度不相符！\n文件名应当改为：“2007.zwd”"},
        {"2001.zwd", "无环境信息！"},
        {"2002.zwd", "本账套无操作员！"},
        {"2003.zwd", "无法打开此文件！"},
        {"2004.zwd", "该文件不存在！"},
    };
    for (const Case& c : cases) {
        CKqEnvironment env = opened(dir.file("2008.zwd"), "101");
        ASSERT_TRUE(env.GetDatabase()->isOpen());
        kqtest::ScriptedInteraction ui;
        // The empty operator and "mdb" differ from the values in use, 101 and "zwd", so either of
        // them taken over too early would show in the checks below.
        EXPECT_FALSE(env.Open(dir.file(c.file), "", true, "mdb"));
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, c.message);
        EXPECT_TRUE(env.IsOpen());
        EXPECT_EQ(env.GetYear(), 2008) << c.file.toStdString();
        EXPECT_EQ(env.GetOperatorNo(), "101");
        EXPECT_EQ(env.GetDataFileExt(), "zwd");
        EXPECT_EQ(env.GetDataFilePath(), dir.file("2008.zwd"));
        // A query through the old connection shows more than isOpen would: it still works, and it
        // still reads the file of 2008.
        EXPECT_EQ(QueryScalarLong(env.GetDatabase(), "SELECT Max(PY) FROM SYSTAB"), 2008)
            << "the previous database stays open";
    }
}

// Another program writing a year file: a connection of its own, in a thread
// of its own, that begins its transaction with the statement given and holds
// the lock it takes until it is let go, or for holdMs.
class WritingProgram {
public:
    // Returns once the other connection holds its lock, so whatever the test does next meets a
    // file that is already locked.
    WritingProgram(const QString& path, const QString& begin, int holdMs) {
        // The promise moves into the thread while its future stays here. The lambda is mutable
        // because setting the value changes the promise.
        std::promise<void> taken;
        std::future<void> ready = taken.get_future();
        m_thread = std::thread([this, path, begin, holdMs, taken = std::move(taken)]() mutable {
            fw::Database db;
            try {
                db.open(path);
                db.executeNative(begin);
            } catch (const fw::DbError&) {
                taken.set_exception(std::current_exception());
                return;
            }
            taken.set_value();
            // holdMs counts from the moment the lock was taken, not from the start of the thread.
            // The flag is looked at every 10 ms, so letting go early takes effect almost at once.
            QElapsedTimer held;
            held.start();
            while (!m_letGo && held.elapsed() < holdMs) QThread::msleep(10);
            try {
                db.executeNative("COMMIT");
            } catch (const fw::DbError&) {
                // Closing the connection lets go all the same.
            }
        });
        // Blocks until the thread reports the lock. Without this the log-in could get to the file
        // first and find nothing to wait for.
        ready.get();
    }
    ~WritingProgram() {
        // Must come before the join, which would otherwise last until holdMs has run out, a full
        // minute for the writers that never let go by themselves.
        m_letGo = true;
        m_thread.join();
    }

private:
    // Set by the thread that destroys the object and read by the writing one, hence atomic.
    std::atomic<bool> m_letGo = false;
    std::thread m_thread;
};

// A log-in beside another program that writes the year file: a writer that
// has not begun to commit keeps no reader out; one that holds the file for
// its commit a little longer than the engine waits is waited for; one that
// never lets go is told as another program writing, never as a damaged file,
// once the log-in's patience of ten seconds is spent, the engine's own wait
// counted in it. A wait longer than a moment says what it waits for, and
// one that the user gives up ends at once without a further word.
TEST(EnvironmentTest, ALogInBesideAWriterWaitsForItOrSaysThatItIsWriting) {
    kqtest::TempDir dir;
    const QString path = dir.file("2007.zwd");
    MakeYearFile(path, 2007, DefaultOperators());
    // A minute is far beyond the log-in's ten seconds, so such a writer ends by its destructor and
    // not by its own clock.
    const int forever = 60000;
    struct Case {
        // In SQLite, BEGIN IMMEDIATE keeps other writers out but still lets readers in, while
        // BEGIN EXCLUSIVE, outside WAL mode, keeps readers out too. A log-in only reads, so the
        // first row expects no wait at all.
        const char* begin;
        int holdMs;
        int giveUpMs;  // the user gives the wait up after this long; -1: never
        bool opens;
        int leastMs;  // the log-in took at least this long
        int mostMs;   // and at most this long
    } cases[] = {
        {"BEGIN IMMEDIATE", forever, -1, true, 0, 2500},
        {"BEGIN EXCLUSIVE", 4500, -1, true, 4000, 6000},
        {"BEGIN EXCLUSIVE", forever, -1, false, 10000, 11500},
        {"BEGIN EXCLUSIVE", forever, 1000, false, 1000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " " + std::to_string(c.holdMs) + " " +
                     std::to_string(c.giveUpMs));
        // Read before the writer starts. On Unix, closing any descriptor of a file drops the locks
        // the process holds on it, so reading the file here later, while the writer's lock is
        // needed, could undo that lock.
        const QByteArray before = contents(path);
        WritingProgram writer(path, c.begin, c.holdMs);
        kqtest::ScriptedInteraction ui;
        if (c.giveUpMs >= 0) ui.giveUpWaitAfter(c.giveUpMs);
        CKqEnvironment env;
        QElapsedTimer took;
        // The writer already holds its lock at this point, so the clock measures the log-in alone.
        took.start();
        EXPECT_EQ(env.Open(path, "102", true, "zwd"), c.opens);
        EXPECT_GE(took.elapsed(), c.leastMs);
        EXPECT_LE(took.elapsed(), c.mostMs);
        EXPECT_EQ(env.IsOpen(), c.opens);
        // A least time above 0 doubles as the sign that a box is expected. However long the wait
        // lasts, one box is recorded: the row that spends ten seconds lists a single text, not one
        // for each new try.
        EXPECT_EQ(ui.waits(),
                  c.leastMs > 0 ? QStringList{CKqEnvironment::WaitingText(path)} : QStringList());
        if (c.opens) {
            EXPECT_TRUE(ui.messages().isEmpty());
            EXPECT_EQ(env.GetOperatorName(), "×××");
            EXPECT_EQ(env.GetDatabase()->busyTimeout(), fw::Database::kBusyTimeoutMs)
                << "the open file's own statements wait as any other";
        } else if (c.giveUpMs < 0) {
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.messages()[0].text,
                      "数据文件“" + path + "”正被其他程序写入，请稍后再试。");
            EXPECT_EQ(ui.messages()[0].text, CKqEnvironment::BusyFileText(path));
            EXPECT_FALSE(ui.messages()[0].duringWait) << "the box of the wait has gone";
        } else {
            EXPECT_TRUE(ui.messages().isEmpty());
        }
        // The comparison comes after the close, so it also covers anything that closing might
        // write.
        env.CloseDatabase();
        EXPECT_EQ(contents(path), before);
    }
}

// A refusal of the log-in is shown once the box of its wait has gone and
// the log-in no longer holds the file: another program may write it while
// the message waits for the person.
TEST(EnvironmentTest, ALogInsRefusalWaitsForThePersonWithTheFileLetGo) {
    kqtest::TempDir dir;
    struct Case {
        const char* file;
        int headerYear;
        const char* operatorNo;
        const char* text;
    } cases[] = {
        {"2007.zwd", 2007, "999", "无此操作员！"},
        {"2008.zwd", 2007, "102",
         "文件名中的年度与实际账务年度不相符！\n文件名应当改为：“2007.zwd”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = dir.file(c.file);
        MakeYearFile(path, c.headerYear, DefaultOperators());
        kqtest::ScriptedInteraction ui;
        bool othersWrite = false;
        // Runs while the message is on the screen, which means inside Open. A write from a second
        // connection can succeed here only if the log-in has already given up its hold on the
        // file.
        ui.onMessage([&](const kqtest::ScriptedInteraction::Message& m) {
            EXPECT_FALSE(m.duringWait) << "the box of the wait has gone";
            fw::Database other;
            other.open(path);
            // With no waiting time a lock still held fails the update at once; with the usual one
            // the update might merely wait and hide it.
            other.setBusyTimeout(0);
            try {
                // Changes no value but needs the write lock like any other update.
                other.execute("UPDATE SYSTAB SET NA=NA");
                othersWrite = true;
            } catch (const fw::DbError& e) {
                // Recorded here and not thrown on, because an exception would pass through Open,
                // which is the caller of this handler.
                ADD_FAILURE() << e.text().toStdString();
            }
        });
        CKqEnvironment env;
        {
            // One second is long enough for the wait box to appear, so there is a box that must be
            // gone before the message. The result of Open is not checked because the rows differ:
            // 999 goes on as the default operator, while the wrong year is refused.
            WritingProgram writer(path, "BEGIN EXCLUSIVE", 1000);
            env.Open(path, c.operatorNo, true, "zwd");
        }
        EXPECT_EQ(ui.waits(), QStringList{CKqEnvironment::WaitingText(path)});
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, c.text);
        EXPECT_TRUE(othersWrite);
    }
}

// Once open, every wait of the file for another program that lasts longer
// than a moment shows its box: a read waits for a writer, a write for
// another program that reads or writes.
TEST(EnvironmentTest, TheOpenFilesLaterWaitsShowTheirBox) {
    kqtest::TempDir dir;
    const QString path = dir.file("2007.zwd");
    MakeYearFile(path, 2007, DefaultOperators());
    kqtest::ScriptedInteraction ui;
    CKqEnvironment env;
    ASSERT_TRUE(env.Open(path, "102", true, "zwd"));
    fw::Database* db = env.GetDatabase();
    {
        // 800 ms is longer than the moment after which the box appears, and short enough for the
        // statement to succeed in the end. Leaving the block joins the writer, so the second part
        // starts with a free file.
        WritingProgram writer(path, "BEGIN EXCLUSIVE", 800);
        fw::Recordset rs(*db);
        rs.open("select count(*) from systab");
    }
    {
        WritingProgram writer(path, "BEGIN EXCLUSIVE", 800);
        db->execute("UPDATE SYSTAB SET NA=NA");
    }
    // The order is that of the two statements: the read is told that someone is writing, the
    // update that someone is using the file.
    EXPECT_EQ(ui.waits(), (QStringList{CKqEnvironment::WaitingText(path),
                                       CKqEnvironment::UsingWaitText(path)}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// What a window only shows looks at a file without waiting for another
// program's write: a file being written is told as in use, with its full
// path and the operator asked for, and anything else that fails is refused
// as before.
TEST(EnvironmentTest, AGlanceDoesNotWaitForAWriter) {
    kqtest::TempDir dir;
    const QString path = dir.file("2007.zwd");
    MakeYearFile(path, 2007, DefaultOperators());
    kqtest::ScriptedInteraction ui;
    {
        // The block destroys this environment before the writer asks for the file to itself.
        CKqEnvironment env;
        EXPECT_EQ(env.OpenAtAGlance(dir.file("2007"), "102", "zwd"),
                  CKqEnvironment::Glance::Opened);
        EXPECT_TRUE(env.IsOpen());
        EXPECT_EQ(env.GetUnitName(), "××单位");
        // There is no 2008 file, and a missing file is refused, not reported as in use.
        EXPECT_EQ(env.OpenAtAGlance(dir.file("2008"), "102", "zwd"),
                  CKqEnvironment::Glance::Refused);
    }
    WritingProgram writer(path, "BEGIN EXCLUSIVE", 60000);
    CKqEnvironment env;
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(env.OpenAtAGlance(dir.file("2007"), "102", "zwd"), CKqEnvironment::Glance::InUse);
    // Far below the ten seconds of a log-in, so the glance gave up at the lock instead of waiting
    // for it.
    EXPECT_LT(took.elapsed(), 1000);
    EXPECT_FALSE(env.IsOpen());
    EXPECT_FALSE(env.GetDatabase()->isOpen());
    EXPECT_EQ(env.GetDataFilePath(), path);
    EXPECT_EQ(env.GetOperatorNo(), "102");
    // The recorder has been in place since before the first glance, so this also shows that the
    // refused one gave no message.
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.waits().isEmpty());
}

TEST(EnvironmentTest, RefreshingGettersReadTheHeaderAgain) {
    kqtest::TempDir dir;
    MakeYearFile(dir.file("2007.zwd"), 2007, DefaultOperators());
    CKqEnvironment env = opened(dir.file("2007.zwd"), "102");
    // Changes the file but not the values that the environment read when it opened.
    env.GetDatabase()->execute("UPDATE SYSTAB SET MM=3, NA='新单位'");
    EXPECT_EQ(env.GetMonthText(), "00");
    // The argument true makes the getter read the header again. That renews the other values too,
    // so the unit name below is new without a refresh of its own.
    EXPECT_EQ(env.GetMonthText(true), "03");
    EXPECT_EQ(env.GetUnitName(), "新单位");

    // Replaces the cached texts: the first argument is the unit name, the fourth T13.
    env.SetHeaderTexts("甲", "乙", "丙", "丁");
    EXPECT_EQ(env.GetUnitName(), "甲");
    EXPECT_EQ(env.GetT13(), "丁");
    env.CloseDatabase();
    // With the database closed the header cannot be read; the getter must then return the old
    // value and not 0 or an empty text.
    EXPECT_EQ(env.GetYear(true), 2007) << "a failed refresh keeps the cached values";
    EXPECT_EQ(env.GetUnitName(true), "甲");
}

TEST(EnvironmentTest, CopiesTakeTheValuesButNeitherTheDatabaseNorTheChoices) {
    kqtest::TempDir dir;
    MakeYearFile(dir.file("2007.zwd"), 2007, DefaultOperators());
    CKqEnvironment env = opened(dir.file("2007.zwd"), "101");
    env.SetRootDir("/data/");
    env.SetFileDialogMode(1);
    env.SetListStyle(2);
    // A new environment starts with a default root folder. A copy has an empty one instead, so the
    // check on the copy below cannot be met by the default.
    EXPECT_TRUE(CKqEnvironment().GetRootDir().endsWith("/Korvane数据/"));

    CKqEnvironment copy(env);
    EXPECT_TRUE(copy.IsOpen());
    EXPECT_FALSE(copy.GetDatabase()->isOpen());
    EXPECT_EQ(copy.GetDataFilePath(), env.GetDataFilePath());
    EXPECT_EQ(copy.GetOperatorName(), "管理员");
    EXPECT_EQ(copy.GetRootDir(), "");
    EXPECT_EQ(copy.GetFileDialogMode(), 0);
    EXPECT_EQ(copy.GetListStyle(), 0);

    CKqEnvironment assigned;
    // Assignment leaves the target's own choices alone: the root stays "/mine/" and becomes
    // neither "/data/" nor empty, while the year is taken over.
    assigned.SetRootDir("/mine/");
    assigned = env;
    EXPECT_EQ(assigned.GetYear(), 2007);
    EXPECT_EQ(assigned.GetRootDir(), "/mine/");
    EXPECT_FALSE(assigned.GetDatabase()->isOpen());
    EXPECT_TRUE(env.GetDatabase()->isOpen()) << "copying closes nothing";
}

TEST(EnvironmentTest, YearFilePathNamesOnlyAnExistingNeighbour) {
    kqtest::TempDir dir;
    MakeYearFile(dir.file("2007.zwd"), 2007, DefaultOperators());
    CKqEnvironment env = opened(dir.file("2007.zwd"), "101");
    // The argument chooses the direction: false asks for the year after, 2008, and true for the
    // year before, 2006. A neighbour that does not exist gives an empty path.
    EXPECT_EQ(env.GetYearFilePath(false), "");
    EXPECT_EQ(env.GetYearFilePath(true), "");
    // Empty files are enough, since the neighbour is looked up by name and not opened as a
    // database. The upper-case extension shows that case is ignored in the search and that the
    // name comes back as it is on the disk.
    writeFile(dir.file("2008.zwd"), "");
    writeFile(dir.file("2006.ZWD"), "");
    EXPECT_EQ(env.GetYearFilePath(false), dir.file("2008.zwd"));
    EXPECT_EQ(env.GetYearFilePath(true), dir.file("2006.ZWD"));
}

TEST(EnvironmentTest, LastUseRoundTripsThroughTheSettingsStore) {
    ASSERT_TRUE(CKqEnvironment::WriteLastUse("/d/2007.zwd", "102", "Dulk", "标准", "/d/", 1, 3));
    fw::RegKey key;
    ASSERT_EQ(fw::reg::openKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz\\Dulk\\标准", key),
              fw::RegOk);
    QString text;
    // The mode went in as the number 1 and is stored as text.
    fw::reg::queryString(key, "IsFileDialogOpenMode", text);
    EXPECT_EQ(text, "1");

    QString path, opno, root;
    // Started at -1 so that the 1 and the 3 can only come from the store.
    int mode = -1, style = -1;
    ASSERT_TRUE(CKqEnvironment::ReadLastUse(path, opno, "Dulk", "标准", root, mode, style));
    EXPECT_EQ(path, "/d/2007.zwd");
    EXPECT_EQ(opno, "102");
    EXPECT_EQ(root, "/d/");
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(style, 3);

    // A missing value ends the read; the values before it are kept.
    fw::reg::deleteValue(key, "RootDir");
    // Markers for the second read: the path is cleared to show that it is filled again before the
    // missing root folder ends the read, while "-" and -1 must survive because the root and what
    // follows it are not assigned.
    path.clear();
    root = "-";
    mode = style = -1;
    EXPECT_FALSE(CKqEnvironment::ReadLastUse(path, opno, "Dulk", "标准", root, mode, style));
    EXPECT_EQ(path, "/d/2007.zwd");
    EXPECT_EQ(root, "-");
    EXPECT_EQ(mode, -1);
    // Nothing was written under this last name, so the read fails as a whole.
    EXPECT_FALSE(CKqEnvironment::ReadLastUse(path, opno, "Dulk", "其它", root, mode, style));
}

}  // namespace
