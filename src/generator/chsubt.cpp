/*
 * Describes a stock item or item group of table CH to the coded-record base and supplies the steps
 * peculiar to it. The base works from the field list and value arrays set up here, then calls back
 * for the reference check and for carrying a changed code. Both callbacks walk the same table
 * list, so a table added there is checked and updated alike. Handing down a tax rate is a separate
 * call that writes to CH directly.
 */
#include "generator/chsubt.h"

#include "generator/relatedcodes.h"
#include "generator/relatedread.h"

namespace {

// The tables whose KNO holds a stock item code, in the order a change
// reaches them.
const QStringList kItemTables{QStringLiteral("P3"), QStringLiteral("GdPrice"),
                              QStringLiteral("GdNum")};
// The related file's list of stock item notes.
constexpr int kNoteList = 11;

}  // namespace

CChSubt::CChSubt(const QString& code) {
    // The arrays must have their sizes before the code can be stored in one of them.
    DefineFields();
    m_strValues[KNO] = code;
}

void CChSubt::GetTableSpec(QString& table, QStringList& definitions) {
    table = QStringLiteral("CH");
    // The order within each value type must match the enums of the class, and DescribeFields
    // relies on the position in the whole list.
    definitions =
        QStringList{QStringLiteral("|CLAS"),  QStringLiteral("BEN"), QStringLiteral("TAXRATE"),
                    QStringLiteral("#-#KNO"), QStringLiteral("?NA"), QStringLiteral("ISGOODS")};
    for (int i = 0; i < kNotes; ++i) definitions << QStringLiteral("NT%1").arg(i);
}

void CChSubt::DefineFields() {
    if (m_lValues.size() != 1) m_lValues.resize(1);
    if (m_dValues.size() != 2) m_dValues.resize(2);
    // Three fixed texts and ten notes make 13, so the last note sits at index 12.
    if (m_strValues.size() != NT0 + kNotes) m_strValues.SetSize(NT0 + kNotes);
}

void CChSubt::CheckDelete(QList<fw::BoundSql>& references) {
    for (const QString& table : kItemTables)
        references << CodeReference(table, QStringLiteral("KNO"), m_strValues.at(KNO));
}

// This record already holds the new code; the one to be replaced comes from the old record.
void CChSubt::RenameCode(fw::Database* db, const CKqData& old) {
    for (const QString& table : kItemTables)
        CarryCode(db, table, QStringLiteral("KNO"), m_strValues.at(KNO),
                  old.m_strValues.value(KNO));
}

void CChSubt::DescribeFields(CKqFieldDescArray& d) {
    // CLAS, BEN, TAXRATE, KNO, NA, ...
    if (d.size() < 5) return;
    d[3].Set(QStringLiteral("代码"), QStringLiteral("CLASSNOSTRING"), 7, 14, 0);
    d[4].Set(QStringLiteral("名称"), QStringLiteral("MDBSTRING"), 50, 0, 0);
}

void CChSubt::CascadeTaxRate(fw::Database* db) {
    // The rate's placeholder stands first, so its value must precede those the condition brings.
    // The text ends in "Where " and is incomplete until that condition is added.
    fw::BoundSql update(QStringLiteral("Update CH Set TAXRATE=? Where "), {m_dValues.at(TAXRATE)});
    update += CodesBelowCondition(QStringLiteral("KNO"), m_strValues.at(KNO));
    OnRelatedTable(QStringLiteral("CH"),
                   [&] { db->execute(update.sql, update.params, fw::dbFailOnError); });
}

int CChSubt::NoteCount(fw::Database& db) {
    return RelatedNoteCount(kNoteList, db);
}

int CChSubt::NoteCaptions(QStringList& captions, fw::Database& db) {
    return RelatedNoteCaptions(kNoteList, captions, db);
}
