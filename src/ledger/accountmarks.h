#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "base/kqtabledef.h"
#include "platform/db/database.h"

// A change mark per account of the reviewed voucher lines (P0, MK "4"), kept
// in the year file's table P0MARK by triggers on P0 in plain SQLite, so that
// every writer keeps it, the sqlite3 tool and other programs included. Every
// insert, delete or update (of the columns the amount functions read) of a
// line that is reviewed before or after gives the marks of its accounts a new
// random value; a mark that differs from the one read before tells a reader
// that the account's reviewed lines changed in between, rollbacks included,
// without reading the lines. Lines not reviewed move no mark: a voucher's
// save costs none, its review marks its accounts.
//
// Each account with reviewed lines has a mark; an account that loses its
// last one keeps it. Creating the marks gives every account of the lines a
// new one, so that a reader of the old marks reads everything again.
//
// Throws fw::DbError.
class CAccountMarks {
public:
    static const CKqTableDef& Table();

    // Whether the file keeps the marks (table and triggers of this form).
    static bool Present(fw::Database* db);
    // Creates the table and its triggers when one of them is missing and
    // marks every account of the lines, in one transaction. True when it
    // changed the file.
    static bool Ensure(fw::Database* db);
    // Drops the triggers and the table: a write of many lines at once that
    // calls Ensure after it.
    static void Drop(fw::Database* db);

    // Drops the triggers alone and makes them again in their own text: a
    // write of many lines at once marks the accounts of its reviewed lines
    // in between, inside one transaction.
    static void DropTriggers(fw::Database* db);
    static void CreateTriggers(fw::Database* db);
    // Gives each account a new mark, as a reviewed line of it written does.
    static void MarkAccounts(fw::Database* db, const QStringList& accounts);

    // The marks by account code, the code as stored.
    static QHash<QString, qint64> Read(fw::Database* db);
};
