#pragma once

#include <QString>

#include "forms/ui/forthview.h"

class CDulkpzAllDoc;

// The window of the voucher summary: one row per account with its debit and
// credit totals, the chosen vouchers' first and last entry and their count
// in the head, one total row with the difference of the sides when they do
// not balance. The operator descends into an account's sub-accounts
// (按子目汇总), goes back up (后退), opens the account's ledger (查分类账) and
// computes again (刷新); while the account or its name is current the
// account's description is listed in the main window's information box.
//
// Nothing here throws: an engine error of a computation is shown by the
// document.
class CDulkpzAllView : public CForthView {
    Q_OBJECT

public:
    explicit CDulkpzAllView(QWidget* parent = nullptr);

    CDulkpzAllDoc* GetDoc() const;

    void InitLayout() override;
    void OnCellEntered(int row, int column, const QString& region) override;
    void FillNoteFieldValues(const QString& name, QString& text) override;
    bool DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) override;
    void DrawTotalRowFrame(CKqGridDC& dc) override;
    void PrintTotals(CKqGridDC& dc) override;
    const fw::CommandTable* commandTable() const override;

    // The account's description into the information list.
    void ShowAccountInfo(int row, const QString& code);
    // Whether the account has sub-accounts in the chart of the main book.
    bool HasSubAccounts(const QString& code) const;
    // The debit and credit sums of the rows the total row covers.
    void SumDebitCredit(const CKqGridDC& dc, double& debit, double& credit) const;
    // The text of the account-name column's footer: empty when the sides
    // agree to 0.001.
    static QString DifferenceText(double debit, double credit);

    void OnGoForward();
    void OnGoBack();
    void OnLookUpLedger();
    void OnRefresh();
    // The grid's context menu with the summary's commands.
    void AddContextMenuItems(QMenu* menu) override;

private:
    void OnUpdateGoForward(fw::CommandState& state);
    void OnUpdateGoBack(fw::CommandState& state);
    void OnUpdateInRows(fw::CommandState& state);
    int Column(int field) const;
    QString CurrentAccount() const;
    bool InRows() const;
    // The rows computed again, the current cell put in the rows on the row
    // of `account` when there is one, else on `row` (limited to the rows;
    // -1 leaves it), the layout rebuilt and redrawn, the information list
    // emptied.
    void Recompute(int row, const QString& account = QString());
};
