#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>

#include "forms/ui/thirdview.h"

class CKqDoc;
class CKqFormNote;
class QListWidget;

// The grid view bound to its form document, the base of every document
// view: the layout (body rows, column widths, head and tail note fields)
// follows the document at every InitLayout, every cell is read from and
// written to the document, body cells are drawn from the document's rows
// with numbers formatted by their column, and a view with form-foot rows
// draws its totals row: "合计" with the sums of the rows on the screen and,
// on paper, of the page's rows, or "累计" with the running sums from the
// first row when the form does not total each page. It also runs the print
// preview with the window's bars hidden, the preview of a pre-printed form,
// and New and Open of a document window.
//
// Document views derive from it and hook in through DrawSpecialCell,
// GetCellTextColor, FillNoteFieldValues, OnEnterKey and the totals-row
// operations. Nothing here throws; a computed totals column whose formula
// cannot be prepared is told once per layout.
class CForthView : public CThirdView {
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
    void DrawPageDecorations(CKqGridDC& dc) override;
    const CKqFormDef* GetFormDefinition() const override;
    QString PrintTitle() const override;

    // --- hooks of the document views
    // True when the view drew the cell itself.
    virtual bool DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) {
        return false;
    }
    // The vertical borders of the numeric columns in the totals row.
    virtual void DrawTotalColumnLines(CKqGridDC& dc);
    // The two borders of one column in the totals row.
    virtual void DrawTotalColumnBorders(int column, CKqGridDC& dc);
    // The caption and column borders of the totals row.
    virtual void DrawTotalRowFrame(CKqGridDC& dc);
    // The caption of the totals row in the widest text column before the
    // first numeric column that follows one.
    virtual void BuildTotalRows(CKqGridDC& dc);
    // Sums the summed columns over the rows in range, computes the formula
    // columns over the sums and draws them.
    virtual void PrintTotals(CKqGridDC& dc);
    // Repaints the totals row.
    void RedrawTotals();
    // Adds one row into the totals of the summed numeric columns.
    virtual void SumRowIntoTotals(int row, QVector<double>& totals);
    // Whether an editable view shows the main window's information box.
    virtual bool ShowsOutputBox() { return true; }
    // Formats and draws the totals texts of the numeric totalled columns.
    virtual void FormatTotalsRow(const QStringList& texts, CKqGridDC& dc);

    // The rows a total covers: every row on the screen; on paper the page's
    // rows, from row 0 when the page-total flag is clear.
    void TotalRowRange(const CKqGridDC& dc, int& first, int& last) const;
    // The cells of a column read as numbers, summed over the rows a total
    // covers; 0 for a column that is not shown. On paper the running sums
    // continue from the previous page.
    double SumColumn(const CKqGridDC& dc, int column) const;
    // The texts of the totals row: the summed columns' sums, then the
    // computed columns over them.
    QStringList TotalsTexts(const CKqGridDC& dc);
    // A numeric column as the totals row sees it.
    bool IsNumericColumn(int column) const;

    // The main window's information list (null without a main window).
    static QListWidget* GetOutputListBox();
    static bool IsOutputBoxVisible();

    int TotalRowCount() const { return m_nTotalRows; }

    // 57609 and 43408: the preview with the bars hidden.
    void OnFilePrintPreview() override;
    void OnFormPrintPreview();
    void OnEndPrintPreview() override;
    void OnPrintFromPreview() override;
    // 57600 and 57601: the window's form entry again, new or opened.
    void OnFileNew();
    void OnFileOpen();

    void OnBeginPrinting(const QPaintDevice* device, fw::PrintInfo* info) override;
    void OnEndPrinting(fw::PrintInfo* info) override;

    const fw::CommandTable* commandTable() const override;

protected:
    void ReopenEntry(bool asNew);
    // The information box, the template box and the frame's tool bar and
    // status bar (null where there is none).
    std::array<QWidget*, 4> PreviewBars() const;

    int m_nTotalRows = 0;
    // The bars hidden during a preview: information box, template box, the
    // child frame's tool bar and status bar.
    bool m_barsShown[4] = {false, false, false, false};
    // Whether the preview that ended showed a pre-printed form.
    bool m_bPreviewedFormPrint = false;
    bool m_bTotalsFormulaTold = false;
    // Running sums of a print job by column: rows summed so far and the sum.
    mutable QHash<int, QPair<int, double>> m_runningSums;
    // The screen's sums of a document's records by column, while its rows
    // stamp stays.
    mutable QHash<int, QPair<int, double>> m_screenSums;
    mutable quint64 m_screenSumsStamp = 0;
};
