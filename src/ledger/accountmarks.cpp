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

const QStringList kTriggers = {QStringLiteral("P0MARK_INSERT"), QStringLiteral("P0MARK_DELETE"),
                               QStringLiteral("P0MARK_UPDATE")};

// The triggers in the order of their names. Only reviewed lines (MK "4")
// count, so that saving a voucher costs no mark; its review marks its
// accounts.
QStringList TriggerTexts() {
    return {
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
    if (!TableExists(db, kTable)) return false;
    // Triggers of another text (an earlier form) are made again.
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='trigger' AND name IN "
                                 "(?,?,?) ORDER BY name"),
                  {kTriggers.at(0), kTriggers.at(1), kTriggers.at(2)});
    QStringList stored;
    for (; !rs.isEOF(); rs.moveNext()) stored << rs.getText(0);
    QStringList wanted = TriggerTexts();
    wanted.sort();
    return stored == wanted;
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
    for (const QString& name : kTriggers)
        db->executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
}

void CAccountMarks::CreateTriggers(fw::Database* db) {
    for (const QString& trigger : TriggerTexts()) db->executeNative(trigger);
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
