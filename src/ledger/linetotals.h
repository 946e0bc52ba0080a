#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <array>
#include <memory>

#include "platform/db/database.h"

// The totals of the voucher lines and opening rows (P0), kept in the year
// file by triggers on P0 in plain SQLite, so that every writer keeps them
// current, the sqlite3 tool included. Balances, the trial balance and the
// amount functions read these few rows instead of every line.
//
// P0SUM holds what the amount functions read: per account, month TT, kind
// of line K (opening row 0, voucher line 1), category (BN marks a NULL
// one), direction F and review state MK, the number of lines N and the sums
// of MY and NU. A NULL category, direction or state counts as "" or 0.
//
// P0BAL holds what the balance table reads: per account code as written
// (letter case apart) and calendar month of the date (M, the first six
// characters of T), the number of lines N,
// the earliest and latest date of its lines (T0, T1), and for its reviewed
// lines (MK "4") and, in the columns that begin with U, for the others: the
// debits and credits of its voucher lines (DMY, CMY, DNU, CNU: lines of a
// positive or negative F with a voucher number) and the balance of all of
// them (BMY, BNU: the sums of F*MY and F*NU). Lines without a date have no
// balance total, as no date bound selects them. A deleted line leaves the
// dates as they were, so they always enclose the lines: a bound that falls
// between a total's dates is seen by the reader, who then asks the lines.
//
// Lines without an account (and, for P0SUM, without a month) have no total;
// totals of no lines are deleted.
//
// The triggers do not change the totals themselves: each write of a line
// appends the line to P0PEND (its values as in P0, its rowid there as L, S 1
// for a line added and -1 for one taken away), one row at the end of a table where changing two
// totals at their places cost a voucher save a third more. The totals are
// those the tables hold with the waiting lines added; the views P0SUMPEND and
// P0BALPEND show the waiting lines as rows of each table, so that a reader
// adds them in the same query form, however many wait: a reader never
// writes. Fold adds them to the tables and empties P0PEND; writers do so:
// the voucher store once many lines wait, month-end closing, and every
// opening of the file, each after its own write and only as the disk has
// room for it.
//
// Another program's write of the totals, or its update or delete of waiting
// lines, leaves the totals stale (Stale): readers count from the lines and
// the next opening counts the totals again. Its insert of a waiting line,
// which gives no rowid of a line, is refused.
//
// Throws fw::DbError.
class CLineTotals {
public:
    // Whether the file keeps the totals as this program writes them.
    static bool Present(fw::Database* db);
    // Whether something wrote the totals otherwise than their triggers do, so
    // that they no longer follow from the lines (the second half of Present,
    // for a reader that knows the tables are there).
    static bool Stale(fw::Database* db);
    // Makes the totals those of this program when they are missing or were
    // written otherwise (an older file): drops what there is, creates the
    // tables and their triggers and fills the totals from the lines, in one
    // transaction. True when it made them so. On a file that keeps them, adds
    // the waiting lines (FoldWithRoom), or counts them again when very many
    // wait.
    static bool Ensure(fw::Database* db);
    // Drops the triggers and the tables: a write of many lines at once that
    // calls Ensure after it.
    static void Drop(fw::Database* db);

    // Drops the triggers alone, keeping the tables and their totals, and
    // makes them again in their own text: a write of many lines at once adds
    // its Batch to the totals in between, inside one transaction.
    static void DropTriggers(fw::Database* db);
    static void CreateTriggers(fw::Database* db);

    class Batch;
    class KeptBalances;
    class WaitingBalances;

    // The number of lines waiting in P0PEND (at most; rows taken out by
    // another writer can leave gaps).
    static qint64 Pending(fw::Database* db);
    // Adds the waiting lines to the totals and empties P0PEND, in one
    // transaction. The totals the readers see stay what they were.
    static void Fold(fw::Database* db);
    // Fold, unless the disk has no room for it: outside a transaction the
    // lines then wait for a later fold, as readers add them anyway, and
    // false says so; inside one it throws as Fold does, the transaction
    // being lost with it.
    static bool FoldWithRoom(fw::Database* db);
    // Folds (FoldWithRoom) once kFoldAt lines wait: a reader adds the
    // waiting lines on every read, and they stay few enough for that to
    // cost little. Writers call it once their own write has committed.
    static void FoldWhenLong(fw::Database* db);
    static constexpr qint64 kFoldAt = 10000;
    // Beyond this many waiting lines, Ensure counts the totals again from
    // all lines instead of adding the waiting ones.
    static constexpr qint64 kRecountAt = 200000;

