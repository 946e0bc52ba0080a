// The report view's mouse: selecting cells, whole rows and columns and
// extra ranges by clicks and drags, the pointer's shape, and resizing rows
// and columns by their header borders.
#include <QMouseEvent>
#include <algorithm>

#include "base/smallutil.h"
#include "report/ui/kqbbdoc.h"
#include "reportview/kqbbcelledit.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbundo.h"
#include "reportview/ui/kqbbsplitter.h"
#include "reportview/ui/kqbbview.h"

namespace {

using G = CKqbbGeometry;

}  // namespace

// ---- the mouse ----

void CKqbbView::mousePressEvent(QMouseEvent* event) {
    CKqbbDoc* doc = GetDocument();
    if (event->button() != Qt::LeftButton || !HasCells()) {
        fw::View::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A click ends the run of typing, so text typed after it gets its own undo record.
    CKqbbUndo(*doc).CloseTypingRecord();
    // Hit tests work in sheet coordinates. A click at (50, 30) in a view scrolled by (0, 200) is
    // tested at (50, 230).
    const QPoint logical = event->position().toPoint() + ScrollPosition();
    const CKqbbGeometry g = Geometry();
    // Cells are tried first, and the headers only when no cell is hit. UpdateCursor asks in the
    // same order, so the pointer's shape agrees with what a click does.
    G::HitResult hit =
        g.HitTestCell(logical, GetCellArea(), m_firstColumn, m_firstRow, doc->m_data.ptCur, false);
    if (hit.hit == G::HitNothing)
        hit = g.HitTestHeader(logical, ScrollPosition(), m_firstColumn, m_firstRow);
    m_dragMode = hit.hit;
    if (m_dragMode == G::HitNothing) return;
    // The pressed cell is remembered for the whole drag. A negative column stands for a row header
    // and a negative row for a column header.
    m_hit = {hit.column, hit.row};
    m_lastPoint = logical;
    if (m_dragMode == G::HitBorder || m_dragMode == G::HitHiddenBorder) {
        // The border, the grab offset and the direction must be set before TrackResize, which
        // draws the guide line from them.
        m_border = hit.border;
        m_grab = hit.grab;
        m_resizeColumn = hit.vertical;
        TrackResize(logical, 0);
    } else {
        BeginSelection(hit, event->modifiers(), logical);
    }
    m_captured = true;
    // The timer keeps the range growing while the pointer rests outside the cells and sends no
    // move events.
    SetTimer(kDragTimer, kDragInterval);
}

void CKqbbView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);  // as its first click
}

