#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <optional>

#include "books/bookchanges.h"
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
// file (fw::ConsistentRead). A part that finds that a commit since the parts
// before it changed what they read reads the book again from its opening
// row: Restarted() then says that the rows it appended replace every row
// appended before. Where the file keeps the totals of its lines, only a
// commit that changed the lines of the book's accounts that it has read (its
// opening row, the months read, the days read of the month being read)
// counts (CBookChanges): a save to other accounts, of lines the book leaves
// out or to months it has not come to leaves the rows read as they are, and
// the book reads those months as they are now. Elsewhere (the second book,
// a file whose totals do not follow from its lines) any change of the file
// counts.
//
// A read keeps another program's commits waiting, so that the rest of a
// book is read in parts of a bounded time: a part ends at the end of the day
// it reads once it has held the file for PartBudgetMs(). Each part goes on
// from the day where the part before it ended and reads only its own days:
// the lines of a range of days, which the engine orders alone, as many days
// as the time left reads at the pace of the parts before, each day taken to
// hold its share of the month's lines (the totals count them).
//
// Beside a program that keeps changing what the book has read, the book
// begins again at most kMostRestarts times in parts; after that, a commit
// that changed only what the book has read leaves it the state it was read
// in (an earlier committed state), and only one that also changed what it
// has still to read begins it again. Without the totals, the book is then
// begun again and read to its end in that one read, so that it comes to an
// end.
//
// Errors: Start and the reads throw fw::DbError; the rows a failed call
// appended are taken away again and the reader is where it was before that
// part (the rows of the parts it read before stay), so that it can be asked
// again.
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
    // the first screen), in one read; false once every month was read.
    bool ReadMonth(CLedgerRowArray& rows);
    // Appends the next part of the book in one read: the lines that come
    // within the part's time, ending at the end of a day or a month; false
    // once every month was read.
    bool ReadPart(CLedgerRowArray& rows);
    // Every part left, each in a read of its own.
    bool ReadRest(CLedgerRowArray& rows);
    bool AtEnd() const { return m_nextMonth > m_lastMonth; }
    // Whether the last Start or read began the book again, in whichever of
    // its parts: the rows it appended are the book from its opening row on.
    bool Restarted() const { return m_restarted; }
    // How many times the book began again since Start.
    int Restarts() const { return m_restarts; }

    // How long a part of the book holds the file at the most before it ends
    // with the day it reads, in milliseconds; 0 ends each part with the
    // first day it reads.
    static constexpr int kPartBudgetMs = 200;
    int PartBudgetMs() const { return m_partBudgetMs; }
    void SetPartBudgetMs(int ms) { m_partBudgetMs = ms; }
    static constexpr int kMostRestarts = 2;
    // For a progress display: months read whole and months in all.
    int MonthsRead() const { return m_nextMonth - m_firstMonth; }
    int MonthCount() const { return m_lastMonth - m_firstMonth + 1; }

private:
    // Where the reading stands: what a failed read gives back.
    auto Position();
    // Runs a read that appends to rows; on an error the reader and rows are
    // as they were before it.
    template <class Read>
    void Undone(CLedgerRowArray& rows, Read read);

    // Inside the read of a part: false when the rows read before are not
    // the book of the state of now, after which the book begins again in
    // rows. With take, what the book read is taken to tell later changes
    // apart, if it was not yet.
    bool Follow(CLedgerRowArray& rows, bool take = true);
    void Restart(CLedgerRowArray& rows);
    CBookPosition At() const { return {m_nextMonth, m_cut, m_cutDate}; }
    void ReadOpening(CLedgerRowArray& rows);
    // Inside the read of the first screen.
    void FirstPage(CLedgerRowArray& rows, int records);
    // One part in a read of its own: the months up to lastMonth, ended
    // early when the part's time is spent (never inside a transaction of the
    // caller's, which holds the file anyway).
    void ReadPartTo(int lastMonth, bool timed, CLedgerRowArray& rows);
    // Inside a read: the months from the next one to lastMonth, each a read
    // of its lines; false when the time ran out first.
    bool ReadMonths(int lastMonth, const QDeadlineTimer& until, CLedgerRowArray& rows);
    // The reads of the next month's lines: the keys of its totals, else the
    // accounts' ranges; none when the totals say it has no lines.
    const QList<fw::BoundSql>& MonthReads();
    // Inside a timed read: the next month from the cut on, a range of days
    // at a time; false when the time ran out first.
    bool ReadDays(const QList<fw::BoundSql>& reads, const QDeadlineTimer& until,
                  CLedgerRowArray& rows);
    // The last day of the range after the cut that holds about `lines`
    // lines, at least one day, as the month's days share its lines; none
    // when the range reaches the month's end.
    std::optional<QByteArray> RangeEnd(qint64 lines);
    // Appends the movement lines of the account reads that meet the
    // condition, each month followed by its totals once the next month
    // begins. With a deadline, it stops at the first line of another day once
    // that deadline passed and some line was read; false then, with the cut
    // set to the last day read.
    bool ReadLines(const QList<fw::BoundSql>& accounts, const fw::BoundSql& condition,
                   CLedgerRowArray& rows, const QDeadlineTimer& until = QDeadlineTimer::Forever);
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
    // Inside the next month: its lines dated up to the cut (a text date, its
    // bytes) are read.
    bool m_cut = false;
    QByteArray m_cutDate;
    fw::Database* m_db;
    // The state of the file the rows so far were read from; none before Start.
    std::optional<fw::Database::ChangeStamp> m_state;
    // What changed of the book, where the file keeps the totals of its lines.
    std::optional<CBookChanges> m_changes;
    // A change of what was read was let pass: the rows are of an earlier state.
    bool m_stale = false;
    bool m_restarted = false;
    int m_restarts = 0;
    int m_partBudgetMs = kPartBudgetMs;
    // Lines read in the present part.
    qint64 m_partLines = 0;
    QList<fw::BoundSql> m_accounts;
    bool m_kept = false;  // the file keeps the totals of its lines
    // The reads of a month's lines and the state they were found in.
    int m_readsMonth = 0;
    std::optional<fw::Database::ChangeStamp> m_readsState;
    QList<fw::BoundSql> m_monthReads;
    bool m_keyed = false;  // the reads seek the keys of the totals
    qint64 m_monthLines = 0;
    // The pace of the timed reads so far.
    qint64 m_paceLines = 0;
    qint64 m_paceNs = 0;
    CPeriodDates m_dates;
    CMonthWalk m_walk;
    CLedgerRow m_current, m_month, m_year;
    // The texts of the lines read, each made once.
    CLineText m_date, m_tt;
    ColumnTexts<QString> m_vouchers, m_summaries, m_operators;
};
