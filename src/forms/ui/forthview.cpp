// The grid bound to its form document: layout, cell exchange, cell drawing,
// the totals row, the preview and New and Open of a document window.
#include "forms/ui/forthview.h"

#include <QListWidget>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include "base/kqutil.h"
#include "forms/kqformcaculate.h"
#include "forms/kqformdef.h"
#include "forms/kqprintpages.h"
#include "forms/ui/formchildfrm.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqgridarea.h"
#include "platform/print/printdc.h"
#include "platform/sys/interaction.h"
#include "platform/ui/fonts.h"
#include "res/commandids.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"
#include "shell/ui/outbox.h"

using namespace kqgrid;

namespace {

CKqMainFrm* MainFrame() {
    CKqApp* app = KqApp();
    return app ? app->GetMainFrm() : nullptr;
}

}  // namespace

CForthView::CForthView(QWidget* parent) : CThirdView(parent) {}

// Null without a document or with one of another class. The overrides below then fall back to the
// base class or do nothing.
CKqDoc* CForthView::GetKqDoc() const {
    return dynamic_cast<CKqDoc*>(document());
}

QListWidget* CForthView::GetOutputListBox() {
    CKqMainFrm* frame = MainFrame();
    return frame && frame->outBox() ? frame->outBox()->listBox() : nullptr;
}

bool CForthView::IsOutputBoxVisible() {
    CKqMainFrm* frame = MainFrame();
    return frame && frame->outBox() && frame->outBox()->isVisible();
}

const CKqFormDef* CForthView::GetFormDefinition() const {
    const CKqDoc* doc = GetKqDoc();
    return doc ? &doc->m_formDef : nullptr;
}

QString CForthView::PrintTitle() const {
    const CKqDoc* doc = GetKqDoc();
    return doc ? doc->m_entry.Name : QString();
}

void CForthView::InitLayout() {
    CKqDoc* doc = GetKqDoc();
    if (!doc) {
        CThirdView::InitLayout();
        return;
    }
    // Has to come first: it brings m_bReadOnly up to date, and the next lines derive from it
    // whether the grid can be edited.
    doc->UpdateReadOnly();
    m_nLeftMargin = m_nTopMargin = m_nRightMargin = m_nBottomMargin = 10;
    m_bEditable = !doc->m_bReadOnly;
    // A document without rows still gets one text row.
    m_nTextRows = std::max(1, doc->GetRowCount());
    // This count switches the totals on: the drawing methods and RedrawTotals do nothing for them
    // while it is below 1.
    m_nFormFootRows = m_nTotalRows;
    SetColumnWidths(doc->m_colWidths);
    // Gives the total formulas another try after a failure, which TotalsTexts otherwise remembers.
    m_bTotalsFormulaTold = false;
    // The kept sums belong to the rows before this layout and would be carried into the next
    // printout.
    m_runningSums.clear();
    if (m_bEditable && ShowsOutputBox()) {
        CKqMainFrm* frame = MainFrame();
        if (frame && frame->outBox()) frame->outBox()->show();
    }
    if (QListWidget* list = GetOutputListBox()) list->clear();
    CThirdView::InitLayout();
    if (doc->m_formDef.nTopNum < 1) {
        // A definition without column headers keeps the regions; its rows
        // and totals still follow the document.
        SetRegionCounts(m_nTextRows, m_nFormHeadRows, m_nTotalRows, m_nHeadLines, m_nFootLines);
    }
}

bool CForthView::GetCellValue(int row, int column, const QString& region, QString& text,
                              QString& type, int& width, int& decimals) {
    CKqDoc* doc = GetKqDoc();
    if (!doc) return CThirdView::GetCellValue(row, column, region, text, type, width, decimals);
    // The grid's tail region is known to the document as its foot, so the name is translated
    // before the cell is asked for.
    return doc->GetCellValue(row, column, region == kTail ? kFoot : region, text, type, width,
                             decimals);
}

void CForthView::SetCellValue(int row, int column, const QString& region, const QString& text) {
    if (CKqDoc* doc = GetKqDoc()) doc->SetCellValue(row, column, region, text);
}

void CForthView::AppendRows(int n) {
    if (CKqDoc* doc = GetKqDoc()) doc->AppendRows(n);
}

