// Moving around the grid by keys and mouse: the key map, moves between cells
// and regions, keeping the current cell in view, the hit test, whole row,
// column and table selection and dragging column widths and line spacing.
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <cmath>

#include "base/kqutil.h"
#include "forms/ui/kqformview.h"
#include "forms/ui/kqgridarea.h"
#include "platform/sys/gbk.h"

using namespace kqgrid;

namespace {

// HitTest builds these zone names from a region name and a letter: H for a boundary between
// columns, V for one between rows and L for the strip left of the first column. The constants must
// match what it builds.
const QString kTextH = QStringLiteral("TEXTH");
const QString kTextV = QStringLiteral("TEXTV");
const QString kTextL = QStringLiteral("TEXTL");
const QString kFormHeadL = QStringLiteral("FORMHEADL");

// The cursors over row headers (an arrow to the right), column headers (an
// arrow down) and the corner of the table (an arrow down to the right).
QCursor HeaderCursor(int angle) {
    // Draws one arrow pointing right and turns it, so a single shape serves all three cursors. The
    // y axis points down, which makes positive angles turn clockwise: 90 points down and 45 down
    // to the right.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the middle of the pixmap, so the arrow turns about its centre, which is
    // also the hot spot at (8, 8).
    painter.translate(8, 8);
    painter.rotate(angle);
    const QPolygonF arrow({{-6, -1.5}, {1, -1.5}, {1, -5}, {7, 0}, {1, 5}, {1, 1.5}, {-6, 1.5}});
    // The white outline keeps the black arrow visible on a dark background.
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    // The painter has to let go of the pixmap before the cursor takes it over.
    painter.end();
    return QCursor(pixmap, 8, 8);
}

}  // namespace

// Sends a key to the move that fits it and then scrolls the current cell into view. The cases that
// return, and not break, leave the scroll position alone.
void CKqFormView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const int rpp = GetRowsPerPage(false);
    if (rpp < 1) return;
    switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            DeleteChar(key);
            break;
        case Qt::Key_Tab:
            if (modifiers.testFlag(Qt::ShiftModifier))
                MoveBackByTab();
            else
                MoveRight(key);
            break;
        case Qt::Key_Backtab:
            MoveBackByTab();
            break;
        case Qt::Key_Return:
        // Both Enter keys are passed on as Key_Return, the one that MoveRight tests for.
        case Qt::Key_Enter:
            MoveRight(Qt::Key_Return);
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            if (m_cur.region != kText) return;
            const bool up = key == Qt::Key_PageUp;
            // The window scrolls by a page and the cell moves by the same number of rows, so it
            // keeps its place on the screen. With 20 rows a page, Page Down goes from row 5 to 25
            // and Page Up from row 5 to 0.
            OnVScroll(up ? SB_PAGEUP : SB_PAGEDOWN);
            const int row =
                up ? std::max(0, m_cur.row - rpp) : std::min(m_cur.row + rpp, m_nTextRows - 1);
            SetCurrentCell(row, m_cur.column, m_nCaretIndex, kText);
            break;
        }
        case Qt::Key_Home:
        case Qt::Key_End:
            MoveHomeEnd(key, modifiers);
            break;
        case Qt::Key_Left:
            MoveLeft(key);
            break;
        case Qt::Key_Up:
            MoveUp();
            break;
        case Qt::Key_Right:
            MoveRight(key);
            break;
        case Qt::Key_Down:
            MoveDown();
            break;
        // Pressing a modifier alone must not scroll the view, for instance while the user gets
        // ready for a Shift click on a cell far from the current one.
        case Qt::Key_Shift:
        case Qt::Key_Control:
            return;
        default:
            break;
    }
    EnsureCurrentCellVisible();
}

