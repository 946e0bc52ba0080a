#pragma once

#include <QString>
#include <QVector>

#include "platform/db/database.h"

// One numbered row (number, name, value); for the accounting calendar one
// row of parameter group 4: CSN, CSNA and CSVAL.
class CKqPeriod {
public:
    CKqPeriod() = default;
    CKqPeriod(int number, const QString& name, const QString& value)
        : m_nNumber(number), m_strName(name), m_strValue(value) {}

    int m_nNumber = 0;
    QString m_strName;
    QString m_strValue;
};

// A growable list of numbered rows in which the calendar (and other numbered
// lists) are read. Callers hold it as a local object.
class CKqPeriodList : public QVector<CKqPeriod> {
public:
    CKqPeriodList() = default;
    virtual ~CKqPeriodList() = default;
    CKqPeriodList(const CKqPeriodList&) = default;
    CKqPeriodList& operator=(const CKqPeriodList&) = default;

    int GetSize() const { return int(size()); }
    const CKqPeriod& GetAt(int i) const { return at(i); }
    // Appends a copy of the row and returns its index.
    int Add(const CKqPeriod& row) {
        append(row);
        return int(size()) - 1;
    }
    void RemoveAll() { clear(); }
};

// The accounting calendar of a year data file: parameter group 4 of its
// SYSCSTAB, rows 1 to 12 the first days of the periods and row 13 the last
// day of the year, each a text YYYYMMDD. A period runs from its own first day
// to the day before the next period's first day; period 12 to the year end.

// Empties the list and fills it with the calendar rows in CSN order (names
// and values right-trimmed); returns the count.
int LoadCalendar(CKqPeriodList& list, fw::Database* db);

// The first day (end 0) or the last day (end nonzero) of a period; periods
// below 1 count as 1, above 12 as 12. A missing or unreadable calendar row
// gives the date of the default calendar of the file's year (SYSTAB, else
// the current year) and false.
bool GetPeriodDate(int& year, int& month, int& day, fw::Database* db, int period, int end);

// The same date as eight characters YYYYMMDD.
QString FormatDateText(fw::Database* db, int period, int end);

// The period of a date YYYYMMDD: 0 before the first period, 1 to 12 inside
// the year (the year-end date belongs to 12), 13 after the year end.
int CountCalendarDates(const QString& date, fw::Database* db);

// Replaces the calendar by the default calendar of the year: period k starts
// on the first of month k, the year ends on 31 December. One transaction:
// a failing write leaves the old rows. Throws fw::DbError.
void WriteDefaultCalendar(fw::Database* db, int year);

// The repair run at every log-in: when the calendar does not hold exactly 13
// values of 8 characters it is written anew for the year. Rows whose value
// is a valid date keep it; missing or broken rows take the default date (a
// missing year end: the day before the first period's start one year later).
// When the dates so made do not ascend, the whole default calendar is
// written. A complete calendar is left alone, even out of order. Returns
// true when it wrote. Throws fw::DbError.
bool RepairCalendar(fw::Database* db, int year);

// The long value of the first row of a query whose one column is a count or
// another single value ("Expr1000"); 0 when there is no row.
qint32 CountScalar(const QString& sql, fw::Database* db);
