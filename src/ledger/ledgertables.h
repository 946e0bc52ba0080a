#pragma once

#include <QString>
#include <QVector>

#include "base/kqtabledef.h"
#include "platform/db/database.h"

// The ledger's tables of a year data file, declared once: the chart of
// accounts SUBT, the voucher lines and opening rows P0, the voucher headers
// CERDIR, the voucher classes CERCLS, the entry types Flxz, the entry
// templates AUTDIR and AUTCER, the currencies WBT and their rates WBR, the
// fixed-asset cards AST, the voucher generator's links PzMakerKno, and the
// project and unit book PM with its units CKDW and projects PRG. Every index
// is non-unique; codes stay unique through the guarded writes.
//
// P0 carries two indexes: (TT,CER) finds a voucher's lines and a month's
// lines, and P01 leads with the account and month and carries the columns
// that balances and sums read (T, MK, CER, F, MY, NU), so that the trial
// balance and an account's sums are answered from the index alone.
const QVector<CKqTableDef>& LedgerTables();
// The declared table of that name (case does not matter); aborts for a name
// that is not a ledger table.
const CKqTableDef& LedgerTable(const QString& name);

// Creates the ledger's tables in a new year data file, or brings an older
// one up to date: each step is guarded by its table or column test, so a
// second run changes nothing. An older file's upgrade shows its information
// message before the step ("该年度数据需要升级！" and the messages of the
// project and unit book and the entry types); a step runs in one
// transaction. Throws fw::DbError; the steps done before stay done.
void CreateLedgerTables(fw::Database* db);

// Drops the change marks of the accounts and of the voucher lines with their
// triggers, for a file whose lines are all about to be written at once (a
// copy of the file): MakeLineMarks then makes them once, where their
// triggers would have followed every line. The kept totals keep theirs:
// their lines waiting are counted at the next opening of the file, which
// costs less than counting them at once. False on a file without lines.
// Both throw fw::DbError.
bool DropLineMarks(fw::Database* db);
void MakeLineMarks(fw::Database* db);

// A step of a subsystem above the ledger that keeps objects of its own in
// the year data file beside the ledger's tables (the account books' summary
// index): CreateLedgerTables runs the steps after its own, in the order they
// were added; a step added twice runs once. Steps throw fw::DbError.
using LedgerTableStep = void (*)(fw::Database* db);
void AddLedgerTableStep(LedgerTableStep step);
