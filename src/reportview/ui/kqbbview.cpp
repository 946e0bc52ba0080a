// The report view: its commands, geometry, painting, the current cell and
// the caret, scrolling, and undo and redo with the edit states.
#include "reportview/ui/kqbbview.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>

#include "base/smallutil.h"
#include "platform/sys/gbk.h"
#include "report/ui/kqbbdoc.h"
#include "reportview/kqbbpages.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbtextcodes.h"
#include "reportview/kqbbundo.h"
#include "reportview/ui/kqbbchildfrm.h"
#include "reportview/ui/kqbbsheetpainter.h"
#include "reportview/ui/kqbbsplitter.h"

namespace {

using G = CKqbbGeometry;
using T = CKqbbTextCodes;

// Turns the id of an edit command into the document text layer that SetEditState takes. The mother
// text has no case of its own: kEditMother, like an id not listed here, ends in the default
// branch.
int modeOf(fw::CommandId id) {
    switch (id) {
        case CKqbbView::kEditFetch:
            return CKqbbDoc::FetchFormula;
        case CKqbbView::kEditAudit:
            return CKqbbDoc::AuditFormula;
        case CKqbbView::kEditSubTable:
            return CKqbbDoc::SubTableValue;
        default:
            return CKqbbDoc::MotherText;
    }
}

}  // namespace

CKqbbView::CKqbbView() {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the exposed
    // area itself. That is why it fills the pane even when there is no document.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events have to arrive with no button down as well, not just during a drag.
    setMouseTracking(true);
    m_blink.setSingleShot(false);
    // The timer only flips the caret's phase. ShowCaret starts and stops it, so a hidden caret
    // costs no repaints.
    connect(&m_blink, &QTimer::timeout, this, [this] { BlinkCaret(); });
}

