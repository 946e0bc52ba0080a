#pragma once

#include "platform/db/database.h"

// A change mark per account, month, day and kind of voucher line (P0), kept in the
// year file's table P0CHANGE by triggers on P0 in plain SQLite, so that every
// writer keeps it: the voucher store, month-end closing, the SQL maintenance,
// the sqlite3 tool and other programs alike. Every insert, delete or update
// of a line, whatever column it changes, appends the key of the line as it
// is, and as it was when an update moved it to another key, as a row at the
// end of the table: the row's number V (its rowid, one more than the
// greatest there is) is the key's mark. A key is the line's account code
// (KNO, letter case apart), its month text (TT, "" for none), its date (T as
// the line holds it, NULL for none), its kind (K 1 for a voucher line, 0 for
// an opening line, as the totals tell them apart) and its review state (R 1
// for a reviewed line): a reader of a long month reads again only the days
// that changed. A write costs one row at
// the end of a table, as it costs the kept totals (P0PEND).
//
// A reader that took the greatest number when it read the lines finds every
// key whose lines changed since in the rows above that number, a range of
// the table's own key, without reading a line; a rollback takes its rows
// back with its changes. Fold keeps only the newest row of each key (the
// newest spelling of its code): the numbers only grow, the greatest stays,
// and each key changed since a number still has a row above it. Writers
// fold: where the kept totals add their waiting lines (CLineTotals::Fold)
// and at every opening of the file (Ensure). A file whose greatest number
// went down had its marks written otherwise and tells nothing.
//
// A write of many lines at once may drop the triggers and make them again
// (a change of the schema, which tells every reader that anything may have
// changed). A file with the marks of another form gets them of this form,
// none yet, at its next opening: a change of the schema too.
//
// Throws fw::DbError.
class CMonthMarks {
public:
    // Whether the file keeps the marks (table and triggers of this form).
    static bool Present(fw::Database* db);
    // Creates the table and its triggers when one of them is missing or of
    // another form, in one transaction, and folds the marks of a file that
    // keeps them. True when it made them.
    static bool Ensure(fw::Database* db);
    // Drops the triggers and the table: a write of every line at once that
    // calls Ensure after it.
    static void Drop(fw::Database* db);
    static void DropTriggers(fw::Database* db);
    static void CreateTriggers(fw::Database* db);

    // Keeps the newest row of each key alone, in one transaction; nothing on
    // a file without the table or with one of another form.
    static void Fold(fw::Database* db);

    // The greatest number of the sequence; 0 without marks.
    static qint64 Last(fw::Database* db);
};
