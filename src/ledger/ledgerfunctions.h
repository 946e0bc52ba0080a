#pragma once

#include <QString>

class CCaculate;

// The ledger's data-fetch functions of report formulas: the period date
// "pzt", the report-header values of the "p" family, the amount functions
// over reviewed voucher lines and opening rows (fj, fd, nj, nd, y…, t…; a
// name with capitals sums quantities NU instead of amounts MY; trailing
// digits select the line categories bz), the amount passed between two
// accounts "tl" and its composites tll, tp, tpp and the k family.
//
// Call answers 1 when it evaluated the function (value and type set), 0 when
// the name is none of the ledger's, and -1 when evaluation failed; the
// evaluator's error code then stands. Nothing throws: an engine error fails
// the call with CCaculateChild::ErrOpenDatabase.
//
// In a run of an entry template (the evaluator's template context active)
// the period is the voucher's date, an empty account argument names the
// account of the line being evaluated, and p, jp and dp give the running
// totals of the lines accepted so far.
//
// The sums over one account (a single code: the account with its
// sub-accounts), and its balances one code at a time, are answered from the
// grouped lines, read once per data state (SetFastPath); other selections
// (lists, patterns, project or unit parts), "tl" and the composites query
// the data file as they are asked.
//
// Account selections are code lists (digits, "-", ";", "*", "?", and "\"
// between the account, project, project, unit and mark parts). A selection
// written as an expression is evaluated first, and its value must be such a
// code list: anything else fails with CCaculate::ErrSymbol before it reaches
// a query. Data files named by a formula are opened read-only by the
// evaluator.
class CLedgerFunctions {
public:
    static int Call(CCaculate* caller, const QString& name, const QString& arguments,
                    QString& value, int& type);

    // The sums over one account (with its sub-accounts) are answered from
    // the grouped lines (CLedgerBalanceCache) unless this is off;
    // the answers are the same, the queries many fewer. Off serves as the
    // reference of tests and benchmarks.
    static void SetFastPath(bool on);
};