// Moves the caret inside the current text and returns false when the key would leave it, which
// tells MoveLeft and MoveRight to go to the next cell. Positions count GBK bytes.
bool CKqFormView::MoveCaretInText(int key, int& caretIndex) {
    const QString text = ReadCurrentText();
    const int length = fw::gbk::byteLength(text);
    switch (key) {
        case Qt::Key_End:
            caretIndex = length;
            return true;
        case Qt::Key_Home:
            caretIndex = 0;
            return true;
        case Qt::Key_Left:
            if (caretIndex <= 0) {
                caretIndex = 0;
                return false;
            }
            // The step is the size of the character before the caret. In a text of one Chinese
            // character and a letter, Left goes from 3 to 2 and then to 0.
            caretIndex -= fw::gbk::charBytesBefore(text, caretIndex);
            return true;
        case Qt::Key_Right:
            if (caretIndex >= length) {
                caretIndex = 0;
                return false;
            }
            caretIndex = std::min(length, caretIndex + fw::gbk::charBytesAfter(text, caretIndex));
            return true;
        default:
            return false;
    }
}

// In an editable view Right first walks through the text and changes the cell at its end. Tab,
// Enter and views that cannot be edited go to the next cell directly.
void CKqFormView::MoveRight(int key) {
    if (m_bEditable && key == Qt::Key_Right) {
        int caret = m_nCaretIndex;
        if (MoveCaretInText(key, caret)) {
            SetCurrentCell(m_cur.row, m_cur.column, caret, m_cur.region);
            return;
        }
    }
    int count;
    if (m_cur.region == kText)
        count = m_nColumns;
    else if (m_cur.region == kHead || m_cur.region == kFoot)
        count = NoteFieldCount(m_cur.region, m_cur.row);
    else
        return;
    // In the last cell Right stops, while Enter and Tab go on to the next line.
    if (m_cur.column + 1 >= count) {
        // Enter and Tab go on to the first cell of the next row or line, so
        // that what was typed in the last cell is committed and what is
        // typed next lands in the next cell, not in the one just filled.
        if (key == Qt::Key_Return || key == Qt::Key_Tab) {
            // Key_Return makes MoveHomeEnd go to the first cell even in an editable view, where
            // Home would just move the caret. MoveDown then keeps that column.
            MoveHomeEnd(Qt::Key_Return, {});
            MoveDown();
        }
        return;
    }
    const int next = m_cur.column + 1;
    const QRect cell = GetCellRect(m_cur.row, next, m_cur.region, ScreenDC());
    const int clientWidth = m_area->viewport()->width();
    // Cell positions ignore scrolling, so the right edge is compared with the scroll position plus
    // the window width. A cell from 700 to 800 in a window of 600 needs a scroll to 200. The last
    // body column goes to the end of the bar instead.
    if (cell.x() + cell.width() > ScrollX() + clientWidth) {
        if (m_cur.region == kText && next == m_nColumns - 1)
            ScrollToX(m_area->horizontalScrollBar()->maximum());
        else
            ScrollToX(cell.x() + cell.width() - clientWidth);
    }
    SetCurrentCell(m_cur.row, next, 0, m_cur.region);
}

// Shift+Tab is Tab backwards, not a selecting move: the Shift it is typed
// with must not leave the anchor behind, or a Delete in the cell reached
// would empty the cell it came from as well.
void CKqFormView::MoveBackByTab() {
    // The flag is cleared for the duration of the move and then put back, since the user still
    // holds the key.
    const Qt::KeyboardModifiers held = m_modifiers;
    m_modifiers.setFlag(Qt::ShiftModifier, false);
    MoveLeft(Qt::Key_Tab);
    m_modifiers = held;
}

