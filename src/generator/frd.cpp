/*
 * Describes table Frd to the coded-record base and ties parties to the documents naming them. The
 * delete check and the code change walk the same table list, each limited to the party's kind.
 */
#include "generator/frd.h"

#include "generator/relatedcodes.h"

namespace {

// The tables whose FNO names a party, in the order a change reaches them.
const QStringList kDocumentTables{QStringLiteral("P3"), QStringLiteral("GdDir"),
                                  QStringLiteral("MoneySheetDir"), QStringLiteral("MoneySheet")};

// The same code can exist under several kinds; without this condition another kind's documents
// would be counted or recoded.
fw::BoundSql OfKind(const QString& kind) {
    return {QStringLiteral("And YW=?"), {kind}};
}

}  // namespace

// DefineFields comes first because it sizes the arrays that the two assignments index.
CFrd::CFrd(const QString& kind, const QString& code) {
    DefineFields();
    m_strValues[YW] = kind;
    m_strValues[KNO] = code;
}

void CFrd::GetTableSpec(QString& table, QStringList& definitions) {
    table = QStringLiteral("Frd");
    // The order has to follow the enums: CLAS is the number field, the rest are texts from YW on.
    definitions =
        QStringList{QStringLiteral("|CLAS"), QStringLiteral("#YW"), QStringLiteral("#-#KNO"),
                    QStringLiteral("?NA"),   QStringLiteral("FNO"), QStringLiteral("ISGOODS")};
    for (int i = 0; i < kAttributes; ++i) definitions << QStringLiteral("NT%1").arg(i);
}

void CFrd::DefineFields() {
    if (m_lValues.size() != 1) m_lValues.resize(1);
    m_dValues.clear();
    if (m_strValues.size() != NT0 + kAttributes) m_strValues.SetSize(NT0 + kAttributes);
}

void CFrd::CheckDelete(QList<fw::BoundSql>& references) {
    for (const QString& table : kDocumentTables)
        references << CodeReference(table, QStringLiteral("FNO"), m_strValues.at(KNO),
                                    OfKind(Kind()));
}

void CFrd::RenameCode(fw::Database* db, const CKqData& old) {
    const QString oldKind = old.m_strValues.value(YW);
    const QString oldCode = old.m_strValues.value(KNO);
    // Documents still hold the old kind and code, so those select the rows; this record supplies
    // the new code.
    for (const QString& table : kDocumentTables)
        CarryCode(db, table, QStringLiteral("FNO"), m_strValues.at(KNO), oldCode, OfKind(oldKind));
}

void CFrd::DescribeFields(CKqFieldDescArray& d) {
    // CLAS, YW, KNO, NA, ...
    if (d.size() < 4) return;
    // CLAS comes first here, so text field n is described at n + 1: KNO (1) at d[2].
    d[0].Set(QStringLiteral("级次"), QStringLiteral("NUMBER 1 9"), 1, 0, 1);
    d[2].Set(QStringLiteral("客户代码"), QStringLiteral("CLASSNOSTRING"), 7, 14, 0);
    d[3].Set(QStringLiteral("客户名称"), QStringLiteral("MDBSTRING"), 50, 0, 0);
}
