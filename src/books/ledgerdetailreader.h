#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "books/booklines.h"
#include "books/booktotals.h"
#include "books/columntexts.h"
#include "books/ledgerlines.h"
#include "books/ledgerrow.h"

// The detail book of CLedgerRow::QueryDetail read in parts, so that a window
// can show its first screen while the rest still loads. The accounts are
// read as ranges of the account index (AccountReads), each read once for
// any number of months. Where the file keeps the totals of its lines
// (booktotals.h), the opening row comes from them, and the first screen
// reads only its own lines, found through the keys of the first months'
// totals: those of its first days. The rows are those of the book read
// whole, in the same order.
//
// The book is one state of the file. Each part is read in one read of the
// file (fw::ConsistentRead), and a part that finds the file changed since
// the parts before it (another program's commit, a write of this program)
// reads the book again from its opening row: Restarted() then says that the
// rows it appended replace every row appended before.
//
// Errors: Start and the reads throw fw::DbError; rows appended before stay.
class CLedgerDetailReader {
public:
    CLedgerDetailReader(const QString& table, int includeFlag, int ownFlag, const QString& codes,
                        const QString& firstMonth, const QString& lastMonth, fw::Database* db);

    // Appends the opening row when lines open the book.
    void Start(CLedgerRowArray& rows);
    // Appends the lines of the first screen, so that rows holds at least
    // `records` rows unless the book is shorter: the whole days of the first
    // months that make them up, or where the file keeps no totals, whole
    // months.
    void ReadFirstPage(CLedgerRowArray& rows, int records);
    // Appends the lines and totals of the next month (of the rest of it after
    // the first screen); false once every month was read.
    bool ReadMonth(CLedgerRowArray& rows);
    // The same for every line left, in one pass.
    bool ReadRest(CLedgerRowArray& rows);
    bool AtEnd() const { return m_nextMonth > m_lastMonth; }
    // Whether the last Start or read began the book again: the rows it
    // appended are the book from its opening row on.
    bool Restarted() const { return m_restarted; }
    // For a progress display: months read whole and months in all.
    int MonthsRead() const { return m_nextMonth - m_firstMonth; }
    int MonthCount() const { return m_lastMonth - m_firstMonth + 1; }

private:
    // Inside the read of a part: false when the parts read before it saw
    // another state of the file, after which the book begins again in rows.
    bool SameState(CLedgerRowArray& rows);
    void ReadOpening(CLedgerRowArray& rows);
    // The months from the next one to lastMonth.
    bool ReadMonths(int lastMonth, CLedgerRowArray& rows);
    // Appends the movement lines of the account reads that meet the
    // condition, each month followed by its totals once the next month
    // begins; after the first screen, without the lines it read, which come
    // first.
    void ReadLines(const QList<fw::BoundSql>& accounts, const fw::BoundSql& condition,
                   CLedgerRowArray& rows, bool afterCut = false);
    // Whether the line is one of the first screen's.
    bool BeforeCut(const fw::Statement& line) const;
    // The lines of the totals' keys as a read that seeks them in the account
    // index; empty when the keys are too many to name.
    static fw::BoundSql KeyRead(const CMonthTotals& keys);
    // The date up to which the first `lines` movement lines of the month
    // lie, read through the read of its keys; false when it is none (fewer
    // lines, or lines without a date).
    bool CutDate(const fw::BoundSql& keys, int month, int lines, QString& date);

    CLedgerRow m_query;
    int m_nInclude;
    int m_nOwn;
    QString m_strCodes;
    QString m_strFirstMonth;
    int m_firstMonth;
    int m_lastMonth;
    int m_nextMonth;
    // After the first screen: the lines of the next month dated up to the
    // cut (its bytes, as the lines' dates are compared) are read.
    bool m_cut = false;
    QByteArray m_cutDate;
    fw::Database* m_db;
    // The state of the file the rows so far were read from; none before Start.
    std::optional<fw::Database::ChangeStamp> m_state;
    bool m_restarted = false;
    QList<fw::BoundSql> m_accounts;
    bool m_kept = false;  // the file keeps the totals of its lines
    CPeriodDates m_dates;
    CMonthWalk m_walk;
    CLedgerRow m_current, m_month, m_year;
    // The texts of the lines read, each made once.
    CLineText m_date, m_tt;
    ColumnTexts<QString> m_vouchers, m_summaries, m_operators;
};