// Mirrors MoveRight for the caret and for cells, but stops at the first cell of a line for any key
// and does not go back to the line above.
void CKqFormView::MoveLeft(int key) {
    if (m_bEditable && key == Qt::Key_Left) {
        int caret = m_nCaretIndex;
        if (MoveCaretInText(key, caret)) {
            SetCurrentCell(m_cur.row, m_cur.column, caret, m_cur.region);
            return;
        }
    }
    if (m_cur.region != kHead && m_cur.region != kText && m_cur.region != kFoot) return;
    if (m_cur.column <= 0) return;
    const int previous = m_cur.column - 1;
    const QRect cell = GetCellRect(m_cur.row, previous, m_cur.region, ScreenDC());
    // The first column scrolls fully to the left, so the space before the table shows too.
    if (cell.x() < ScrollX()) ScrollToX(previous == 0 ? 0 : cell.x());
    SetCurrentCell(m_cur.row, previous, 0, m_cur.region);
}

// With Ctrl the keys go to the first or last cell of the body from any region. Without it they
// move the caret in an editable view and go to the first or last cell of the line in any other.
void CKqFormView::MoveHomeEnd(int key, Qt::KeyboardModifiers modifiers) {
    QScrollBar* h = m_area->horizontalScrollBar();
    if (modifiers.testFlag(Qt::ControlModifier) && key == Qt::Key_Home) {
        ScrollToX(0);
        ScrollToRow(0);
        SetCurrentCell(0, 0, 0, kText);
        return;
    }
    if (modifiers.testFlag(Qt::ControlModifier) && key == Qt::Key_End) {
        ScrollToX(h->maximum());
        ScrollToRow(m_area->verticalScrollBar()->maximum());
        SetCurrentCell(m_nTextRows - 1, std::max(0, m_nColumns - 1), 0, kText);
        return;
    }
    // MoveRight passes Key_Return to reach the first cell of a line. It is handled here ahead of
    // the caret and, not being End, gives column 0.
    if (!m_bEditable || key == Qt::Key_Return) {
        const int count = GetLineCellCount(m_cur.row, m_cur.region);
        if (count < 1) return;
        const int column = key == Qt::Key_End ? count - 1 : 0;
        SetCurrentCell(m_cur.row, column, 0, m_cur.region);
        return;
    }
    int caret = m_nCaretIndex;
    if (MoveCaretInText(key, caret)) SetCurrentCell(m_cur.row, m_cur.column, caret, m_cur.region);
}

void CKqFormView::MoveUp() {
    const int column = m_cur.column;
    // Note lines may be shorter than the line the user comes from, so the column is limited: from
    // column 4 to a line of 2 fields it becomes 1. Callers make sure that the line has at least
    // one field, or the result would be -1.
    auto moveToLine = [&](int line, const QString& region) {
        const int count = NoteFieldCount(region, line);
        SetCurrentCell(line, std::min(column, count - 1), m_nCaretIndex, region);
    };
    if (m_cur.region == kHead) {
        // Lines without fields have nowhere to put the caret and are passed over.
        for (int line = m_cur.row - 1; line >= 0; --line)
            if (NoteFieldCount(kHead, line) > 0) return moveToLine(line, kHead);
        return;
    }
    if (m_cur.region == kText) {
        if (m_cur.row > 0) {
            // The window scrolls before the move when the row above is the first one out of view.
            if (m_cur.row - 1 < ScrollRow()) OnVScroll(SB_LINEUP);
            SetCurrentCell(m_cur.row - 1, column, m_nCaretIndex, kText);
            return;
        }
        for (int line = m_nHeadLines - 1; line >= 0; --line)
            if (NoteFieldCount(kHead, line) > 0) return moveToLine(line, kHead);
        return;
    }
    if (m_cur.region == kFoot) {
        for (int line = m_cur.row - 1; line >= 0; --line)
            if (NoteFieldCount(kFoot, line) > 0) return moveToLine(line, kFoot);
        // From the foot the way up leads to the last row on the screen, not the last of the table:
        // scrolled to row 10 with 20 rows a page and 100 rows, it is row 29.
        const int row = std::min(ScrollRow() + GetRowsPerPage(false), m_nTextRows) - 1;
        SetCurrentCell(row, std::clamp(column, 0, std::max(0, m_nColumns - 1)), m_nCaretIndex,
                       kText);
    }
}

