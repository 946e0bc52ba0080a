#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <climits>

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
// in a file that keeps the change marks of its lines (CMonthMarks): of the
// lines of the book's accounts that count under its record flags, those it
// has read (its opening row, the months before the one it reads, and the
// month it reads once it has read some of its days) or those it has still
// to read. A commit of another account, of a line the book leaves out, or of
// a month it has not come to leaves what it read as it was.
//
// The marks tell every change of a line, whatever wrote it and whatever
// column it changed, by the account, month, date, kind and review state of
// the line before and after: a change inside the month being read counts
// for what was read when it is of a day read (of a line without a date, or
// of a date up to the cut). Where the file cannot tell (no marks, a new schema, the connection
// opened again, marks written otherwise), every commit counts as a change of
// everything.
//
// Besides what was read and what was not, it names each place of the book
// that changed (its opening row, a month) and the keys of the totals of the
// movement lines changed in each month (account code and month text as the
// marks keep them): with the keys the book had, those of every line of the
// month now, so that the book finds a month's lines without reading its
// totals again.
//
// Every call runs inside a read of the file (fw::ConsistentRead) and throws
// fw::DbError.
class CBookChanges {
public:
    // What changed: of what the book read, of what it has still to read.
    struct Changes {
        // `from` of a change of nothing read.
        static constexpr int kNothingRead = INT_MAX;
        bool read = false;
        bool unread = false;
        // The first month whose rows read changed; 0: the opening row, so all.
        int from = kNothingRead;
        // The file cannot tell what changed: take everything as changed.
        bool all = false;
        // The places changed, as bits: 1 << 0 the opening row, 1 << m the
        // month m (what all leaves unnamed).
        quint64 places = 0;
        // Of each month changed, the dates of its lines changed, from the
        // first to the last as the book orders them (texts); whole where one
        // of them is no text (no date, a number).
        struct Days {
            bool whole = false;
            QByteArray first, last;
            void Add(const Days& other);
        };
        QMap<int, Days> days;
        // The keys of the movement lines changed, of the book's months.
        struct Key {
            int month = 0;
            QString account;
            QString text;
        };
        QList<Key> keys;
        bool Any() const { return read || unread; }
        bool Changed(int place) const {
            return all || (place >= 0 && place < 64 && (places >> place) & 1);
        }
        static Changes All() { return {true, true, 0, true, 0, {}, {}}; }
    };

    // The book's accounts as reads (AccountReadsOrFilter); reviewedOnly when
    // its record flags count the reviewed lines alone.
    CBookChanges(fw::Database* db, const QList<fw::BoundSql>& accounts, bool reviewedOnly,
                 int firstMonth, int lastMonth);

    // Takes the state of now as the one the book was read in so far.
    void Take();
    // What the commits since the state taken (or last looked at) changed,
    // the book standing at `at`; the state of now is taken.
    Changes Since(const CBookPosition& at);

private:
    // Whether the account code as the marks keep it (in the mark of that
    // number) is one of the book's.
    bool OfTheBook(const QByteArray& account, qint64 number);
    qint64 SchemaVersion() const;
    // Takes whether the file of that schema keeps the marks, and the greatest.
    void TakeMarks(qint64 schema);

    fw::Database* m_db;
    QList<fw::BoundSql> m_accounts;
    bool m_reviewedOnly;
    int m_firstMonth;
    int m_lastMonth;

    bool m_taken = false;
    // Whether the file keeps the marks of this form, as the schema last read says.
    bool m_marked = false;
    fw::Database::ChangeStamp m_stamp;
    qint64 m_schema = 0;
    // The greatest mark when last looked.
    qint64 m_last = 0;
    QHash<QByteArray, bool> m_ofTheBook;
};