// Turns a press into the start of a selection. A plain press begins anew at the cell or header,
// while Shift or Ctrl keeps the anchor left by ExtendSelectionOnClick and moves the other end.
void CKqbbView::BeginSelection(const G::HitResult& hit, Qt::KeyboardModifiers m, QPoint logical) {
    CKqbbDoc* doc = GetDocument();
    CKqbbData& s = doc->m_data;
    CKqbbSelection selection(*doc);
    const CKqbbPair c{hit.column, hit.row};
    selection.ExtendSelectionOnClick(c.x, c.y, ShiftHeld(m), CtrlHeld(m));
    // A header: the whole row, column or sheet.
    const auto wholeLines = [&](bool corner) {
        if (c.x < 0 || corner) {
            s.ptSelFrom.x = 0;
            s.ptSelTo.x = s.nColNum - 1;
        }
        if (c.y < 0 || corner) {
            s.ptSelFrom.y = 0;
            s.ptSelTo.y = s.nRowNum - 1;
        }
    };
    if (!ShiftHeld(m) && !CtrlHeld(m)) {
        if (hit.hit == G::HitHeader) {
            s.nSelMode = CKqbbSelection::RangeMode;
            // Negative indexes are raised to 0 first, and then wholeLines stretches the range. In
            // a sheet of 10 columns, the header of row 4 gives (-1, 4), which becomes the range
            // (0, 4) to (9, 4).
            s.ptSelFrom = s.ptSelTo = {std::max(c.x, 0), std::max(c.y, 0)};
            wholeLines(c.x < 0 && c.y < 0);
            s.ptCur = {std::max(c.x, 0), std::max(c.y, 0)};
            s.nCaret = 0;
            selection.ClampSelection();
            RedrawAllPanes(false);
            PlaceCaret(false, {});
            return;
        }
        s.ptSelFrom = s.ptSelTo = c;
        selection.ClampSelection();
        // Leaving a range needs all panes repainted, because its marking may reach into each of
        // them. The clicked cell then becomes the current one.
        if (s.nSelMode == CKqbbSelection::RangeMode) {
            s.ptCur = c;
            s.nSelMode = CKqbbSelection::CellMode;
            RedrawAllPanes(false);
            PlaceCaret(false, {});
        } else if (hit.hit == G::HitCell) {
            s.nSelMode = CKqbbSelection::CellMode;
            SetCurrentCellAt(logical, 0);
        } else {
            // A click in the current cell places the caret at the point, and both ends of the text
            // selection are put there as the start for a drag.
            s.nSelMode = CKqbbSelection::CellMode;
            SetCurrentCellAt(logical, 1);
            s.nTextSelFrom = s.nTextSelTo = s.nCaret;
        }
        return;
    }
    if (hit.hit == G::HitHeader) {
        s.nSelMode = CKqbbSelection::RangeMode;
        // Only the header's own direction is stretched to the full sheet. With the anchor at
        // column 2, row 3 of a sheet with 10 columns, the header of row 7 gives (0, 3) to (9, 7),
        // which is rows 3 to 7 in full.
        s.ptSelTo = {c.x < 0 ? s.nColNum - 1 : c.x, c.y < 0 ? s.nRowNum - 1 : c.y};
        if (c.x < 0) s.ptSelFrom.x = 0;
        if (c.y < 0) s.ptSelFrom.y = 0;
        s.nCaret = 0;
        selection.ClampSelection();
        RedrawAllPanes(false);
        return;
    }
    // A press in the current cell with Shift or Ctrl extends the selection within its text, unless
    // a range is already selected.
    if (hit.hit == G::HitCurrentCell && s.nSelMode != CKqbbSelection::RangeMode) {
        s.nSelMode = CKqbbSelection::TextMode;
        SetCurrentCellAt(logical, 1);
        return;
    }
    s.nSelMode = CKqbbSelection::RangeMode;
    s.ptSelTo = c;
    selection.ClampSelection();
    RedrawAllPanes(false);
}

void CKqbbView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint logical = event->position().toPoint() + ScrollPosition();
    // Kept for OnTimer, which repeats the last position while the pointer stands still.
    m_lastPoint = logical;
    if (!HasCells()) return;
    if (!m_captured) {
        UpdateCursor(logical);
        return;
    }
    if (m_dragMode == G::HitBorder || m_dragMode == G::HitHiddenBorder)
        TrackResize(logical, 1);
    else if (m_dragMode != G::HitNothing)
        ExtendSelectionTo(logical);
}

void CKqbbView::OnTimer(unsigned id) {
    if (id == kDragTimer && m_captured) ExtendSelectionTo(m_lastPoint);
}

