/*
 * Shows and prints a card by reusing the grid view's scrolling, painting and printing hooks while
 * replacing what they draw. OnUpdate fetches the layout from the document, refreshes it and sets
 * the scroll ranges; the other methods work on the m_pLayout it leaves behind and do little or
 * nothing while that is null. Screen and paper meet in OnDraw, which tells them apart by
 * dc.printing. The form-print flag passes through to the drawing and is cleared at the start and
 * after a preview.
 */
#include "forms/ui/kqcardview.h"

#include <QCursor>
#include <QPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <optional>

#include "forms/ui/kqcarddoc.h"
#include "forms/ui/kqcarddraw.h"
#include "forms/ui/kqgridarea.h"
#include "platform/print/printinfo.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqdlg.h"

namespace {

// The grid's commands that a card does not have.
constexpr fw::CommandId kDisabled[] = {
    res::ID_EDIT_UNDO,       res::ID_EDIT_REDO,        res::ID_EDIT_COPY,
    res::ID_EDIT_CUT,        res::ID_EDIT_PASTE,       res::ID_EDIT_FIND,
    res::ID_EDIT_REPEAT,     res::ID_EDIT_SELECT_ALL,  res::ID_KQ_PASTE_MANY,
    res::ID_KQ_PASTE_COLUMN, res::ID_KQ_INSERT_ROW_AT, res::ID_KQ_INSERT_ROW_AFTER,
    res::ID_KQ_DELETE,       res::ID_EDIT_REPLACE,
};

}  // namespace

CKqCardView::CKqCardView(QWidget* parent) : CForthView(parent) {}

CKqCardDoc* CKqCardView::GetCardDoc() const {
    return dynamic_cast<CKqCardDoc*>(document());
}

CKqCardLayout* CKqCardView::GetCardLayout(CKqCardDoc* document) {
    return document ? &document->m_layout : nullptr;
}

// The first OnUpdate is needed to set m_pLayout, into which the stored set-up is then loaded;
// without a layout or a card document the load is skipped.
void CKqCardView::OnInitialUpdate() {
    SetFormPrint(false);
    CForthView::OnInitialUpdate();
    OnUpdate(nullptr, 0);
    CKqCardDoc* doc = GetCardDoc();
    if (!m_pLayout || !doc) return;
    kqcard::LoadCardSetup(*m_pLayout, *doc, m_nCardIndex);
    // The stored set-up shows at once.
    OnUpdate(nullptr, 0);
}

// The layout pointer is fetched anew on each update, so an overridden GetCardLayout may switch
// layouts between updates.
void CKqCardView::OnUpdate(fw::View*, int) {
    CKqCardDoc* doc = GetCardDoc();
    m_pLayout = GetCardLayout(doc);
    if (m_pLayout) kqcard::RefreshCardLayout(*m_pLayout, doc, m_nCardIndex);
    RecalcLayout(true);
}

void CKqCardView::InitLayout() {
    // A card is drawn from its layout; the grid keeps one empty row.
    SetRegionCounts(1, 0, 0, 0, 0);
}

// Sets scroll ranges in pixels from the layout's screen size. A card 1200 wide in a viewport of
// 800 scrolls from 0 to 400; a card that fits, or no layout, gives the range 0 to 0.
void CKqCardView::RecalcLayout(bool invalidate) {
    if (!area()) return;
    const QSize client = area()->viewport()->size();
    const int width = m_pLayout ? m_pLayout->screenWidth : 0;
    const int height = m_pLayout ? m_pLayout->screenHeight : 0;
    QScrollBar* h = area()->horizontalScrollBar();
    h->setRange(0, std::max(0, width - client.width()));
    h->setPageStep(std::max(1, client.width()));
    h->setSingleStep(16);
    QScrollBar* v = area()->verticalScrollBar();
    v->setRange(0, std::max(0, height - client.height()));
    v->setPageStep(std::max(1, client.height()));
    v->setSingleStep(16);
    if (invalidate) area()->viewport()->update();
}

void CKqCardView::OnSize() {
    RecalcLayout(false);
    OnUpdate(nullptr, 0);
}

// The background is filled and the clip set in viewport coordinates, so both must come before the
// translation by the scroll position. Save and restore keep that shift from the caller's painter.
void CKqCardView::OnPaint(QPainter& painter, const QRect& rect) {
    painter.save();
    painter.fillRect(rect, area()->viewport()->palette().color(QPalette::Base));
    painter.setClipRect(rect);
    painter.translate(-area()->horizontalScrollBar()->value(),
                      -area()->verticalScrollBar()->value());
    CKqGridDC dc;
    dc.painter = &painter;
    OnDraw(dc);
    painter.restore();
}

void CKqCardView::OnDraw(CKqGridDC& dc) {
    if (!m_pLayout || !dc.painter) return;
    // Paper gets plain white; the screen follows the viewport's palette.
    const QColor background =
        dc.printing ? QColor(Qt::white) : area()->viewport()->palette().color(QPalette::Base);
    kqcard::DrawCardLayout(*dc.painter, *m_pLayout, dc.printing, IsFormPrint(), background);
}

void CKqCardView::OnMouseMove(const QPoint&) {
    if (area()) area()->viewport()->setCursor(Qt::ArrowCursor);
}

void CKqCardView::OnContextMenu(const QPoint& globalPos) {
    CKqCardDoc* doc = GetCardDoc();
    if (doc) doc->OnCardContextMenu(this, globalPos.x(), globalPos.y());
}

bool CKqCardView::OnPreparePrinting(fw::PrintInfo* info) {
    if (!m_pLayout) return false;
    {
        // The inner block ends the busy indicator's life before DoPreparePrinting is called.
        CKqBusyIndicator busy;
        if (!kqcard::PrepareCardPrinting(*m_pLayout, info)) return false;
    }
    return DoPreparePrinting(info);
}

// OnDraw relies on this flag to choose the paper background and the printing mode of
// DrawCardLayout.
void CKqCardView::OnPrepareDC(CKqGridDC& dc, fw::PrintInfo*) {
    dc.printing = true;
    dc.first = 0;
}

void CKqCardView::OnBeginPrinting(const QPaintDevice* device, fw::PrintInfo*) {
    if (m_pLayout) kqcard::AdaptToDevice(*m_pLayout, device);
}

// Clearing the flag here returns later drawing to the full card after a preview of the pre-printed
// form.
void CKqCardView::OnEndPrintPreview() {
    CForthView::OnEndPrintPreview();
    SetFormPrint(false);
}

void CKqCardView::OnPageSetup() {
    if (RunPrintSetupDialog()) OnUpdate(nullptr, 0);
}

bool CKqCardView::RunPrintSetupDialog() {
    return m_pLayout && kqcard::RunCardSetupDialog(*m_pLayout, this);
}

void CKqCardView::OnCalculatorCommand() {
    CKqDlg::ShowCalculator();
}

void CKqCardView::OnUpdateDisabled(fw::CommandState& state) {
    state.enable(false);
}

const fw::CommandTable* CKqCardView::commandTable() const {
    using View = CKqCardView;
    // Built once and shared by the views of this class: the entries are member functions, not
    // bound to the view that happened to ask first.
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CForthView::commandTable());
        for (fw::CommandId id : kDisabled)
            t.on(id, &View::OnDisabled).update(id, &View::OnUpdateDisabled);
        t.on(res::ID_KQ_CALCULATOR, &View::OnCalculatorCommand);
        return t;
    }();
    return &table;
}
