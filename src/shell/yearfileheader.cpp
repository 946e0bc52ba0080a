/*
 * Reads and writes the single row of SYSTAB. The statements have no Where clause and rely on there
 * being one row, so Insert belongs once to each file. Nothing is cached here; each read goes to
 * the database.
 */
#include "shell/yearfileheader.h"

#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace {

using C = CKqColumnDef;

// A text left null is stored as NULL.
QVariant Text(const QString& text) {
    // Null and empty differ: a null text becomes NULL, an empty one stays a text.
    return text.isNull() ? QVariant() : QVariant(text);
}

}  // namespace

const CKqTableDef& YearFileHeader::Table() {
    static const CKqTableDef table{
        QStringLiteral("SYSTAB"),
        {C::Char("NA", 40), C::Char("KJ", 8), C::Char("AN", 10), C::Long("PY"), C::Long("MM"),
         C::Char("JT", 3), C::Char("T1", 8), C::Char("T13", 8)},
        {}};
    return table;
}

bool YearFileHeader::Read(fw::Database* db, YearFileHeader& header) {
    header = YearFileHeader();
    fw::Recordset rs(*db);
    // The select list fixes the indexes read below: PY is 0, MM is 1, then come the texts, unlike
    // the table's own column order.
    rs.open(
        QStringLiteral("Select PY,MM,RTrim(NA) As NA,RTrim(KJ) As KJ,RTrim(AN) As AN,"
                       "RTrim(JT) As JT,RTrim(T1) As T1,RTrim(T13) As T13 From SYSTAB"));
    if (rs.isEOF()) return false;
    header.year = rs.getLong(0);
    header.closedMonths = rs.getLong(1);
    header.unitName = rs.getText(2);
    header.supervisor = rs.getText(3);
    header.identCode = rs.getText(4);
    header.jt = rs.getText(5);
    header.legalRep = rs.getText(6);
    header.t13 = rs.getText(7);
    return true;
}

int YearFileHeader::Year(fw::Database* db) {
    // Max returns a row even when SYSTAB is empty, its value then being NULL.
    return QueryScalarLong(db, QStringLiteral("Select Max(PY) From SYSTAB"));
}

int YearFileHeader::ClosedMonths(fw::Database* db) {
    return QueryScalarLong(db, QStringLiteral("Select Max(MM) From SYSTAB"));
}

void YearFileHeader::Insert(fw::Database* db, const YearFileHeader& header) {
    db->execute(
        Table().InsertSql(),
        {Text(header.unitName), Text(header.supervisor), Text(header.identCode), header.year,
         header.closedMonths, Text(header.jt), Text(header.legalRep), Text(header.t13)},
        fw::dbFailOnError);
}

void YearFileHeader::UpdateTexts(fw::Database* db, const YearFileHeader& header) {
    // PY, MM, JT and T13 stay as they are.
    db->execute(QStringLiteral("Update SYSTAB Set NA=?,KJ=?,AN=?,T1=?"),
                {header.unitName, header.supervisor, header.identCode, header.legalRep},
                fw::dbFailOnError);
}

void YearFileHeader::CloseNextMonth(fw::Database* db) {
    // The engine adds the one, so no count read earlier can go stale; no upper limit is applied
    // here.
    db->execute(QStringLiteral("Update SYSTAB Set MM=MM+1"), fw::dbFailOnError);
}
