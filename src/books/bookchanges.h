#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVector>

#include "platform/db/database.h"

// Where a detail book read in parts stands: the months before nextMonth are
// read, and of nextMonth, with cut, its lines without a date and those dated
// up to cutDate (as the date column orders them).
struct CBookPosition {
    int nextMonth = 0;
    bool cut = false;
    QByteArrayView cutDate;
};

// What commits changed of a detail book of the main book (P0) read in parts,
// in a file that keeps the totals of its lines (CLineTotals): of the lines
// of the book's accounts that count under its record flags, those it has
// read (its opening row, the months before the one it reads, and of that
// month the days read) or those it has still to read. A commit of another
// account, of a line the book leaves out, or of a month it has not come to
// leaves what it read as it was.
//
// The file tells it in three ways, the cheapest that can answer first:
//  - the waiting lines (P0PEND) hold every line written since the totals
//    last took them in, with its account, month, date and review state:
//    the lines written since the state taken, while no one added the
//    waiting lines to the totals meanwhile;
//  - for a book of reviewed lines only, the change marks of the accounts
//    (CAccountMarks): no mark of its accounts moved, no line of it changed;
//  - the totals with their waiting lines, summed per month of the book, and
//    the lines read of the month being read, summed as they were read: how
//    many lines, their amounts and month texts.
// The totals do not hold the lines' texts: a voucher saved again with the
// same accounts and amounts but another summary or date, whose waiting
// lines were added to the totals before the next part looked, is not seen;
// nor is a text changed in place by a tool that writes past the voucher
// store (those columns write no waiting line). A change of the file's
// schema (a bulk load writes past the waiting lines) or totals that no
// longer follow from the lines tell nothing: the book then counts as changed
// throughout.
//
// Every call runs inside a read of the file (fw::ConsistentRead) and throws
// fw::DbError.
class CBookChanges {
public:
    // The lines of a month summed so that the totals and their waiting lines
    // add up to the same: their number, their balance (F*MY) and amounts in
    // cents, and their month texts.
    struct Digest {
        qint64 lines = 0;
        qint64 balance = 0;
        qint64 amount = 0;
        quint64 months = 0;
        // n lines (a total of them: their sums) of the debit and credit.
        void Add(qint64 n, double debit, double credit, QByteArrayView month);
        bool operator==(const Digest&) const = default;
        Digest operator-(const Digest& other) const;
    };

    // What changed: of what the book read, of what it has still to read.
    struct Changes {
        bool read = false;
        bool unread = false;
        bool Any() const { return read || unread; }
    };

    // The book's accounts as reads (AccountReadsOrFilter) and its state
    // condition (LedgerStateFilter); reviewedOnly when that counts the
    // reviewed lines alone.
    CBookChanges(fw::Database* db, const QList<fw::BoundSql>& accounts, const QString& stateFilter,
                 bool reviewedOnly, int firstMonth, int lastMonth);

    // Takes the state of now as the one the book was read in so far.
    void Take(const CBookPosition& at);
    bool Taken() const { return m_taken; }
    // What the commits since the state taken (or last looked at) changed,
    // the book standing at `at`; the state of now is taken.
    Changes Since(const CBookPosition& at);
    // A movement line that the book read, of its month.
    void Read(int month, double debit, double credit, QByteArrayView monthText);

private:
    // The last waiting line and its values: a later look that finds it as it
    // was knows that the lines after it are those written since.
    struct LogEnd {
        qint64 last = 0;
        QByteArray line;
        bool operator==(const LogEnd&) const = default;
    };
    LogEnd ReadLogEnd() const;
    // The values of one waiting line; empty when there is none.
    QByteArray ReadLogLine(qint64 rowid) const;
    // Whether the waiting lines written after `from` hold lines of the book.
    Changes FromLog(const CBookPosition& at, qint64 from) const;
    // The totals with their waiting lines: the opening lines first, then each
    // month of the book.
    QVector<Digest> ReadDigests() const;
    // The lines of the month being read up to the cut.
    Digest ReadPart(const CBookPosition& at) const;
    quint64 ReadMarks() const;
    qint64 SchemaVersion() const;
    // Reads what the comparisons need of the state of now.
    void TakeTotals(const CBookPosition& at);

    fw::Database* m_db;
    QList<fw::BoundSql> m_accounts;
    QString m_state;
    bool m_reviewedOnly;
    int m_firstMonth;
    int m_lastMonth;

    bool m_taken = false;
    fw::Database::ChangeStamp m_stamp;
    qint64 m_schema = 0;
    LogEnd m_log;
    bool m_marksKept = false;
    quint64 m_marks = 0;
    QVector<Digest> m_digests;
    // The lines of m_partMonth read so far.
    int m_partMonth = 0;
    Digest m_part;
};
