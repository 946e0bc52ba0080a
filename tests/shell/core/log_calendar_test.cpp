/*
 * Checks the fiscal calendar kept in group 4 of SYSCSTAB: thirteen dated rows, the starts of
 * periods 1 to 12 and then the last day of the year. Each test gets a fresh database from the
 * fixture, fills the calendar with the default writer or with hand-made rows, then compares what
 * the lookup, counting or repair functions return. Period ends are mostly not stored: they are the
 * day before the next start, so one bad row affects two periods.
 */
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "shell/kqperiodlist.h"
#include "shell/yeardatafile.h"
#include "shell/yearfileheader.h"
#include "support/tempdir.h"

namespace {

// A year data file with what the calendar reads: SYSTAB and SYSCSTAB.
class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // PY 2007 is the year that defaults come from when a calendar row can't be used.
        db.create(dir.file("2007.zwd"));
        CreateTable(&db, YearFileHeader::Table());
        db.execute("INSERT INTO SYSTAB(NA,PY,MM) VALUES('u',2007,0)");
        CreateTable(&db, CKqParam::Table());
        // A row of another group that the calendar must never touch.
        put(5, 1, "20070101");
    }

    // Writes calendar rows CSN 1.. with the given values; an empty value skips the row.
    void WriteRows(const QStringList& values) {
        // Clearing the group first lets one test write several calendars in turn. A skipped value
        // leaves a gap in CSN and doesn't shift later rows.
        CKqParam(&db).DeleteGroup(4);
        for (int i = 0; i < values.size(); ++i)
            if (!values[i].isEmpty()) put(4, i + 1, values[i]);
    }

    void put(int cs, int csn, const QString& value) {
        CKqParam row;
        row.Set(cs, csn, QStringLiteral("n"), value);
        CKqParam(&db).Insert(row);
    }

    QStringList Values() {
        CKqPeriodList list;
        LoadCalendar(list, &db);
        QStringList values;
        for (const CKqPeriod& p : list) values << p.m_strValue;
        return values;
    }

    // A fiscal year from 1 April 2007 to 31 March 2008.
    static QStringList FiscalYear() {
        return {"20070401", "20070501", "20070601", "20070701", "20070801", "20070901", "20071001",
                "20071101", "20071201", "20080101", "20080201", "20080301", "20080331"};
    }

    // Declared before db so that it is destroyed after it: the database file lives in this
    // directory.
    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(CalendarTest, DefaultCalendarRowsAndPeriodBounds) {
    // The year differs from PY in SYSTAB, so the 2008 dates below can only come from the rows.
    WriteDefaultCalendar(&db, 2008);
    CKqPeriodList list;
    ASSERT_EQ(LoadCalendar(list, &db), 13);
    EXPECT_EQ(list.GetAt(0).m_nNumber, 1);
    EXPECT_EQ(list.GetAt(0).m_strName, "一月起始日");
    EXPECT_EQ(list.GetAt(10).m_strName, "十一月起始日");
    EXPECT_EQ(list.GetAt(12).m_strName, "十二月结束日");
    EXPECT_EQ(list.GetAt(1).m_strValue, "20080201");
    EXPECT_EQ(list.GetAt(12).m_strValue, "20081231");
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From SysCsTab Where CS=5"), 1);

    // Periods outside 1 to 12 are clamped: -3 gives the end of period 1, 20 gives period 12. The
    // end of period 2 is 20080301 less a day, the leap day 20080229.
    struct Case {
        int period, end;
        const char* text;
    } cases[] = {
        {1, 0, "20080101"}, {2, 1, "20080229"},  {12, 1, "20081231"}, {12, 0, "20081201"},
        {0, 0, "20080101"}, {-3, 1, "20080131"}, {20, 0, "20081201"}, {20, 1, "20081231"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateText(&db, c.period, c.end), c.text) << c.period << " " << c.end;

    int y = 0, m = 0, d = 0;
    EXPECT_TRUE(GetPeriodDate(y, m, d, &db, 2, 1));
    EXPECT_EQ(QDate(y, m, d), QDate(2008, 2, 29));
}

TEST_F(CalendarTest, FiscalYearSteppingBackOverTheTurnOfTheYear) {
    WriteRows(FiscalYear());
    // Period 9 ends the day before row 10, 20080101, so the step back crosses into 2007. Period 12
    // takes row 13 as it stands, with no day subtracted.
    EXPECT_EQ(FormatDateText(&db, 9, 1), "20071231");
    EXPECT_EQ(FormatDateText(&db, 10, 0), "20080101");
    EXPECT_EQ(FormatDateText(&db, 11, 1), "20080229");
    EXPECT_EQ(FormatDateText(&db, 12, 1), "20080331");
}

TEST_F(CalendarTest, PeriodOfADate) {
    WriteDefaultCalendar(&db, 2007);
    // A start date belongs to its own period, but the year end still counts as 12; only a later
    // date gives 13. Text that is no date must also give 13.
    const std::pair<const char*, int> cases[] = {
        {"20061231", 0},  {"20070101", 1},  {"20070615", 6},      {"20071201", 12},
        {"20071231", 12}, {"20080101", 13}, {"x' Or 'a'='a", 13},
    };
    for (const auto& [date, period] : cases)
        EXPECT_EQ(CountCalendarDates(date, &db), period) << date;
}

TEST_F(CalendarTest, MissingRowFallsBackToTheDefaultOfTheFilesYear) {
    QStringList rows = FiscalYear();
    rows[12].clear();  // no year end
    // Seven characters, so the start of period 5 is unusable.
    rows[4] = "2007081";
    WriteRows(rows);
    int y = 0, m = 0, d = 0;
    // False reports that a default was used, yet the date is still filled in.
    EXPECT_FALSE(GetPeriodDate(y, m, d, &db, 12, 1));
    EXPECT_EQ(QDate(y, m, d), QDate(2007, 12, 31));
    EXPECT_EQ(FormatDateText(&db, 4, 1), "20070430") << "the default start of period 5 is 1 May";
    // Row 4 is intact, so period 3 still ends the day before 20070701.
    EXPECT_EQ(FormatDateText(&db, 3, 1), "20070630");
}

TEST_F(CalendarTest, RepairKeepsValidDatesAndFillsTheRest) {
    QStringList defaults;
    for (int k = 1; k <= 12; ++k) defaults << QString::asprintf("%d01", 200700 + k);
    defaults << "20071231";
    QStringList defaultWithoutEnd = defaults.mid(0, 12);
    QStringList fiscalWithoutEnd = FiscalYear().mid(0, 12);
    QStringList shifted = defaults;  // a custom start on 2 January
    shifted[0] = "20070102";
    QStringList shiftedBroken = shifted;
    shiftedBroken[5] = "200706";    // six characters
    shiftedBroken[8] = "20070931";  // eight characters, but no such day
    QStringList shiftedRepaired = shifted;
    shiftedRepaired[5] = "20070601";
    QStringList fiscalBroken = FiscalYear();
    fiscalBroken[7] = "200711";  // its default, 1 August, would come after 1 October
    QStringList outOfOrder = FiscalYear();
    std::swap(outOfOrder[3], outOfOrder[4]);

    // The writes field is the expected return value: true when the repair had to change rows. The
    // fiscal year's missing end must become 20080331, since the default 20071231 would precede the
    // twelfth start, 20080301.
    struct Case {
        const char* name;
        QStringList rows;
        bool writes;
        QStringList expected;
    } cases[] = {
        {"complete default", defaults, false, defaults},
        {"complete but out of order is left alone", outOfOrder, false, outOfOrder},
        {"default without its year end", defaultWithoutEnd, true, defaults},
        {"fiscal year without its year end keeps its dates", fiscalWithoutEnd, true, FiscalYear()},
        {"a broken row takes its default date", shiftedBroken, true, shiftedRepaired},
        {"a fill that breaks the order gives the default", fiscalBroken, true, defaults},
        {"no calendar", {}, true, defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRows(c.rows);
        EXPECT_EQ(RepairCalendar(&db, 2007), c.writes);
        EXPECT_EQ(Values(), c.expected);
        EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From SysCsTab Where CS=5"), 1);
    }
}

}  // namespace
