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
// the one and skipped the other.
//
// P0 has no unique key of its own but its rowid. A unique index that another
// program puts on it (on TT, CER and RN, a line's natural key, say) lets a
// replace remove a line alike, by its key. The guard then has two more
// triggers, made from the unique indexes P0 has when the guard is made
// (Ensure, at every opening of the file): they refuse an insert of a line
// whose key a line there has, and an update that gives a line the key of
// another one, naming the index. Keys are compared as the index compares
// them: column by column in the index's collation, a key with a NULL in it
// equal to none. Of an index on expressions, or of one with a WHERE clause,
// the guard compares the plain columns alone and asks every update: it then
// refuses more than the index would conflict on (an index of expressions
// alone, every insert into a file that has lines), never less. An upsert
// that would update the line of its key is refused too.
//
// An insert that leaves the rowid to the engine shows its trigger the rowid
// -1, and so does one that names -1: a line is never written under -1, so
// that the guard can tell those apart.
//
// Throws fw::DbError.
class CLineReplaceGuard {
public:
    // Whether the file keeps the guard (its triggers, of this text, for the
    // unique indexes P0 has now).
    static bool Present(fw::Database* db);
    // Whether P0 has a unique index that the guard the file keeps does not
    // know, missing from its triggers or of other columns there: made since
    // the guard was made, so that a replace on it may have removed lines
    // past their triggers.
    static bool NewUniqueIndex(fw::Database* db);
    // Makes the triggers when one of them is missing or of another text, in
    // one transaction. True when it changed the file.
    static bool Ensure(fw::Database* db);
};