    // The stored totals of both tables with the waiting lines added, and the
    // totals the lines give now, one text per total in the same order: what
    // a check compares.
    static QStringList Stored(fw::Database* db);
    static QStringList Counted(fw::Database* db);
};

// The totals of lines written while the triggers are dropped, counted in
// memory as the triggers count them and in the order the lines are written:
// the same keys (letter case apart where the key's column ignores it, the
// first written text kept), the same values and bounds. Store adds them to
// the file's totals, a total the file holds included.
//
// The lines are given as the voucher store writes them, texts never NULL:
// Voucher names the header's values of the lines that follow it.
//
// Store throws fw::DbError.
class CLineTotals::Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void Voucher(const QString& month, const QString& number, const QString& fetchMark,
                 const QString& date, const QString& state);
    void Line(const QString& account, qint64 direction, double amount, double quantity);

    // Once the last line is given: the last calls are counted, and the
    // totals ordered for Store, on a thread of their own meanwhile.
    void OrderAhead();
    // The codes of the accounts of reviewed lines (MK "4"), each as first
    // written.
    QStringList ReviewedAccounts() const;
    void Store(fw::Database* db) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The balance totals the tables hold (P0BAL), one per account code and
// month, read as they are stored: a reader that sums them as they come
// spends about half of what the engine's sums of the same rows cost it. The
// totals with a first date (T0) up to toDate, of the accounts that meet the
// condition (in the Jet dialect, over KNO), in no promised order. The lines
// that wait are not among them (WaitingBalances).
//
// The constructor throws fw::DbError, Next as well.
class CLineTotals::KeptBalances {
public:
    // The debits, credits and balance of the amounts (MY) or of the
    // quantities (NU): of the reviewed lines, or of all lines.
    using Values = std::array<double, 3>;

    KeptBalances(fw::Database* db, const QString& fromDate, const QString& toDate,
                 const fw::BoundSql& accounts, bool reviewedOnly, bool quantities);
    ~KeptBalances();
    KeptBalances(const KeptBalances&) = delete;
    KeptBalances& operator=(const KeptBalances&) = delete;

    // The next total; false after the last.
    bool Next();
    // The total's account code as UTF-8, valid until the next total.
    QByteArrayView Account() const;
    // Whether all its lines lie from fromDate on.
    bool FromDate() const { return m_inPeriod; }
    // Whether its dates reach across a bound of the period: lines before
    // fromDate and from it on, or lines after toDate. Its sums then do not
    // tell the period's; the lines do.
    bool Across() const { return m_across; }
    const Values& LineValues() const { return m_values; }

private:
    QByteArray m_fromDate;
    QByteArray m_toDate;
    std::unique_ptr<fw::Statement> m_statement;
    bool m_inPeriod = false;
    bool m_across = false;
    Values m_values{};
};

// The waiting lines as P0BALPEND shows them, each line a balance total of
// its own, read without the view: the view repeats each line's parts in
// every column it shows, which cost a reader of many waiting lines far more
// than the lines themselves. The same lines with the same values: those
// with an account and a date, dated up to toDate, of the accounts that meet
// the condition (in the Jet dialect, over KNO as the lines keep it).
//
// The constructor throws fw::DbError, Next as well.
class CLineTotals::WaitingBalances {
public:
    // The values of P0BAL after T1, in its order: DMY, CMY, BMY, DNU, CNU,
    // BNU, then the same of the lines not reviewed.
    using Values = std::array<double, 12>;

    WaitingBalances(fw::Database* db, const QString& fromDate, const QString& toDate,
                    const fw::BoundSql& accounts);
    ~WaitingBalances();
    WaitingBalances(const WaitingBalances&) = delete;
    WaitingBalances& operator=(const WaitingBalances&) = delete;

    // The next line; false after the last.
    bool Next();
    // The line's account code as UTF-8, valid until the next line.
    QByteArrayView Account() const;
    // Whether the line is dated from fromDate on.
    bool FromDate() const { return m_fromDate; }
    // The line's values, a line taken away with the opposite signs.
    const Values& LineValues() const { return m_values; }

private:
    std::unique_ptr<fw::Statement> m_statement;
    bool m_fromDate = false;
    Values m_values{};
};
