#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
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
// rows it appended replace every row appended before. The file changes for
// many reasons that leave a book as it was (a save of another account among
// them), and the lines it keeps no record of (a summary or an operator
// changed in place) could change one: only the whole state tells.
//
// A read keeps another program's commits waiting, so that the rest of a
// book is read in parts of a bounded time: a part ends at the end of the day
// or month it reads once it has held the file for PartBudgetMs(). Beside a
// program that commits between nearly every two parts, the book begins
// again at most kMostRestarts times in parts; after that it is begun again
// and read to its end in that one read, so that it comes to an end.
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

    // Inside the read of a part: false when the parts read before it saw
    // another state of the file, after which the book begins again in rows.
    bool SameState(CLedgerRowArray& rows);
    void ReadOpening(CLedgerRowArray& rows);
    // Inside the read of the first screen.
    void FirstPage(CLedgerRowArray& rows, int records);
    // One part in a read of its own: the months up to lastMonth, ended
    // early when the part's time is spent (never with a book begun again too
    // often, or inside a transaction of the caller's, which holds the file
    // anyway).
    void ReadPartTo(int lastMonth, bool timed, CLedgerRowArray& rows);
    // Inside a read: the months from the next one to lastMonth, each a read
    // of its lines; false when the time ran out first.
    bool ReadMonths(int lastMonth, const QDeadlineTimer& until, CLedgerRowArray& rows);
    // Appends the movement lines of the account reads that meet the
    // condition, each month followed by its totals once the next month
    // begins. With a deadline, it stops at the first line of another day once
    // that deadline passed and some line was read; false then, with the cut
    // set to the last day read.
    bool ReadLines(const QList<fw::BoundSql>& accounts, const fw::BoundSql& condition,
                   CLedgerRowArray& rows, const QDeadlineTimer& until = QDeadlineTimer::Forever);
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
    // Inside the next month: its lines dated up to the cut (a text date, its
    // bytes) are read.
    bool m_cut = false;
    QByteArray m_cutDate;
    fw::Database* m_db;
    // The state of the file the rows so far were read from; none before Start.
    std::optional<fw::Database::ChangeStamp> m_state;
    bool m_restarted = false;
    int m_restarts = 0;
    int m_partBudgetMs = kPartBudgetMs;
    // Lines read in the present part.
    qint64 m_partLines = 0;
    QList<fw::BoundSql> m_accounts;
    bool m_kept = false;  // the file keeps the totals of its lines
    CPeriodDates m_dates;
    CMonthWalk m_walk;
    CLedgerRow m_current, m_month, m_year;
    // The texts of the lines read, each made once.
    CLineText m_date, m_tt;
    ColumnTexts<QString> m_vouchers, m_summaries, m_operators;
};
