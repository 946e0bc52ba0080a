#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace fw {
class Database;
}

// Carrying the ledger's tables from an earlier year's data file (the
// source) into the open one (the target): the items the year-end transfer
// lists, the plain table copies among them, and the three carried by their
// own rules: the latest exchange rate of each currency, the closing
// balances of the accounts as the new year's opening lines, and the chart.
// The book flag 1 works on the main book (lines P0, chart Subt), any other
// on the second (PX, XM).
//
// Errors. Every operation throws fw::DbError for an engine error; each
// runs in one transaction of the target, so a failure leaves the target as
// it was. A table missing in either file is skipped. Nothing is shown:
// what was skipped is answered.
struct CYearCarry {
    // Told the item it is working on ("结转分类账余额：1001-01", or the key
    // values of a copied row).
    using Progress = std::function<void(const QString& text)>;

    // The nine carry items in order: numbers, captions and tables.
    static void GetTransferTables(QVector<int>& numbers, QStringList& captions,
                                  QStringList& tables);
    // Carries item hundreds * 100 + rest; answers the notes of what it
    // skipped (the balance and chart carries name each account and why). An
    // item number not in the list does nothing.
    static QStringList TransferTable(int hundreds, int rest, fw::Database* source,
                                     fw::Database* target, const Progress& progress = {});

    static void CarryExchangeRates(fw::Database* source, fw::Database* target,
                                   const Progress& progress = {});
    // Answers one note per account skipped: missing in the target, or with
    // sub-accounts there. Into a target with a closed month it carries
    // nothing and throws fw::DbError with the refusal of its opening
    // balances, which the transfer reports as the item's failure.
    static QStringList CarryClosingBalances(int book, fw::Database* source, fw::Database* target,
                                            const Progress& progress = {});
    // Adds the accounts the target lacks; one it holds keeps its own. Into a
    // target with a closed month an account that would be the first
    // sub-account of one with lines in the closed months is not added, nor
    // are those below it (CZwSubt::ClosedMonthsRefusal): one note each,
    // the code and the refusal.
    static QStringList CarryChartOfAccounts(int book, fw::Database* source, fw::Database* target,
                                            const Progress& progress = {});
};