const fw::CommandTable* CKqbbView::commandTable() const {
    // Built once on the first call and shared by all panes, since the entries are member function
    // pointers and not bound objects. The base view's table is passed in as the parent. The range
    // entries name just their two ends, so they depend on the numeric order of the ids:
    // renumbering a command can move it into or out of a range without any change here.
    static const auto table =
        fw::CommandTableOf<CKqbbView>(fw::View::commandTable())
            .onRange(kEditMother, kEditFetch, &CKqbbView::OnEditMode)
            .updateRange(kEditMother, kEditFetch, &CKqbbView::OnUpdateCommand)
            .onRange(res::ID_BB_BOLD, res::ID_BB_BOLD, &CKqbbView::OnFontAttribute)
            .onRange(res::ID_BB_ITALIC, res::ID_BB_UNDERLINE, &CKqbbView::OnFontAttribute)
            .update(res::ID_BB_BOLD, &CKqbbView::OnUpdateCommand)
            .onRange(res::ID_BB_ALIGN_LEFT, res::ID_BB_ALIGN_RIGHT, &CKqbbView::OnAlignmentCode)
            .onRange(res::ID_BB_ALIGN_SPREAD, res::ID_BB_ROWS_CENTRE, &CKqbbView::OnAlignmentCode)
            .onRange(res::ID_BB_FRAME_THICK_GRID_THIN, res::ID_BB_GRID_NONE,
                     &CKqbbView::OnLinePreset)
            .onRange(res::ID_BB_LINES_NONE, res::ID_BB_LINES_NONE, &CKqbbView::OnLinePreset)
            .updateRange(res::ID_BB_ITALIC, res::ID_BB_UNDERLINE, &CKqbbView::OnUpdateCommand)
            .updateRange(res::ID_BB_ALIGN_LEFT, res::ID_BB_ALIGN_RIGHT, &CKqbbView::OnUpdateCommand)
            .updateRange(res::ID_BB_ALIGN_SPREAD, res::ID_BB_GRID_NONE, &CKqbbView::OnUpdateCommand)
            .update(res::ID_BB_LINES_NONE, &CKqbbView::OnUpdateCommand)
            .on(res::ID_BB_FONT, &CKqbbView::OnFontDialog)
            .on(res::ID_BB_LINES, &CKqbbView::OnLinesDialog)
            .on(res::ID_BB_LAYOUT, &CKqbbView::OnLayoutDialog)
            .on(res::ID_BB_NUMBER_FORMAT, &CKqbbView::OnNumberFormatDialog)
            .on(res::ID_BB_INSERT_ROWCOL, &CKqbbView::OnInsertRowsColumns)
            .on(res::ID_BB_DELETE_ROWCOL, &CKqbbView::OnDeleteRowsColumns)
            .on(res::ID_BB_SIZES, &CKqbbView::OnSizesDialog)
            .updateRange(res::ID_BB_FONT, res::ID_BB_SIZES, &CKqbbView::OnUpdateCommand)
            .updateRange(res::ID_BB_DELETE_ROWCOL, res::ID_BB_NUMBER_FORMAT,
                         &CKqbbView::OnUpdateCommand)
            .on(res::ID_BB_PRINT_BY_ROWS, &CKqbbView::OnPrintByRows)
            .on(res::ID_BB_PRINT_BY_COLUMNS, &CKqbbView::OnPrintByColumns)
            .updateRange(res::ID_BB_PRINT_BY_ROWS, res::ID_BB_PRINT_BY_COLUMNS,
                         &CKqbbView::OnUpdateCommand)
            .on(res::ID_BB_PASSWORDS, &CKqbbView::OnSetPassword)
            .update(res::ID_BB_PASSWORDS, &CKqbbView::OnUpdateCommand)
            .on(res::ID_FILE_PAGE_SETUP, &CKqbbView::OnPageSetup)
            .update(res::ID_FILE_PAGE_SETUP, &CKqbbView::OnUpdateCommand)
            .on(res::ID_FILE_PRINT, &CKqbbView::OnFilePrint)
            .update(res::ID_FILE_PRINT, &CKqbbView::OnUpdateCommand)
            .on(res::ID_FILE_PRINT_PREVIEW, &CKqbbView::OnFilePrintPreview)
            .update(res::ID_FILE_PRINT_PREVIEW, &CKqbbView::OnUpdateCommand)
            .on(res::ID_BB_CALCULATE, &CKqbbView::OnCalculate)
            .on(res::ID_BB_AUDIT, &CKqbbView::OnAudit)
            .updateRange(res::ID_BB_CALCULATE, res::ID_BB_AUDIT, &CKqbbView::OnUpdateCommand)
            .on(res::ID_BB_SUMMARISE, &CKqbbView::OnSummarise)
            .update(res::ID_BB_SUMMARISE, &CKqbbView::OnUpdateCommand)
            .on(res::ID_KQ_VARIABLES, &CKqbbView::OnVariables)
            .update(res::ID_KQ_VARIABLES, &CKqbbView::OnUpdateCommand)
            .on(res::ID_KQ_CALCULATOR, &CKqbbView::OnCalculator)
            .on(res::ID_HELP_FINDER, &CKqbbView::OnHelp)
            .on(res::ID_EDIT_COPY, &CKqbbView::OnCopyCommand)
            .on(res::ID_EDIT_CUT, &CKqbbView::OnCut)
            .on(res::ID_EDIT_PASTE, &CKqbbView::OnPaste)
            .updateRange(res::ID_EDIT_COPY, res::ID_EDIT_CUT, &CKqbbView::OnUpdateCommand)
            .update(res::ID_EDIT_PASTE, &CKqbbView::OnUpdateCommand)
            .on(kUndo, &CKqbbView::OnUndo)
            .update(kUndo, &CKqbbView::OnUpdateUndo)
            .on(kRedo, &CKqbbView::OnRedo)
            .update(kRedo, &CKqbbView::OnUpdateRedo);
    return &table;
}

// Null when no document is attached or when it is of another class, so callers test the result or
// go through HasCells first.
CKqbbDoc* CKqbbView::GetDocument() const {
    return dynamic_cast<CKqbbDoc*>(document());
}

// True also implies that GetDocument is not null. Several methods rely on this and use the
// document after testing HasCells alone.
bool CKqbbView::HasCells() const {
    const CKqbbDoc* doc = GetDocument();
    return doc && doc->m_data.nRowNum > 0 && doc->m_data.nColNum > 0;
}

