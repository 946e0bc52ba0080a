#pragma once

#include <QStringList>

#include "base/kqtabledef.h"
#include "platform/db/database.h"

// The totals of the voucher lines and opening rows (P0) per account, month,
// kind of line (opening row 0, voucher line 1), category, direction and
// review state, kept in the year file's table P0SUM by triggers on P0 in
// plain SQLite, so that every writer keeps them current, the sqlite3 tool
// included. Balances, the trial balance and the amount functions read these
// few rows instead of every line.
//
// A total holds the number of its lines, the sums of MY and NU, and the
// earliest and latest date T of its lines (T0, T1; lines without a date
// have totals of their own, TN 1). A deleted line leaves the dates as they
// were, so they always enclose the lines: a date condition that falls
// between a total's dates is seen by the reader, who then asks the lines.
// Lines without an account or a month have no total (no balance reads them);
// a NULL category, direction or state counts as "" or 0, BN marking a NULL
// category. Totals of no lines are deleted.
//
// Throws fw::DbError.
class CLineTotals {
public:
    static const CKqTableDef& Table();

    // Whether the file keeps the totals (table and triggers).
    static bool Present(fw::Database* db);
    // Creates the table and its triggers when one of them is missing and
    // fills the totals from the lines, in one transaction. True when it
    // changed the file.
    static bool Ensure(fw::Database* db);
    // Drops the triggers and the table: a write of many lines at once that
    // calls Ensure after it.
    static void Drop(fw::Database* db);

    // The stored totals and the totals the lines give now, one text per
    // total in the same order: what a check compares.
    static QStringList Stored(fw::Database* db);
    static QStringList Counted(fw::Database* db);
};
