#include "ledger/accountmarks.h"

#include "base/dbfunctions.h"
#include "platform/db/recordset.h"

namespace {

using C = CKqColumnDef;

const QString kTable = QStringLiteral("P0MARK");

// Gives the account of the line r (NEW or OLD) a new mark; `also` narrows
// the lines further.
QString Mark(const QString& r, const QString& also = QString()) {
    return QStringLiteral(
               "INSERT INTO P0MARK(KNO,V) SELECT %1.KNO,random() WHERE %1.KNO IS NOT NULL%2 "
               "ON CONFLICT(KNO) DO UPDATE SET V=excluded.V;")
        .arg(r, also);
}

// Only reviewed lines (MK "4") count, so that saving a voucher costs no
// mark; its review marks its accounts.
const QStringList& Triggers() {
    static const QStringList triggers = {
        QStringLiteral("CREATE TRIGGER P0MARK_INSERT AFTER INSERT ON P0 WHEN NEW.MK='4' BEGIN ") +
            Mark(QStringLiteral("NEW")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER P0MARK_DELETE AFTER DELETE ON P0 WHEN OLD.MK='4' BEGIN ") +
            Mark(QStringLiteral("OLD")) + QStringLiteral(" END"),
        // The columns the amount functions read; a line moved to another
        // account marks both.
        QStringLiteral("CREATE TRIGGER P0MARK_UPDATE AFTER UPDATE OF KNO,TT,CER,bz,F,MK,MY,NU "
                       "ON P0 WHEN OLD.MK='4' OR NEW.MK='4' BEGIN ") +
            Mark(QStringLiteral("NEW")) + QLatin1Char(' ') +
            Mark(QStringLiteral("OLD"), QStringLiteral(" AND OLD.KNO IS NOT NEW.KNO")) +
            QStringLiteral(" END"),
    };
    return triggers;
}

// Copies and archives of a data file leave the marks out: the copied lines
// mark their accounts through the triggers of the target.
const bool kDerived = (AddDerivedTable(kTable), true);

}  // namespace

const CKqTableDef& CAccountMarks::Table() {
    static const CKqTableDef table{
        kTable, {C::Char("KNO", 25), C::Long("V")}, {{kTable, {QStringLiteral("KNO")}, true}}};
    return table;
}

bool CAccountMarks::Present(fw::Database* db) {
    // Triggers of another text (an earlier form) are made again.
    return TableExists(db, kTable) && TriggersPresent(db, Triggers());
}

bool CAccountMarks::Ensure(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("P0")) || Present(db)) return false;
    fw::Transaction transaction(*db);
    Drop(db);
    CreateTable(db, Table());
    db->executeNative(
        QStringLiteral("INSERT INTO P0MARK(KNO,V) SELECT KNO,random() FROM P0 WHERE KNO IS NOT "
                       "NULL GROUP BY KNO"));
    CreateTriggers(db);
    transaction.commit();
    return true;
}

void CAccountMarks::DropTriggers(fw::Database* db) {
    ::DropTriggers(db, Triggers());
}

void CAccountMarks::CreateTriggers(fw::Database* db) {
    ::CreateTriggers(db, Triggers());
}

void CAccountMarks::MarkAccounts(fw::Database* db, const QStringList& accounts) {
    const QString mark = QStringLiteral(
        "INSERT INTO P0MARK(KNO,V) VALUES(?,random()) ON CONFLICT(KNO) DO UPDATE SET V=excluded.V");
    for (const QString& account : accounts) db->executeNative(mark, {account});
}

void CAccountMarks::Drop(fw::Database* db) {
    fw::Transaction transaction(*db);
    DropTriggers(db);
    db->executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
    transaction.commit();
}

QHash<QString, qint64> CAccountMarks::Read(fw::Database* db) {
    QHash<QString, qint64> marks;
    fw::Recordset rs(*db);
    for (rs.openNative(QStringLiteral("SELECT KNO,V FROM P0MARK")); !rs.isEOF(); rs.moveNext())
        marks.insert(rs.getText(0), rs.value(1).toLongLong());
    return marks;
}
