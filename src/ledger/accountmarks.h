#pragma once

#include <QHash>
#include <QString>

#include "base/kqtabledef.h"
#include "platform/db/database.h"

// A change mark per account of the voucher lines (P0), kept in the year
// file's table P0MARK by triggers on P0 in plain SQLite, so that every
// writer keeps it, the sqlite3 tool and other programs included. Every
// insert, delete or update of a line (of the columns the amount functions
// read) gives the marks of its accounts a new random value; a mark that
// differs from the one read before tells a reader that the account's lines
// changed in between, rollbacks included, without reading the lines.
//
// Each account with lines has a mark; an account that loses its last line
// keeps one. Creating the marks gives every account a new one, so that a
// reader of the old marks reads everything again.
//
// Throws fw::DbError.
class CAccountMarks {
public:
    static const CKqTableDef& Table();

    // Whether the file keeps the marks (table and triggers).
    static bool Present(fw::Database* db);
    // Creates the table and its triggers when one of them is missing and
    // marks every account of the lines, in one transaction. True when it
    // changed the file.
    static bool Ensure(fw::Database* db);
    // Drops the triggers and the table: a write of many lines at once that
    // calls Ensure after it.
    static void Drop(fw::Database* db);

    // The marks by account code, the code as stored.
    static QHash<QString, qint64> Read(fw::Database* db);
};
