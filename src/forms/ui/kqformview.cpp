// The grid view's life cycle, layout, scrolling, focus and commands.
#include "forms/ui/kqformview.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "base/ui/kqclipboard.h"
#include "forms/ui/kqgridarea.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/print/printdc.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/fonts.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "res/menus.h"
#include "shell/ui/kqapp.h"

using namespace kqgrid;

// Only the widgets are built here. The grid's state is set by ResetView at the first
// OnInitialUpdate, and m_nFormNo must have its value by then, because the print format is read
// with it.
CKqFormView::CKqFormView(QWidget* parent) : fw::View(parent) {
    m_area = new CKqGridArea(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
    // Focus given to the view lands on the scrolling widget, which is why the code asks m_area,
    // not the view, whether it has the focus.
    setFocusProxy(m_area);
    m_guide = QPoint(-1, -1);
    connect(&m_blink, &QTimer::timeout, this, [this] { BlinkCaret(); });
}

CKqFormView::~CKqFormView() {
    // The scrolling widget goes first: losing the focus as the view is torn
    // down must not call back into a view that is half gone.
    delete m_area;
    // OnViewDestroy runs after this, so nothing in it may use the scrolling widget.
    m_area = nullptr;
    OnViewDestroy();
}

// --- life cycle and layout

void CKqFormView::PreCreateWindow() {
    ResetView();
}

void CKqFormView::OnInitialUpdate() {
    // The reset happens once. Later calls only recompute the scroll ranges and repaint, so the
    // current cell and the edit state survive them.
    if (!m_bCreated) {
        m_bCreated = true;
        PreCreateWindow();
    }
    RecalcLayout(true);
}

// Default layout of a grid. ResetView calls it after emptying the field lists and before reading
// the stored print format, so the order of those three steps matters.
void CKqFormView::InitLayout() {
    m_nLeftMargin = 10;
    m_nTopMargin = 10;
    m_nRightMargin = 10;
    m_nBottomMargin = 20;
    m_bVerticalLines = true;
    SetRegionCounts(10, 1, 1, 1, 1);
    SetColumnWidths({20, 10, 6, 12, 18});
    CKqPairArray head;
    for (auto [position, width] : {std::pair{335, 4}, {440, 2}, {520, 2}, {730, 4}, {900, 4}})
        head.Add(position, width);
    SetNoteFields(kHead, 0, head);
    CKqPairArray foot;
    foot.Add(200, 4);
    foot.Add(300, 20);
    SetNoteFields(kFoot, 0, foot);
}

void CKqFormView::ResetView() {
    m_pDB = GetCurDatabase();
    m_pEnv = KqApp() ? &KqApp()->GetEnvironment() : nullptr;

    // Hidden before m_cur is reset, because the area to repaint is measured with the caret height
    // of the old region.
    ShowEditCaret(false);
    m_bFocus = m_area->hasFocus();
    m_drag = CKqGridHit();
    m_drag.zone.clear();
    m_guide = QPoint(-1, -1);
    m_nMouseMode = 0;

    m_bEditable = false;
    m_bChanged = false;
    m_bWholeLine = false;
    m_cur = CKqCellRef{0, 0, kText};
    m_nCaretIndex = 0;
    // The anchor equals the current cell and index, which is what HasSelection takes as nothing
    // selected.
    m_anchor = m_cur;
    m_nAnchorIndex = 0;

    m_dPrintScaleX = 0.7085;
    m_dPrintScaleY = 0.7085;
    m_dScreenScale = 0.2;
    m_dFontScale = 1.8;

    m_nTextRows = 1;
    m_nFormHeadRows = m_nFormFootRows = m_nHeadLines = m_nFootLines = 0;
    m_aHeadFieldCount.clear();
    m_aFootFieldCount.clear();
    m_aHeadFields.clear();
    m_aFootFields.clear();

    const fw::MenuDef menu = res::menu(res::IDR_GRID_POPUP);
    // An empty menu definition gives an empty QMenu, so m_pContextMenu is set in both cases.
    m_pContextMenu.reset(menu.items.isEmpty()
                             ? new QMenu
                             : fw::buildMenu(menu.items.first(), nullptr, [this] { return this; }));

    m_printFormat.m_strFieldMode = QStringLiteral("0");
    InitLayout();
    RefreshCurrentCell();
    // Without an open database the step is skipped. A failed read is shown as a message and the
    // reset still goes on to the field widths.
    if (m_pDB && m_pDB->isOpen()) {
        try {
            m_printFormat.ReadFromDatabase(m_pDB, m_nFormNo, m_printFormat.m_strFieldMode);
        } catch (const fw::DbError& error) {
            fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        }
    }
    ApplyFieldWidths();
}

void CKqFormView::OnViewDestroy() {
    m_aColumnWidth.clear();
    m_aHeadFields.clear();
    m_aFootFields.clear();
    m_pContextMenu.reset();
}

// Fallback for a view that supplies no data: the cell shows a fixed text, which says that the
// derived class provides no value, and the result is true as for a real value.
bool CKqFormView::GetCellValue(int, int, const QString&, QString& text, QString& type, int& width,
                               int& decimals) {
    text = QStringLiteral("派生类无值提供");
    type = QStringLiteral("STRING");
    width = 20;
    decimals = 0;
    return true;
}

void CKqFormView::RecalcLayout(bool invalidate) {
    const int page = std::max(1, GetRowsPerPage(false));
    const QSize extent = GetPageExtent(false);
    QScrollBar* v = m_area->verticalScrollBar();
    // Vertical positions are rows and horizontal ones pixels. With 50 rows and 20 to a page the
    // range is 0 to 30, and position 30 shows the last row at the bottom. If everything fits, the
    // range is 0 to 0.
    v->setRange(0, std::max(0, m_nTextRows - page));
    v->setPageStep(page);
    v->setSingleStep(1);
    const int clientWidth = m_area->viewport()->width();
    QScrollBar* h = m_area->horizontalScrollBar();
    h->setRange(0, std::max(0, extent.width() - clientWidth));
    h->setPageStep(std::max(1, clientWidth / 4));
    h->setSingleStep(std::max(1, clientWidth * 3 / 4));
    if (invalidate) m_area->viewport()->update();
}

void CKqFormView::OnSize() {
    QScrollBar* v = m_area->verticalScrollBar();
    QScrollBar* h = m_area->horizontalScrollBar();
    // maximumViewportSize is the room without scroll bars, so the figure does not change as bars
    // come and go; their thickness is passed separately. This must precede RecalcLayout, which
    // needs the new rows per page.
    SetClientInfo(m_area->maximumViewportSize(), v->sizeHint().width(), h->sizeHint().height());
    RecalcLayout(true);
    ShowEditCaret(true);
}

// --- scrolling

int CKqFormView::ScrollRow() const {
    return m_area->verticalScrollBar()->value();
}

int CKqFormView::ScrollX() const {
    return m_area->horizontalScrollBar()->value();
}

void CKqFormView::ScrollToRow(int first) {
    m_area->verticalScrollBar()->setValue(first);
}

void CKqFormView::ScrollToX(int x) {
    m_area->horizontalScrollBar()->setValue(x);
}

void CKqFormView::OnVScroll(int code, int thumb) {
    const int rpp = GetRowsPerPage(false);
    // If not even one row fits there is nothing sensible to scroll by, and the position stays.
    if (rpp < 1) return;
    const int page = std::max(1, rpp);
    const int current = ScrollRow();
    int pos = current;
    switch (code) {
        case SB_LINEUP:
            pos = current - 1;
            break;
        case SB_LINEDOWN:
            pos = current + 1;
            break;
        case SB_PAGEUP:
            pos = current - page;
            break;
        case SB_PAGEDOWN:
            pos = current + page;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            pos = thumb;
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            pos = m_nTextRows - page;
            break;
        default:
            return;
    }
    pos = std::max(0, pos);
    // Keeps the last page full: with 50 rows, 20 to a page and the first row at 25, a page down
    // asks for 45 and gets 30. When all rows fit on a page the position is 0.
    pos = page >= m_nTextRows ? 0 : std::min(pos, m_nTextRows - page);
    if (pos != current) ScrollToRow(pos);
}

void CKqFormView::OnMouseWheel(int delta) {
    // Only the sign of delta counts, so one wheel event moves one row however large it is; a delta
    // of 120 goes one row up.
    OnVScroll(delta <= 0 ? SB_LINEDOWN : SB_LINEUP);
}

void CKqFormView::OnScrolled() {
    m_area->viewport()->update();
    // The caret point is in viewport coordinates, so it must be worked out again after a scroll,
    // and the caret is hidden if its cell has left the view.
    ShowEditCaret(true);
}

// --- painting

void CKqFormView::OnPaint(QPainter& painter, const QRect& rect) {
    painter.save();
    painter.setClipRect(rect);
    // Only the horizontal offset is a translation. Vertical scrolling goes by whole rows, through
    // dc.first.
    painter.translate(-ScrollX(), 0);
    CKqGridDC dc;
    dc.painter = &painter;
    dc.first = ScrollRow();
    OnDraw(dc);
    painter.restore();
    // Drawn after the restore, since m_caretPoint already has the horizontal scroll taken off;
    // under the translation it would be shifted twice.
    if (m_bCaretShown && m_bCaretOn) {
        painter.save();
        // This mode inverts the pixels beneath, so the caret shows on any background and the black
        // given to fillRect has no effect.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(QRect(m_caretPoint, QSize(2, CaretHeight())), Qt::black);
        painter.restore();
    }
    // Text still being composed in the input method is not part of the cell yet. It is painted
    // over the cell at the caret, underlined, on a background that covers what lies below.
    if (m_bCaretShown && !m_strPreedit.isEmpty()) {
        QFont font = fw::toQFont(GetRegionFont(m_cur.region, false));
        font.setUnderline(true);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const QRect box(m_caretPoint,
                        QSize(metrics.horizontalAdvance(m_strPreedit), CaretHeight()));
        painter.fillRect(box, m_area->viewport()->palette().color(QPalette::Base));
        painter.setPen(fw::colorFromRef(GetRegionTextColor(m_cur.region)));
        // drawText takes the baseline, hence the ascent added to the top of the box.
        painter.drawText(box.left(), box.top() + metrics.ascent(), m_strPreedit);
    }
    DrawGuideLine(painter);
}

int CKqFormView::CaretHeight() const {
    return FontHeight(m_cur.region, false);
}

// Moves the caret to the current cell and index and decides whether it can be seen; show is only a
// wish, which also needs an editable grid, the focus and a point inside the viewport. Call it
// after whatever moves the cell, scrolls or resizes.
void CKqFormView::ShowEditCaret(bool show) {
    const QRect old(m_caretPoint, QSize(2, CaretHeight()));
    bool shown = show && m_bEditable && m_bFocus;
    if (shown) {
        const EditorText ed =
            LayoutEditor(m_cur.row, m_cur.column, m_nCaretIndex, m_cur.region, 0, 0, false);
        // The caret index counts GBK bytes of the whole text, while ed.shown starts at byte
        // ed.cut. With a cut of 6 and a caret at 10, the first 4 bytes shown are measured, which
        // is two Chinese characters.
        const QString before = fw::gbk::midBytes(ed.shown, 0, ed.caret - ed.cut);
        m_caretPoint =
            QPoint(ed.textX + MeasureText(GetRegionFont(m_cur.region, false), before) - ScrollX(),
                   ed.textY);
        const int first = ScrollRow();
        // The row test applies to text cells only, as they scroll by rows; in other regions the
        // viewport test below decides alone.
        const bool outOfView = m_cur.region == kText &&
                               (m_cur.row < first || m_cur.row >= first + GetRowsPerPage(false));
        shown = !outOfView && m_area->viewport()->rect().contains(m_caretPoint);
    }
    const QRect now(m_caretPoint, QSize(2, CaretHeight()));
    // Both places are repainted, the old one to erase the caret and the new one to draw it.
    if (shown != m_bCaretShown || old != now) {
        m_area->viewport()->update(old);
        m_area->viewport()->update(now);
    }
    m_bCaretShown = shown;
    // A caret that has just moved starts in its visible phase, so it does not vanish while the
    // user types.
    m_bCaretOn = true;
    // The flash time covers a whole on and off cycle, so the timer gets half: 1000 ms gives a
    // switch every 500. Zero or less means no blinking, and the caret then stays on.
    const int flash = QApplication::cursorFlashTime();
    if (shown && flash > 0)
        m_blink.start(flash / 2);
    else
        m_blink.stop();
    // Needed even when nothing moved, because the caret may have been in its dark phase and was
    // just switched on.
    if (shown) m_area->viewport()->update(now);
    // Tells the input method where the caret now is, so that its candidate window can follow.
    if (m_area->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void CKqFormView::BlinkCaret() {
    m_bCaretOn = !m_bCaretOn;
    m_area->viewport()->update(QRect(m_caretPoint, QSize(2, CaretHeight())));
}

// --- focus

void CKqFormView::OnSetFocus() {
    // Set first, because ShowEditCaret refuses to show a caret without it.
    m_bFocus = true;
    ShowEditCaret(true);
    if (m_bEditable)
        SetCurrentCell(m_cur.row, m_cur.column, m_nCaretIndex, m_cur.region, 0, 0, false);
}

void CKqFormView::OnKillFocus() {
    ShowEditCaret(false);
    m_bFocus = false;
    // An unfinished composition is dropped with the focus, not entered into the cell.
    m_strPreedit.clear();
}

// --- commands

bool CKqFormView::HasSelection() const {
    // A selection runs from the anchor to the caret, so it exists when either the cells or the
    // text indexes differ.
    return !(m_anchor == m_cur) || m_nAnchorIndex != m_nCaretIndex;
}

bool CKqFormView::CanCopy() const {
    // Copying needs neither an editable grid nor a selection, only that both ends lie in the same
    // region. Cutting asks for all three.
    return m_anchor.region == m_cur.region;
}

void CKqFormView::OnUpdateEditCopy(fw::CommandState& state) {
    state.enable(CanCopy());
}

void CKqFormView::OnUpdateEditCut(fw::CommandState& state) {
    state.enable(m_bEditable && HasSelection() && m_anchor.region == m_cur.region);
}

void CKqFormView::OnUpdateEditPaste(fw::CommandState& state) {
    state.enable(m_bEditable && fw::clipboard::hasFormat(fw::CF_TEXT));
}

void CKqFormView::OnUpdateEditClear(fw::CommandState& state) {
    state.enable(m_bEditable && m_anchor.region == m_cur.region);
}

void CKqFormView::OnUpdateEditUndo(fw::CommandState& state) {
    state.enable(m_bEditable && !m_aUndo.IsEmpty());
}

void CKqFormView::OnUpdateEditRedo(fw::CommandState& state) {
    state.enable(m_bEditable && !m_aRedo.IsEmpty());
}

void CKqFormView::OnUpdateFileNew(fw::CommandState& state) {
    // The view has no handler for this command in its table; it only decides the enabled state.
    state.enable(m_bEditable);
}

void CKqFormView::OnContextMenu(const QPoint&) {
    // Brings the enabled states of the menu items up to date; it does not open the menu, and the
    // position is not used.
    if (m_pContextMenu) fw::updateMenu(m_pContextMenu.get(), *this);
}

const fw::CommandTable* CKqFormView::commandTable() const {
    using View = CKqFormView;
    // Built once, on the first call, and then shared by all views of this class, so no handler may
    // depend on the view that happened to build it. The captured this serves only to reach the
    // base class's table.
    static const auto table = [this] {
        fw::CommandTableOf<View> t(fw::View::commandTable());
        // The handler gets its target at each call; the cast to a reference throws std::bad_cast
        // if that target is not a CKqFormView.
        t.addHandler(
            res::ID_EDIT_COPY, res::ID_EDIT_COPY,
            [](fw::CmdTarget& target, fw::CommandId) { dynamic_cast<View&>(target).OnEditCopy(); });
        t.on(res::ID_EDIT_CUT, &View::OnEditCut)
            .on(res::ID_EDIT_PASTE, &View::OnEditPaste)
            .on(res::ID_KQ_DELETE, &View::OnEditClear)
            .on(res::ID_EDIT_UNDO, &View::OnEditUndo)
            .on(res::ID_EDIT_REDO, &View::OnEditRedo)
            .on(res::ID_KQ_CALCULATOR, &View::OnCalculator)
            .on(res::ID_FILE_PRINT, &View::OnFilePrint)
            .on(res::ID_FILE_PRINT_DIRECT, &View::OnFilePrintDirect)
            .on(res::ID_FILE_PRINT_PREVIEW, &View::OnFilePrintPreview)
            .on(res::ID_FILE_PAGE_SETUP, &View::OnPageSetup)
            .update(res::ID_EDIT_COPY, &View::OnUpdateEditCopy)
            .update(res::ID_EDIT_CUT, &View::OnUpdateEditCut)
            .update(res::ID_EDIT_PASTE, &View::OnUpdateEditPaste)
            .update(res::ID_KQ_DELETE, &View::OnUpdateEditClear)
            .update(res::ID_EDIT_UNDO, &View::OnUpdateEditUndo)
            .update(res::ID_EDIT_REDO, &View::OnUpdateEditRedo)
            .update(res::ID_FILE_NEW, &View::OnUpdateFileNew);
        return t;
    }();
    return &table;
}
