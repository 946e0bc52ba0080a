// The report view's keys and typing: moving the current cell, the caret
// and the range with the keyboard, and text typed or composed by an input
// method into the current cell.
#include <QKeyEvent>
#include <algorithm>

#include "report/ui/kqbbdoc.h"
#include "reportview/kqbbcelledit.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbundo.h"
#include "reportview/ui/kqbbview.h"

namespace {

using G = CKqbbGeometry;

}  // namespace

// ---- keys ----

void CKqbbView::keyPressEvent(QKeyEvent* event) {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells()) {
        fw::View::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers m = event->modifiers();
    // These are the same keys that have a case in the switch below, so a key added there belongs
    // here too. Characters are left out on purpose: they keep the typing record open, so that a
    // run of typing can stay together for undo.
    const bool handled = key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Tab ||
                         key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter ||
                         key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                         key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End ||
                         key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Backtab;
    if (handled) CKqbbUndo(*doc).CloseTypingRecord();
    switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            // Deletion skips PrepareKey, since the selection that a collapse would remove is what
            // has to be deleted.
            DeleteAtCaret(key == Qt::Key_Delete);
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            MoveHorizontal(Qt::Key_Tab, m);
            PrepareKey(Qt::Key_Tab, m);
            break;
        case Qt::Key_Escape:
            PrepareKey(key, m);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
            PrepareKey(key, m);
            // The keypad's Enter is passed on as Return, because MoveVertical looks only for
            // Return when it decides to put the caret at the start of the text.
            MoveVertical(key == Qt::Key_Enter ? int(Qt::Key_Return) : key, m);
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            PrepareKey(key, m);
            MovePage(key, m);
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            PrepareKey(key, m);
            MoveHomeEnd(key, m);
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            PrepareKey(key, m);
            MoveHorizontal(key, m);
            break;
        default: {
            // Text with Ctrl or Alt held goes to the base class, so shortcuts are not typed into
            // the cell. The same goes for text in which TypeableText finds nothing to type.
            const QString text = event->text();
            if (!text.isEmpty() && !CtrlHeld(m) && !m.testFlag(Qt::AltModifier) &&
                !CKqbbCellEdit::TypeableText(text).isEmpty()) {
                OnChar(text);
                return;
            }
            fw::View::keyPressEvent(event);
            return;
        }
    }
    event->accept();
}

void CKqbbView::keyReleaseEvent(QKeyEvent* event) {
    const CKqbbDoc* doc = GetDocument();
    // The format bar follows the selection once the key is released, and only while a selection
    // mode above 0 is in force.
    if (doc && HasCells() && doc->m_data.nSelMode > 0) UpdateFormatBar();
    fw::View::keyReleaseEvent(event);
}

// Ends the old selection before a key moves the cell, and brings the current cell into view. It
// does nothing during a mouse drag, where the range must survive the moves that ExtendSelectionTo
// makes. OnPaste also calls it, with key 0 for a plain collapse.
void CKqbbView::PrepareKey(int key, Qt::KeyboardModifiers m) {
    CKqbbDoc* doc = GetDocument();
    if (key == Qt::Key_Backspace || key == Qt::Key_Shift || key == Qt::Key_Control ||
        key == Qt::Key_Delete || m_captured)
        return;
    CKqbbSelection selection(*doc);
    CKqbbData& s = doc->m_data;
    const bool hadExtra =
        selection.ExtendSelectionOnClick(m_hit.x, m_hit.y, ShiftHeld(m), CtrlHeld(m));
    // Whether to repaint is decided before Collapse, because it depends on the selection mode that
    // Collapse is about to end.
    const bool repaint = (!ShiftHeld(m) && s.nSelMode > 0) || hadExtra;
    // With Shift held an existing range or text selection is kept so that it can grow. In cell
    // mode there is none yet, so the collapse comes first and the new range starts from there.
    if (!ShiftHeld(m) || s.nSelMode == CKqbbSelection::CellMode) selection.Collapse();
    static const int moves[] = {Qt::Key_Tab,    Qt::Key_Return,   Qt::Key_Shift, Qt::Key_Control,
                                Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,   Qt::Key_Home,
                                Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right, Qt::Key_Down};
    // While a range is being extended, the move methods do their own scrolling to its moving end,
    // so the view is not pulled back to the current cell.
    if (ShiftHeld(m) && std::find(std::begin(moves), std::end(moves), key) != std::end(moves))
        return;
    EnsureCellVisible(repaint);
}