void CForthView::InsertRows(int row, int lastOldRow, int count) {
    if (CKqDoc* doc = GetKqDoc()) doc->InsertRows(row, lastOldRow, count);
}

void CForthView::DrawCell(CKqGridDC& dc, int row, int column, const QString& region) {
    CKqDoc* doc = GetKqDoc();
    if (!doc) return;
    if (region != kText && dc.printing && m_bFormPrint) {
        // A pre-printed form takes only the fields marked for it.
        const QVector<CKqDoc::NoteLine>& lines =
            region == kHead ? doc->m_headLines : doc->m_tailLines;
        // Row, column and field number are each checked against their own list. A position without
        // a field falls through to the ordinary drawing; only a field known to be unmarked is left
        // out.
        if (row >= 0 && row < lines.size() && column >= 0 && column < lines.at(row).fields.size()) {
            const int field = lines.at(row).fields.at(column);
            if (field >= 0 && field < doc->m_formDef.m_notes.size() &&
                !doc->m_formDef.m_notes.at(field).bIsUse)
                return;
        }
    }
    if (DrawSpecialCell(dc, row, column, region)) return;
    QString text, type;
    int width = 0, decimals = 0;
    if (region != kText) {
        if (!doc->GetCellValue(row, column, region, text, type, width, decimals)) return;
        DrawFieldText(dc, row, column, region, text, QStringLiteral("LEFT"));
        return;
    }
    // The grid can ask for a column the document does not have, so this check must precede
    // GetShownText and ColumnOf.
    if (column >= doc->GetColumnCount()) return;
    text = doc->GetShownText(row, column);
    const CKqDoc::Column& info = doc->ColumnOf(column);
    // Number columns are formatted anew with the column's own lessDecimals and moreDecimals.
    // FormatTotalsRow uses the same pair, so a total matches the cells above it.
    if (info.colFormat.IsNumber())
        text = FormatNumber(StrToDouble(text), 0, info.lessDecimals, info.moreDecimals);
    DrawFieldText(dc, row, column, kText, text, info.colFormat.align);
}

// --- totals row

bool CForthView::IsNumericColumn(int column) const {
    const CKqDoc* doc = GetKqDoc();
    if (!doc || column < 0 || column >= doc->GetColumnCount()) return false;
    const CKqColumnFormat& f = doc->ColumnOf(column).colFormat;
    // A column that is not Fixed counts as numeric even if its format is no number format. What
    // remains are the fixed text columns, among which BuildTotalRows looks for room for the
    // caption.
    return f.IsNumber() || f.kind != CKqColumnFormat::Fixed;
}

// The totals row is drawn in two parts: the amounts here, the caption and column lines in
// DrawPageDecorations. Both depend on the same count, so a change of the condition belongs in
// both.
void CForthView::DrawExtras(CKqGridDC& dc) {
    if (m_nFormFootRows >= 1) PrintTotals(dc);
    CThirdView::DrawExtras(dc);
}

void CForthView::DrawPageDecorations(CKqGridDC& dc) {
    if (m_nFormFootRows >= 1) DrawTotalRowFrame(dc);
    CThirdView::DrawPageDecorations(dc);
}

void CForthView::DrawTotalRowFrame(CKqGridDC& dc) {
    BuildTotalRows(dc);
    DrawTotalColumnLines(dc);
}

void CForthView::BuildTotalRows(CKqGridDC& dc) {
    CKqDoc* doc = GetKqDoc();
    if (!doc || !dc.painter) return;
    int caption = -1;
    // Finds the widest column in the first unbroken run of text columns. Number columns before the
    // run are skipped, and the first one after it ends the search. With text columns of 60 and
    // 120, a number column and then a text column of 300, the caption goes to the 120 one. Of
    // equal widths the left one wins.
    for (int c = 0; c < doc->GetColumnCount(); ++c) {
        if (IsNumericColumn(c)) {
            if (caption >= 0) break;
            continue;
        }
        if (caption < 0 || doc->m_colWidths.value(c) > doc->m_colWidths.value(caption)) caption = c;
    }
    // With number columns alone there is no room for a caption, and none is drawn.
    if (caption < 0) return;
    // Only paper can carry a running total, and only if the entry does not ask for totals by page.
    // TotalRowRange gets the same two facts, so caption and amounts should be changed together.
    const bool running = dc.printing && !doc->m_entry.PageTotals;
    DrawFieldText(dc, 0, caption, kFormFoot,
                  kqprint::TotalCaption(running, doc->m_colWidths.value(caption)),
                  QStringLiteral("MID"));
}