// Mirrors MoveUp: head lines, then body, then foot lines. From the head it enters the body at the
// first visible row, so the window does not jump back to the top of a scrolled table.
void CKqFormView::MoveDown() {
    const int column = m_cur.column;
    auto moveToLine = [&](int line, const QString& region) {
        const int count = NoteFieldCount(region, line);
        SetCurrentCell(line, std::min(column, count - 1), m_nCaretIndex, region);
    };
    if (m_cur.region == kHead) {
        for (int line = m_cur.row + 1; line < m_nHeadLines; ++line)
            if (NoteFieldCount(kHead, line) > 0) return moveToLine(line, kHead);
        SetCurrentCell(ScrollRow(), std::clamp(column, 0, std::max(0, m_nColumns - 1)),
                       m_nCaretIndex, kText);
        return;
    }
    if (m_cur.region == kText) {
        // The last row may grow a successor here, so m_nTextRows is read again in the next test.
        // The foot is reached when no row was added.
        if (m_cur.row == m_nTextRows - 1) AppendRowIfFilled();
        if (m_cur.row + 1 < m_nTextRows) {
            if (m_cur.row + 1 >= ScrollRow() + GetRowsPerPage(false)) OnVScroll(SB_LINEDOWN);
            SetCurrentCell(m_cur.row + 1, column, m_nCaretIndex, kText);
            return;
        }
        for (int line = 0; line < m_nFootLines; ++line)
            if (NoteFieldCount(kFoot, line) > 0) return moveToLine(line, kFoot);
        return;
    }
    if (m_cur.region == kFoot) {
        for (int line = m_cur.row + 1; line < m_nFootLines; ++line)
            if (NoteFieldCount(kFoot, line) > 0) return moveToLine(line, kFoot);
    }
}

// Adds a row when the current row holds something, so repeated Down on an empty last row does not
// pile up blank ones. It looks at m_cur.row, so the caller must have made the last row current. A
// number counts when it is not zero, a string when it is not empty.
void CKqFormView::AppendRowIfFilled() {
    if (!CanAppendRows() || !m_bEditable) return;
    bool filled = false;
    for (int c = 0; c < m_nColumns && !filled; ++c) {
        // ReadCell also sets m_strValueType, which the next tests read for this column.
        const QString text = ReadCell(m_cur.row, c, kText);
        if (m_strValueType.contains(QStringLiteral("NUMBER")))
            filled = std::fabs(StrToDouble(text)) > 0.0000001;
        else if (m_strValueType.contains(QStringLiteral("STRING")))
            filled = !text.isEmpty();
    }
    if (!filled) return;
    AppendRows(1);
    ++m_nTextRows;
    RecalcLayout(false);
}

