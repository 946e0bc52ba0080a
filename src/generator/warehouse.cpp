/*
 * Reads and writes the warehouse rows of table GdLib, building each statement's text here and
 * binding codes, names and notes as parameters. A read first asks for the note count, because that
 * number decides which Nt columns are selected and how ReadRows splits a row. Insert and Modify
 * hand their statement to a guarded write together with a count of the code the row is to have.
 * Modify also carries a changed code into P3 and BenToZw.
 */
#include "generator/warehouse.h"

#include "base/dbfunctions.h"
#include "base/kqdbset.h"

namespace {

const QString kTable = QStringLiteral("GdLib");
// The related file's list of warehouse notes, and its note columns.
constexpr int kNoteList = 10;
constexpr int kNoteColumns = 10;

// ",RTrim(Nt0),...,RTrim(Nt<n-1>)".
QString NoteColumns(int notes) {
    // Each note brings its own leading comma, so two notes give ",RTrim(Nt0),RTrim(Nt1)" and none
    // gives an empty text that leaves the select valid.
    QString columns;
    for (int i = 0; i < notes; ++i) columns += QStringLiteral(",RTrim(Nt%1)").arg(i);
    return columns;
}

// Reads the rows of a select of the code (unless withCode is false), the
// name and the notes.
template <typename Each>
int ReadRows(const fw::BoundSql& query, bool withCode, int notes, fw::Database& db, Each each) {
    return OnRelatedTable(kTable, [&] {
        const int texts = (withCode ? 2 : 1) + notes;
        KQ_Dbset rs(0, 0, texts, &db);
        // The selected expressions have no aliases and are fetched as Expr1000, Expr1001 and so
        // on. With the code and three notes that is five texts, up to Expr1004.
        for (int i = 0; i < texts; ++i)
            rs.m_strTextNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
        rs.Open(query);
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
            // The values are taken from the front of a copy, so the select must keep the order
            // code, name, notes; what remains is the notes.
            QStringList values = rs.m_strValues;
            CWarehouse record;
            if (withCode) record.Code = values.takeFirst();
            record.Name = values.takeFirst();
            record.Notes = values;
            each(record);
        }
        return n;
    });
}

fw::BoundSql CountCode(const QString& code) {
    return {QStringLiteral("Select Count(*) From GdLib Where KNo=?"), {code}};
}

}  // namespace

int CWarehouse::NoteCount(fw::Database& db) {
    return RelatedNoteCount(kNoteList, db);
}

int CWarehouse::NoteCaptions(QStringList& captions, fw::Database& db) {
    return RelatedNoteCaptions(kNoteList, captions, db);
}

bool CWarehouse::Read(const QString& code, CWarehouse& record, fw::Database& db) {
    const int notes = NoteCount(db);
    bool found = false;
    ReadRows({QStringLiteral("Select RTrim(Na)") + NoteColumns(notes) +
                  QStringLiteral(" From GdLib Where Kno=?"),
              {code}},
             false, notes, db, [&](const CWarehouse& row) {
                 // Only the first row fills the record. The select leaves the code out, so Code is
                 // the caller's own text.
                 if (found) return;
                 found = true;
                 record.Code = code;
                 record.Name = row.Name;
                 record.Notes = row.Notes;
             });
    // A miss leaves Code and Name as the caller had them; just the notes are sized.
    if (!found) record.Notes.resize(notes);
    return found;
}

int CWarehouse::ReadAll(CWarehouseArray& records, fw::Database& db) {
    const int notes = NoteCount(db);
    return ReadRows(QStringLiteral("Select RTrim(KNo),RTrim(Na)") + NoteColumns(notes) +
                        QStringLiteral(" From GdLib Order by Kno"),
                    true, notes, db, [&](const CWarehouse& row) { records.Add(row); });
}

bool CWarehouse::Insert(const CWarehouse& record, fw::Database& db) {
    QString columns = QStringLiteral("Kno,Na");
    fw::SqlParams values{record.Code, record.Name};
    for (int i = 0; i < kNoteColumns; ++i) {
        columns += QStringLiteral(",Nt%1").arg(i);
        // value(i) answers an empty text past the end of the list, so a record with three notes
        // still fills all ten columns.
        values << record.Notes.value(i);
    }
    QString marks = QStringLiteral("?");
    for (qsizetype i = 1; i < values.size(); ++i) marks += QStringLiteral(",?");
    const fw::BoundSql insert(
        QStringLiteral("Insert Into GdLib(%1) Values(%2)").arg(columns, marks), values);
    return OnRelatedTable(kTable,
                          [&] { return GuardedWriteWith(&db, insert, CountCode(record.Code)); });
}

bool CWarehouse::Delete(const QString& code, fw::Database& db) {
    return DeleteUnlessUsed(db, QStringLiteral("P3"),
                            {QStringLiteral("Select Count(*) From P3 Where CNo=?"), {code}}, kTable,
                            {QStringLiteral("Delete From GdLib Where KNo=?"), {code}});
}

bool CWarehouse::Modify(const CWarehouse& before, const CWarehouse& after, fw::Database& db) {
    if (IsSame(before, after)) return true;
    // The row takes the new code, name and notes in one statement.
    fw::BoundSql update(QStringLiteral("Update GdLib Set KNo=?,Na=?"), {after.Code, after.Name});
    // Unlike Insert, this sets only the notes that "after" holds; columns beyond its list keep
    // their contents. Parameters are appended in the order of their marks, the old code last.
    for (int i = 0; i < after.Notes.size() && i < kNoteColumns; ++i)
        update += fw::BoundSql(QStringLiteral(",Nt%1=?").arg(i), {after.Notes.at(i)});
    update += fw::BoundSql(QStringLiteral(" Where KNo=?"), {before.Code});
    const bool moved = before.Code != after.Code;
    return OnRelatedTable(kTable, [&] {
        // The last argument is the follow-up work of the same write. It does nothing when the code
        // stays, since the other tables hold no name or note.
        return GuardedWriteWith(&db, update, CountCode(after.Code), [&] {
            if (!moved) return;
            // The stock lines and BenToZw follow the code.
            for (const QString& table : {QStringLiteral("P3"), QStringLiteral("BenToZw")})
                OnRelatedTable(table, [&] {
                    db.execute(QStringLiteral("Update %1 Set CNo=? Where CNo=?").arg(table),
                               {after.Code, before.Code}, fw::dbFailOnError);
                });
        });
    });
}

int CWarehouse::GetListIndex(const QString& code, fw::Database& db) {
    // Counting the codes up to this one gives its place in ReadAll's order. With 01, 03 and 05
    // stored, "03" and "04" both count 2 and answer row 1, while "00" counts 0 and answers -1.
    const int count = OnRelatedTable(kTable, [&] {
        return QueryScalarLong(&db,
                               {QStringLiteral("Select Count(*) From GdLib Where KNo<=?"), {code}});
    });
    return count >= 1 ? count - 1 : -1;
}

bool CWarehouse::IsSame(const CWarehouse& a, const CWarehouse& b) {
    // Lists of different length differ, even when the extra notes are empty.
    return a.Code == b.Code && a.Name == b.Name && a.Notes == b.Notes;
}
