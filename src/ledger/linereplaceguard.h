#pragma once

#include "platform/db/database.h"

// Keeps every writer of the year file from replacing a voucher line (P0) by
// another one in a single statement: triggers on P0 in plain SQLite refuse an
// insert whose rowid names a line there is, and an update that moves a line
// onto the rowid of another one, with an error that says so; the statement
// then changes nothing. A replace of a line (INSERT OR REPLACE, REPLACE,
// UPDATE OR REPLACE) removes the old line without firing P0's delete
// triggers, unless the writing connection turned recursive triggers on, so
// that the tables the triggers keep from the lines (the kept totals, the
// change marks, the summary index) would go on counting it. A trigger cannot
// see the statement's conflict clause: a plain insert or an INSERT OR IGNORE
// of a line there is is refused alike, where the engine would have refused
// the one and skipped the other. P0 has no unique key but its rowid.
//
// An insert that leaves the rowid to the engine shows its trigger the rowid
// -1, and so does one that names -1: a line is never written under -1, so
// that the guard can tell those apart.
//
// Throws fw::DbError.
class CLineReplaceGuard {
public:
    // Whether the file keeps the guard (its triggers, of this text).
    static bool Present(fw::Database* db);
    // Makes the triggers when one of them is missing or of another text, in
    // one transaction. True when it changed the file.
    static bool Ensure(fw::Database* db);
};