// Scrolls just when the current cell is out of view, rows first and columns after. Note lines take
// part in the sideways scrolling alone.
void CKqFormView::EnsureCurrentCellVisible() {
    const int rpp = GetRowsPerPage(false);
    if (m_cur.region == kText && rpp >= 1) {
        const int first = ScrollRow();
        if (m_cur.row < first || m_cur.row >= first + rpp) {
            // Leaves two rows below the current one where the page is tall enough: with 20 rows a
            // page, row 50 gives top 33 and rows 33 to 52. For small pages the row goes to the
            // bottom; with 2 rows a page the first formula would give row + 1 and hide the cell.
            int top = rpp < 4 ? m_cur.row - rpp + 1 : m_cur.row - rpp + 3;
            // The upper limit comes first and the zero last, because a table shorter than the page
            // makes m_nTextRows - rpp negative.
            top = std::max(0, std::min(top, m_nTextRows - rpp));
            ScrollToRow(top);
        }
    }
    if (m_cur.region != kHead && m_cur.region != kText && m_cur.region != kFoot) return;
    QScrollBar* h = m_area->horizontalScrollBar();
    if (m_cur.region == kText) {
        // The outer columns go to the ends of the scroll range, so that the space beside the table
        // shows as well.
        if (m_cur.column == m_nColumns - 1) {
            if (h->maximum() > 0) ScrollToX(h->maximum());
            return;
        }
        if (m_cur.column == 0 && ScrollX() > 0) {
            ScrollToX(0);
            return;
        }
    }
    const QRect cell = GetCellRect(m_cur.row, m_cur.column, m_cur.region, ScreenDC());
    const int clientWidth = m_area->viewport()->width();
    if (cell.x() < ScrollX()) {
        // Leaves a character's width and the left margin free before the cell, but does not scroll
        // past 0.
        ScrollToX(std::max(0, cell.x() - CharWidth(kText, false) - GetMargins(false).left()));
    } else if (cell.x() + cell.width() > ScrollX() + clientWidth) {
        // The cell's right edge at the window's right edge.
        ScrollToX(cell.x() + cell.width() - clientWidth);
    }
}

// --- the mouse

CKqGridHit CKqFormView::HitTest(int x, int y) const {
    // Turns a point into a cell or boundary. Callers add ScrollX() to x beforehand, while y stays
    // in window coordinates, since GetRowTop allows for the scrolled rows. A point that meets
    // nothing gives a default hit.
    CKqGridHit hit;
    const int rpp = GetRowsPerPage(false);
    if (rpp < 1) return hit;
    const CKqGridDC dc = ScreenDC();
    const QPoint point(x, y);
    if (y < GetRowTop(0, dc, kHead) || y > GetRowTop(m_nFootLines, dc, kFoot)) return hit;

    // A note field of a head or foot line.
    auto noteField = [&](const QString& region, int lines) {
        for (int line = 0; line < lines; ++line) {
            // A line owns its top edge but not its bottom edge, so a point belongs to one line at
            // most and the search can stop after it.
            if (y < GetRowTop(line, dc, region) || y >= GetRowTop(line + 1, dc, region)) continue;
            for (int field = 0; field < NoteFieldCount(region, line); ++field)
                if (GetCellRect(line, field, region, dc).contains(point))
                    return CKqGridHit{line, field, region};
            break;
        }
        return CKqGridHit();
    };
    if (y < GetRowTop(0, dc, kFormHead)) return noteField(kHead, m_nHeadLines);
    const int footTop = GetRowTop(0, dc, kFoot);
    // The foot's top line itself is not taken here. It falls through to the bands below, where it
    // closes the last form foot row.
    if (y > footTop) return noteField(kFoot, m_nFootLines);

    // The rows between head and foot are listed from top to bottom, the body with just its visible
    // rows, so one loop can test the three regions.
    struct Band {
        QString region;
        int row;
    };
    QVector<Band> bands;
    for (int r = 0; r < m_nFormHeadRows; ++r) bands.append({kFormHead, r});
    const int first = ScrollRow();
    for (int r = first; r < std::min(first + rpp, m_nTextRows); ++r) bands.append({kText, r});
    for (int r = 0; r < m_nFormFootRows; ++r) bands.append({kFormFoot, r});
    for (const Band& band : bands) {
        // Neighbouring bands share an edge, which goes to the lower one. The last form foot row
        // has none below it and keeps its bottom edge.
        const bool lastFoot = band.region == kFormFoot && band.row == m_nFormFootRows - 1;
        const int top = GetRowTop(band.row, dc, band.region);
        const int bottom = GetRowTop(band.row + 1, dc, band.region);
        if (y < top || y > bottom || (y == bottom && !lastFoot)) continue;
        for (int c = 0; c < m_nColumns; ++c) {
            const QRect cell = GetCellRect(band.row, c, band.region, dc);
            if (cell.contains(point)) return CKqGridHit{band.row, c, band.region};
            if (band.region == kFormFoot && band.row == 0 && y < cell.top()) return CKqGridHit();
            // A point in the band but left of the cell is on the line before column c, or left of
            // the table when c is 0. An H hit with column 3 thus means the line between columns 2
            // and 3, and the line after the last column is reported as m_nColumns.
            if (x < cell.left())
                return CKqGridHit{band.row, c, band.region + (c == 0 ? u'L' : u'H')};
            if (c == m_nColumns - 1 && x > cell.right())
                return CKqGridHit{band.row, m_nColumns, band.region + u'H'};
            // Above the cell but inside its band lies the row line, which the user can drag to
            // change the line spacing.
            if (y < cell.top()) return CKqGridHit{band.row, c, band.region + u'V'};
            if (lastFoot && y > cell.bottom())
                return CKqGridHit{band.row + 1, c, band.region + u'V'};
        }
        return CKqGridHit();
    }
    return hit;
}