void CForthView::DrawTotalColumnLines(CKqGridDC& dc) {
    CKqDoc* doc = GetKqDoc();
    if (!doc || !dc.painter) return;
    QPainter& painter = *dc.painter;
    painter.save();
    // On paper the line grows with the print scale: 2.0 gives 5. A scale of 0.3 would be cut to 0,
    // so 1 is the least.
    const int width = dc.printing ? std::max(1, int(m_dPrintScaleX * 2.5)) : 1;
    painter.setPen(QPen(fw::colorFromRef(m_printFormat.m_nFormLine), width, Qt::SolidLine));
    for (int c = 0; c < doc->GetColumnCount(); ++c)
        if (IsNumericColumn(c)) DrawTotalColumnBorders(c, dc);
    painter.restore();
}

void CForthView::DrawTotalColumnBorders(int column, CKqGridDC& dc) {
    // The caller counts the document's columns, while the line positions exist for the grid's, so
    // the column is checked against the grid again.
    if (!dc.painter || column < 0 || column >= m_nColumns) return;
    // A pre-printed form has its lines on the paper already.
    if (dc.printing && m_bFormPrint) return;
    const int top = GetRowTop(0, dc, kFormFoot);
    const int bottom = GetRowTop(1, dc, kFormFoot);
    // Both edges are drawn because the neighbour may be a text column, for which no lines are
    // drawn here.
    for (int x : {GetColumnLineX(column, dc.printing, kText, 0),
                  GetColumnLineX(column + 1, dc.printing, kText, 0)})
        dc.painter->drawLine(x, top, x, bottom);
}

void CForthView::TotalRowRange(const CKqGridDC& dc, int& first, int& last) const {
    const CKqDoc* doc = GetKqDoc();
    // The range is half open: SumColumn adds the rows from first up to, but not including, last.
    // Without a document the row count passed is 0.
    kqprint::TotalRowRange(dc.printing, doc && doc->m_entry.PageTotals, dc.first,
                           GetRowsPerPage(true), doc ? doc->GetRowCount() : 0, first, last);
}

// Adds up a column over the range from TotalRowRange, with one store of sums for the screen and
// another for running totals on paper. Both map a column to the row where its sum stopped and the
// sum itself.
double CForthView::SumColumn(const CKqGridDC& dc, int column) const {
    const CKqDoc* doc = GetKqDoc();
    if (!doc || column < 0) return 0;
    int first = 0, last = 0;
    TotalRowRange(dc, first, last);
    // The screen's total over a document's records stays until its rows
    // change: a repaint then writes the texts of the rows it shows alone.
    const bool kept = !dc.printing && doc->RowSource();
    // A changed stamp drops the sums of all columns at once, since a row change can affect each of
    // them.
    if (kept && m_screenSumsStamp != doc->RowsStamp()) {
        m_screenSums.clear();
        m_screenSumsStamp = doc->RowsStamp();
    }
    if (kept) {
        const auto cached = m_screenSums.constFind(column);
        if (cached != m_screenSums.constEnd() && cached->first == last) return cached->second;
    }
    double sum = 0;
    int from = first;
    // A running total on paper goes on from where the previous page left it.
    const bool running = dc.printing && first == 0;
    if (running) {
        // With 20 rows a page, page 1 stores the sum up to row 20; page 2 needs rows 0 to 39,
        // starts at 20 and adds the other 20. If an earlier page is drawn again, the stored end
        // lies past last, so the sum starts over from row 0.
        const auto cached = m_runningSums.constFind(column);
        if (cached != m_runningSums.constEnd() && cached->first <= last) {
            from = cached->first;
            sum = cached->second;
        }
    }
    for (int r = from; r < last; ++r) sum += StrToDouble(doc->CellText(r, column));
    if (running) m_runningSums.insert(column, {last, sum});
    if (kept) m_screenSums.insert(column, {last, sum});
    return sum;
}

