#include "ledger/monthmarks.h"

#include "base/dbfunctions.h"
#include "ledger/ledgertables.h"
#include "platform/db/recordset.h"

namespace {

const QString kTable = QStringLiteral("P0CHANGE");

// The key's columns in the collations of P0's, so that the key compares and
// the books' reads select its code as they do a line's; V is the rowid.
const QString kCreateTable = QStringLiteral(
    "CREATE TABLE P0CHANGE(V INTEGER PRIMARY KEY,KNO CHAR(25) COLLATE NOCASE,"
    "TT CHAR(2) COLLATE NOCASE,T CHAR(8) COLLATE NOCASE,K INTEGER,R INTEGER)");

// The key of the line r (NEW or OLD), in the table's column order. Only the
// engine's own functions: every program that writes P0 runs these.
QString Key(const QString& r) {
    return QStringLiteral(
               "%1.KNO,ifnull(%1.TT,''),%1.T,iif(trim(%1.CER)<>'',1,0),iif(%1.MK='4',1,0)")
        .arg(r);
}

// A trigger that appends the key of the line r on the event, a line of an
// account only.
QString AppendOn(const char* name, const QString& event, const QString& r) {
    return QStringLiteral(
               "CREATE TRIGGER %1 AFTER %2 ON P0 WHEN %3.KNO IS NOT NULL BEGIN "
               "INSERT INTO P0CHANGE(KNO,TT,T,K,R) VALUES(%4); END")
        .arg(QLatin1String(name), event, r, Key(r));
}

// The columns of a key.
const QStringList kKeyColumns = {QStringLiteral("KNO"), QStringLiteral("TT"), QStringLiteral("T"),
                                 QStringLiteral("CER"), QStringLiteral("MK")};

// The other columns of a line as declared, and its rowid under each of its
// names: an update that sets none of the key's columns leaves the line under
// its key.
QString OtherColumns() {
    QStringList columns;
    for (const QString& column : LedgerTable(QStringLiteral("P0")).ColumnNames())
        if (!kKeyColumns.contains(column, Qt::CaseInsensitive)) columns << column;
    columns << QStringLiteral("rowid") << QStringLiteral("oid") << QStringLiteral("_rowid_");
    return columns.join(u',');
}

// An update of any column counts: a summary, a date, an operator or a
// line's order shows in a book as much as an amount. The engine fires an
// update's triggers by the columns it sets, each trigger a program run for
// every line: most updates (a summary, an amount, a day) set none of the
// key's columns and run the one that appends the line once; one that sets
// them appends the line as it was too when it moved to another key.
const QStringList& Triggers() {
    static const QStringList triggers = {
        AppendOn("P0CHANGE_DELETE", QStringLiteral("DELETE"), QStringLiteral("OLD")),
        AppendOn("P0CHANGE_INSERT", QStringLiteral("INSERT"), QStringLiteral("NEW")),
        AppendOn("P0CHANGE_UPDATE", QStringLiteral("UPDATE OF ") + OtherColumns(),
                 QStringLiteral("NEW")),
        QStringLiteral("CREATE TRIGGER P0CHANGE_MOVE AFTER UPDATE OF ") + kKeyColumns.join(u',') +
            QStringLiteral(
                " ON P0 BEGIN INSERT INTO P0CHANGE(KNO,TT,T,K,R) SELECT %1 WHERE OLD.KNO IS NOT "
                "NULL AND (OLD.KNO IS NOT NEW.KNO OR ifnull(OLD.TT,'') IS NOT ifnull(NEW.TT,'') "
                "OR OLD.T IS NOT NEW.T OR (trim(OLD.CER)<>'') IS NOT (trim(NEW.CER)<>'') OR "
                "(OLD.MK='4') IS NOT (NEW.MK='4')); INSERT INTO P0CHANGE(KNO,TT,T,K,R) SELECT %2 "
                "WHERE NEW.KNO IS NOT NULL; END")
                .arg(Key(QStringLiteral("OLD")), Key(QStringLiteral("NEW"))),
    };
    return triggers;
}

// Copies and archives of a data file leave the marks out.
const bool kDerived = (AddDerivedTable(kTable), true);

bool TableOfThisForm(fw::Database* db) {
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"),
                  {kTable});
    return !rs.isEOF() && rs.getText(0) == kCreateTable;
}

}  // namespace

bool CMonthMarks::Present(fw::Database* db) {
    return TriggersPresent(db, Triggers()) && TableOfThisForm(db);
}

bool CMonthMarks::Ensure(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("P0"))) return false;
    if (Present(db)) {
        Fold(db);
        return false;
    }
    fw::Transaction transaction(*db);
    Drop(db);
    db->executeNative(kCreateTable);
    CreateTriggers(db);
    transaction.commit();
    return true;
}

void CMonthMarks::Drop(fw::Database* db) {
    fw::Transaction transaction(*db);
    DropTriggers(db);
    db->executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
    transaction.commit();
}

void CMonthMarks::DropTriggers(fw::Database* db) {
    ::DropTriggers(db, Triggers());
}

void CMonthMarks::CreateTriggers(fw::Database* db) {
    ::CreateTriggers(db, Triggers());
}

void CMonthMarks::Fold(fw::Database* db) {
    // Marks of another form are made anew at the next opening instead.
    if (!db->hasTable(kTable) || !TableOfThisForm(db)) return;
    fw::Transaction transaction(*db);
    // The newest row of a key is the newest of all its rows: the greatest
    // number stays.
    db->executeNative(QStringLiteral(
        "DELETE FROM P0CHANGE WHERE V NOT IN (SELECT max(V) FROM P0CHANGE GROUP BY KNO,TT,T,K,R)"));
    transaction.commit();
}

qint64 CMonthMarks::Last(fw::Database* db) {
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT ifnull(max(V),0) FROM P0CHANGE"));
    return rs.isEOF() ? 0 : rs.value(0).toLongLong();
}