// Tests only the edge towards which the cell moves, the vertical direction first. With an area
// from 20 of height 300, a row at 310 of height 20 ends at 330, beyond 320, so a downward move has
// to scroll.
bool CKqbbView::CellInView(CKqbbPair cell, int dx, int dy) const {
    const QRect rect = Geometry().CellRect(cell.x, cell.y);
    const QRect area = GetCellArea();
    if (dy > 0) return rect.top() + rect.height() <= area.top() + area.height();
    if (dy < 0) return rect.top() >= area.top();
    if (dx > 0) return rect.left() + rect.width() <= area.left() + area.width();
    return rect.left() >= area.left();
}

// Anything but Up counts as downward, so Return moves down like Down but also puts the caret at
// the start.
void CKqbbView::MoveVertical(int key, Qt::KeyboardModifiers m) {
    MoveCell(true, key != Qt::Key_Up, m, key == Qt::Key_Return);
}

// A cell move follows only when the caret cannot take the key, that is when CaretLeft or
// CaretRight returns false. During a mouse drag the caret is passed over, since the arrows then
// stand for growing the range by a column.
void CKqbbView::MoveHorizontal(int key, Qt::KeyboardModifiers m) {
    CKqbbDoc* doc = GetDocument();
    CKqbbData& s = doc->m_data;
    CKqbbCellEdit edit(*doc);
    // Left and Right move the caret inside the text first.
    const bool caret =
        !m_captured && ((key == Qt::Key_Left && edit.CaretLeft(ShiftHeld(m), CtrlHeld(m))) ||
                        (key == Qt::Key_Right && edit.CaretRight(ShiftHeld(m), CtrlHeld(m))));
    if (caret) {
        SetCurrentCell(s.ptCur.x, s.ptCur.y, 1);
        return;
    }
    MoveCell(false, key != Qt::Key_Left, m, false);
}

// Moves the current cell by one shown row or column, or to the first or last one with Ctrl. With
// Shift or during a mouse drag it moves the far end of the range instead, and the current cell
// stays where it is.
void CKqbbView::MoveCell(bool vertical, bool forward, Qt::KeyboardModifiers m, bool caretToStart) {
    CKqbbDoc* doc = GetDocument();
    CKqbbData& s = doc->m_data;
    const bool extend = ShiftHeld(m) || m_captured;
    // An extension continues from the range's moving end. Starting from the current cell would
    // reset the range to one step each time.
    const CKqbbPair start = extend ? s.ptSelTo : s.ptCur;
    const CKqbbGeometry g = Geometry();
    const CKqbbAxis& axis = vertical ? g.Rows() : g.Columns();
    const int from = vertical ? start.y : start.x;
    const int next = CtrlHeld(m) ? (forward ? axis.LastShown() : axis.FirstShown())
                                 : axis.NextShown(from, forward ? 1 : -1);
    // A negative result or the same line means there is nowhere to go. Leaving here keeps the
    // selection mode untouched as well.
    if (next < 0 || next == from) return;
    const CKqbbPair cell = vertical ? CKqbbPair{start.x, next} : CKqbbPair{next, start.y};
    if (extend) {
        s.nSelMode = CKqbbSelection::RangeMode;
        s.ptSelTo = cell;
    } else if (caretToStart) {
        s.nCaret = 0;
    }
    const int step = forward ? 1 : -1;
    if (!CellInView(cell, vertical ? 0 : step, vertical ? step : 0)) {
        if (!extend) s.ptCur = cell;
        const int code = forward ? G::LineForward : G::LineBack;
        // A Ctrl jump can cross any number of lines, so the target itself is made visible. A
        // single step needs a scroll of one line only.
        if (CtrlHeld(m))
            EnsureCellVisible(cell, true);
        else if (vertical)
            ScrollPanesVertically(code);
        else
            ScrollPanesHorizontally(code);
        if (!extend) SetCurrentCell(cell.x, cell.y, 0);
        RedrawAllPanes(false);
    } else if (extend) {
        RedrawAllPanes(false);
    } else {
        // A plain move within view sets the new cell without a full repaint of the panes.
        SetCurrentCell(cell.x, cell.y, 0);
    }
}

