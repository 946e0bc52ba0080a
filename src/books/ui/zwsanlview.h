#pragma once

#include <QVector>

class QLabel;

#include "books/ui/ledgerbookview.h"

class CZwSanLDoc;

// The window of the account book: the book's rows with its notes and header
// blocks, and its commands in the grid's context menu: the output mode
// (automatic, every line, month totals), 查凭证 (the voucher of the current
// line, for an operator with right 0114), the record toggles, 刷新, and
// printing the books of several accounts without the print dialog. A
// printed detail book gets "  过  次  页" and "  承  前  页" rows at its page
// breaks (inserted for the print job only) and red rules under its totals
// and months.
//
// A book that loads on shows its first rows at once and takes the later
// months a month per turn of the event loop, with the months read in a
// label at its lower right; printing first reads the rest.
//
// Errors of the queries are shown in a message box; the book then keeps the
// rows it had. Nothing here throws.
class CZwSanLView : public CLedgerBookView {
    Q_OBJECT

public:
    explicit CZwSanLView(QWidget* parent = nullptr);

    CZwSanLDoc* GetDoc() const;

    void OnInitialUpdate() override;
    void OnDraw(CKqGridDC& dc) override;
    bool OnPreparePrinting(fw::PrintInfo* info) override;
    void OnEndPrinting(fw::PrintInfo* info) override;
    void InitLayout() override;
    // The pagination hook of the print job: the carry rows of a detail book.
    void PreparePrintRows() override;
    int GetRowsPerPage(bool printing) const override;
    // The job's name; while several accounts print, each book's name carries
    // its account, so that printing into files proposes a file per account.
    QString PrintTitle() const override;
    void FillNoteFieldValues(const QString& name, QString& text) override;
    void AddContextMenuItems(QMenu* menu) override;
    int IsCommandEnabled(unsigned id) override;
    const fw::CommandTable* commandTable() const override;

    // Inserts the carry rows for the page's rows; false when a page is too
    // short for them.
    bool InsertPageLines();
    void RemovePageLines();

    void OnOutputMode(fw::CommandId id);
    void OnViewVoucher();
    void OnToggleIncludeFlag();
    void OnToggleOwnFlag();
    void OnRefresh();
    // Starts loading the rest of the book when it loads on.
    void StartLoading();
    // Reads the rest of the book now; false (after the message) when a
    // query failed.
    bool FinishLoading();
    void OnPrintSeveral() { PrintSeveralAccounts(0); }
    void OnOverprintSeveral() { PrintSeveralAccounts(1); }
    // flag 0 prints, 1 prints onto pre-printed forms.
    void PrintSeveralAccounts(int flag);
    // The argument that opens the voucher of a row: "MM_" and its number;
    // empty for a row without a voucher.
    QString VoucherArgument(int row) const;

    // The positions of the carry rows a print job holds, in increasing order.
    QVector<int> PageLineRows() const;

protected:
    void OnTimer(unsigned id) override;

private:
    void OnUpdateToggle(fw::CommandState& state);
    // Reloads the book; false (after the message) when a query failed.
    bool Reload();
    void TakeRowCount();
    // Draws the screen without the carry rows a print job holds.
    void DrawOwnRows(CKqGridDC& dc);
    // Takes the rows that came while loading and shows the progress.
    void ShowLoadedRows();

    static constexpr unsigned kLoadTimer = 1;
    bool m_bPagingRefused = false;
    bool m_bPrintingSeveral = false;
    QLabel* m_loadLabel = nullptr;
};
