#pragma once

#include "books/ui/ledgerbookview.h"

class CZwFaShengEDoc;

// The window of the balance and period-amount table: one row per account,
// a totals row when one level is listed, the account's name in the code
// column when the name column is hidden, and the commands of its context
// menu: 子目余额 (the sub-accounts of the current row's account), 后退 (the
// root's parent), the level mode, the record toggles, the drop options and
// 刷新. Each queries again and takes the layout of the new form.
//
// Errors of a query are shown in a message box; the table keeps what it
// could read. Nothing here throws.
class CZwFaShengEView : public CLedgerBookView {
    Q_OBJECT

public:
    explicit CZwFaShengEView(QWidget* parent = nullptr);

    CZwFaShengEDoc* GetDoc() const;

    void InitLayout() override;
    void FillNoteFieldValues(const QString& name, QString& text) override;
    void AddContextMenuItems(QMenu* menu) override;
    int IsCommandEnabled(unsigned id) override;
    bool DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) override;
    void SumRowIntoTotals(int row, QVector<double>& totals) override;
    void PrintTotals(CKqGridDC& dc) override;
    const fw::CommandTable* commandTable() const override;

    // The totals row's texts of the rows a total covers.
    QStringList BalanceTotals(const CKqGridDC& dc);

    void OnEnterSubAccounts();
    void OnGoBack();
    void OnLevelMode(fw::CommandId id);
    void OnToggle(fw::CommandId id);
    void OnRefresh();

private:
    void OnUpdateCheck(fw::CommandState& state);
    // Queries again and takes the new layout; the current row goes to the
    // row of `account` when given and found, else stays within the rows.
    void Requery(int row, const QString& account = QString());
};