// Null when the parent widget is no splitter. The view then acts as a single pane: pane index 0,
// with both header strips.
CKqbbSplitter* CKqbbView::Splitter() const {
    return qobject_cast<CKqbbSplitter*>(parentWidget());
}

CKqbbChildFrm* CKqbbView::Frame() const {
    return qobject_cast<CKqbbChildFrm*>(frame());
}

// The const_cast lets const callers get the same list type as from the splitter; without a
// splitter the list holds just this view.
QList<CKqbbView*> CKqbbView::Panes() const {
    if (CKqbbSplitter* splitter = Splitter()) return splitter->Panes();
    return {const_cast<CKqbbView*>(this)};
}

void CKqbbView::OnInitialUpdate() {
    CKqbbDoc* doc = GetDocument();
    if (!doc) return;
    // A report file may bring any zoom and any current cell.
    doc->m_data.nScrFact = G::ClampZoom(doc->m_data.nScrFact);
    doc->m_data.nLpFact = CKqbbPages::ClampZoom(doc->m_data.nLpFact);
    CKqbbSelection(*doc).ClampToSheet();
    m_firstColumn = m_firstRow = 0;
    // The zooms and the current cell are in range by now, so the scroll bars and the format combos
    // start from usable values.
    if (CKqbbSplitter* splitter = Splitter()) splitter->SyncScrollBars(this);
    if (CKqbbChildFrm* frame = Frame()) frame->InitFormatCombos(this);
    update();
}

// Sender and hint are ignored: whatever changed, the scroll bars are matched again and the whole
// pane is repainted.
void CKqbbView::OnUpdate(fw::View*, int) {
    if (CKqbbSplitter* splitter = Splitter()) splitter->SyncScrollBars(this);
    update();
}

// ---- geometry ----

CKqbbGeometry CKqbbView::Geometry() const {
    // Built afresh from the document at each call, so it follows the current zoom and sizes.
    // Methods that need it several times keep one local copy; after a change to the sheet a new
    // one has to be fetched.
    const CKqbbDoc* doc = GetDocument();
    if (!doc) return {};
    const CKqbbSplitter* splitter = Splitter();
    // The header strips belong to the panes in row 0 and column 0 of the splitter, so two panes of
    // one window can have different cell areas.
    const bool firstRow = !splitter || splitter->PaneRow(this) == 0;
    const bool firstColumn = !splitter || splitter->PaneColumn(this) == 0;
    return CKqbbGeometry(doc->m_data, firstRow, firstColumn);
}

int CKqbbView::GetPaneIndex() const {
    const CKqbbSplitter* splitter = Splitter();
    return splitter ? splitter->PaneIndex(this) : 0;
}

// The scroll state is the pair of first visible cells; the pixel offset is derived from it each
// time. A change of zoom or column width therefore keeps the same first cell without any
// correction.
QPoint CKqbbView::ScrollPosition() const {
    return Geometry().ScrollPosition(m_firstColumn, m_firstRow);
}

QRect CKqbbView::GetCellArea(bool clientCoordinates) const {
    const CKqbbGeometry g = Geometry();
    // A zero offset leaves the rectangle in client coordinates, while the scroll position moves it
    // into the logical coordinates that CellRect uses. Compare rectangles only when both are of
    // the same kind.
    return g.CellArea(size(), clientCoordinates ? QPoint() : ScrollPosition());
}

QSize CKqbbView::ScrollSize() const {
    const QScreen* screen = this->screen();
    // The fixed size stands in when the widget has no screen.
    return Geometry().ScrollSize(screen ? screen->size() : QSize(1920, 1080));
}

// Bounds the cell from below only, and neither repaints nor moves the scroll bars; both are left
// to the caller.
void CKqbbView::SetFirstCell(int column, int row) {
    m_firstColumn = std::max(column, 0);
    m_firstRow = std::max(row, 0);
}

// ---- painting ----

