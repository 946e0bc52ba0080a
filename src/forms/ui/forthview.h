#pragma once

#include <QString>
#include <QStringList>

#include "forms/ui/kqformview.h"

class CKqDoc;
class CKqFormNote;
class QListWidget;

// The grid view bound to its form document: the layout (body rows, column
// widths, head and tail note fields) follows the document at every
// InitLayout, every cell is read from and written to the document, body cells
// are drawn from the document's rows with numbers formatted by their column,
// and a view with total rows draws the summed columns in the form foot.
//
// Document views derive from it and hook in through DrawSpecialCell,
// GetCellTextColor, FillNoteFieldValues, OnEnterKey and the total-row
// operations. Nothing here throws or shows a message.
class CForthView : public CKqFormView {
    Q_OBJECT

public:
    explicit CForthView(QWidget* parent = nullptr);

    CKqDoc* GetKqDoc() const;

    void InitLayout() override;
    bool GetCellValue(int row, int column, const QString& region, QString& text, QString& type,
                      int& width, int& decimals) override;
    void SetCellValue(int row, int column, const QString& region, const QString& text) override;
    void AppendRows(int n) override;
    void InsertRows(int row, int lastOldRow, int count) override;
    void DrawCell(CKqGridDC& dc, int row, int column, const QString& region) override;
    void DrawExtras(CKqGridDC& dc) override;

    // --- hooks of the document views
    // True when the view drew the cell itself.
    virtual bool DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) {
        return false;
    }
    // The colour (0x00BBGGRR) of a cell's text; the region's text colour here.
    virtual int GetCellTextColor(int column, int row, const QString& region);
    // Before a note field is drawn: its text may be replaced; `name` is the
    // field's name.
    virtual void FillNoteFieldValues(const QString& name, QString& text) {}
    // The words of a note field that is not a cell (labels, the people of
    // the foot), as they are drawn; false leaves the note undrawn. Here the
    // words after FillNoteFieldValues.
    virtual bool PrepareNoteText(const CKqGridDC& dc, const CKqFormNote& note, QString& text);
    // Draws every note field of the definition that is not a cell, its
    // macro expanded first.
    void DrawNoteFields(CKqGridDC& dc);
    // Fills a note's words from the macro its name begins with: 页码 and
    // 套打页码 (FormatPageNumber), 主体名 the unit, 主管名 the supervisor,
    // 操作员 the operator's name and number, 当前时间 the date (#yy, #mm,
    // #dd, #fy in its words); other notes keep their words.
    virtual void ExpandPageMacro(const CKqGridDC& dc, CKqFormNote& note);
    // A page-number note: blank on the screen; on paper its words (or
    // "第 #pp 页" when it has none) with #pp the page and #pt the pages.
    virtual void FormatPageNumber(const CKqGridDC& dc, CKqFormNote& note);
    // The definition's title over the table, then its column-header blocks.
    void DrawPageDecorations(CKqGridDC& dc);
    // Each column-header block framed over its columns and header rows,
    // its words centred in it.
    void DrawColumnHeaderBlocks(CKqGridDC& dc);
    // The lines of a block's words: a backslash starts a new line, a doubled
    // one stands for itself.
    static QStringList BlockTextLines(const QString& words);
    // True when the Enter key was handled here.
    virtual bool OnEnterKey() { return false; }
    // The caption and column borders of the total row.
    virtual void DrawTotalRowFrame(CKqGridDC& dc);
    // The two borders of one column in the total row.
    virtual void DrawTotalColumnBorders(int column, CKqGridDC& dc);
    // Sums the summed numeric columns over the rows in range and draws them.
    virtual void PrintTotals(CKqGridDC& dc);
    // Repaints the total row.
    void RedrawTotals();
    // The rows a total covers: every row on the screen; on paper the page's
    // rows, from row 0 when the page-total flag is clear.
    void TotalRowRange(const CKqGridDC& dc, int& first, int& last) const;
    // The cells of a column read as numbers, summed over the rows a total
    // covers; 0 for a column that is not shown.
    double SumColumn(const CKqGridDC& dc, int column) const;
    // Draws a text into a cell, aligned "LEFT", "MID" or "RIGHT", in the
    // cell's text colour.
    void DrawFieldText(CKqGridDC& dc, int row, int column, const QString& region,
                       const QString& text, const QString& align);
    // Whether an editable view shows the main window's information box.
    virtual bool ShowsOutputBox() { return true; }
    // The main window's information list (null without a main window).
    static QListWidget* GetOutputListBox();
    static bool IsOutputBoxVisible();

    int TotalRowCount() const { return m_nTotalRows; }

    // The grid's context menu with the document view's entries, each enabled
    // by its command's rule, shown at the point.
    void OnContextMenu(const QPoint& globalPos) override;

protected:
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    int m_nTotalRows = 0;
};
