#pragma once

#include <QStringList>

#include "platform/db/database.h"

// The account books' own objects in a year data file, beside the ledger's
// tables, declared once here.
//
// The summary index P0_MRY finds the voucher lines whose summary holds a
// word without reading every line: an FTS5 table of SQLite's own (trigram
// tokenizer, case-sensitive, no copy of the texts) over each line's summary
// followed by two U+0001 marks, so that a word of one or two characters is
// found through the trigrams that begin with it. Lines written since the
// index was last brought up to date wait in P0_MRY_new (their row ids): the
// search takes them as candidates beside the index's and indexes them once
// they are many. The triggers P0_MRY_insert, P0_MRY_delete and P0_MRY_update
// keep both in step with P0 whoever writes the lines, the sqlite3 tool
// included; they run plain SQL and nothing that only this program registers. The index is derived
// data: backups, compacting and the year carry leave it out (Database::tableDefs), and a file
// without it gets it built from its lines when it is opened or searched; so does a file whose index
// has another form than the one made here.
namespace booktables {

// The statements that make the summary index on a file without it, in order:
// the table, its filling from the lines there are, the triggers.
const QStringList& SummaryIndexSql();
// The names of the index's table and triggers.
const QStringList& SummaryIndexObjects();

}  // namespace booktables

// Makes what the account books keep in a year data file and is missing
// there: the summary index when the file has voucher lines P0 and lacks the
// index or any of its triggers, or holds one of them in another form (what is
// left of it is dropped and it is built again from the lines), in one
// transaction. Returns true when it
// changed the file. Throws fw::DbError; the file is then as before.
bool EnsureBookTables(fw::Database* db);

// Whether the file holds the summary index with its triggers, as made here.
bool HasSummaryIndex(fw::Database* db);

// How many lines wait to be indexed, and their indexing in one transaction.
// Both throw fw::DbError (the second also on a file that cannot be written).
int WaitingSummaryLines(fw::Database* db);
void IndexWaitingSummaryLines(fw::Database* db);

// Has the ledger make the account books' objects whenever it creates or
// upgrades the tables of a year data file; the application calls it at start.
void RegisterBookTables();