CKqbbPane CKqbbView::Pane(const CKqbbGeometry& g) const {
    CKqbbPane pane;
    pane.firstColumn = m_firstColumn;
    pane.firstRow = m_firstRow;
    pane.scroll = g.ScrollPosition(m_firstColumn, m_firstRow);
    pane.client = size();
    const CKqbbSplitter* splitter = Splitter();
    pane.firstPaneRow = !splitter || splitter->PaneRow(this) == 0;
    pane.firstPaneColumn = !splitter || splitter->PaneColumn(this) == 0;
    return pane;
}

// Draws in two coordinate systems. The sheet is painted in logical coordinates with the painter
// shifted by the scroll position; the transform is then reset and the tracking line, the caret and
// the input method's text are laid over it in client coordinates.
void CKqbbView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    CKqbbDoc* doc = GetDocument();
    if (!doc) {
        painter.fillRect(rect(), palette().color(QPalette::Base));
        return;
    }
    const CKqbbGeometry g = Geometry();
    CKqbbPane pane = Pane(g);
    // The painter works in logical coordinates, so the exposed rectangle has to be shifted as
    // well: with a scroll of 200 pixels down, a client top of 10 becomes 210.
    pane.exposed = event->rect().translated(pane.scroll);
    painter.translate(-pane.scroll);
    CKqbbSheetPainter(*doc, g, pane).DrawPane(painter);
    painter.resetTransform();
    if (m_resizeLine >= 0) {
        // Inverts the pixels below instead of painting a colour, so the line shows on light and
        // dark cells alike; the black brush has no effect on the result. m_resizeLine is a logical
        // position, hence the subtraction of the scroll.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        if (m_resizeColumn)
            painter.fillRect(QRect(m_resizeLine - pane.scroll.x(), 0, 1, height()), Qt::black);
        else
            painter.fillRect(QRect(0, m_resizeLine - pane.scroll.y(), width(), 1), Qt::black);
        // The mode stays set on the painter until changed, so it is put back before anything else
        // is drawn.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (m_caretShown && m_caretOn) {
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(m_caret, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // Does not test m_caretOn, so the text being composed stays visible while the caret blinks. It
    // is drawn over the sheet and is not part of the cell's text yet.
    if (m_caretShown && !m_preedit.isEmpty()) {
        QFont font = CKqbbSheetPainter(*doc, g, pane).FontOf(CKqbbFontState::Default());
        font.setUnderline(true);
        const QFontMetrics metrics(font);
        // Starts right of the caret and shares its bottom edge. QRect::bottom() is top + height -
        // 1, hence the + 1: a caret with top 100 and height 15 has bottom 114, and a font 12 high
        // gives a box from 103 to 114.
        const QRect box(m_caret.right() + 1, m_caret.bottom() + 1 - metrics.height(),
                        metrics.horizontalAdvance(m_preedit), metrics.height());
        painter.fillRect(box, palette().color(QPalette::Base));
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        // drawText takes the baseline, which lies the font's descent above the lower edge of the
        // box.
        painter.drawText(box.left(), box.bottom() + 1 - metrics.descent(), m_preedit);
    }
}

void CKqbbView::resizeEvent(QResizeEvent* event) {
    fw::View::resizeEvent(event);
    if (CKqbbSplitter* splitter = Splitter()) splitter->SyncScrollBars(this);
    // PlaceCaret writes the caret offsets into the document that the panes share, so only the pane
    // with the focus may fit them to its own size.
    if (hasFocus()) PlaceCaret(false, {});
}

// Repaints the panes in full and, when the sheet's size may have changed, matches their scroll
// bars first. The caret is placed last, by the focused pane, because its position follows from the
// new geometry.
void CKqbbView::RedrawAllPanes(bool withScrollSizes) {
    for (CKqbbView* pane : Panes()) {
        if (withScrollSizes)
            if (CKqbbSplitter* splitter = pane->Splitter()) splitter->SyncScrollBars(pane);
        pane->update();
    }
    if (hasFocus()) PlaceCaret(false, {});
}

// ---- the current cell and the caret ----

void CKqbbView::SetCurrentCell(int column, int row, int mode) {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells()) return;
    CKqbbData& s = doc->m_data;
    const CKqbbPair old = s.ptCur;
    // HasCells guarantees at least one row and column; without it the upper bound would be -1,
    // below the lower one, which std::clamp does not allow.
    s.ptCur = {std::clamp(column, 0, s.nColNum - 1), std::clamp(row, 0, s.nRowNum - 1)};
    if (!(old == s.ptCur)) {
        const CKqbbGeometry g = Geometry();
        // Only the cell being left is repainted here, with a small margin around it. PlaceCaret
        // repaints the new one. Each pane subtracts its own scroll position because the same cell
        // lies elsewhere in each.
        for (CKqbbView* pane : Panes()) {
            const QPoint scroll = pane->ScrollPosition();
            pane->update(g.CellRect(old.x, old.y).translated(-scroll).adjusted(-2, -2, 3, 3));
        }
    }
    if (mode == 2) {
        PlaceCaret(false, {});
        return;
    }
    PlaceCaret(false, {});
}

