#pragma once

#include "books/ui/ledgerbookview.h"

class CMarkyDoc;

// The window of the ledger record search: the found lines with their
// total, the conditions in the head note "条件", the account's name in the
// code column when the name column is hidden, and the commands 查凭证 (the
// voucher of the current line, main book only) and 刷新 (search again).
//
// Errors of a search are shown in a message box; the window keeps what it
// could read. Nothing here throws.
class CMarkyView : public CLedgerBookView {
    Q_OBJECT

public:
    explicit CMarkyView(QWidget* parent = nullptr);

    CMarkyDoc* GetDoc() const;

    void FillNoteFieldValues(const QString& name, QString& text) override;
    void AddContextMenuItems(QMenu* menu) override;
    int IsCommandEnabled(unsigned id) override;
    bool DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) override;
    const fw::CommandTable* commandTable() const override;

    void OnViewVoucher();
    void OnRefresh();
};
