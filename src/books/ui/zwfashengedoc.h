#pragma once

#include <QString>
#include <QStringList>

#include "books/ledgerquery.h"
#include "books/ledgerrow.h"
#include "books/ui/ledgerbookdoc.h"

// The balance and period-amount table (账簿余额及发生额表, document kind 106,
// template code 0106): one row per account one level below a root account
// (or every level below it) with its opening balance, the period's debit
// and credit and its closing balance, each balance with its direction, and
// quantity and price columns when quantity or foreign-currency accounts are
// listed. The form number follows each query: (with period amounts) + 4 ×
// (accounting kind). The query dialog 870 asks the conditions when the
// table opens; later queries (子目余额, 后退, the toggles) run on the members.
//
// Errors: the queries throw fw::DbError; the document template shows it
// when the table opens, the view when a command queries again. A query
// reads its whole answer in one read before it changes the table, so one
// that fails leaves the table as it was.
class CZwFaShengEDoc : public CLedgerBookDoc {
public:
    CZwFaShengEDoc();
    void OnInitDocument() override;
    bool PromptQuery(int openMode) override;
    void LoadData() override;

    // The rows of the accounts left by the query.
    virtual void FillBalanceRows(const QStringList& codes, const QStringList& names,
                                 const CLedgerAmounts& amounts);

    // The account code of a row; empty without a code column.
    QString AccountOf(int row) const;

    CLedgerQuery m_query;
    QString m_strAccountName;
    int m_nAccountingKind = 0;
};
