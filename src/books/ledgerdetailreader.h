#pragma once

#include <QString>

#include "books/ledgerlines.h"
#include "books/ledgerrow.h"

// The detail book of CLedgerRow::QueryDetail read in parts, so that a window
// can show its first months while the later ones still load. Each part is
// one query on the accounts' index, which walks the accounts' lines of the
// whole year whatever months it asks for: a window reads its first month
// alone and every month after it in one more pass. The rows are those of
// the book read whole, in the same order.
//
// Errors: Start and ReadMonth throw fw::DbError; rows appended before stay.
class CLedgerDetailReader {
public:
    CLedgerDetailReader(const QString& table, int includeFlag, int ownFlag, const QString& codes,
                        const QString& firstMonth, const QString& lastMonth, fw::Database* db);

    // Appends the opening row when lines open the book.
    void Start(CLedgerRowArray& rows);
    // Appends the lines and totals of the next month; false once every month
    // was read.
    bool ReadMonth(CLedgerRowArray& rows);
    // The same for every month left, in one query.
    bool ReadRest(CLedgerRowArray& rows);
    bool AtEnd() const { return m_nextMonth > m_lastMonth; }
    // For a progress display: months read and months in all.
    int MonthsRead() const { return m_nextMonth - m_firstMonth; }
    int MonthCount() const { return m_lastMonth - m_firstMonth + 1; }

private:
    // The months from the next one to lastMonth.
    bool ReadMonths(int lastMonth, CLedgerRowArray& rows);

    CLedgerRow m_query;
    int m_nInclude;
    int m_nOwn;
    QString m_strCodes;
    QString m_strFirstMonth;
    int m_firstMonth;
    int m_lastMonth;
    int m_nextMonth;
    fw::Database* m_db;
    CPeriodDates m_dates;
    CMonthWalk m_walk;
    CLedgerRow m_current, m_month, m_year;
};
