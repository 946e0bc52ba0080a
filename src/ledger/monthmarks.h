#pragma once

#include "base/kqtabledef.h"
#include "platform/db/database.h"

// A change mark per account, month and kind of voucher line (P0), kept in the
// year file's table P0CHANGE by triggers on P0 in plain SQLite, so that every
// writer keeps it: the voucher store, month-end closing, the SQL maintenance,
// the sqlite3 tool and other programs alike. Every insert, delete or update
// of a line, whatever column it changes, gives the marks of the line as it
// was and as it is the next number of the file's sequence (V, one more than
// the greatest there is). A mark's key is the line's account code (KNO, as
// first written: letter case apart), its month text (TT, "" for none), its
// kind (K 1 for a voucher line, 0 for an opening line, as the totals tell
// them apart) and its review state (R 1 for a reviewed line).
//
// A reader that took the greatest number when it read the lines finds every
// key whose lines changed since in the marks above that number, without
// reading a line; a rollback takes its numbers back with its changes. Marks
// are never deleted and the numbers only grow: a file whose greatest number
// went down had its marks written otherwise and tells nothing.
//
// A write of many lines at once may drop the triggers and make them again
// (a change of the schema, which tells every reader that anything may have
// changed).
//
// Throws fw::DbError.
class CMonthMarks {
public:
    static const CKqTableDef& Table();

    // Whether the file keeps the marks (table and triggers of this form).
    static bool Present(fw::Database* db);
    // Creates the table and its triggers when one of them is missing, in one
    // transaction. True when it changed the file.
    static bool Ensure(fw::Database* db);
    static void DropTriggers(fw::Database* db);
    static void CreateTriggers(fw::Database* db);

    // The greatest number of the sequence; 0 without marks.
    static qint64 Last(fw::Database* db);
};