void CForthView::SumRowIntoTotals(int row, QVector<double>& totals) {
    CKqDoc* doc = GetKqDoc();
    if (!doc) return;
    // The vector is indexed by column and sized by the caller. IsNumericColumn is tested first
    // because it turns down columns beyond the document's, which ColumnOf must not be asked for.
    for (int c = 0; c < totals.size(); ++c)
        if (IsNumericColumn(c) && doc->ColumnOf(c).colFormat.totalKind == CKqColumnFormat::SumDown)
            totals[c] += StrToDouble(doc->CellText(row, c));
}

// Returns one text per column in two passes: first the plain sums, with a zero where nothing is
// summed, then the formulas of the computed columns over those sums.
QStringList CForthView::TotalsTexts(const CKqGridDC& dc) {
    CKqDoc* doc = GetKqDoc();
    if (!doc) return {};
    const int columns = doc->GetColumnCount();
    QStringList texts;
    bool computed = false;
    for (int c = 0; c < columns; ++c) {
        const CKqColumnFormat& f = doc->ColumnOf(c).colFormat;
        const bool summed = IsNumericColumn(c) && f.totalKind == CKqColumnFormat::SumDown;
        // The grouping commas are removed because these texts serve as cell values for the
        // formulas and are turned back into numbers later.
        texts << (summed ? FormatNumber(SumColumn(dc, c), 0, 0, 6).remove(QLatin1Char(','))
                         : FormatNumber(0, 0, 0, 6).remove(QLatin1Char(',')));
        // A total kind other than none or a plain sum has to come from the column's formula, so
        // the second pass is needed.
        if (f.totalKind != CKqColumnFormat::NoTotal && f.totalKind != CKqColumnFormat::SumDown)
            computed = true;
    }
    if (!computed) return texts;
    // The computed columns over the sums, as for an ordinary row; the summed
    // columns keep their sums whatever their formula gives.
    const QStringList sums = texts;
    CKqFormCaculate eval;
    QVector<int> positions;
    QStringList formulas;
    bool prepared = false;
    // After one failed preparation the formulas are skipped until the next InitLayout; otherwise
    // each repaint would run into the same failure.
    if (!m_bTotalsFormulaTold) {
        prepared = doc->PrepareColumnFormulas(eval, positions, formulas);
        m_bTotalsFormulaTold = !prepared;
    }
    if (prepared && !positions.isEmpty()) {
        // The sums stand in for the cells of a row, so a ratio is taken of the totals. If a
        // formula divides column A by column B, rows 100/10 and 100/40 give 200/50 = 4, not 10 +
        // 2.5.
        CKqStringArray cells;
        cells.append(texts);
        doc->EvaluateCellFormulas(eval, positions, formulas, cells);
        texts = cells;
    }
    for (int c = 0; c < columns; ++c)
        if (doc->ColumnOf(c).colFormat.totalKind == CKqColumnFormat::SumDown) texts[c] = sums.at(c);
    return texts;
}

void CForthView::PrintTotals(CKqGridDC& dc) {
    FormatTotalsRow(TotalsTexts(dc), dc);
}

void CForthView::FormatTotalsRow(const QStringList& texts, CKqGridDC& dc) {
    CKqDoc* doc = GetKqDoc();
    if (!doc) return;
    for (int c = 0; c < doc->GetColumnCount() && c < texts.size(); ++c) {
        const CKqDoc::Column& info = doc->ColumnOf(c);
        // TotalsTexts has a zero text for columns without a total as well; skipping them leaves
        // their cells blank instead of showing 0.
        if (!IsNumericColumn(c) || info.colFormat.totalKind == CKqColumnFormat::NoTotal) continue;
        DrawFieldText(
            dc, 0, c, kFormFoot,
            FormatNumber(StrToDouble(texts.at(c)), 0, info.lessDecimals, info.moreDecimals),
            QStringLiteral("RIGHT"));
    }
}

void CForthView::RedrawTotals() {
    if (m_nFormFootRows < 1 || !area()) return;
    // Schedules a repaint of the whole visible area; the totals are worked out again during
    // painting, not here.
    area()->viewport()->update();
}

// --- printing and preview

