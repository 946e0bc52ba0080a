#pragma once

// What the sources of the line totals share among themselves: the totals
// tables, their guards and the statements made from their columns. Nothing
// outside src/ledger/linetotals*.cpp includes this header.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/database.h"

namespace linetotals {

// One column of a totals table: a part of its key, the number of lines, or
// a value each line adds to (Sum) or widens (Min, Max). The expression is
// the line's own value; "%1" stands for the line (NEW, OLD or P0).
struct Column {
    enum Role { Key, Count, Sum, Min, Max };
    const char* name;
    const char* type;
    Role role;
    const char* expression = "";
};

struct Totals {
    const char* table;
    QVector<Column> columns;
    const char* lineCondition;  // which lines have a total, "%1" the line
};

extern const Totals kSums;
extern const Totals kBalances;
extern const Totals* const kTables[2];

// The table of the lines waiting to be added to the totals.
const char* const kPending = "P0PEND";

// The totals are written by this program alone, inside a transaction that
// holds a row of P0OWN meanwhile (OwnWrite). A write of the totals tables or
// of the waiting lines by anything else (a hand in the sqlite3 tool, another
// tool), which the guards see as a write without that row, leaves a row in
// P0STALE: the totals no longer follow from the lines, readers count from
// the lines, and the next opening counts the totals again. The waiting
// lines are guarded so against updates and deletes only: P0's own triggers
// append to them, and P0PEND refuses an insert that does not give the rowid
// of its line in P0, as they do.
const char* const kOwn = "P0OWN";
const char* const kStale = "P0STALE";

struct Guard {
    const char* name;
    const char* event;
    const char* table;
};
const Guard kGuards[] = {
    {"P0SUM_GUARD_INSERT", "AFTER INSERT", "P0SUM"},
    {"P0SUM_GUARD_UPDATE", "AFTER UPDATE", "P0SUM"},
    {"P0SUM_GUARD_DELETE", "AFTER DELETE", "P0SUM"},
    {"P0BAL_GUARD_INSERT", "AFTER INSERT", "P0BAL"},
    {"P0BAL_GUARD_UPDATE", "AFTER UPDATE", "P0BAL"},
    {"P0BAL_GUARD_DELETE", "AFTER DELETE", "P0BAL"},
    {"P0PEND_GUARD_UPDATE", "AFTER UPDATE", "P0PEND"},
    {"P0PEND_GUARD_DELETE", "AFTER DELETE", "P0PEND"},
};

// The expression for the line ("%1" in it replaced).
QString Of(const char* expression, const QString& line);
// The names of the key columns, or of every column, in the table's order
// (the key's first).
QStringList Names(const Totals& t, bool keysOnly);
// The name of the view that shows the waiting lines as rows of the table.
QString PendingView(const Totals& t);
// Every schema object of the totals by name, with the text the file holds
// for it when this program made it.
const QMap<QString, QString>& Objects();

// The program's own write of the totals, which the guards let pass: a
// transaction (or savepoint) that holds a row of P0OWN until it commits.
class OwnWrite {
public:
    explicit OwnWrite(fw::Database* db) : m_db(db), m_transaction(*db) {
        db->executeNative(QStringLiteral("INSERT INTO P0OWN(N) VALUES(1)"));
    }
    void commit() {
        m_db->executeNative(
            QStringLiteral("DELETE FROM P0OWN WHERE rowid=(SELECT max(rowid) FROM P0OWN)"));
        m_transaction.commit();
    }

private:
    fw::Database* m_db;
    fw::Transaction m_transaction;
};

// Each column of the table summed over the rows of a grouped query whose
// columns have the table's names: the keys as they are, the number of lines
// as count gives it, sums, earliest and latest.
QStringList Aggregates(const Totals& t, const QString& count);
// The totals of the lines as a query, in the table's column order.
QString CountLines(const Totals& t);
// Adds totals counted apart to the table, from the rows of source in the
// table's column order: a new total is made, an existing one of the same key
// (compared as the table compares it) takes it in.
QString AddTotal(const Totals& t, const QString& source);

}  // namespace linetotals
