/*
 * Stores and reads a year's calendar as thirteen rows of one parameter group: rows 1 to 12 hold
 * the first days of the periods and row 13 the last day of the year, as YYYYMMDD text. The ends of
 * periods 1 to 11 are not stored but follow from the next row. GetPeriodDate puts a default in
 * place of a missing or unreal date without storing it, while WriteDefaultCalendar and
 * RepairCalendar replace the whole group through WriteCalendar.
 */
#include "shell/kqperiodlist.h"

#include <QDate>

#include "base/kqdbset.h"
#include "base/kqfilenamechecker.h"
#include "base/kqparam.h"
#include "base/smallutil.h"
#include "platform/sys/clock.h"
#include "shell/yearfileheader.h"

namespace {

constexpr int kCalendarGroup = 4;
constexpr int kRows = 13;

const char* const kNumerals[12] = {"一", "二", "三", "四", "五",   "六",
                                   "七", "八", "九", "十", "十一", "十二"};

// The default value of calendar row 1..13 of a year.
QString DefaultValue(int year, int row) {
    if (row >= kRows) return QString::asprintf("%d1231", year);
    // Row 3 of 2024 gives 202403 and then "20240301".
    return QString::asprintf("%d01", year * 100 + row);
}

// A calendar value that names a real day: eight digits YYYYMMDD.
bool IsCalendarDate(const QString& value) {
    return value.size() == 8 && IsAllDigits(value) && CheckDateText(value) == 0;
}

// Expects eight digits: a part that is no number would become 0. GetPeriodDate and RepairCalendar
// pass only checked or default values.
void SplitDate(const QString& value, int& year, int& month, int& day) {
    year = value.left(4).toInt();
    month = value.mid(4, 2).toInt();
    day = value.mid(6, 2).toInt();
}

// The year a missing calendar row falls back to: the file's own year.
int FallbackYear(fw::Database* db) {
    int year = 0;
    try {
        year = YearFileHeader::Year(db);
    } catch (const fw::DbError&) {
        // A file without its header: the current year.
    }
    // A header year of 0 or less is treated like a missing header.
    return year > 0 ? year : fw::clock::today().year();
}

QString ReadRow(fw::Database* db, int row) {
    return CKqParam(db).ReadValue(kCalendarGroup, row);
}

void WriteCalendar(fw::Database* db, const QStringList& values) {
    // Deletion and inserts share one transaction, so that a failed insert does not leave the year
    // with part of a calendar. values must hold all thirteen entries.
    fw::Transaction trans(*db);
    CKqParam param(db);
    param.DeleteGroup(kCalendarGroup);
    for (int k = 1; k <= kRows; ++k) {
        const QString name = k < kRows
                                 ? QString::fromUtf8(kNumerals[k - 1]) + QStringLiteral("月起始日")
                                 : QStringLiteral("十二月结束日");
        CKqParam row;
        row.Set(kCalendarGroup, k, name, values.at(k - 1));
        param.Insert(row, db, fw::dbFailOnError);
    }
    trans.commit();
}

QStringList DefaultValues(int year) {
    QStringList values;
    for (int k = 1; k <= kRows; ++k) values << DefaultValue(year, k);
    return values;
}

}  // namespace

int LoadCalendar(CKqPeriodList& list, fw::Database* db) {
    list.RemoveAll();
    CKqParamArray rows;
    CKqParam().ReadGroup(kCalendarGroup, rows, db);
    for (const CKqParam& row : rows) list.Add(CKqPeriod(row.CsN, row.CsNa, row.CsVal));
    return list.GetSize();
}

bool GetPeriodDate(int& year, int& month, int& day, fw::Database* db, int period, int end) {
    period = qBound(1, period, 12);
    // The end of period 3 comes from row 4, the start of period 4; the end of period 12 comes from
    // row 13, which is already a last day and is not moved back below.
    const int row = end ? period + 1 : period;
    QString value = ReadRow(db, row);
    const bool found = IsCalendarDate(value);
    if (!found) value = DefaultValue(FallbackYear(db), row);
    SplitDate(value, year, month, day);
    if (end && period < 12) {
        // The day before the next period's first day.
        if (day > 1) {
            --day;
        } else {
            // A period that starts on 20250101 makes the one before it end on 20241231; one that
            // starts on 20240301 gives 20240229.
            if (--month == 0) {
                month = 12;
                --year;
            }
            day = GetDaysInMonth(year, month);
        }
    }
    // False means that the date is a default; year, month and day are filled in either case.
    return found;
}

QString FormatDateText(fw::Database* db, int period, int end) {
    int year = 0, month = 0, day = 0;
    GetPeriodDate(year, month, day, db, period, end);
    return QString::asprintf("%4d%2d%2d", year, month, day).replace(QLatin1Char(' '), '0');
}

// Counts the rows not later than the date, which gives the period's number. In the default
// calendar of 2024, 20240315 gives 3, a day before the year 0, 20241231 gives 12 although all
// thirteen rows count, and a later day 13.
int CountCalendarDates(const QString& date, fw::Database* db) {
    CKqParam param(db);
    const int count = param.CountValues(kCalendarGroup, CKqParam::Compare::AtMost, date);
    if (count < kRows) return count;
    const int yearEnd = param.CountValues(kCalendarGroup, CKqParam::Compare::Equal, date);
    return yearEnd == 1 ? 12 : 13;
}

void WriteDefaultCalendar(fw::Database* db, int year) {
    WriteCalendar(db, DefaultValues(year));
}

bool RepairCalendar(fw::Database* db, int year) {
    CKqParam param(db);
    if (param.CountValuesOfLength(kCalendarGroup, 8) == kRows) return false;

    // Keep every row that still holds a real date; the first row of a number wins.
    QStringList kept(kRows);
    CKqParamArray rows;
    param.ReadGroup(kCalendarGroup, rows);
    for (const CKqParam& r : rows) {
        // The range test comes first because CsN - 1 is the index into kept.
        if (r.CsN >= 1 && r.CsN <= kRows && kept[r.CsN - 1].isEmpty() && IsCalendarDate(r.CsVal))
            kept[r.CsN - 1] = r.CsVal;
    }
    QStringList values = DefaultValues(year);
    for (int k = 0; k < kRows; ++k)
        if (!kept[k].isEmpty()) values[k] = kept[k];
    if (kept[kRows - 1].isEmpty() && !kept[0].isEmpty()) {
        // A year that starts elsewhere than 1 January ends the day before its anniversary.
        int y = 0, m = 0, d = 0;
        SplitDate(kept[0], y, m, d);
        // A start of 20240701 gives 20250630; the default 20241231 would lie before the later
        // periods.
        const QDate end = QDate(y, m, d).addYears(1).addDays(-1);
        values[kRows - 1] = end.toString(QStringLiteral("yyyyMMdd"));
    }
    // Text of equal length compares like the dates. The twelve starts must rise strictly, while
    // the year's end may equal the last start, for a period of one day.
    bool ascending = true;
    for (int k = 1; k < kRows - 1; ++k) ascending = ascending && values[k - 1] < values[k];
    ascending = ascending && values[kRows - 2] <= values[kRows - 1];
    // Kept dates and defaults can clash, such as a July start followed by a default February; the
    // kept ones are then all dropped.
    WriteCalendar(db, ascending ? values : DefaultValues(year));
    return true;
}

qint32 CountScalar(const QString& sql, fw::Database* db) {
    return QueryScalarLong(db, sql);
}
