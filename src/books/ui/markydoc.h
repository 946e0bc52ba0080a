#pragma once

#include <QString>

#include "books/ledgersearch.h"
#include "books/ui/ledgerbookdoc.h"

// The ledger record search (分类账记录搜索, document kind 107, template code
// 0107): the reviewed lines of a month range that a word of the summary,
// an account, an amount or a range and a direction find, with their total.
// The conditions are asked in the search dialog (871) when the window
// opens and kept, as values, in the document's nine settings; 刷新 runs
// them again. The found lines stay the search's records, whose texts the
// window asks for the rows it shows.
//
// Errors: the query throws fw::DbError; the document template shows it when
// the window opens, the view when 刷新 runs it.
class CMarkyDoc : public CLedgerBookDoc {
public:
    CMarkyDoc();
    void OnInitDocument() override;
    bool PromptQuery(int openMode) override;
    // "#fy" in the header blocks becomes the year; the found lines become
    // the rows, under the busy indicator.
    void LoadData() override;

    // The voucher number and the date of a row; empty beyond the rows.
    QString RowVoucher(int row) const;
    QString RowDate(int row) const;

    CLedgerSearchCondition m_condition;
    QString m_strYear;
    QString m_strConditionText;
};
