#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <optional>

#include "books/bookchanges.h"
#include "books/booklines.h"
#include "books/booktotals.h"
#include "books/columntexts.h"
#include "books/engineorder.h"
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
// The book is the array that Start appends to: every call takes that array
// with the rows the reader gave so far at their places, appends to it and
// may change the rows given before (ChangedFrom() says from which row on).
//
// The book is one state of the file. Each part is read in one read of the
// file (fw::ConsistentRead) and first follows the commits since the part
// before it. Where the file keeps the change marks of its lines
// (CBookChanges), only a commit that changed the lines of the book's
// accounts counts, and only for the days it changed: the days of a month
// that the book has read, from the first changed to the last, are read
// again on their own (the whole month where a line without a date changed),
// and once every month changed is read again in one read of the file, they
// are put in place of their rows together with the opening row of now, the
// balances, the month totals and the year's totals of the rows after each
// brought up to date from the rows the book holds, without reading them
// again. Until then the rows stay those of the state they were read in, and
// the book reads no further. A change of the days still to read costs
// nothing (the marks give the keys of their new lines). Elsewhere (the
// second book, a file without the marks, a file that cannot tell what
// changed) any change of the file begins the book again from its opening
// row, and so does a change that alters the book's shape beyond the days
// changed (a month that gains or loses all its lines or its month total,
// the opening row that comes or goes), from that month.
//
// A read keeps another program's commits waiting, so that the rest of a
// book is read in parts of a bounded time: a part ends at the end of the day
// it reads once it has held the file for PartBudgetMs(), the following of
// the commits and the reading of the changed days again included; whatever
// is left goes on in the next part. Each part goes on from the day where the
// part before it ended and reads only its own days: the lines of a range of
// days, which the engine orders alone, as many days as the time left reads
// at the pace of the parts before, each day taken to hold its share of the
// month's lines (the totals count them).
//
// A part that begins with days to read again, or that stands behind where
// the book stood furthest (begun again), has more time: one after the other
// the budget, twice the time of the part before and so on, up to
// kMostPartBudgets budgets. Days changed again before they were put in place
// are read again from the first of them. A book that had to read again in
// more than kMostFruitlessRestarts parts in a row without getting past where
// it stood furthest stops (another program changes what it has read faster
// than parts of that time can read it again): that part throws fw::DbError
// saying that another program keeps changing the book's lines, its rows one
// state of the file as they stand.
//
// Errors: Start and the reads throw fw::DbError; the rows a failed call
// appended are taken away again and the reader is where it was before the
// step that failed (following the commits, reading days again, reading on),
// so that it can be asked again. What a call changed before the step that
// failed stays, as ChangedFrom() says.
class CLedgerDetailReader {
public:
    CLedgerDetailReader(const QString& table, int includeFlag, int ownFlag, const QString& codes,
                        const QString& firstMonth, const QString& lastMonth, fw::Database* db);

    // Appends the opening row when lines open the book; the book begins at
    // the row it appends.
    void Start(CLedgerRowArray& book);
    // Appends the lines of the first screen, so that the book holds at least
    // `records` rows unless it is shorter: the whole days of the first months
    // that make them up, or where the file keeps no totals, whole months.
    void ReadFirstPage(CLedgerRowArray& book, int records);
    // Appends the lines and totals of the next month (of the rest of it after
    // the first screen), in one read; false once every month was read.
    bool ReadMonth(CLedgerRowArray& book);
    // Appends the next part of the book in one read: the lines that come
    // within the part's time, ending at the end of a day or a month; false
    // once the book is read.
    bool ReadPart(CLedgerRowArray& book);
    // Every part left, each in a read of its own.
    bool ReadRest(CLedgerRowArray& book);
    // Every month read, none to read again.
    bool AtEnd() const { return m_at.nextMonth > m_lastMonth && !Revising(); }
    // The first row of the book (0: the row Start appended first) that the
    // last call changed or took away among those given before it, whether
    // the call ended or threw; -1 when it only appended.
    qsizetype ChangedFrom() const { return m_changedFrom; }
    // How many times the book began again from a month, reading on from
    // there, since Start.
    int Restarts() const { return m_restarts; }
    // How many times it read days of a month again and put them in place
    // since Start.
    int MonthsReadAgain() const { return m_monthsReadAgain; }
    // Whether it reads again what it had read: days changed, or the book
    // begun again.
    bool ReadingAgain() const { return Revising() || AgainstFurthest() < 0; }

