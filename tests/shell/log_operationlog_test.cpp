/*
 * Checks the work log that is kept beside a year file: periods in KqTask, entries in KqLog and
 * operators in KqLogOp. The fixture builds a year file through the application and logs in;
 * StartWork then opens the log and begins a period, constructing a CKqLogTask writes an entry, and
 * EndWork closes both. What was written is read back through log, a second connection. The tests
 * share the application's environment and current task with the code under test, so a change of
 * operator or file goes through LogIn before the next StartWork.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "base/kqfilenamechecker.h"
#include "platform/sys/clock.h"
#include "platform/sys/gbk.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

// Stands in for the report module: module 3 with two operations of its own.
class ReportModule : public CKqDataType {
public:
    // An entry's code is the module number times 100 plus the operation number, so operation 1 of
    // this module is logged as 3 * 100 + 1 = 301.
    ReportModule() { m_nModuleNo = 3; }
    void GetOperationList(QVector<int>& numbers, QStringList& names) override {
        // The two lists run in parallel: the name at a position belongs to the number at the same
        // position.
        numbers << 0 << 1;
        names << "报表文件组格式设置"
              << "报表文件组的格式指定";
    }
};

// All times lie in March 2007, on the 2nd unless a day is given, so their stamps begin with
// 20070302.
QDateTime At(int h, int m, int s, int day = 2) {
    return QDateTime(QDate(2007, 3, day), QTime(h, m, s));
}

class OperationLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        yearFile = dir.file("2007.zwd");
        fw::Database db;
        db.create(yearFile);
        app.CreateDataFileSchema(&db);
        app.InsertDefaults(&db, 2007);
        // Closed before the log-in, which opens the file with a connection of its own.
        db.close();
        LogIn("101");
    }

    void LogIn(const QString& operatorNo) {
        // Uses yearFile as it stands, so a test can point it at another file and log in there.
        ASSERT_TRUE(app.GetEnvironment().Open(yearFile, operatorNo, false, "zwd"))
            << qPrintable(operatorNo);
        // Open does not read the rights, so they are loaded here for the HasRight checks.
        app.GetEnvironment().LoadRights();
    }

    // Works on log, so OpenLog has to come first.
    qint32 Count(const QString& sql) { return QueryScalarLong(&log, sql); }

    // Reads the log file with a connection of its own.
    void OpenLog() {
        // Opened when a test asks for it and not in SetUp, because the tests decide when and how
        // the log file comes into being. Further calls do nothing while it is open.
        if (!log.isOpen()) log.open(logFile());
    }
    // The log lies in the folder of the year file; the dot of 2007.zwd becomes an underscore and
    // .vrt is added.
    QString logFile() const { return dir.file("2007_zwd.vrt"); }

    // The order matters: app takes its folder from dir, and the report module is listed in app, so
    // each must exist before the next. This also makes the names of module 3 known before any test
    // logs.
    kqtest::TempDir dir;
    QString yearFile;
    kqtest::TestApp app{dir.file("korvane")};
    ReportModule* report = app.ListModule<ReportModule>();
    fw::Database log;
};

TEST_F(OperationLogTest, WorkPeriodFromFirstLogInToExit) {
    EXPECT_TRUE(app.GetEnvironment().HasRight("0001"));
    EXPECT_FALSE(app.GetEnvironment().HasRight("0006"));
    {
        // Fixes the clock for this block, so the stamps below can be compared exactly.
        fw::clock::FixedTime t(At(9, 5, 3));
        ASSERT_TRUE(CKqLogTask::StartWork(""));
    }
    EXPECT_EQ(CKqLogTask::GetLogFilePath(), logFile());
    ASSERT_TRUE(QFile::exists(logFile()));
    OpenLog();
    QStringList names;
    for (const fw::TableDef& t : log.tableDefs()) names << t.name;
    EXPECT_EQ(names, QStringList({"KqTask", "KqLog", "KqLogOp"}));

    CKqLogTask period;
    ASSERT_TRUE(CKqLogTask::ReadTask(1, period, &log));
    EXPECT_EQ(period.sT1, "20070302090503");
    // A period starts with its end equal to its start; EndWork moves the end later.
    EXPECT_EQ(period.sT2, period.sT1);
    EXPECT_EQ(period.sComputer, GetLocalComputerName());
    EXPECT_EQ(period.sUser, GetLogonUserName());
    EXPECT_EQ(period.nThreadID, app.GetCurrentLogTask().nThreadID);
    EXPECT_EQ(app.GetCurrentLogTask().nTask, 1);

    // The same operator again writes nothing; another one ends and starts under
    // the same period.
    ASSERT_TRUE(CKqLogTask::StartWork("管理员(101)"));
    EXPECT_EQ(Count("Select Count(*) From KqLog"), 1);
    LogIn("102");
    EXPECT_TRUE(app.GetEnvironment().HasRight("0006"));
    {
        fw::clock::FixedTime t(At(10, 0, 0));
        // 102 is logged in now, so the argument names someone else: the end of 101 and the start
        // of 102 are both written at 10:00, in period 1.
        ASSERT_TRUE(CKqLogTask::StartWork("管理员(101)"));
    }
    EXPECT_EQ(Count("Select Count(*) From KqTask"), 1);
    {
        fw::clock::FixedTime t(At(11, 30, 0));
        CKqLogTask::EndWork("");
    }
    EXPECT_FALSE(app.GetLogDatabase().isOpen());
    // Only the end of the period has moved, to the time of EndWork; the start is still that of the
    // first log-in.
    ASSERT_TRUE(CKqLogTask::ReadTask(1, period, &log));
    EXPECT_EQ(period.sT1, "20070302090503");
    EXPECT_EQ(period.sT2, "20070302113000");

    CKqLogRowArray rows;
    ASSERT_EQ(CKqLogTask::ListEntries(1, rows, &log), 4);
    // The code tells the two kinds of end apart: a change of operator logs the end under 0, like a
    // start, and only the end of work itself uses 1.
    const struct {
        const char *op, *time;
        int code;
        const char *name, *note;
    } expected[] = {
        {"管理员(101)", "20070302090503", 0, "操作员注册", "操作员：管理员(101) 开始工作"},
        {"管理员(101)", "20070302100000", 0, "操作员注册", "操作员：管理员(101) 结束工作"},
        {"×××(102)", "20070302100000", 0, "操作员注册", "操作员：×××(102) 开始工作"},
        {"×××(102)", "20070302113000", 1, "结束工作", "操作员：×××(102) 结束工作"},
    };
    QStringList got, want;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].nTask, 1);
        got << QStringList{rows[i].sOp, rows[i].sT, QString::number(rows[i].nTaskID),
                           rows[i].sOpName, rows[i].sNote}
                   .join('|');
        want << QStringList{expected[i].op, expected[i].time, QString::number(expected[i].code),
                            expected[i].name, expected[i].note}
                    .join('|');
    }
    // The end and the start of the operator change share their second and code.
    std::sort(got.begin() + 1, got.begin() + 3);
    std::sort(want.begin() + 1, want.begin() + 3);
    EXPECT_EQ(got, want);
    QStringList ops;
    EXPECT_EQ(CKqLogTask::ListOperations(ops, &log), 2);
    EXPECT_EQ(ops, QStringList({"管理员(101)", "×××(102)"}));
    QStringList computers;
    EXPECT_EQ(CKqLogTask::ListComputers(computers, &log), 1);

    // An entry written with the log closed is dropped.
    CKqLogTask(12, "新建文档：x");
    EXPECT_EQ(Count("Select Count(*) From KqLog"), 4);
}

TEST_F(OperationLogTest, EntriesNotesAndCodes) {
    // One time for the whole test, so the order of the listing depends on the codes alone.
    fw::clock::FixedTime t(At(9, 0, 0));
    ASSERT_TRUE(CKqLogTask::StartWork(""));
    const QString longNote = "a" + QString(150, QChar(0x5B57));  // 301 bytes
    // Creating the object is what writes the entry; the object itself is not needed afterwards. An
    // empty note is replaced by the name of the operation, if it has one.
    CKqLogTask(12, "");
    CKqLogTask(13, "打开文档：O'Brien");
    CKqLogTask(3, 1, "");
    CKqLogTask(5, 1, "");  // no module 5: no name
    CKqLogTask(50, "");    // a shell code without a name
    CKqLogTask(14, longNote);
    // Two bytes for each of the 115 characters makes 230, the longest note that is kept whole.
    CKqLogTask(15, QString(115, QChar(0x5B57)));  // exactly 230 bytes
    OpenLog();
    CKqLogRowArray rows;
    // Seven entries from above and the one that StartWork wrote.
    ASSERT_EQ(CKqLogTask::ListEntries(1, rows, &log), 8);
    // Same second: the higher code first.
    QVector<int> codes;
    for (const CKqLogRow& row : rows) codes << row.nTaskID;
    EXPECT_EQ(codes, QVector<int>({501, 301, 50, 15, 14, 13, 12, 0}));
    auto note = [&](int code) {
        for (const CKqLogRow& row : rows)
            if (row.nTaskID == code) return row.sNote;
        // Differs from an empty note, so a missing entry cannot pass for one without a text.
        return QString("?");
    };
    EXPECT_EQ(note(12), "新建文档");
    EXPECT_EQ(note(13), "打开文档：O'Brien");
    EXPECT_EQ(note(301), "报表文件组的格式指定");
    EXPECT_EQ(note(501), "");
    EXPECT_EQ(note(50), "");
    // The limit is 230 bytes. The "a" and 114 characters take 1 + 228 = 229, and one more
    // character would end at 231, so the cut falls before it. The three dots come on top, which
    // gives 232.
    EXPECT_EQ(note(14), "a" + QString(114, QChar(0x5B57)) + "...") << "no half character";
    EXPECT_EQ(fw::gbk::byteLength(note(14)), 232);
    EXPECT_EQ(note(15), QString(115, QChar(0x5B57)));
    EXPECT_EQ(CKqLogTask::GetOperationName(300), "报表文件组格式设置");
    EXPECT_EQ(CKqLogTask::GetOperationName(23), "数据恢复");

    QString found;
    // An empty condition means no restriction: -1 and "all" instead of a count and a list.
    EXPECT_EQ(CKqLogTask::FindTasks("", found, &log), -1);
    EXPECT_EQ(found, "all");
    // Codes 14 and 15 both match and both belong to period 1, so its number is listed twice, each
    // time between blanks.
    EXPECT_EQ(CKqLogTask::FindTasks("nTaskID>=14 And nTaskID<=15", found, &log), 2);
    EXPECT_EQ(found, " 1  1 ");
    EXPECT_EQ(CKqLogTask::FindTasks("nTaskID=99", found, &log), 0);
    EXPECT_EQ(found, "");

    CKqLogTaskArray tasks;
    EXPECT_EQ(CKqLogTask::ListTasks("nTask>1", tasks, &log), 0);
    EXPECT_EQ(CKqLogTask::ListTasks("", tasks, &log), 1);
    // Removes the period together with its entries, as the two counts after it show.
    CKqLogTask::DeleteTask(1, &log);
    EXPECT_EQ(Count("Select Count(*) From KqLog"), 0);
    EXPECT_EQ(CKqLogTask::ListTasks("", tasks, &log), 0);
    CKqLogTask gone;
    EXPECT_FALSE(CKqLogTask::ReadTask(1, gone, &log));
    // The number asked for is set even when the read fails.
    EXPECT_EQ(gone.nTask, 1);
}

TEST_F(OperationLogTest, SwitchOffClosesAndSwitchOnStartsANewPeriod) {
    {
        fw::clock::FixedTime t(At(9, 0, 0));
        ASSERT_TRUE(CKqLogTask::StartWork(""));
    }
    // From here on nothing is logged, yet the calls in the next block must still close the period
    // that was begun with the switch on.
    app.SetLogSwitch(false);
    {
        fw::clock::FixedTime t(At(9, 10, 0));
        CKqLogTask::EndWork("");
        CKqLogTask(12, "");
        // Starting work with the switch off counts as a success, although no log is opened for it.
        ASSERT_TRUE(CKqLogTask::StartWork(""));
    }
    EXPECT_FALSE(app.GetLogDatabase().isOpen());
    OpenLog();
    EXPECT_EQ(Count("Select Count(*) From KqLog"), 1) << "no end entry while off";
    EXPECT_EQ(QueryScalarString(&log, "Select RTrim(sT2) From KqTask Where nTask=1"),
              "20070302091000");

    app.SetLogSwitch(true);
    {
        fw::clock::FixedTime t(At(9, 20, 0));
        ASSERT_TRUE(CKqLogTask::StartWork(""));
    }
    // The first period has ended, so work goes on under a new number instead of reopening period
    // 1.
    EXPECT_EQ(app.GetCurrentLogTask().nTask, 2);
    CKqLogTask period;
    ASSERT_TRUE(CKqLogTask::ReadTask(2, period, &log));
    EXPECT_EQ(period.sT1, "20070302092000");
    // The operator has started twice by now but is listed once.
    EXPECT_EQ(Count("Select Count(*) From KqLogOp"), 1);
}

TEST_F(OperationLogTest, AnotherYearFileMovesThePeriodToItsLog) {
    {
        fw::clock::FixedTime t(At(9, 0, 0));
        ASSERT_TRUE(CKqLogTask::StartWork(""));
    }
    const QString otherDir = dir.file("other");
    ASSERT_TRUE(QDir().mkpath(otherDir));
    // The new file has the same name in another folder, so its log has the same name too and only
    // the folder tells them apart.
    yearFile = otherDir + "/2007.zwd";
    {
        fw::Database db;
        db.create(yearFile);
        app.CreateDataFileSchema(&db);
        app.InsertDefaults(&db, 2007);
    }
    LogIn("102");
    {
        fw::clock::FixedTime t(At(9, 30, 0));
        // The environment already points to the new file, while the current task still belongs to
        // the old log. The old log has to receive its end before the new one is begun.
        ASSERT_TRUE(CKqLogTask::StartWork("管理员(101)"));
    }
    OpenLog();
    EXPECT_EQ(QueryScalarString(&log, "Select RTrim(sT2) From KqTask"), "20070302093000");
    // Leaving the file is logged as an end of work, code 1, and not as a change of operator, which
    // would be 0.
    EXPECT_EQ(Count("Select Count(*) From KqLog Where nTaskID=1"), 1);

    fw::Database other;
    other.open(otherDir + "/2007_zwd.vrt");
    CKqLogTask period;
    // Numbers are counted within each log, so the period is number 1 here as well.
    ASSERT_TRUE(CKqLogTask::ReadTask(1, period, &other));
    EXPECT_EQ(period.sT1, "20070302090000") << "the period keeps its first start";
    EXPECT_EQ(QueryScalarString(&other, "Select RTrim(sNote) From KqLog"),
              "操作员：×××(102) 开始工作");
}

TEST_F(OperationLogTest, AnUnusableLogFileIsKeptAndReported) {
    kqtest::ScriptedInteraction ui;
    {
        QFile file(logFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // These bytes are no database, and they must be found unchanged after the failed start.
        file.write(QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(CKqLogTask::StartWork(""));
    EXPECT_FALSE(app.GetLogDatabase().isOpen());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.contains("2007_zwd.vrt"));
    QFile file(logFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(4096, 'x'));
    file.close();

    // A database without the log's tables: the first write fails, nothing is deleted.
    QFile::remove(logFile());
    {
        fw::Database db;
        db.create(logFile());
        db.execute("Create Table Other(n Long)");
        db.execute("Insert Into Other(n) Values(7)");
    }
    EXPECT_FALSE(CKqLogTask::StartWork(""));
    // One more message for the second failure; the recorder still holds the first.
    EXPECT_EQ(ui.messages().size(), 2);
    OpenLog();
    EXPECT_EQ(Count("Select Sum(n) From Other"), 7);
    // The file is deleted next, and OpenLog would keep using this connection to the old one if it
    // stayed open.
    log.close();

    // An empty file, left by a creation that broke off, becomes a log.
    QFile::remove(logFile());
    // Opening for writing creates the file, and the temporary object closes it at the end of the
    // statement with nothing in it.
    ASSERT_TRUE(QFile(logFile()).open(QIODevice::WriteOnly));
    EXPECT_TRUE(CKqLogTask::StartWork(""));
    OpenLog();
    EXPECT_EQ(Count("Select Count(*) From KqLog"), 1);
}

// A period number that another program took at the same moment: the insert
// sees a second row with its number and must go on to the next number.
int g_clashes = 0;
// True on the first call and false afterwards. Each call counts, so g_clashes also tells how often
// the trigger asked.
void ClashOnce(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int(ctx, g_clashes++ == 0 ? 1 : 0);
}

TEST_F(OperationLogTest, AClashingPeriodNumberIsNotShared) {
    {
        fw::clock::FixedTime t(At(9, 0, 0));
        ASSERT_TRUE(CKqLogTask::StartWork(""));
        // Closes the application's log with period 1 finished, so the next free number is 2.
        CKqLogTask::EndWork("");
    }
    OpenLog();
    // The other program commits its period 2 while ours is being inserted.
    g_clashes = 0;
    fw::Database& db = app.GetLogDatabase();
    db.open(logFile());
    // A function added this way exists on this connection alone, as does the temporary trigger
    // below, so both go on the handle that NewTask will use.
    ASSERT_EQ(sqlite3_create_function(db.handle(), "clash_once", 0, SQLITE_UTF8, nullptr,
                                      &ClashOnce, nullptr, nullptr),
              SQLITE_OK);
    // Right after our row goes in, the trigger adds a second row with the same number but another
    // computer's name. Its condition leaves out rows of 'other', so its own insert does not count
    // as one more try.
    ASSERT_EQ(sqlite3_exec(db.handle(),
                           "CREATE TEMP TRIGGER other AFTER INSERT ON KqTask "
                           "WHEN NEW.sComputer <> 'other' AND clash_once() BEGIN "
                           "INSERT INTO KqTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) "
                           "VALUES(NEW.nTask,1,'x','x','other','other'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    CKqLogTask mine;
    mine.nThreadID = 42;
    mine.sT1 = mine.sT2 = "20070302100000";
    mine.sComputer = "here";
    CKqLogTask::NewTask(mine, &db);
    // The trigger asked once for each of our two inserts.
    EXPECT_EQ(g_clashes, 2) << "one clash, one retry";
    // The trigger's row went together with the first try, so the second one ends at 2 again. The
    // next two checks show that this number has one row and that it is ours, by the thread number
    // 42.
    EXPECT_EQ(mine.nTask, 2);
    EXPECT_EQ(Count("Select Count(*) From KqTask Where nTask=2"), 1);
    EXPECT_EQ(Count("Select Max(nThreadID) From KqTask Where nTask=2"), 42);
    // Found again by its key, not inserted twice.
    CKqLogTask::NewTask(mine, &db);
    // Period 1 from the start of the test and period 2, with nothing added by the second call.
    EXPECT_EQ(Count("Select Count(*) From KqTask"), 2);
}

TEST(OperationLogStampTest, FourteenDigits) {
    // Every part but the year has a single digit here, so each must be padded with a zero to reach
    // fourteen.
    fw::clock::FixedTime t(At(9, 5, 3));
    EXPECT_EQ(CKqLogTask::GetTimeStamp(), "20070302090503");
}

}  // namespace
