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
// and each key changed since a number still has a row above it. A file
// whose greatest number went down had its marks written otherwise and tells
// nothing.
//
// An update of every line by another program leaves a row per line, a
// million for a year's lines, and nothing of the program's own writes
// waits for them. They are folded in short steps, each its own transaction
// over the newest rows not yet folded, with a pause between steps in which
// another program's write gets the file: at every opening of the file
// (Ensure), to the oldest row, and after the voucher store's writes, a step
// once many rows came since the last fold (FoldWhenLong). A step deletes
// only rows of a key that has a newer row in the table as the step reads
// it, so a fold that stops between steps, or a step rolled back, leaves a
// whole log that is merely longer. A fold that cannot get the file (a full
// disk, another program keeping it) stops there and is left for the next
// one: it never refuses the work it follows.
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
    // keeps them (Fold). True when it made them.
    static bool Ensure(fw::Database* db);
    // Drops the triggers and the table: a write of every line at once that
    // calls Ensure after it.
    static void Drop(fw::Database* db);
    static void DropTriggers(fw::Database* db);
    static void CreateTriggers(fw::Database* db);

    // How a fold goes: each step about stepMs long, the first over
    // firstRows rows (0: as many as the connection's steps before took
    // stepMs for) and each later one over as many as the one before took
    // that long for, within half and twice its rows; pauseMs between steps;
    // at most `steps` steps (0: down to the oldest row).
    struct Pace {
        int stepMs = 100;
        int pauseMs = 120;
        qint64 firstRows = 0;
        int steps = 0;
    };
    // Keeps the newest row of each key alone, in steps from the newest rows
    // there are when it begins down to the oldest; rows written meanwhile
    // wait for the next fold. True when it went down to the oldest row.
    // Nothing inside a transaction, whose end the steps cannot wait for
    // (false), and nothing on a file without the table or with one of
    // another form (true). A step that
    // finds the disk full or the file kept by another program beyond its
    // patience ends the fold (false); other errors are thrown.
    static bool Fold(fw::Database* db, const Pace& pace);
    static bool Fold(fw::Database* db) { return Fold(db, Pace()); }
    // After a write: one step once kFoldAt rows came since this connection
    // last folded, or since its first call. Outside a transaction only.
    static void FoldWhenLong(fw::Database* db);
    static constexpr qint64 kFoldAt = 10000;

    // The greatest number of the sequence; 0 without marks.
    static qint64 Last(fw::Database* db);
};