    // How long a part of the book holds the file at the most before it ends
    // with the day it reads, in milliseconds; 0 ends each part with the
    // first day it reads.
    static constexpr int kPartBudgetMs = 200;
    int PartBudgetMs() const { return m_partBudgetMs; }
    void SetPartBudgetMs(int ms) { m_partBudgetMs = ms; }
    // The time of the last part that was read in parts: its budget, more
    // for a part with reading again to do; -1 for one read without a time.
    qint64 PartTimeMs() const { return m_partTimeMs; }
    // The most time a part has, in budgets.
    static constexpr int kMostPartBudgets = 3;
    // How many parts in a row may read again without the book getting past
    // where it stood furthest before it stops.
    static constexpr int kMostFruitlessRestarts = 8;
    // Takes the parts that read again in a row as none: a read of its rest
    // asked for by the person (a print, a text) tries anew.
    void ForgetFruitlessRestarts() {
        m_fruitless = 0;
        m_behind = 0;
    }
    // For a progress display: months read whole and months in all.
    int MonthsRead() const { return m_at.nextMonth - m_firstMonth; }
    int MonthCount() const { return m_lastMonth - m_firstMonth + 1; }
    // Inside the month after those read whole: the date up to which its
    // lines are read, as the lines give it; empty where the months read end
    // whole.
    QString DayRead() const { return m_at.cut ? QString::fromUtf8(m_at.cutDate) : QString(); }

private:
    using Days = CBookChanges::Changes::Days;
    // What the rows so far carry on to the next line: the walk over the
    // months, the running row and the month's and year's totals.
    struct Carry {
        CMonthWalk walk;
        CLedgerRow current, month, year;
    };
    // Where a reading of the months stands: the months before nextMonth are
    // read, and of nextMonth, with cut, its lines without a date and those
    // dated up to cutDate (a text date, its bytes). A reading of days again
    // reads those from floor to ceiling alone (dates; empty: no bound).
    struct Reading {
        int nextMonth = 0;
        bool cut = false;
        QByteArray cutDate;
        Carry carry;
        QByteArray floor, ceiling;
    };
    // Where the book's rows of a month begin (from the first row of the
    // book) and what they carry on there; the row -1 where not yet known.
    // The totals of the month before it that has lines come with its first
    // line, so they are among its rows.
    struct MonthStart {
        qsizetype row = -1;
        Carry carry;
    };
    // A run of lines of one month and one date (T, as the engine orders
    // it): where its rows begin (the totals its first line ends come first)
    // and what the rows before it carry.
    struct Run {
        int month = 0;
        quint8 kind = 0;
        double number = 0;
        QByteArray bytes;
        qsizetype row = 0;
        Carry carry;
        engineorder::SortValue Value() const {
            return {kind, number, std::string_view(bytes.constData(), size_t(bytes.size()))};
        }
    };
    // Days of a month read again on their own, from where they begin as the
    // book stands, into rows of their own until they are put in place.
    struct Again {
        int month = 0;
        Days days;
        Reading at;
        CLedgerRowArray rows;
        QVector<Run> runs;
    };
    // The rows of days of a month in the book: from the row where they
    // begin to the one where the rows after them begin, the runs of the
    // book they cover and what the rows before each end carry.
    struct Span {
        qsizetype row = 0, endRow = 0;
        qsizetype run = 0, endRun = 0;
        Carry start, end;
    };
    // What a change adds to the rows after it: to every balance; to the
    // month left open after it, its lines and sums; to the year's totals.
    struct Shift {
        double balance = 0;
        int lines = 0;
        double monthDebit = 0, monthCredit = 0;
        double yearDebit = 0, yearCredit = 0;
    };
    // The keys of a month's lines and the reads that find them.
    struct MonthKeys {
        bool known = false;
        CMonthTotals totals;
        bool readsMade = false;
        bool keyed = false;  // the reads seek the keys of the totals
        QList<fw::BoundSql> reads;
    };