// Called for each mouse move and each timer tick of a drag. Depending on where the pointer is, it
// selects text in the current cell, whole rows or columns, or a range of cells. Border drags
// belong to TrackResize and are turned away.
void CKqbbView::ExtendSelectionTo(QPoint logical) {
    if (!m_captured || m_dragMode == G::HitBorder || m_dragMode == G::HitHiddenBorder) return;
    CKqbbDoc* doc = GetDocument();
    CKqbbData& s = doc->m_data;
    CKqbbSelection selection(*doc);
    const CKqbbGeometry g = Geometry();
    const QRect area = GetCellArea();
    const G::HitResult c = g.HitTestCell(logical, area, m_firstColumn, m_firstRow, s.ptCur, true);
    if (c.hit == G::HitCurrentCell && area.contains(logical)) {
        // A drag that returns to the current cell gives up the range and goes back to selecting
        // text.
        if (s.nSelMode == CKqbbSelection::RangeMode) {
            s.nSelMode = CKqbbSelection::TextMode;
            s.ptSelTo = s.ptCur;
            selection.ClampSelection();
            RedrawAllPanes(false);
            return;
        }
        const bool wasCell = s.nSelMode == CKqbbSelection::CellMode;
        s.nSelMode = CKqbbSelection::TextMode;
        SetCurrentCellAt(logical, 1);
        // A press without real movement leaves both text ends equal. Going back to cell mode keeps
        // a simple click from counting as a text selection.
        if (wasCell && s.nTextSelFrom == s.nTextSelTo) s.nSelMode = CKqbbSelection::CellMode;
        return;
    }
    const bool inside = area.contains(logical);
    if (m_dragMode == G::HitHeader && inside) {
        s.nSelMode = CKqbbSelection::RangeMode;
        CKqbbPair corner = s.ptSelTo;
        // In a header drag only the header's direction follows the pointer: a row header moves the
        // last row and a column header the last column. After a press on the corner both tests
        // fail, so the whole sheet stays selected.
        if (m_hit.x < 0 && m_hit.y >= 0 && c.row >= 0 && c.row < s.nRowNum) corner.y = c.row;
        if (m_hit.y < 0 && m_hit.x >= 0 && c.column >= 0 && c.column < s.nColNum)
            corner.x = c.column;
        if (!(corner == s.ptSelTo)) {
            s.ptSelTo = corner;
            RedrawAllPanes(false);
        }
        return;
    }
    if (!inside) {
        // The range grows by one row or column per call, scrolling; the
        // pointer is held beyond the edge so that the timer keeps on.
        const int dy = logical.y() < area.top() ? -1 : logical.y() > area.bottom() ? 1 : 0;
        const int dx = logical.x() < area.left() ? -1 : logical.x() > area.right() ? 1 : 0;
        // No modifier is needed, because MoveCell extends the range whenever the mouse is
        // captured.
        if (dy != 0) MoveVertical(dy < 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        if (dx != 0) MoveHorizontal(dx < 0 ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
        const QRect now = GetCellArea();
        // Scrolling moves the cell area within the sheet, so the point is shifted along with it.
        // With a new bottom edge at 500 the point is put at 600, which the next tick again finds
        // below the area.
        m_lastPoint = logical - area.topLeft() + now.topLeft();
        if (dy != 0) m_lastPoint.setY(dy < 0 ? now.top() - 100 : now.bottom() + 100);
        if (dx != 0) m_lastPoint.setX(dx < 0 ? now.left() - 100 : now.right() + 100);
        return;
    }
    if (c.column < 0 || c.row < 0 || c.column >= s.nColNum || c.row >= s.nRowNum) return;
    const CKqbbPair cell{c.column, c.row};
    // The timer repeats the same point many times, so the panes are repainted only when the end of
    // the range or the mode really changes.
    if (!(s.ptSelTo == cell) || s.nSelMode != CKqbbSelection::RangeMode) {
        s.nSelMode = CKqbbSelection::RangeMode;
        s.ptSelTo = cell;
        selection.ClampSelection();
        RedrawAllPanes(false);
    }
}

void CKqbbView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        fw::View::mouseReleaseEvent(event);
        return;
    }
    const QPoint logical = event->position().toPoint() + ScrollPosition();
    // The size is applied while the capture and the drag mode still hold, since both are reset
    // below.
    if (m_captured && (m_dragMode == G::HitBorder || m_dragMode == G::HitHiddenBorder))
        TrackResize(logical, 2);
    const CKqbbDoc* doc = GetDocument();
    if (doc && HasCells() && doc->m_data.nSelMode > 0) UpdateFormatBar();
    KillTimer(kDragTimer);
    m_captured = false;
    m_dragMode = G::HitNothing;
}

