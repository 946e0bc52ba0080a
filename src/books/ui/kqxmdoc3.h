#pragma once

#include <QString>

#include "books/interestcalc.h"
#include "books/ui/ledgerbookdoc.h"

// The interest table (利息计算表, document kind 108, template code 0108):
// the 积数 and 利息 of the accounts below an account over an interest
// period, by 等月法 or 实月法, at a daily, monthly or yearly rate. The query
// is asked in the interest dialog (866) when the window opens and kept in
// the fifteen settings, the years always the open year's; the view's
// commands change it and load again. Read-only: nothing is saved.
//
// Errors: the queries throw fw::DbError; the document template shows it
// when the window opens, the view when a command loads again.
class CKqxmDoc3 : public CLedgerBookDoc {
public:
    CKqxmDoc3();
    void OnInitDocument() override;
    bool PromptQuery(int openMode) override;
    void LoadData() override;
    bool SaveData(bool) override { return true; }

    // The code of a row, the hidden interest text; empty beyond the rows.
    QString RowCode(int row) const;
    QString RowInterest(int row) const;

    CInterestQuery m_query;
    QString m_strAccountName;
    int m_nRateKind = 0;
};
