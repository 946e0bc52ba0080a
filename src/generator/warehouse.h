#pragma once

#include <QString>
#include <QStringList>

#include "generator/relatedread.h"
#include "platform/db/database.h"

// A warehouse of the related data file (table GdLib): a two-digit code
// ("01" to "99"), a name and the notes the related file uses for
// warehouses. Stock document lines (P3.CNo) and BenToZw.CNo hold warehouse
// codes: a warehouse that a stock line names is not deleted, and a changed
// code is carried into both tables.
//
// Errors. Every call throws fw::DbError, its text naming the table, for an
// engine error (a missing table or column, a file the other program holds);
// a write is then rolled back whole. Refusals are the false answer; nothing
// here shows a message.
class CWarehouse {
public:
    QString Code;
    QString Name;
    QStringList Notes;  // in caption order

    // The number of warehouse notes the related file uses (0 to 10) and
    // their captions.
    static int NoteCount(fw::Database& db);
    static int NoteCaptions(QStringList& captions, fw::Database& db);

    // The warehouse of the code, its notes sized to the note count; false
    // when there is none.
    static bool Read(const QString& code, CWarehouse& record, fw::Database& db);
    // Appends every warehouse in code order; answers how many.
    static int ReadAll(CRecordArray<CWarehouse>& records, fw::Database& db);
    // Adds the warehouse with all ten note columns (those beyond its notes
    // empty); false, with nothing written, when the code exists.
    static bool Insert(const CWarehouse& record, fw::Database& db);
    // Deletes the warehouse unless a stock line names it (false then).
    static bool Delete(const QString& code, fw::Database& db);
    // Gives the warehouse "before" the values of "after". A changed code is
    // carried into P3 and BenToZw in the same transaction; false, with
    // nothing changed anywhere, when the new code exists or the warehouse is
    // gone. True when nothing differs.
    static bool Modify(const CWarehouse& before, const CWarehouse& after, fw::Database& db);
    // The row of the code in the code-ordered list, or of the last code
    // before it when the code is missing; -1 when none comes before it.
    static int GetListIndex(const QString& code, fw::Database& db);
    static bool IsSame(const CWarehouse& a, const CWarehouse& b);
};
using CWarehouseArray = CRecordArray<CWarehouse>;