// Needs a sheet with cells, which mouseMoveEvent has checked. The current cell shows a text
// pointer and other cells a cross. Over the headers the shape tells a normal border from that of a
// hidden row or column.
void CKqbbView::UpdateCursor(QPoint logical) {
    const CKqbbDoc* doc = GetDocument();
    const CKqbbGeometry g = Geometry();
    const G::HitResult cell =
        g.HitTestCell(logical, GetCellArea(), m_firstColumn, m_firstRow, doc->m_data.ptCur, false);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (cell.hit == G::HitCurrentCell) {
        shape = Qt::IBeamCursor;
    } else if (cell.hit == G::HitCell) {
        shape = Qt::CrossCursor;
    } else {
        const G::HitResult header =
            g.HitTestHeader(logical, ScrollPosition(), m_firstColumn, m_firstRow);
        if (header.hit == G::HitHeader)
            shape = Qt::CrossCursor;
        else if (header.hit == G::HitBorder)
            shape = header.vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor;
        else if (header.hit == G::HitHiddenBorder)
            shape = header.vertical ? Qt::SplitHCursor : Qt::SplitVCursor;
    }
    setCursor(shape);
}

// ---- resizing by the header borders ----

void CKqbbView::TrackResize(QPoint logical, int phase) {
    // Phase 0 starts a resize, 1 follows the pointer and 2 applies it. Until the last phase only
    // the guide line moves and the sheet keeps its sizes.
    CKqbbDoc* doc = GetDocument();
    const CKqbbSplitter* splitter = Splitter();
    QList<CKqbbView*> panes;
    for (CKqbbView* pane : Panes()) {
        // In a split view the line is drawn in the panes that show the same columns, or the same
        // rows when a height is changed. Without a splitter each pane qualifies.
        const bool same =
            !splitter || (m_resizeColumn ? splitter->PaneColumn(pane) == splitter->PaneColumn(this)
                                         : splitter->PaneRow(pane) == splitter->PaneRow(this));
        if (same) panes << pane;
    }
    // Subtracting the grab offset keeps the line from jumping to the pointer. With an offset of 2
    // and the pointer at 152, the border is at 150.
    const int border = (m_resizeColumn ? logical.x() : logical.y()) - m_grab;
    const QRect area = GetCellArea();
    const bool inside = m_resizeColumn ? border >= area.left() && border <= area.right() + 1
                                       : border >= area.top() && border <= area.bottom() + 1;
    // Positions outside the cell area are ignored, so releasing there applies the last border that
    // lay inside.
    if (phase == 1 && inside) m_border = border;
    for (CKqbbView* pane : panes) {
        pane->m_resizeColumn = m_resizeColumn;
        // A line position of -1 takes the guide line away again when the drag ends.
        pane->m_resizeLine = phase == 2 ? -1 : m_border;
        pane->update();
    }
    ShowResizeSize(phase);
    if (phase != 2) return;
    const CKqbbGeometry g = Geometry();
    const int index = m_resizeColumn ? m_hit.x : m_hit.y;
    // The panes take over the new sizes only when ApplyResize reports a change, and the current
    // cell is then brought back into view in case it was pushed out.
    if (CKqbbCellEdit(*doc).ApplyResize(m_resizeColumn, index, m_border, g)) {
        RedrawAllPanes(true);
        EnsureCellVisible(true);
    }
}

void CKqbbView::ShowResizeSize(int phase) {
    if (phase == 2) {
        // An empty text clears the size from the status bar when the resize ends.
        SetStatusText(0, QString());
        return;
    }
    const CKqbbGeometry g = Geometry();
    // The number of screen units in a millimetre at the present zoom. If it is 4, a column from
    // 150 to a border at 250 is shown as 25.0.
    const double perMm = g.Zoom() * CKqbbGeometry::kScreenFactor * 0.01 * 10;
    if (m_resizeColumn) {
        const int left = g.CellOrigin(m_hit.x, 0).x();
        SetStatusText(0, QStringLiteral("%1 栏宽：%2毫米")
                             .arg(ColumnNumberToLetters(m_hit.x))
                             .arg((m_border - left) / perMm, 0, 'f', 1));
    } else {
        // The height is measured from the row's top edge to the dragged border. The row is stored
        // from 0 but shown from 1, hence the 1 added in the text.
        const int top = g.CellOrigin(0, m_hit.y).y();
        SetStatusText(0, QStringLiteral("%1 行高：%2毫米")
                             .arg(m_hit.y + 1)
                             .arg((m_border - top) / perMm, 0, 'f', 1));
    }
}