    // Where the reading stands: what a failed step gives back.
    auto Position();
    // Runs a step that appends to the book; on an error the reader and the
    // book's length are as they were before it.
    template <class Step>
    void Undone(CLedgerRowArray& book, Step step);

    // Inside the read of a part: follows the commits since the part before,
    // noting what to read again. A step of its own.
    void Follow(CLedgerRowArray& book);
    // Notes the days of the month for reading again.
    void ReadAgainLater(int month, const Days& days);
    bool Revising() const {
        return m_again.has_value() || !m_toReadAgain.isEmpty() || !m_readAgain.isEmpty() ||
               m_newOpening.has_value();
    }
    // Reads the days to read again while the time lasts, and once all are
    // read in this read of the file, puts them in place, so that the book
    // is the state of now; false when the time ran out first.
    bool ReadAgain(const QDeadlineTimer& until, CLedgerRowArray& book);
    // Where the days of the month lie in the book now.
    Span SpanOf(int month, const Days& days, const CLedgerRowArray& book) const;
    // What the rows before the month after it carry; the book's end while
    // it reads that month.
    MonthStart EndOf(int month, const CLedgerRowArray& book) const;
    // What was read again in place of the book's rows, the rows after each
    // brought up to date: the months from the last, then the opening row.
    void PutInPlace(CLedgerRowArray& book);
    // Whether the rows after the days keep their shape with the days read
    // again: the same month left open, with or without its month total,
    // after as many months ended.
    bool KeepsShape(const Again& again, const Span& span) const;
    void PutDaysInPlace(CLedgerRowArray& book, Again& again);
    void PutOpeningInPlace(CLedgerRowArray& book, const CLedgerRow& row);
    // The shift given to the rows from `from` on, to what a reading carries
    // after the change (`breaks`: the months ended where the change ends).
    static void ShiftRows(CLedgerRowArray& rows, qsizetype from, const Shift& shift);
    static void ShiftCarry(Carry& carry, const Shift& shift, int breaks);
    // Begins the book again from the month `from` (0: its opening row), as
    // the state of now.
    void Restart(CLedgerRowArray& book, int from);
    void Changed(qsizetype row);
    // Where the book stands against where it stood furthest: negative
    // behind it, 0 there, positive past it.
    int AgainstFurthest() const;
    // Takes where the book stands as where it stood furthest once it is past
    // it; whether it was.
    bool Advanced();
    // The time of a part, in milliseconds: the budget, doubled for each part
    // in a row before it that was behind, up to kMostPartBudgets budgets.
    qint64 PartTime() const;
    // Marks where the rows of the months up to `month` begin, as the book
    // stands now, where not yet known.
    void MarkMonthsTo(int month, const CLedgerRowArray& book);
    qsizetype Rows(const CLedgerRowArray& book) const { return book.size() - m_origin; }
    // The lines of the reads within the month being read: its lines without
    // a date (in the month's first range) and those after the cut up to
    // `end` (to the month's end without one), within the reading's days.
    static QList<fw::BoundSql> DayRange(const Reading& at, const QList<fw::BoundSql>& reads,
                                        const std::optional<QByteArray>& end);
    // The reading's days: none where it reads whole months.
    static fw::BoundSql Bounds(const Reading& at);
    CBookPosition At() const { return {m_at.nextMonth, m_at.cut, m_at.cutDate}; }
    // The opening sums of the book in the file now; whether the file keeps
    // the totals of its lines is taken as it reads them.
    COpeningSums OpeningSums();
    void ReadOpening(CLedgerRowArray& book);
    // Inside the read of the first screen.
    void FirstPage(CLedgerRowArray& book, int records);
    // One part in a read of its own: the months up to lastMonth, ended
    // early when the part's time is spent (never inside a transaction of the
    // caller's, which holds the file anyway).
    void ReadPartTo(int lastMonth, bool timed, CLedgerRowArray& book);
    // Inside a read: the months of the reading at, up to lastMonth, each a
    // read of its lines appended to rows; false when the time ran out
    // first. The book's own reading marks where its months begin and ends
    // the last month once every month is read.
    bool ReadMonths(Reading& at, int lastMonth, const QDeadlineTimer& until, CLedgerRowArray& rows);
    bool IsBook(const Reading& at) const { return &at == &m_at; }
    QVector<Run>& RunsOf(const Reading& at) { return IsBook(at) ? m_runs : m_again->runs; }
    // The keys of a month's lines in the state of the file the book stands
    // on: every month's read at once from the totals, then followed through
    // the marks.
    MonthKeys& KeysOf(int month);
    // The reads of the month's lines: the keys of its totals, else the
    // accounts' ranges; none when the totals say it has no lines.
    const MonthKeys& MonthReads(int month);
    // Inside a timed read: the month being read from the cut on, a range of
    // days at a time; false when the time ran out first.
    bool ReadDays(Reading& at, const MonthKeys& keys, const QDeadlineTimer& until,
                  CLedgerRowArray& rows);
    // The last day of the range after the cut that holds about `lines`
    // lines, at least one day, as the month's days share its lines; none
    // when the range reaches the month's end (the reading's last day).
    std::optional<QByteArray> RangeEnd(const Reading& at, qint64 monthLines, qint64 lines);
    // Appends the movement lines of the account reads that meet the
    // condition, each month followed by its totals once the next month
    // begins, noting the runs of its days. With a deadline, it stops at the
    // first line of another day once that deadline passed and some line was
    // read; false then, with the cut set to the last day read.
    bool ReadLines(Reading& at, const QList<fw::BoundSql>& accounts, const fw::BoundSql& condition,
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
    fw::Database* m_db;
    // The book's reading and where its first row lies in the array.
    Reading m_at;
    qsizetype m_origin = 0;
    bool m_opening = false;  // the book begins with its opening row
    // The state of the file the rows so far were read from; none before Start.
    std::optional<fw::Database::ChangeStamp> m_state;
    // What changed of the book, where the file keeps the change marks.
    std::optional<CBookChanges> m_changes;
    // The days of each month to read again, the days being read again,
    // those read again, and the opening row of now (none where it would be
    // none) waiting to be put in place.
    QMap<int, Days> m_toReadAgain;
    std::optional<Again> m_again;
    QMap<int, Again> m_readAgain;
    std::optional<std::optional<CLedgerRow>> m_newOpening;
    qsizetype m_changedFrom = -1;
    int m_restarts = 0;
    int m_monthsReadAgain = 0;
    // Where the rows of each month begin, from the first month to the one
    // after the last (whose rows are the last month's totals).
    QVector<MonthStart> m_starts;
    int m_markedTo = 0;
    // The runs of the book's lines, in the book's order.
    QVector<Run> m_runs;
    // Where the book stood furthest since Start (At() of then).
    struct Stand {
        int month = 0;
        bool cut = false;
        QByteArray cutDate;
    };
    Stand m_furthest;
    // Parts in a row that read again without getting past that point.
    int m_fruitless = 0;
    // Parts in a row that were behind.
    int m_behind = 0;
    int m_partBudgetMs = kPartBudgetMs;
    qint64 m_partTimeMs = -1;
    // Lines read in the present part.
    qint64 m_partLines = 0;
    QList<fw::BoundSql> m_accounts;
    bool m_kept = false;  // the file keeps the totals of its lines
    // The keys of each month, read once and followed through the marks (a
    // file without them begins the book again at every change).
    QVector<MonthKeys> m_keys;
    // The reads of a month where the file keeps no totals.
    MonthKeys m_unkept;
    // The pace of the timed reads so far.
    qint64 m_paceLines = 0;
    qint64 m_paceNs = 0;
    CPeriodDates m_dates;
    // The texts of the lines read, each made once.
    CLineText m_date, m_tt;
    ColumnTexts<QString> m_vouchers, m_summaries, m_operators;
};