void CKqbbView::SetCurrentCellAt(QPoint logical, int mode) {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells()) return;
    const CKqbbGeometry g = Geometry();
    const G::HitResult hit =
        g.HitTestCell(logical, GetCellArea(), m_firstColumn, m_firstRow, doc->m_data.ptCur, true);
    // Kept before the assignment so that the cell being left can be repainted. A hit outside the
    // sheet leaves the current cell as it is, and the caret is then placed in that cell.
    const CKqbbPair old = doc->m_data.ptCur;
    if (hit.column >= 0 && hit.column < doc->m_data.nColNum && hit.row >= 0 &&
        hit.row < doc->m_data.nRowNum)
        doc->m_data.ptCur = {hit.column, hit.row};
    if (!(old == doc->m_data.ptCur))
        for (CKqbbView* pane : Panes())
            pane->update(g.CellRect(old.x, old.y)
                             .translated(-pane->ScrollPosition())
                             .adjusted(-2, -2, 3, 3));
    // Mode 2 takes the cell from the point but not the caret: the stored offset stays and is
    // merely fitted to the new cell's text. Other modes look up the character under the point.
    if (mode == 2) {
        PlaceCaret(false, {});
        return;
    }
    PlaceCaret(true, logical);
}

// Fits the caret to the current cell's text and finds its rectangle. The offset comes from the
// point or from the stored value, is brought into the text's range, and the first visible
// character is advanced until the caret fits. The rectangle is then measured, the text selection
// adjusted, and the cell repainted in all panes. Other methods call this with byPoint false after
// anything that may have moved the cell or changed its text.
void CKqbbView::PlaceCaret(bool byPoint, QPoint logical) {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells()) return;
    CKqbbData& s = doc->m_data;
    const CKqbbGeometry g = Geometry();
    const CKqbbPane pane = Pane(g);
    CKqbbSheetPainter painter(*doc, g, pane);
    const QRect cell = g.CellRect(s.ptCur.x, s.ptCur.y);
    const QRect textRect = painter.CurrentTextRect();
    CKqbbSheetPainter::RichText rich;
    rich.text = doc->GetCellText(s.ptCur.x, s.ptCur.y, doc->m_nEditMode);
    const QString plain = T::PlainText(rich.text);
    // nCaret, nTextFirst and this length count GBK bytes, not QString characters: "A汇" has length
    // 3, and offset 2 would fall inside the second character. Do not use the offsets as indexes
    // into plain.
    const int length = fw::gbk::byteLength(plain);
    if (byPoint) {
        // The point is resolved against the text as it is shown now, so the measurement starts at
        // the first visible character. The 3 is the text's inset from the cell's left edge and has
        // to match the one in the caret rectangle below.
        rich.firstChar = s.nTextFirst;
        rich.hitX = logical.x() - cell.left() - 3;
        s.nCaret = painter.DrawRichText(nullptr, rich).hit;
    }
    // The stored offset may come from another cell or from a longer text. It is first moved to a
    // character boundary, then limited to the text; in an empty cell it becomes 0.
    s.nCaret = std::clamp(fw::gbk::ceilToCharBoundary(plain, s.nCaret), 0, length);
    // The first visible character keeps the caret inside the text rectangle.
    if (s.nCaret < s.nTextFirst || s.nTextFirst > length) s.nTextFirst = 0;
    // From here on the same structure measures the text from the first visible character up to the
    // caret instead of looking for a hit.
    rich.hitX = -1;
    rich.stopChar = s.nCaret;
    for (;;) {
        rich.firstChar = s.nTextFirst;
        const CKqbbSheetPainter::Measure m = painter.DrawRichText(nullptr, rich);
        // Drops one character at a time from the left until the part before the caret is narrower
        // than the text rectangle. With characters 10 wide, a rectangle of 35 and the caret at 5,
        // the widths 50, 40 and 30 leave the first character at 2. The second test ends the loop
        // when the rectangle is too narrow for even one character.
        if (m.width < textRect.width() || s.nTextFirst >= s.nCaret) break;
        s.nTextFirst += fw::gbk::charBytesAfter(plain, s.nTextFirst);
    }
    rich.firstChar = s.nTextFirst;
    const CKqbbSheetPainter::Measure m = painter.DrawRichText(nullptr, rich);
    // In cell mode the text selection collapses onto the caret. In text mode only a point moves
    // its end, so placing the caret again after a repaint or resize leaves the selection alone.
    if (s.nSelMode == CKqbbSelection::CellMode) {
        s.nTextSelFrom = s.nTextSelTo = s.nCaret;
    } else if (s.nSelMode == CKqbbSelection::TextMode && byPoint) {
        s.nTextSelTo = s.nCaret;
    }
    const int h = m.height;
    // The caret stands 3 pixels above the cell's lower edge. Its width grows with its height by
    // integer division: below 15 it is 1 pixel wide, from 15 to 29 it is 2, at 30 it is 3.
    const QRect caret(cell.left() + 3 + m.width, cell.top() + cell.height() - 3 - h, h / 15 + 1, h);
    // Both tests are needed: the caret can lie outside its own cell, and the cell can be scrolled
    // behind a header strip or out of the pane.
    const bool inside = cell.contains(caret.topLeft()) && GetCellArea().contains(caret.topLeft());
    const QRect old = m_caret;
    m_caret = caret.translated(-pane.scroll);
    // The old rectangle has to be repainted as well, or the inverted pixels would stay behind when
    // the caret moves.
    update(old);
    for (CKqbbView* p : Panes())
        p->update(cell.translated(-p->ScrollPosition()).adjusted(-2, -2, 3, 3));
    if (!doc->m_bReadOnly) {
        UpdateFormatBar();
        ShowCaret(hasFocus() && inside);
    }
    ShowCellPosition();
}

