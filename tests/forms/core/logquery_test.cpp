// The operation-log viewer's reads: the work periods a filter lists, the
// texts of entries and head fields, and the deletion of periods.
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "forms/kqlogquery.h"
#include "platform/db/database.h"
#include "support/tempdir.h"

namespace {

// Five work periods and their entries, chosen so that each filter and text rule has a period that
// meets it and one that does not. Every test gets a fresh copy.
class LogQuery : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("2007_zwd.vrt"));
        CKqLogTask::CreateLogTables(&db);
        // Period, start, end, computer.
        AddTask(1, "20070430235959", "20070501000100", QStringLiteral("财务室"));
        // Periods 2 and 3 start on the same day. Period 3 ends an hour before it starts, which the
        // text of its time span has to cope with.
        AddTask(2, "20070512080000", "20070512170000", QStringLiteral("财务室"));
        AddTask(3, "20070512090000", "20070512080000", QStringLiteral("张'三的电脑"));
        AddTask(4, "20070531120000", "", QStringLiteral("出纳"));
        AddTask(5, "20070601080000", "20070601090000", QStringLiteral("财务室"));
        // Period, operator, time, category.
        AddEntry(1, QStringLiteral("王会计(102)"), "20070430235959", 0);
        // Categories 0 to 99 belong to module 0. Period 4 has a single entry, of category 113, so
        // it is listed under module 1 but not under module 0.
        AddEntry(2, QStringLiteral("王会计(102)"), "20070512080000", 0);
        AddEntry(2, QStringLiteral("王会计(102)"), "20070512080500", 113);
        AddEntry(3, QStringLiteral("李出纳(103)"), "20070512090000", 0);
        AddEntry(3, QStringLiteral("李出纳(103)"), "20070512091000", 102);
        AddEntry(4, QStringLiteral("王会计(102)"), "20070531120000", 113);
        AddEntry(5, QStringLiteral("王会计(102)"), "20070601080000", 0);
    }
    // The thread number is 4000 plus the period number, so a test can tell whose it is. Values are
    // bound as parameters, which lets a computer name with a quote in it go in as it stands.
    void AddTask(int task, const char* start, const char* end, const QString& computer) {
        db.execute(QStringLiteral("Insert Into KqTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) "
                                  "Values(?,?,?,?,?,?)"),
                   {task, 4000 + task, QString::fromLatin1(start), QString::fromLatin1(end),
                    computer, QStringLiteral("用户")});
    }
    void AddEntry(int task, const QString& op, const char* time, int category) {
        db.execute(
            QStringLiteral("Insert Into KqLog(nTask,sOp,sT,nTaskID,sNote) Values(?,?,?,?,?)"),
            {task, op, QString::fromLatin1(time), category, QStringLiteral("记录")});
    }
    // Keeps the order in which ListTasks returns the periods, so the expected strings check the
    // order too: "2,3" would not match "3,2".
    QString Listed(const CKqLogFilter& filter) {
        QStringList numbers;
        for (const CKqLogTask& task : CKqLogQuery::ListTasks(filter, &db))
            numbers << QString::number(task.nTask);
        return numbers.join(u',');
    }

    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(LogQuery, FiltersListThePeriodsTheyName) {
    struct Case {
        // Eight characters: a full day as yyyymmdd, or a month as yyyymm followed by two blanks.
        const char* date;
        // An empty text sets no condition. The category starts with its number, as in "113 文档模板",
        // and several conditions must hold together: 李出纳 appears in period 3 and 113 in periods 2
        // and 4, so asking for both lists nothing.
        QString computer, op, category;
        int module;
        const char* listed;
    };
    const Case cases[] = {
        // May 2007, the common part: periods with an entry of categories 0..99.
        {"200705  ", {}, {}, {}, 0, "2,3"},
        {"200705  ", {}, {}, {}, 1, "2,3,4"},
        {"20070512", {}, {}, {}, 1, "2,3"},
        {"20070531", {}, {}, {}, 1, "4"},
        {"20070531", {}, {}, {}, 0, ""},
        {"200705  ", QStringLiteral("张'三的电脑"), {}, {}, 0, "3"},
        {"200705  ", {}, QStringLiteral("王会计(102)"), {}, 1, "2,4"},
        {"200705  ", {}, {}, QStringLiteral("113 文档模板"), 1, "2,4"},
        {"200705  ", {}, QStringLiteral("李出纳(103)"), QStringLiteral("113 文档模板"), 1, ""},
        {"200704  ", {}, {}, {}, 0, "1"},
        {"200706  ", {}, {}, {}, 0, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        CKqLogFilter filter{QString::fromLatin1(c.date), c.computer, c.op, c.category, c.module};
        // Period 1 runs from 30 April into 1 May but is expected under April only, the month of
        // its start and of its entry.
        EXPECT_EQ(Listed(filter), QString::fromLatin1(c.listed));
    }
}

TEST_F(LogQuery, TextsOfEntriesAndHeadFields) {
    CKqLogRowArray rows;
    CKqLogTask::ListEntries(2, rows, &db);
    ASSERT_EQ(rows.size(), 2);
    // Second entry of period 2, made at 20070512080500 with category 113; the expected texts below
    // are cut from that time.
    const CKqLogRow& row = rows.at(1);
    // The field number picks the piece and its punctuation: 5 gives 2007.05.12, 6 the same without
    // the year, and 8 the hour and minute. A number without a meaning, such as 1, gives an empty
    // text.
    const struct {
        int field;
        const char* text;
    } fields[] = {{2, "2007"},     {3, "05"},    {4, "12"}, {5, "2007.05.12"}, {6, "05.12"},
                  {7, "08:05:00"}, {8, "08:05"}, {9, "08"}, {10, "05"},        {11, "00"},
                  {21, "113"},     {23, "记录"}, {1, ""}};
    for (const auto& f : fields)
        EXPECT_EQ(CKqLogQuery::EntryText(f.field, row), QString::fromUtf8(f.text)) << f.field;
    EXPECT_EQ(CKqLogQuery::EntryText(20, row), QStringLiteral("王会计(102)"));

    CKqLogTask task;
    ASSERT_TRUE(CKqLogTask::ReadTask(2, task, &db));
    QString text;
    // Start and end lie on the same day, so the end is written as a time alone, without repeating
    // the date.
    ASSERT_TRUE(CKqLogQuery::NoteText(QStringLiteral("操作时间"), task, text));
    EXPECT_EQ(text, QStringLiteral("2007年05月12日08:00:00至17:00:00"));
    // Period 3 starts at 09:00 and ends at 08:00. An end before the start is not shown as a time
    // but as a question mark.
    ASSERT_TRUE(CKqLogTask::ReadTask(3, task, &db));
    CKqLogQuery::NoteText(QStringLiteral("操作时间"), task, text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("至 ?")));
    CKqLogQuery::NoteText(QStringLiteral("线程号"), task, text);
    // Stored as 4000 + 3 = 4003 and shown with a minus sign in front.
    EXPECT_EQ(text, QStringLiteral("-4003"));
    // A false result tells the caller that the name is not a head field of the log, so the text is
    // not to be used.
    EXPECT_FALSE(CKqLogQuery::NoteText(QStringLiteral("页码"), task, text));
    EXPECT_EQ(CKqLogQuery::TaskTexts(task),
              QStringList({"3", "2007.05.12 09:00:00", QStringLiteral("张'三的电脑"),
                           QStringLiteral("用户")}));
}

TEST_F(LogQuery, DeletingKeepsTheCurrentPeriodAndTakesTheOthersWhole) {
    // The second argument is the current period. It is among those asked for, yet it is skipped
    // and reported through currentKept while the other two are deleted.
    const CKqLogQuery::Deletion deletion = CKqLogQuery::DeleteTasks({2, 3, 5}, 3, &db);
    EXPECT_EQ(deletion.deleted, QVector<int>({2, 5}));
    EXPECT_TRUE(deletion.currentKept);
    // Five periods less 2 and 5 leaves 1, 3 and 4.
    EXPECT_EQ(QueryScalarLong(&db, QStringLiteral("Select Count(*) From KqTask")), 3);
    // The entries must go together with their period, or rows would stay behind that belong to no
    // period.
    EXPECT_EQ(
        QueryScalarLong(&db, QStringLiteral("Select Count(*) From KqLog Where nTask In (2,5)")), 0);
    EXPECT_EQ(QueryScalarLong(&db, QStringLiteral("Select Count(*) From KqLog Where nTask=3")), 2);
}

}  // namespace
