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
// A book that loads on shows its first rows at once and reads the rest a
// part per turn of the event loop, with the months read in a label at its
// lower right; printing first reads the rest. A part read in the
// background waits for nothing: while another program keeps the file
// busy, or another piece of work of this program stands below the events
// (a wait box, a progress bar), the book waits, says so in its label and
// goes on once the file is free. Esc stops the load: the book then says in
// its label that it is incomplete and how far it is shown, until 刷新 reads
// it again (printing reads its rest first). A part that fails for another
// reason stops it the same way, with the read's words in the label. While
// a commit has made the book read again what it read before, the label
// says so. A 刷新 that could not read the book leaves the rows as they
// were and says so in red in the label, until 刷新 reads it again.
//
// Errors of the queries the person asks for are shown in a message box;
// the book then keeps the rows it had. Nothing here throws.
class CZwSanLView : public CLedgerBookView {
    Q_OBJECT

public:
    explicit CZwSanLView(QWidget* parent = nullptr);

    // The timer whose ticks read the rest of a book that loads on.
    static constexpr unsigned kLoadTimer = 1;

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
    // Stops loading the rest of the book, which stays incomplete.
    void StopLoading();
    // Reads the rest of the book now, of a book loading or stopped; false
    // (after the message) when a query failed: a book that was loading then
    // loads on, one that was stopped stays stopped, with the failure's words
    // in its label.
    bool FinishLoading();
    // What the label says of the book's load; empty while it is hidden.
    QString LoadNote() const;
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
    // Esc stops a book that loads.
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;
    // The document changed: the load and its label follow it.
    void OnUpdate(fw::View* sender, int hint) override;

private:
    void OnUpdateToggle(fw::CommandState& state);
    // Reloads the book; false (after the message) when a query failed.
    bool Reload();
    void TakeRowCount();
    // Draws the screen without the carry rows a print job holds.
    void DrawOwnRows(CKqGridDC& dc);
    // Takes the rows that came while loading and shows the progress.
    void ShowLoadedRows();
    // Puts the label at the lower right corner of the window.
    void PlaceLoadLabel();

    // How often a book that waits for the file tries it again.
    static constexpr int kLoadRetryMs = 100;
    // What kept the last part of the rest from being read.
    enum class LoadWait { None, OtherProgram, OtherWork };
    LoadWait m_loadWait = LoadWait::None;
    bool m_bPagingRefused = false;
    bool m_bPrintingSeveral = false;
    QLabel* m_loadLabel = nullptr;
};
