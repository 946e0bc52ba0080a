#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QVector>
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
// before it changed what they read reads the book again from the first month
// that changed (from its opening row when that changed): ReplacedFrom() then
// says from which row of the book on the rows it appended replace those
// appended before. Where the file keeps the change marks of its lines
// (CBookChanges), only a commit that changed the lines of the book's
// accounts that it has read (its opening row, the months read, the month
// being read) counts: a save to other accounts, of lines the book leaves out
// or to months it has not come to leaves the rows read as they are, and the
// book reads those months as they are now. Elsewhere (the second book, a
// file without the marks) any change of the file counts.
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
// begins again at most kMostRestarts times for a change of only what it has
// read; after that, such a change leaves it the state it was read in (an
// earlier committed state: what it has still to read is the same in both).
// A change of what it has still to read as well then begins it again from
// the first month that changed since that state. The parts that stand
// behind where the book stood furthest (one that began it again, and each
// after it until the book is past that point) have, one after the other,
// the budget, twice the time of the part before and so on, up to
// kMostPartBudgets budgets, the time it takes to get back there included:
// the book gets back there sooner, while no part holds the file for much
// more than its budget. A book begun again kMostFruitlessRestarts times in
// a row without getting past where it stood furthest stops (another
// program changes what it has read and what it has not faster than parts
// of that time can follow, or, without the marks, commits anything that
// often): the part that would begin it again throws fw::DbError saying that
// another program keeps changing the book's lines.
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
    // Where the last Start or read began the book again, in whichever of its
    // parts: the rows it appended replace the book's rows from this one on
    // (0: the opening row, the whole book), counted from the first row that
    // Start appended; -1 when it only went on.
    qsizetype ReplacedFrom() const { return m_replacedFrom; }
    bool Restarted() const { return m_replacedFrom >= 0; }
    // How many times the book began again since Start.
    int Restarts() const { return m_restarts; }
    // A read of the rest begins the count of fruitless restarts anew.
    void ForgetFruitlessRestarts() {
        m_fruitless = 0;
        m_behind = 0;
    }
    // The book reads again what it read before, behind where it stood furthest.
    bool ReadingAgain() const { return AgainstFurthest() < 0; }

    // How long a part of the book holds the file at the most before it ends
    // with the day it reads, in milliseconds; 0 ends each part with the
    // first day it reads.
    static constexpr int kPartBudgetMs = 200;
    int PartBudgetMs() const { return m_partBudgetMs; }
    void SetPartBudgetMs(int ms) { m_partBudgetMs = ms; }
    // The time of the last part that was read in parts: its budget, more
    // for a part behind where the book stood furthest; -1 for one read
    // without a time.
    qint64 PartTimeMs() const { return m_partTimeMs; }
    static constexpr int kMostRestarts = 2;
    // The most time a part has, in budgets.
    static constexpr int kMostPartBudgets = 3;
    // How many times in a row the book begins again without getting past
    // where it stood furthest before it stops.
    static constexpr int kMostFruitlessRestarts = 8;
    // For a progress display: months read whole and months in all.
    int MonthsRead() const { return m_nextMonth - m_firstMonth; }
    int MonthCount() const { return m_lastMonth - m_firstMonth + 1; }
    // Inside the month after those read whole: the date up to which its
    // lines are read, as the lines give it; empty where the months read end
    // whole.
    QString DayRead() const { return m_cut ? QString::fromUtf8(m_cutDate) : QString(); }

private:
    // Where the reading stands: what a failed read gives back.
    auto Position();
    // Runs a read that appends to rows; on an error the reader and rows are
    // as they were before it.
    template <class Read>
    void Undone(CLedgerRowArray& rows, Read read);

    // Inside the read of a part: false when the rows read before are not
    // the book of the state of now, after which the book begins again in
    // rows.
    bool Follow(CLedgerRowArray& rows);
    // Begins the book again from the month `from` (0: its opening row), as
    // the state of now; throws once it did so kMostFruitlessRestarts times
    // in a row without getting past where it stood furthest.
    void Restart(CLedgerRowArray& rows, int from);
    // Where the book stands against where it stood furthest: negative
    // behind it, 0 there, positive past it.
    int AgainstFurthest() const;
    // Takes where the book stands as where it stood furthest once it is past it.
    void Advanced();
    // The time of a part, in milliseconds: the budget, doubled for each part
    // in a row before it that stood behind where the book stood furthest,
    // up to kMostPartBudgets budgets.
    qint64 PartTime() const;
    // Where the reading of the months begins: what a book begun again from
    // the month takes up again.
    void MarkMonthStart(const CLedgerRowArray& rows);
    // The lines of the reads within the next month: its lines without a
    // date (in the month's first range) and those after the cut up to `end`
    // (to the month's end without one).
    QList<fw::BoundSql> DayRange(const QList<fw::BoundSql>& reads,
                                 const std::optional<QByteArray>& end) const;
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
    // The keys of a month's totals in the state of the file the book stands
    // on (every month's read at once, again once the state changed).
    const CMonthTotals& MonthKeys(int month);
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
    // A change of what was read was let pass: the rows are of an earlier
    // state, from which the file differs from the month m_staleFrom on.
    bool m_stale = false;
    int m_staleFrom = CBookChanges::Changes::kNothingRead;
    qsizetype m_replacedFrom = -1;
    int m_restarts = 0;
    // The rows of the book given so far, and what rows[0] of the present
    // call is of them.
    qsizetype m_given = 0;
    qsizetype m_base = 0;
    // The state of the walk where the reading of each month began; the row
    // -1 where it did not.
    struct MonthStart {
        qsizetype row = -1;
        CMonthWalk walk;
        CLedgerRow current, month, year;
    };
    QVector<MonthStart> m_starts;
    // Where the book stood furthest since Start (At() of then).
    struct Stand {
        int month = 0;
        bool cut = false;
        QByteArray cutDate;
    };
    Stand m_furthest;
    // Times it began again since it was last past that point.
    int m_fruitless = 0;
    // Parts in a row that stood behind it.
    int m_behind = 0;
    int m_partBudgetMs = kPartBudgetMs;
    qint64 m_partTimeMs = -1;
    // Lines read in the present part.
    qint64 m_partLines = 0;
    QList<fw::BoundSql> m_accounts;
    bool m_kept = false;  // the file keeps the totals of its lines
    // The reads of a month's lines and the state they were found in.
    int m_readsMonth = 0;
    std::optional<fw::Database::ChangeStamp> m_readsState;
    QList<fw::BoundSql> m_monthReads;
    QVector<CMonthTotals> m_keys;
    std::optional<fw::Database::ChangeStamp> m_keysState;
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
