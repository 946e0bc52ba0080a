#pragma once

#include "books/ui/ledgerbookview.h"

class CZwSubtPrnDoc;

// The window of the account catalogue listing: the accounts with the
// date of today in the head note "日期", and the commands of its context
// menu: 前进 (the sub-accounts of the current row's account), 后退 (the
// root's parent, the cursor on the account left) and 刷新.
//
// Errors of a read are shown in a message box; the listing keeps what it
// could read. Nothing here throws.
class CZwSubtPrnView : public CLedgerBookView {
    Q_OBJECT

public:
    explicit CZwSubtPrnView(QWidget* parent = nullptr);

    CZwSubtPrnDoc* GetDoc() const;

    void FillNoteFieldValues(const QString& name, QString& text) override;
    void AddContextMenuItems(QMenu* menu) override;
    int IsCommandEnabled(unsigned id) override;
    const fw::CommandTable* commandTable() const override;

    void OnGoForward();
    void OnGoBack();
    void OnRefresh();

private:
    // Reads again; the current row goes to the row of `account` when
    // given and found, else stays within the rows. A read that fails puts
    // back the root the list had `before` and leaves the rows.
    void Rebuild(int row, const QString& account, const QString& before);
    bool CodeShown() const;
};