void CKqbbView::ShowCaret(bool show) {
    m_caretShown = show;
    m_caretOn = true;
    // Qt gives the time of a full on and off cycle, so each phase lasts half of it: 1000 ms gives
    // a tick every 500. With 0 or less the caret does not blink and stays lit, because m_caretOn
    // was just set. Starting the timer again also keeps a moving caret visible.
    const int flash = QApplication::cursorFlashTime();
    if (show && flash > 0)
        m_blink.start(flash / 2);
    else
        m_blink.stop();
    update(m_caret);
    // Makes the input method ask for the caret's rectangle again, so that its candidate window can
    // follow.
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void CKqbbView::BlinkCaret() {
    m_caretOn = !m_caretOn;
    update(m_caret);
}

void CKqbbView::focusInEvent(QFocusEvent* event) {
    fw::View::focusInEvent(event);
    if (CKqbbChildFrm* frame = Frame()) frame->SetActiveView(this);
    CKqbbDoc* doc = GetDocument();
    // A read-only report gets no caret, but its pane has already become the frame's active view.
    if (!doc || doc->m_bReadOnly) return;
    PlaceCaret(false, {});
}

void CKqbbView::focusOutEvent(QFocusEvent* event) {
    fw::View::focusOutEvent(event);
    // The position is saved before the caret is hidden; text still being composed is dropped and
    // does not reach the cell.
    m_parkedCaret = m_caret.topLeft();
    m_preedit.clear();
    ShowCaret(false);
}

// Qt asks this for Tab and Backtab before it delivers the key press; false keeps the focus here
// and lets the key go on to keyPressEvent.
bool CKqbbView::focusNextPrevChild(bool) {
    return false;  // Tab moves to the next cell
}

// ---- scrolling ----

void CKqbbView::OnHScroll(int code, int position) {
    Scroll(false, code, position);
}

void CKqbbView::OnVScroll(int code, int position) {
    Scroll(true, code, position);
}

void CKqbbView::Scroll(bool vertical, int code, int position) {
    if (!HasCells()) return;
    const CKqbbGeometry g = Geometry();
    const CKqbbAxis& axis = vertical ? g.Rows() : g.Columns();
    // A reference, so the assignment below changes the pane's own first row or column.
    int& first = vertical ? m_firstRow : m_firstColumn;
    const QSize area = GetCellArea(true).size();
    const int before = axis.Start(first);
    first = axis.Scroll(code, first, vertical ? area.height() : area.width(), position);
    // Compares pixel positions, so a request at the end of the sheet that moves nothing returns
    // without a repaint.
    if (axis.Start(first) == before) return;
    if (CKqbbSplitter* splitter = Splitter()) splitter->SyncScrollBars(this);
    update();
    if (hasFocus()) PlaceCaret(false, {});
}

void CKqbbView::ScrollPanesHorizontally(int code, int position) {
    ScrollPanes(false, code, position);
}

void CKqbbView::ScrollPanesVertically(int code, int position) {
    ScrollPanes(true, code, position);
}

void CKqbbView::ScrollPanes(bool vertical, int code, int position) {
    // This pane carries out the request; the others copy the resulting row or column. Repeating
    // the request in each could give different results, as the panes may differ in size.
    Scroll(vertical, code, position);
    CKqbbSplitter* splitter = Splitter();
    for (CKqbbView* pane : Panes()) {
        if (pane == this) continue;
        // The panes of this splitter row (column) take the same first row
        // (column); every other pane is repainted.
        const bool sameLine =
            splitter && (vertical ? splitter->PaneRow(pane) == splitter->PaneRow(this)
                                  : splitter->PaneColumn(pane) == splitter->PaneColumn(this));
        int& theirs = vertical ? pane->m_firstRow : pane->m_firstColumn;
        const int mine = vertical ? m_firstRow : m_firstColumn;
        if (sameLine && theirs != mine) {
            theirs = mine;
            splitter->SyncScrollBars(pane);
        }
        pane->update();
    }
}

void CKqbbView::EnsureCellVisible(bool redraw) {
    if (const CKqbbDoc* doc = GetDocument()) EnsureCellVisible(doc->m_data.ptCur, redraw);
}

void CKqbbView::EnsureCellVisible(CKqbbPair cell, bool redraw) {
    if (!HasCells()) return;
    const CKqbbGeometry g = Geometry();
    const QRect rect = g.CellRect(cell.x, cell.y);
    const QRect area = GetCellArea();
    // The top left corner alone decides: a cell cut off at its right or lower edge counts as
    // visible and causes no scrolling.
    if (area.contains(rect.topLeft())) {
        if (redraw) RedrawAllPanes(false);
        return;
    }
    // The first row (column) that shows the whole cell, or its start when
    // the cell is larger than the pane.
    const auto firstShowing = [](const CKqbbAxis& axis, int index, int extent, int first) {
        // A cell before the first visible one becomes the first itself, as does one that is larger
        // than the pane. Otherwise the first index moves on just far enough: with rows 20 high, an
        // extent of 100 and row 7 ending at 160, k stops at 3, whose start is 60.
        if (index < first || axis.Pixels(index) >= extent) return index;
        int k = first;
        while (k < index && axis.End(index) - axis.Start(k) > extent) ++k;
        return k;
    };
    if (rect.top() < area.top() || rect.top() > area.bottom()) {
        const int row = firstShowing(g.Rows(), cell.y, area.height(), m_firstRow);
        // Expressed as a thumb position so that the other panes follow by the usual path. The
        // extra pixel puts the position inside the row and not on the border with the one above: a
        // row starting at 60 asks for 61.
        ScrollPanesVertically(G::ThumbTrack, g.Rows().Start(row) + 1);
    }
    if (rect.left() < area.left() || rect.left() > area.right()) {
        const int column = firstShowing(g.Columns(), cell.x, area.width(), m_firstColumn);
        ScrollPanesHorizontally(G::ThumbTrack, g.Columns().Start(column) + 1);
    }
    if (redraw) RedrawAllPanes(false);
}

void CKqbbView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0 && event->angleDelta().x() != 0) return;
    // One wheel event makes one line request, whatever the size of its delta.
    ScrollPanesVertically(delta <= 0 ? G::LineForward : G::LineBack);
    event->accept();
}