void CKqbbView::MovePage(int key, Qt::KeyboardModifiers m) {
    CKqbbDoc* doc = GetDocument();
    CKqbbData& s = doc->m_data;
    const CKqbbGeometry g = Geometry();
    const CKqbbAxis& rows = g.Rows();
    const bool down = key == Qt::Key_PageDown;
    // Page Down stops once the last row is the first one in view, and Page Up once row 0 is.
    if (down ? m_firstRow >= rows.Last() : m_firstRow <= 0) return;
    const CKqbbPair start = ShiftHeld(m) ? s.ptSelTo : s.ptCur;
    // The target row is computed with the same page code that then scrolls the panes, so the cell
    // and the view travel together.
    const int next =
        rows.Scroll(down ? G::PageForward : G::PageBack, start.y, GetCellArea(true).height(), 0);
    if (ShiftHeld(m)) {
        s.nSelMode = CKqbbSelection::RangeMode;
        s.ptSelTo = {start.x, next};
    } else {
        s.ptCur = {start.x, next};
    }
    ScrollPanesVertically(down ? G::PageForward : G::PageBack);
    if (!ShiftHeld(m)) SetCurrentCell(start.x, next, 0);
    RedrawAllPanes(false);
}

void CKqbbView::MoveHomeEnd(int key, Qt::KeyboardModifiers m) {
    CKqbbDoc* doc = GetDocument();
    CKqbbData& s = doc->m_data;
    const bool home = key == Qt::Key_Home;
    // Home and End move the caret only when the text can be edited and no range is selected.
    // Otherwise they act as a single Left or Right. With Ctrl they run a vertical and then a
    // horizontal move, so Ctrl+Home becomes Ctrl+Up followed by Ctrl+Left.
    if (doc->m_bReadOnly || CtrlHeld(m) || s.nSelMode == CKqbbSelection::RangeMode) {
        if (!CtrlHeld(m)) {
            MoveHorizontal(home ? Qt::Key_Left : Qt::Key_Right, m);
        } else {
            MoveVertical(home ? Qt::Key_Up : Qt::Key_Down, m);
            MoveHorizontal(home ? Qt::Key_Left : Qt::Key_Right, m);
        }
        return;
    }
    CKqbbCellEdit edit(*doc);
    if (home)
        edit.CaretHome(ShiftHeld(m));
    else
        edit.CaretEnd(ShiftHeld(m));
    SetCurrentCell(s.ptCur.x, s.ptCur.y, 1);
}

void CKqbbView::DeleteAtCaret(bool forward) {
    CKqbbDoc* doc = GetDocument();
    // The mode is read before the deletion, which may end the range. Clearing a range touches many
    // cells and needs all panes repainted, while a single cell is handled by SetCurrentCell.
    const bool range = doc->m_data.nSelMode == CKqbbSelection::RangeMode;
    if (!CKqbbCellEdit(*doc).DeleteAtCaret(forward)) return;
    if (range) RedrawAllPanes(false);
    SetCurrentCell(doc->m_data.ptCur.x, doc->m_data.ptCur.y, 1);
}

// ---- typing ----

void CKqbbView::OnChar(const QString& text) {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells() || doc->m_bReadOnly) return;
    // Asked before TypeText, which may change the selection. A range or extra ranges on screen
    // have to be repainted away, even if the typing goes into one cell.
    const bool range =
        doc->m_data.nSelMode == CKqbbSelection::RangeMode || !doc->m_data.aSelRect.isEmpty();
    if (!CKqbbCellEdit(*doc).TypeText(text)) return;
    EnsureCellVisible(range);
    SetCurrentCell(doc->m_data.ptCur.x, doc->m_data.ptCur.y, 1);
}

void CKqbbView::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    // Committed text joins the typing into the current cell, as keys do.
    if (!commit.isEmpty()) OnChar(commit);
    // The composition is kept apart from the cell's text until it is committed, and a repaint is
    // requested only when it differs from the one shown.
    if (preedit != m_preedit) {
        m_preedit = preedit;
        update();
    }
    event->accept();
}

QVariant CKqbbView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            // Input methods are switched off for a read-only report, so no composition starts that
            // could not be committed.
            return GetDocument() && !GetDocument()->m_bReadOnly;
        case Qt::ImCursorRectangle:
            // The input method uses this rectangle to place its candidate window beside the caret.
            return m_caret;
        default:
            return fw::View::inputMethodQuery(query);
    }
}
