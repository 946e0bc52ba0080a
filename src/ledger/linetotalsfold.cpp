#include <QStringList>

#include "ledger/linetotals.h"
#include "ledger/linetotalsparts.h"
#include "platform/db/recordset.h"

// The waiting lines added to the totals, and when.

namespace linetotals {

QString AddTotal(const Totals& t, const QString& source) {
    QStringList set;
    for (const Column& c : t.columns) {
        const QString name = QLatin1String(c.name);
        const QString other = QStringLiteral("excluded.") + name;
        switch (c.role) {
            case Column::Key:
                break;
            case Column::Count:
            case Column::Sum:
                set << name + u'=' + name + u'+' + other;
                break;
            case Column::Min:
                set << name + QStringLiteral("=min(") + name + u',' + other + u')';
                break;
            case Column::Max:
                set << name + QStringLiteral("=max(") + name + u',' + other + u')';
                break;
        }
    }
    return QStringLiteral("INSERT INTO ") + QLatin1String(t.table) + u'(' +
           Names(t, false).join(u',') + QStringLiteral(") ") + source +
           QStringLiteral(" ON CONFLICT(") + Names(t, true).join(u',') +
           QStringLiteral(") DO UPDATE SET ") + set.join(u',');
}

}  // namespace linetotals

using namespace linetotals;

namespace {

// The waiting lines summed per key of the table, in its column order.
QString PendingTotals(const Totals& t) {
    // "WHERE 1" keeps the upsert's ON from reading as a join's.
    return QStringLiteral("SELECT ") + Aggregates(t, QStringLiteral("sum(N)")).join(u',') +
           QStringLiteral(" FROM ") + PendingView(t) + QStringLiteral(" WHERE 1 GROUP BY ") +
           Names(t, true).join(u',');
}

}  // namespace

qint64 CLineTotals::Pending(fw::Database* db) {
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT max(rowid) FROM P0PEND"));
    return rs.isEOF() || rs.isNull(0) ? 0 : rs.getLong(0);
}

void CLineTotals::Fold(fw::Database* db) {
    if (Pending(db) == 0) return;
    OwnWrite transaction(db);
    // Only a line taken away can leave a total without lines.
    fw::Recordset taken(*db);
    taken.openNative(QStringLiteral("SELECT 1 FROM P0PEND WHERE S<0 LIMIT 1"));
    const bool emptied = !taken.isEOF();
    taken.close();
    for (const Totals* t : kTables) {
        db->executeNative(AddTotal(*t, PendingTotals(*t)));
        if (emptied)
            db->executeNative(QStringLiteral("DELETE FROM ") + QLatin1String(t->table) +
                              QStringLiteral(" WHERE N<=0"));
    }
    db->executeNative(QStringLiteral("DELETE FROM P0PEND"));
    transaction.commit();
}

bool CLineTotals::FoldWithRoom(fw::Database* db) {
    try {
        Fold(db);
        return true;
    } catch (const fw::DbError& e) {
        if (!fw::isDiskFull(e) || db->transactionDepth() > 0) throw;
        return false;
    }
}

void CLineTotals::FoldWhenLong(fw::Database* db) {
    // A file without the totals (dropped for a write of many lines) has no
    // table of waiting lines. Asked of the engine's schema, not by a query:
    // this runs with every voucher saved.
    if (db->hasTable(QLatin1String(kPending)) && Pending(db) >= kFoldAt) FoldWithRoom(db);
}