void CForthView::OnBeginPrinting(const QPaintDevice* device, fw::PrintInfo* info) {
    CThirdView::OnBeginPrinting(device, info);
    // Each job starts its running totals from row 0. Sums left by an earlier job could come from
    // cells edited since.
    m_runningSums.clear();
}

void CForthView::OnEndPrinting(fw::PrintInfo* info) {
    m_runningSums.clear();
    CThirdView::OnEndPrinting(info);
}

// The order is fixed, since m_barsShown is indexed by it when the preview starts and ends. An
// entry is null when its window or bar does not exist.
std::array<QWidget*, 4> CForthView::PreviewBars() const {
    CKqMainFrm* main = MainFrame();
    auto* frame = dynamic_cast<CFormChildFrm*>(this->frame());
    return {main ? main->outBox() : nullptr,
            main ? static_cast<QWidget*>(main->templateBox()) : nullptr,
            frame ? frame->toolBar() : nullptr, frame ? frame->statusBarWidget() : nullptr};
}

void CForthView::OnFilePrintPreview() {
    const std::array<QWidget*, 4> bars = PreviewBars();
    for (int i = 0; i < 4; ++i) {
        // The state is noted before hiding, so that a bar the user had switched off stays off when
        // OnEndPrintPreview brings the others back.
        m_barsShown[i] = bars[i] && !bars[i]->isHidden();
        if (bars[i]) bars[i]->hide();
    }
    CThirdView::OnFilePrintPreview();
}

void CForthView::OnFormPrintPreview() {
    // Set before the preview starts because the drawing code reads it; OnEndPrintPreview clears
    // it.
    m_bFormPrint = true;
    OnFilePrintPreview();
}

void CForthView::OnEndPrintPreview() {
    const std::array<QWidget*, 4> bars = PreviewBars();
    for (int i = 0; i < 4; ++i)
        if (bars[i] && m_barsShown[i]) bars[i]->show();
    // The next print is an ordinary one unless the preview's own 打印 asks
    // for what it showed.
    m_bPreviewedFormPrint = m_bFormPrint;
    m_bFormPrint = false;
    RecalcLayout(true);
}

void CForthView::OnPrintFromPreview() {
    // What was previewed is printed: a pre-printed form stays one.
    m_bFormPrint = m_bPreviewedFormPrint;
    // Used up at once, so a later print does not inherit it. The value was put there by
    // OnEndPrintPreview, which therefore has to run before this method.
    m_bPreviewedFormPrint = false;
    CThirdView::OnFilePrint();
    // Cleared after printing, so the repaint below and the next print are ordinary ones.
    m_bFormPrint = false;
    if (area()) area()->viewport()->update();
}

// --- New and Open

void CForthView::ReopenEntry(bool asNew) {
    CKqDoc* doc = GetKqDoc();
    if (!doc) return;
    // The entry is copied and the template pointer fetched while the document still exists; after
    // OnCloseDocument neither may be read through doc.
    const CKqFormEntry entry = doc->m_entry;
    CKqDocTemplate* docTemplate = doc->kqTemplate();
    // False means the document is to stay, so nothing is closed or opened.
    if (!doc->SaveModified()) return;
    // The window goes; nothing of this view is touched afterwards.
    doc->OnCloseDocument();
    if (!docTemplate || !entry.Granted || (asNew && entry.OpenOnly)) return;
    // Mode 0 makes a new document and 1 opens one, as in CFormDataType::OpenFormDocument. The
    // template box is hidden only once a document has opened.
    if (docTemplate->OpenWithProperties(entry, asNew ? 0 : 1, true, false))
        if (CKqApp* app = KqApp()) app->ShowTemplateBox(false);
}

void CForthView::OnFileNew() {
    ReopenEntry(true);
}

void CForthView::OnFileOpen() {
    ReopenEntry(false);
}

const fw::CommandTable* CForthView::commandTable() const {
    using View = CForthView;
    // The lambda runs once, for the first view that asks. It needs this view just to reach the
    // base class's table; the entries are member functions, so the table serves all views of the
    // class.
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CThirdView::commandTable());
        t.on(res::ID_KQ_FORM_PRINT_PREVIEW, &View::OnFormPrintPreview)
            .on(res::ID_FILE_NEW, &View::OnFileNew)
            .on(res::ID_FILE_OPEN, &View::OnFileOpen);
        return t;
    }();
    return &table;
}
