#pragma once

#include "books/ui/accounttableview.h"

class CZwFaShengEDoc;

// The window of the balance and period-amount table: one row per account
// with the commands of an account table (CAccountTableView), with 子目余额
// (the sub-accounts of the current row's account), 后退 (the root's parent)
// and the drop options, each querying again and taking the layout of the
// new form, and a totals row whose balances carry their directions.
//
// Errors of a query are shown in a message box; the table keeps what it
// could read. Nothing here throws.
class CZwFaShengEView : public CAccountTableView {
    Q_OBJECT

public:
    explicit CZwFaShengEView(QWidget* parent = nullptr);

    CZwFaShengEDoc* GetDoc() const;

    void FillNoteFieldValues(const QString& name, QString& text) override;
    void SumRowIntoTotals(int row, QVector<double>& totals) override;
    void PrintTotals(CKqGridDC& dc) override;

    // The totals row's texts of the rows a total covers.
    QStringList BalanceTotals(const CKqGridDC& dc);

protected:
    bool ListsOneLevel() const override;
    void SetListsOneLevel(bool one) override;
    Query TableQuery() override;
    // The print format of the new form.
    void AfterRequery() override;
};
