#pragma once

#include <QString>
#include <QStringList>

#include "forms/kqcellsearch.h"
#include "forms/kqformdef.h"
#include "forms/ui/kqformview.h"

// The grid of every form window above the bare grid: editing commands on
// many cells at once (paste one text into many cells or down a whole column,
// insert a blank row, select all, find, find next and replace with their
// remembered texts), printing onto a pre-printed form (套打) and printing
// without the print dialog, and the drawing of the form from the view's own
// copy of its definition: the title, the head and foot note fields and the
// column-header blocks.
//
// Cells are read and written only through the grid's operations
// (GetCellValue, SetCellValue, IsCellEditable, OnCellCommitted, AppendRows,
// InsertRows), which the document-bound layer binds to its document. The
// commands show no message: a command whose conditions do not hold does
// nothing, a cell that refuses a text is skipped, and a search without a
// match leaves everything as it was. The search history reaches the year
// data file: its database errors are shown as messages.
class CSecondView : public CKqFormView {
    Q_OBJECT

public:
    explicit CSecondView(QWidget* parent = nullptr);

    // --- drawing hooks
    // The title, the head and tail note fields and the column-header blocks.
    virtual void DrawFormDecorations(CKqGridDC& dc);
    // What every page shows above and below the body; the form decorations
    // here.
    void DrawPageDecorations(CKqGridDC& dc) override;
    // Before a note field is drawn: its words may be replaced; `name` is the
    // field's name.
    virtual void FillNoteFieldValues(const QString& name, QString& text) {}
    virtual void OnViewInitialized() {}
    virtual void OnViewReady() {}
    // The colour (0x00BBGGRR) of a cell's text; the region's text colour here.
    virtual int GetCellTextColor(int column, int row, const QString& region);

    void ResetView() override;
    void InitLayout() override;
    void OnInitialUpdate() override;
    bool DrawsFormLines(const CKqGridDC& dc) const override;
    bool OnPreparePrinting(fw::PrintInfo* info) override;

    // Each column-header block framed over its columns and header rows, its
    // words laid out in it.
    void DrawColumnHeaderBlocks(CKqGridDC& dc, const QVector<CKqFormTopWord>& blocks);
    // The lines of a block's words: a backslash starts a new line, a doubled
    // one stands for itself.
    static QStringList BlockTextLines(const QString& words);

    // --- commands
    void OnFormPrint();        // 套打
    void OnEditPasteMany();    // one text into every cell of the selection
    void OnEditPasteColumn();  // the current cell's text down its column
    void OnInsertRowAt();      // a blank row at the current row
    void OnInsertRowAfter();   // a blank row after the current row
    void OnEditSelectAll();
    void OnEditFind();
    void OnEditFindNext();
    void OnEditReplace();
    // Find (with the dialog) and Find next (without it).
    void FindInCells(bool showDialog);

    // Prints without the print dialog while set (several documents in a row).
    void SetPrintDirect(bool direct) { m_bPrintDirect = direct; }
    bool IsPrintDirect() const { return m_bPrintDirect; }
    // Set while printing onto a pre-printed form.
    bool IsFormPrint() const { return m_bFormPrint; }
    void SetFormPrint(bool on) { m_bFormPrint = on; }
    bool IsLayoutReady() const { return m_bLayoutReady; }

    // The body's cells, or the selected ones when both selection corners lie
    // in the body and differ (then true).
    bool GetWorkRectangle(CKqCellRect& rect) const;
    // The current cell's text, or the characters selected in it.
    QString GetSelectedText();

    // --- the search state, set by the find dialog
    QString m_strFind;         // searched by Find and Find next
    QString m_strReplaceFind;  // searched by Replace
    QString m_strReplace;      // the replacement
    bool m_bWholeCell = false;
    CKqCellRect m_searchRect;

    // The view's copy of the form definition.
    CKqFormDef m_formDef;

    const fw::CommandTable* commandTable() const override;

protected:
    // Writes a text into a cell when it may be edited and its value type
    // takes the text; true when it was written (and reported as committed).
    bool WriteCellIfAccepted(int row, int column, const QString& text);
    bool CellTakes(int row, int column, const QString& region, const QString& text);
    void InsertBlankRow(bool after);
    // After many cells changed: caret and anchor at the cell's start,
    // changed, repainted.
    void AfterManyCellsChanged();

    void OnUpdateAlways(fw::CommandState& state);
    void OnUpdatePasteMany(fw::CommandState& state);
    void OnUpdatePasteColumn(fw::CommandState& state);
    void OnUpdateInTextEditable(fw::CommandState& state);
    void OnUpdateFindNext(fw::CommandState& state);

    bool m_bPrintDirect = false;
    bool m_bFormPrint = false;
    bool m_bLayoutReady = false;
};