// Finds the column for a click on the empty lines between the last row and the form foot, or -1
// elsewhere. Here too x already includes the scroll position.
int CKqFormView::ColumnBelowLastRow(int x, int y) const {
    const int rpp = GetRowsPerPage(false);
    const int first = ScrollRow();
    // When the table's rows fill the window there are no empty lines to click on.
    if (m_nTextRows < 1 || m_nTextRows >= first + rpp) return -1;
    const CKqGridDC dc = ScreenDC();
    if (y < GetRowTop(m_nTextRows, dc, kText) || y >= GetRowTop(0, dc, kFormFoot)) return -1;
    // A column owns its left line but not its right one, so a click on a line belongs to a single
    // column.
    for (int c = 0; c < m_nColumns; ++c)
        if (x >= GetColumnLineX(c, false, kText, 0) && x < GetColumnLineX(c + 1, false, kText, 0))
            return c;
    return -1;
}

void CKqFormView::OnLButtonDown(const QPoint& point) {
    if (GetRowsPerPage(false) < 1) return;
    const int x = point.x() + ScrollX();
    const CKqGridHit hit = HitTest(x, point.y());
    // A click on the empty lines below the last row ends the edit and goes
    // where Down from the last row goes: onto a new row when the last one is
    // filled, else onto the last row, in the clicked column.
    if (const int column = ColumnBelowLastRow(x, point.y()); column >= 0) {
        const int last = m_nTextRows - 1;
        // The last row must be current before AppendRowIfFilled looks at it. Whether a row was
        // added shows in m_nTextRows afterwards.
        SetCurrentCell(last, column, 0, kText);
        AppendRowIfFilled();
        if (m_nTextRows - 1 > last) SetCurrentCell(last + 1, column, 0, kText);
        EnsureCurrentCellVisible();
        // Returning here leaves the mouse mode at 0, so moving on with the button held does not
        // start a selection.
        return;
    }
    // This runs while the mouse mode is still 0, by which SelectWholeRowOrColumn knows a fresh
    // click from a drag.
    if (!SelectWholeRowOrColumn(hit.row, hit.column, hit.zone))
        SetCurrentCell(hit.row, hit.column, 0, hit.zone, x, point.y(), true);
    // Mode 1 is a selection in progress. TrackBoundaryDrag raises it to 2 when the click is on a
    // boundary, so the mode has to be set before that call.
    m_nMouseMode = 1;
    TrackBoundaryDrag(point, QStringLiteral("DOWN"), hit);
}

// The mode decides what a move does: 0 changes the cursor's shape, 2 moves the guide line, and 1
// extends the selection by whole lines or by cells.
void CKqFormView::OnMouseMove(const QPoint& point) {
    const int x = point.x() + ScrollX();
    const CKqGridHit hit = HitTest(x, point.y());
    if (m_nMouseMode == 0) {
        SetHoverCursor(hit);
    } else if (m_nMouseMode == 2) {
        TrackBoundaryDrag(point, QStringLiteral("MOVE"), hit);
    } else if (!SelectWholeRowOrColumn(hit.row, hit.column, hit.zone)) {
        SetCurrentCell(hit.row, hit.column, 0, hit.zone, x, point.y(), true);
    }
}

