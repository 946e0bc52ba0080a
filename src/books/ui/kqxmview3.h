#pragma once

#include "books/ui/ledgerbookview.h"

class CKqxmDoc3;

// The window of the interest table: one row per account with its 积数 and
// 利息, a totals row when one level is listed, the account's name in the
// code column when the name column is hidden, and the commands of its
// context menu: 子目 and 后退 through the levels, the level mode, the
// record toggles, 去掉利息为零的账户, 查账 (the account book of the current
// row's account), 记账 (the second book only, once per window) and 刷新.
//
// Errors of a query are shown in a message box; the table keeps what it
// could read. Nothing here throws.
class CKqxmView3 : public CLedgerBookView {
    Q_OBJECT

public:
    explicit CKqxmView3(QWidget* parent = nullptr);

    CKqxmDoc3* GetDoc() const;

    void InitLayout() override;
    void FillNoteFieldValues(const QString& name, QString& text) override;
    void AddContextMenuItems(QMenu* menu) override;
    int IsCommandEnabled(unsigned id) override;
    bool DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) override;
    const fw::CommandTable* commandTable() const override;

    void OnSubAccounts();
    void OnGoBack();
    void OnLevelMode(fw::CommandId id);
    void OnToggle(fw::CommandId id);
    void OnOpenAccountBook();
    void OnPostInterest();
    void OnRefresh();

    // Set while the window may still post its interest.
    bool m_bMayPost = true;

private:
    void OnUpdateCheck(fw::CommandState& state);
    // Loads again; the current row goes to the row of `account` when given
    // and found, else stays within the rows.
    void Reload(int row, const QString& account = QString());
};
