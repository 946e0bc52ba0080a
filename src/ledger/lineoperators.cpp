/*
 * Fills OPNO in two passes inside one transaction: opening lines first, then each voucher's lines
 * from its header.
 */
#include "ledger/lineoperators.h"

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "ledger/ledgersql.h"

void FillMissingLineOperators(fw::Database* db) {
    // The iif turns "no such operator" into an empty text. The numbers are compared as text, so
    // "102" comes before "11".
    const QString first = QueryScalarString(
        db, QStringLiteral("Select iif(Count(*)>0,Min(Trim(OPNO)),'') From OPR Where OPNO<>'101'"));
    if (first.isEmpty()) return;
    fw::Transaction transaction(*db);
    // Opening lines are written with an empty number on the way.
    db->execute(QStringLiteral("Update P0 Set OPNO=?,CER='' Where ") + OpeningLineCondition() +
                    QStringLiteral(" And ") + BlankTextCondition(QStringLiteral("OPNO")),
                {first});
    KQ_Dbset heads(0, 0, 3, db);
    heads.m_strTextNames =
        QStringList{QStringLiteral("TT"), QStringLiteral("CER"), QStringLiteral("OPP")};
    const QString update = QStringLiteral("Update P0 Set OPNO=? Where TT=? And CER=?");
    for (heads.Open(QStringLiteral("Select TT,CER,OPP From CerDir")); !heads.IsEOF();
         heads.MoveNext()) {
        const QStringList& v = heads.m_strValues;
        // Replaces any maker the lines already hold. TT and CER are bound exactly as read; only
        // the maker is trimmed.
        db->execute(update, {v.at(2).trimmed(), v.at(0), v.at(1)});
    }
    transaction.commit();
}
