#pragma once

#include "books/ui/accounttableview.h"

class CKqxmDoc3;

// The window of the interest table: one row per account with its 积数 and
// 利息 and the commands of an account table (CAccountTableView), with 子目
// and 后退 through the levels, 去掉利息为零的账户, 查账 (the account book of
// the current row's account) and 记账 (the second book only, once per
// window).
//
// Errors of a query are shown in a message box; the table keeps what it
// could read. Nothing here throws.
class CKqxmView3 : public CAccountTableView {
    Q_OBJECT

public:
    explicit CKqxmView3(QWidget* parent = nullptr);

    CKqxmDoc3* GetDoc() const;

    void FillNoteFieldValues(const QString& name, QString& text) override;
    int IsCommandEnabled(unsigned id) override;
    const fw::CommandTable* commandTable() const override;

    void OnOpenAccountBook();
    void OnPostInterest();

    // Set while the window may still post its interest.
    bool m_bMayPost = true;

protected:
    bool ListsOneLevel() const override;
    void SetListsOneLevel(bool one) override;
    Query TableQuery() override;
    QList<fw::MenuDef> CommandItems() const override;
};
