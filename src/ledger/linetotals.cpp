#include "ledger/linetotals.h"

#include "base/dbfunctions.h"
#include "platform/db/recordset.h"

namespace {

using C = CKqColumnDef;

const QString kTable = QStringLiteral("P0SUM");
const char* const kTriggers[] = {"P0SUM_INSERT", "P0SUM_DELETE", "P0SUM_UPDATE"};
const QString kKeyColumns = QStringLiteral("KNO,TT,K,bz,BN,TN,F,MK");
const QString kColumns = kKeyColumns + QStringLiteral(",N,MY,NU,T0,T1");

// The key of the total of a line r (NEW, OLD or P0), one expression per key
// column.
QStringList KeyParts(const QString& r) {
    return QStringList{QStringLiteral("%1.KNO"),
                       QStringLiteral("%1.TT"),
                       QStringLiteral("CASE WHEN trim(ifnull(%1.CER,''))='' THEN 0 ELSE 1 END"),
                       QStringLiteral("ifnull(%1.bz,'')"),
                       QStringLiteral("%1.bz IS NULL"),
                       QStringLiteral("%1.T IS NULL"),
                       QStringLiteral("ifnull(%1.F,0)"),
                       QStringLiteral("ifnull(%1.MK,'')")}
        .replaceInStrings(QStringLiteral("%1"), r);
}

QString Key(const QString& r) {
    return KeyParts(r).join(u',');
}

// Adds the NEW line to its total.
QString AddNew() {
    return QStringLiteral("INSERT INTO P0SUM(") + kColumns + QStringLiteral(") SELECT ") +
           Key(QStringLiteral("NEW")) +
           QStringLiteral(
               ",1,ifnull(NEW.MY,0),ifnull(NEW.NU,0),NEW.T,NEW.T "
               "WHERE NEW.KNO IS NOT NULL AND NEW.TT IS NOT NULL ON CONFLICT(") +
           kKeyColumns +
           QStringLiteral(
               ") DO UPDATE SET N=N+1,MY=MY+excluded.MY,NU=NU+excluded.NU,"
               "T0=min(T0,excluded.T0),T1=max(T1,excluded.T1);");
}

// Takes the OLD line from its total, and the total away once it has no line.
QString TakeOld() {
    const QString match = QStringLiteral("(") + kKeyColumns + QStringLiteral(")=(") +
                          Key(QStringLiteral("OLD")) + QLatin1Char(')');
    return QStringLiteral(
               "UPDATE P0SUM SET N=N-1,MY=MY-ifnull(OLD.MY,0),NU=NU-ifnull(OLD.NU,0) WHERE ") +
           match + QStringLiteral("; DELETE FROM P0SUM WHERE N<=0 AND ") + match + QLatin1Char(';');
}

QStringList CreateTriggers() {
    return {
        QStringLiteral("CREATE TRIGGER P0SUM_INSERT AFTER INSERT ON P0 BEGIN ") + AddNew() +
            QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER P0SUM_DELETE AFTER DELETE ON P0 BEGIN ") + TakeOld() +
            QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER P0SUM_UPDATE AFTER UPDATE OF KNO,TT,CER,bz,T,F,MK,MY,NU "
                       "ON P0 BEGIN ") +
            TakeOld() + QLatin1Char(' ') + AddNew() + QStringLiteral(" END"),
    };
}

// The totals of the lines as a query: the key, N, MY, NU, T0 and T1.
QString CountLines() {
    const QStringList key = KeyParts(QStringLiteral("P0"));
    const QStringList names = kKeyColumns.split(u',');
    QStringList named;
    for (qsizetype i = 0; i < names.size(); ++i)
        named << key.at(i) + QStringLiteral(" AS ") + names.at(i);
    return QStringLiteral("SELECT ") + kKeyColumns +
           QStringLiteral(",count(*),total(MY),total(NU),min(T),max(T) FROM (SELECT ") +
           named.join(u',') +
           QStringLiteral(",MY,NU,T FROM P0 WHERE KNO IS NOT NULL AND TT IS NOT NULL) GROUP BY ") +
           kKeyColumns;
}

// Rows of a native query, each as its fields' texts joined by "|"; the
// columns from `amounts` on (MY and NU) are written with four decimals.
QStringList Rows(fw::Database* db, const QString& sql, int amounts) {
    QStringList rows;
    fw::Recordset rs(*db);
    for (rs.openNative(sql); !rs.isEOF(); rs.moveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.columnCount(); ++i) {
            if (rs.isNull(i))
                fields << QStringLiteral("NULL");
            else if (i >= amounts && i < amounts + 2)
                fields << QString::number(rs.getDouble(i), 'f', 4);
            else
                fields << rs.getText(i);
        }
        rows << fields.join(u'|');
    }
    return rows;
}

bool TriggersPresent(fw::Database* db) {
    fw::Recordset rs(*db);
    rs.openNative(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND "
                       "name IN (?,?,?)"),
        {QLatin1String(kTriggers[0]), QLatin1String(kTriggers[1]), QLatin1String(kTriggers[2])});
    return rs.getLong(0) == qint64(std::size(kTriggers));
}

// Copies and archives of a data file leave the totals out: the copied lines
// build them again through the triggers of the target.
const bool kDerived = (AddDerivedTable(kTable), true);

}  // namespace

const CKqTableDef& CLineTotals::Table() {
    static const CKqTableDef table{
        kTable,
        {C::Char("KNO", 25), C::Char("TT", 2), C::Long("K"), C::Char("bz", 1), C::Long("BN"),
         C::Long("TN"), C::Long("F"), C::Char("MK", 1), C::Long("N"), C::Double("MY"),
         C::Double("NU"), C::Char("T0", 8), C::Char("T1", 8)},
        {{kTable, kKeyColumns.split(u','), true}}};
    return table;
}

bool CLineTotals::Present(fw::Database* db) {
    return TableExists(db, kTable) && TriggersPresent(db);
}

bool CLineTotals::Ensure(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("P0")) || Present(db)) return false;
    fw::Transaction transaction(*db);
    Drop(db);
    CreateTable(db, Table());
    db->executeNative(QStringLiteral("INSERT INTO P0SUM(") + kColumns + QStringLiteral(") ") +
                      CountLines());
    for (const QString& trigger : CreateTriggers()) db->executeNative(trigger);
    transaction.commit();
    return true;
}

void CLineTotals::Drop(fw::Database* db) {
    fw::Transaction transaction(*db);
    for (const char* name : kTriggers)
        db->executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(name));
    db->executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
    transaction.commit();
}

QStringList CLineTotals::Stored(fw::Database* db) {
    return Rows(db,
                QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM P0SUM ORDER BY ") +
                    kKeyColumns,
                9);
}

QStringList CLineTotals::Counted(fw::Database* db) {
    return Rows(db, CountLines() + QStringLiteral(" ORDER BY ") + kKeyColumns, 9);
}
