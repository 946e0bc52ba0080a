#pragma once

#include <QString>

#include "shell/kqcommandrule.h"

// The ledger's module number, its entry-template variable set and the log
// operation of a change of that set.
constexpr int kLedgerModule = 1;
constexpr int kEntryTemplateVarSet = 0;
constexpr int kVariablesOperation = 7;

// The commands the accounting product adds to the shell's: the ledger's
// settings menu with the generator and the depreciation run, and the
// entry-template variables, with who may run them.
const CKqCommandRules& AccountCommandRules();

// The month the depreciation runs for: the month after the business month
// (the months closed so far), two digits; "12" once the year is closed.
QString DepreciationMonthText(int businessMonth);