void CKqFormView::OnLButtonUp(const QPoint& point) {
    const CKqGridHit hit = HitTest(point.x() + ScrollX(), point.y());
    if (m_nMouseMode == 2) TrackBoundaryDrag(point, QStringLiteral("UP"), hit);
    // The mode is reset after the drag has been finished, because TrackBoundaryDrag still works
    // with the drag's data on release.
    m_nMouseMode = 0;
}

// With characters selected inside one cell the entire cell counts as selected. A block has to lie
// in one region, and its corners are compared in either order.
bool CKqFormView::IsInSelection(const CKqGridHit& hit) const {
    if (!HasSelection()) return false;
    if (m_anchor == m_cur)
        return hit.zone == m_cur.region && hit.row == m_cur.row && hit.column == m_cur.column;
    if (m_anchor.region != m_cur.region || hit.zone != m_cur.region) return false;
    return hit.row >= std::min(m_anchor.row, m_cur.row) &&
           hit.row <= std::max(m_anchor.row, m_cur.row) &&
           hit.column >= std::min(m_anchor.column, m_cur.column) &&
           hit.column <= std::max(m_anchor.column, m_cur.column);
}

void CKqFormView::SetHoverCursor(const CKqGridHit& hit) {
    // The cursors are static but built on the first call, since a QPixmap needs the running
    // application. Later moves reuse them.
    static const QCursor rowHeader = HeaderCursor(0);
    static const QCursor columnHeader = HeaderCursor(90);
    static const QCursor corner = HeaderCursor(45);
    QCursor cursor(Qt::ArrowCursor);
    // The selection is tested first, so a selected cell shows the arrow and not the text cursor.
    if (IsInSelection(hit))
        cursor = Qt::ArrowCursor;
    else if (hit.zone == kTextH)
        cursor = Qt::SplitHCursor;
    else if (hit.zone == kTextV)
        cursor = Qt::SplitVCursor;
    else if (hit.zone == kTextL)
        cursor = rowHeader;
    else if (hit.zone == kFormHead)
        cursor = columnHeader;
    else if (hit.zone == kFormHeadL)
        cursor = corner;
    else if (hit.zone == kText || hit.zone == kHead || hit.zone == kFoot)
        cursor = Qt::IBeamCursor;
    m_area->viewport()->setCursor(cursor);
}

// Puts the anchor at the far corner and the current cell at the near one. Clicking the header of
// row 3 and dragging to row 5 leaves the anchor in the last column of row 3 and the current cell
// at column 0 of row 5. Returns false for a zone that is no header, so that callers treat it as a
// cell.
bool CKqFormView::SelectWholeRowOrColumn(int row, int column, const QString& zone) {
    const int lastRow = m_nTextRows - 1;
    const int lastColumn = std::max(0, m_nColumns - 1);
    CKqCellRef far, near;
    bool scrolled = false;
    if (zone == kTextL) {
        far = {row, lastColumn, kText};
        near = {row, 0, kText};
    } else if (zone == kFormHead) {
        far = {lastRow, column, kText};
        near = {0, column, kText};
        scrolled = ScrollRow() > 0;
    } else if (zone == kFormHeadL) {
        far = {lastRow, lastColumn, kText};
        near = {0, 0, kText};
    } else {
        return false;
    }
    // A fresh click without Shift moves to the far corner first. In a drag or with Shift this is
    // left out, so the anchor stays where the selection began.
    if (m_nMouseMode == 0 && !IsShiftDown()) SetCurrentCell(far.row, far.column, 0, kText);
    // The flag is on for the second move alone and is cleared before returning, so that later
    // moves are not taken for whole line selections.
    m_bWholeLine = true;
    SetCurrentCell(near.row, near.column, 0, kText);
    EnsureCurrentCellVisible();
    if (scrolled) RecalcLayout(true);
    m_bWholeLine = false;
    return true;
}

