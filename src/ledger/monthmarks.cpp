#include "ledger/monthmarks.h"

#include "base/dbfunctions.h"
#include "platform/db/recordset.h"

namespace {

using C = CKqColumnDef;

const QString kTable = QStringLiteral("P0CHANGE");

// Gives the mark of the line r (NEW or OLD) the next number, where the
// condition holds. Only the engine's own functions: every program that
// writes P0 runs these.
QString Mark(const QString& r, const QString& condition = QString()) {
    return QStringLiteral(
               "INSERT INTO P0CHANGE(KNO,TT,K,R,V) SELECT %1.KNO,ifnull(%1.TT,''),"
               "iif(trim(%1.CER)<>'',1,0),iif(%1.MK='4',1,0),"
               "(SELECT ifnull(max(V),0)+1 FROM P0CHANGE) WHERE %1.KNO IS NOT NULL%2 "
               "ON CONFLICT(KNO,TT,K,R) DO UPDATE SET V=excluded.V;")
        .arg(r, condition);
}

// An update that leaves the line under its mark (most do: a summary, an
// amount, a day) marks it once.
const QString kMovedOut = QStringLiteral(
    " AND (OLD.KNO IS NOT NEW.KNO OR ifnull(OLD.TT,'') IS NOT ifnull(NEW.TT,'') OR "
    "(trim(OLD.CER)<>'') IS NOT (trim(NEW.CER)<>'') OR (OLD.MK='4') IS NOT (NEW.MK='4'))");

// An update of any column counts: a summary, a date or a line's order shows
// in a book as much as an amount.
const QStringList& Triggers() {
    static const QStringList triggers = {
        QStringLiteral("CREATE TRIGGER P0CHANGE_DELETE AFTER DELETE ON P0 BEGIN ") +
            Mark(QStringLiteral("OLD")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER P0CHANGE_INSERT AFTER INSERT ON P0 BEGIN ") +
            Mark(QStringLiteral("NEW")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER P0CHANGE_UPDATE AFTER UPDATE ON P0 BEGIN ") +
            Mark(QStringLiteral("OLD"), kMovedOut) + QLatin1Char(' ') +
            Mark(QStringLiteral("NEW")) + QStringLiteral(" END"),
    };
    return triggers;
}

// Copies and archives of a data file leave the marks out: the copied lines
// mark their keys through the triggers of the target.
const bool kDerived = (AddDerivedTable(kTable), true);

}  // namespace

const CKqTableDef& CMonthMarks::Table() {
    static const CKqTableDef table{
        kTable,
        {C::Char("KNO", 25), C::Char("TT", 2), C::Long("K"), C::Long("R"), C::Long("V")},
        {{kTable, {"KNO", "TT", "K", "R"}, true}, {kTable + QLatin1Char('1'), {"V"}}}};
    return table;
}

bool CMonthMarks::Present(fw::Database* db) {
    return TriggersPresent(db, Triggers()) && TableExists(db, kTable);
}

bool CMonthMarks::Ensure(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("P0")) || Present(db)) return false;
    fw::Transaction transaction(*db);
    DropTriggers(db);
    db->executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
    CreateTable(db, Table());
    CreateTriggers(db);
    transaction.commit();
    return true;
}

void CMonthMarks::DropTriggers(fw::Database* db) {
    ::DropTriggers(db, Triggers());
}

void CMonthMarks::CreateTriggers(fw::Database* db) {
    ::CreateTriggers(db, Triggers());
}

qint64 CMonthMarks::Last(fw::Database* db) {
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT ifnull(max(V),0) FROM P0CHANGE"));
    return rs.isEOF() ? 0 : rs.value(0).toLongLong();
}