// ---- the format tool bar and the status bar ----

void CKqbbView::UpdateFormatBar() {
    if (CKqbbChildFrm* frame = Frame()) frame->UpdateFormatBar(this);
}

void CKqbbView::ShowCellPosition() {
    const CKqbbDoc* doc = GetDocument();
    if (!doc || !HasCells()) return;
    // ptCur counts from 0. The row is shown from 1, so y = 4 appears as 5, while the column index
    // goes to the letter conversion unchanged.
    SetStatusText(2, QStringLiteral("%1栏,%2行")
                         .arg(ColumnNumberToLetters(doc->m_data.ptCur.x))
                         .arg(doc->m_data.ptCur.y + 1));
}

void CKqbbView::SetStatusText(int pane, const QString& text) {
    if (!HasCells()) return;
    if (CKqbbChildFrm* frame = Frame()) frame->SetStatusText(pane, text);
}

// ---- undo, redo and the edit states ----

void CKqbbView::UndoRedo(bool undo) {
    CKqbbDoc* doc = GetDocument();
    if (!doc) return;
    // Taken before the replay, since the caret is placed from RedrawAllPanes only for a pane that
    // has the focus.
    setFocus();
    const CKqbbUndo::Replay replay = CKqbbUndo(*doc).UndoRedo(undo);
    if (replay.kind < 0 && !replay.handled) return;
    if (replay.handled) {
        const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
        CKqbbSelection selection(*doc);
        // With Shift or Ctrl held the selection survives the step; otherwise the extra ranges are
        // dropped and the selection collapses.
        if (!ShiftHeld(m) && !CtrlHeld(m)) {
            doc->m_data.aSelRect.clear();
            selection.Collapse();
        }
        // A replayed step can leave fewer rows or columns than before, so the selection has to be
        // clamped before the cell's position is looked up.
        selection.ClampToSheet();
        EnsureCellVisible(false);
    }
    RedrawAllPanes(replay.newScrollSizes || replay.editStateChanged);
    // Sets the same cell again to place the caret in the restored text and, unless the report is
    // read-only, refresh the format bar.
    SetCurrentCell(doc->m_data.ptCur.x, doc->m_data.ptCur.y, 1);
}

void CKqbbView::OnUndo() {
    UndoRedo(true);
}

void CKqbbView::OnRedo() {
    UndoRedo(false);
}

void CKqbbView::OnUpdateUndo(fw::CommandState& state) {
    const CKqbbDoc* doc = GetDocument();
    state.enable(doc && HasCells() && !doc->m_undo.isEmpty() && !doc->m_bReadOnly);
}

void CKqbbView::OnUpdateRedo(fw::CommandState& state) {
    const CKqbbDoc* doc = GetDocument();
    state.enable(doc && !doc->m_redo.isEmpty() && !doc->m_bReadOnly);
}

void CKqbbView::OnEditMode(fw::CommandId id) {
    CKqbbDoc* doc = GetDocument();
    // When the state is refused nothing is repainted. Otherwise the cells show the texts of
    // another layer, and RedrawAllPanes also fits the caret to the current cell's text in that
    // layer.
    if (!doc || !Commands().SetEditState(modeOf(id))) return;
    RedrawAllPanes(false);
}