// Follows a boundary through three phases: DOWN remembers the boundary and switches to mode 2,
// MOVE shifts the guide line, and UP hides it and applies the new size. Nothing in the table
// changes before UP.
void CKqFormView::TrackBoundaryDrag(const QPoint& pointIn, const QString& phase,
                                    const CKqGridHit& hit) {
    const bool down = phase == QStringLiteral("DOWN");
    const bool up = phase == QStringLiteral("UP");
    if (down) {
        if (hit.zone != kTextH && hit.zone != kTextV) return;
        m_drag = hit;
        m_dragStart = pointIn;
        m_nMouseMode = 2;
    }
    const CKqGridDC dc = ScreenDC();
    QPoint point = pointIn;
    // The point is held inside the table, so neither the guide line nor the size worked out from
    // it can go beyond its left side, its top or the foot.
    point.setX(std::max(point.x(), GetColumnLineX(0, false, kText, 0) - ScrollX()));
    point.setY(std::clamp(point.y(), GetRowTop(0, dc, kFormHead), GetRowTop(0, dc, kFoot)));
    // The guide line follows the pointer; the old one is painted away.
    m_area->viewport()->update();
    m_guide = up ? QPoint(-1, -1) : point;
    if (!up) return;

    if (m_drag.zone == kTextH) {
        // A boundary carries the number of the column to its right, while dragging resizes the
        // column to its left, hence the minus one. The line after the last column thus resizes the
        // last one.
        const int column = std::clamp(m_drag.column - 1, 0, std::max(0, m_nColumns - 1));
        const int cw = CharWidth(kText, false);
        if (column < m_nColumns && cw > 0) {
            // Column widths are kept in characters. With characters 8 pixels wide, a column of 10
            // dragged 20 pixels to the right gives (20 + 80) / 8 = 12; the part of a character
            // left over is dropped.
            const int width = (point.x() - m_dragStart.x() + cw * m_aColumnWidth.at(column)) / cw;
            m_aColumnWidth[column] = std::max(0, width);
        }
        RecalcLayout(true);
    } else if (m_drag.zone == kTextV && point.y() != m_dragStart.y()) {
        // This is a reference into the print format, so GetScaledHeight and GetRowsPerPage see
        // each new value at once. The loops below depend on that.
        int& spacing = m_printFormat.m_nPageRow;
        const int before = GetScaledHeight(false);
        const int changed = before + (point.y() - m_dragStart.y());
        // The dragged height is in screen pixels and the stored spacing is without the screen
        // scale: a height of 24 dragged down by 6 at scale 1.5 gives 30 / 1.5 = 20. The height is
        // held at 3 pixels or more.
        spacing = int((changed > 2 ? changed : 3) / m_dScreenScale);
        // Dropping the fraction can push the scaled height below 3, so it is rounded up and raised
        // until it fits. The loops after that lower the spacing until the window and the printed
        // page each hold a row, or the height is down to 2.
        if (GetScaledHeight(false) < 3) {
            spacing = int(std::ceil(3 / m_dScreenScale));
            while (GetScaledHeight(false) < 3) ++spacing;
        }
        while (GetScaledHeight(false) > 2 && GetRowsPerPage(false) < 1) --spacing;
        while (GetScaledHeight(true) > 2 && GetRowsPerPage(true) < 1) --spacing;
        // The comparison is made after the limits were applied. If they brought the height back to
        // what it was, the scroll position stays.
        if (GetScaledHeight(false) != before) {
            RecalcLayout(true);
            ScrollToRow(0);
            RecalcLayout(true);
        }
    }
    ShowEditCaret(true);
}
