// The current cell as the editor: its change protocol, the caret, the
// selection and typing, Backspace and Delete.
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QRegion>
#include <QRegularExpression>

#include "base/kqutil.h"
#include "forms/ui/kqformview.h"
#include "forms/ui/kqgridarea.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "platform/ui/fonts.h"

using namespace kqgrid;

namespace {

// A cell whose text fills its width (a date, a month, a voucher number)
// takes no character behind its text.
bool IsFullCellText(const QString& text, int width) {
    // Counts GBK bytes, not characters, so a Chinese character fills two of the width: "12" is
    // full at width 2, and so is "中". A width of zero or less means no limit is known, and such a
    // cell never counts as full.
    return width > 0 && !text.isEmpty() && fw::gbk::byteLength(text) >= width;
}

// Whether the text holds more than one character (a surrogate pair is one).
bool IsSeveralCharacters(const QString& text) {
    return text.size() > (!text.isEmpty() && text.front().isHighSurrogate() ? 2 : 1);
}

}  // namespace

// Goes by m_strValueType, which belongs to the last cell read, so the target cell must be read
// before this is called.
QString CKqFormView::TakenWhole(const QString& text) const {
    if (!m_strValueType.contains(QStringLiteral("NUMBER"))) return text;
    static const QRegularExpression grouped(
        QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
    // In a number cell "3。5" becomes "3.5" and "1,234.56" becomes "1234.56". "1,23" does not match
    // the grouping and keeps its comma, leaving the value type check to decide on it.
    QString number = text;
    number.replace(u'。', u'.');
    return grouped.match(number).hasMatch() ? number.remove(u',') : number;
}

// Every read overwrites the stored value type, width and decimals, so code that relies on them
// must read its own cell last.
QString CKqFormView::ReadCell(int row, int column, const QString& region) {
    QString text;
    GetCellValue(row, column, region, text, m_strValueType, m_nValueWidth, m_nValueDecimals);
    return text;
}

QString CKqFormView::ReadCurrentText() {
    return ReadCell(m_cur.row, m_cur.column, m_cur.region);
}

bool CKqFormView::IsExtendingSelection() const {
    return m_bWholeLine || m_nMouseMode == 1 || IsShiftDown();
}

void CKqFormView::SetCurrentCell(int row, int column, int caretIndex, const QString& region,
                                 int clickX, int clickY, bool redraw) {
    // Leaves everything untouched for any other region: no commit, no move, no repaint.
    if (region != kText && region != kHead && region != kFoot) return;
    const CKqCellRef target{row, column, region};

    // Commit the cell left behind when its text changed since it became
    // current; the target's text becomes the base of the next comparison.
    if (!(target == m_prev)) {
        // m_prev, not m_cur, is compared here because m_strPrevText is the text of m_prev.
        if (m_bEditable) {
            const QString now = ReadCell(m_prev.row, m_prev.column, m_prev.region);
            if (now != m_strPrevText)
                OnCellCommitted(now, m_prev.row, m_prev.column, m_prev.region);
        }
        m_prev = target;
        // Read after the commit above, so that a change the commit handler makes to the target is
        // part of the base and not mistaken for an edit by the operator.
        m_strPrevText = ReadCell(row, column, region);
    }

    const bool moved = !(target == m_cur);
    if (moved) {
        // m_cur keeps the old cell until the end of this method, so the leave and enter handlers
        // both still see the old cell as the current one.
        OnCellLeaving(m_cur.row, m_cur.column, m_cur.region);
        UpdateCell(m_cur);
    }

    const EditorText ed = LayoutEditor(row, column, caretIndex, region, clickX, clickY, !moved);
    const bool extending = IsExtendingSelection();
    // Extending within the one cell that is both anchor and current skips UpdateSelection. The
    // anchor index then stays where it was, and its distance to the new caret is the selected
    // range of characters. Otherwise UpdateSelection must run before m_cur changes, as it still
    // needs the old selection.
    if (!(extending && target == m_anchor && target == m_cur) && redraw)
        UpdateSelection(row, column, ed.caret, region);
    UpdateCell(target);
    if (moved) OnCellEntered(row, column, region);
    m_cur = target;
    m_nCaretIndex = ed.caret;
    if (m_bEditable && m_bFocus) ShowEditCaret(true);
}

void CKqFormView::CommitCurrentCell() {
    // When m_prev is another cell, m_strPrevText is not the base of the current one and a
    // comparison would report a change that never happened.
    if (!m_bEditable || !(m_prev == m_cur)) return;
    const QString now = ReadCell(m_cur.row, m_cur.column, m_cur.region);
    if (now == m_strPrevText) return;
    // The base moves before the handler runs, so neither a nested call nor leaving the cell later
    // commits the same text again.
    m_strPrevText = now;
    OnCellCommitted(now, m_cur.row, m_cur.column, m_cur.region);
}

// Commits nothing: a difference from the former base is forgotten, since the text as it now stands
// becomes the base.
void CKqFormView::RefreshCurrentCell() {
    m_prev = m_cur;
    m_strPrevText = ReadCurrentText();
    m_anchor = m_cur;
    m_nAnchorIndex = m_nCaretIndex;
    m_area->viewport()->update();
}

CKqFormView::EditorText CKqFormView::LayoutEditor(int row, int column, int caretIndex,
                                                  const QString& region, int clickX, int clickY,
                                                  bool onCurrentCell) {
    const QString text = ReadCell(row, column, region);
    const fw::LogFont font = GetRegionFont(region, false);
    EditorText ed;
    ed.width = GetCellWidth(column, false, region, row);
    ed.textX = GetColumnX(column, false, region, row, true);
    ed.textY = GetRowY(row, ScreenDC(), region);
    const bool clicked = clickX != 0 || clickY != 0;
    int caret = caretIndex;
    // A click into another cell is measured against its whole text from the front. In the current
    // cell the text may be scrolled, so the old caret is kept first to rebuild the part now on
    // screen.
    if (clicked)
        caret = onCurrentCell ? m_nCaretIndex : CharIndexAtX(font, clickX - ed.textX, text);
    ed.shown = text;
    ed.cut = ClipTextToWidth(font, ed.width, ed.shown, caret);
    // The click is measured within the visible part and the bytes cut in front are added: with 4
    // bytes cut, a click behind the third visible byte gives caret 7.
    if (clicked && onCurrentCell) caret = CharIndexAtX(font, clickX - ed.textX, ed.shown) + ed.cut;
    ed.caret = caret;
    return ed;
}

// Measures ever longer heads of the text and stops at the last one that fits. With characters 10
// pixels wide, a width of 25 gives the index behind the second character; a point left of the text
// gives 0.
int CKqFormView::CharIndexAtX(const fw::LogFont& font, int width, const QString& text) const {
    int bytes = 0;
    const int length = fw::gbk::byteLength(text);
    while (bytes < length) {
        const int next = bytes + fw::gbk::charBytesAfter(text, bytes);
        if (MeasureText(font, fw::gbk::midBytes(text, 0, next)) > width) break;
        bytes = next;
    }
    return bytes;
}

int CKqFormView::ClipTextToWidth(const fw::LogFont& font, int width, QString& text,
                                 int& caretIndex) const {
    const int length = fw::gbk::byteLength(text);
    // The caller's caret is corrected too: an index beyond the text becomes its length, and one
    // inside a double-byte character moves behind it.
    caretIndex = fw::gbk::ceilToCharBoundary(text, std::clamp(caretIndex, 0, length));
    int cut = 0;
    // Whole characters go from the front until the text up to the caret fits, then from the end
    // until the rest fits. Seven one-byte characters of 10 pixels with the caret at the end and a
    // width of 40 lose three in front, so 3 is returned.
    while (cut < caretIndex && MeasureText(font, fw::gbk::midBytes(text, cut, caretIndex)) > width)
        cut += fw::gbk::charBytesAfter(text, cut);
    QString rest = fw::gbk::midBytes(text, cut, length);
    while (!rest.isEmpty() && MeasureText(font, rest) > width) {
        const int restBytes = fw::gbk::byteLength(rest);
        rest = fw::gbk::midBytes(rest, 0, restBytes - fw::gbk::charBytesBefore(rest, restBytes));
    }
    text = rest;
    return cut;
}

QRect CKqFormView::CellPaintRect(const CKqCellRef& cell) const {
    // The extra pixel on each side covers the frame. Only x is shifted, because the screen
    // rectangle already has window rows but document columns.
    return GetCellRect(cell.row, cell.column, cell.region, ScreenDC())
        .adjusted(-1, -1, 1, 1)
        .translated(-ScrollX(), 0);
}

void CKqFormView::UpdateCell(const CKqCellRef& cell) {
    m_area->viewport()->update(CellPaintRect(cell));
}

void CKqFormView::UpdateSelection(int row, int column, int caretIndex, const QString& region) {
    const CKqGridDC dc = ScreenDC();
    const QRect oldSelection = SelectionRect(dc);
    const QRect newSelection =
        GetRangeRect(m_anchor.row, row, m_anchor.column, column, m_anchor.region, region, dc);
    const bool extending = IsExtendingSelection();
    if (extending && oldSelection == newSelection) return;
    const QPoint shift(-ScrollX(), 0);
    // The selection collapses onto the new cell. Only the old area is repainted here;
    // SetCurrentCell repaints the target itself.
    if (!extending || newSelection.isEmpty()) {
        m_area->viewport()->update(oldSelection.translated(shift));
        m_anchor = CKqCellRef{row, column, region};
        m_nAnchorIndex = caretIndex;
        return;
    }
    // Only the cells that enter or leave the selection change.
    const QRegion changed = QRegion(oldSelection).xored(QRegion(newSelection));
    // Growing a selection from rows 2 to 4 to rows 2 to 5 repaints row 5 alone.
    m_area->viewport()->update(changed.translated(shift));
}

// --- typing

void CKqFormView::OnTyped(const QString& text) {
    const bool several = IsSeveralCharacters(text);
    if (several) ReadCurrentText();  // for its value type
    if (several && m_strValueType.contains(QStringLiteral("NUMBER"))) {
        OnChar(text);
        return;
    }
    // Each character is offered, refused and recorded for undo on its own, so a refused one does
    // not stop those after it. A surrogate pair goes as one character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        OnChar(text.mid(i, n));
        i += n - 1;
    }
}

void CKqFormView::OnChar(const QString& character) {
    if (character.isEmpty()) return;
    for (QChar c : character) {
        // One control character, such as a tab or line feed, drops the whole text, not just
        // itself.
        if (c.unicode() < 0x80 && !(c.unicode() >= 0x20 && c.unicode() < 0x7F)) return;
        if (c.category() == QChar::Other_Control) return;
    }
    if (!m_bEditable) {
        OnReadOnlyEdit();
        return;
    }
    if (GetRowsPerPage(false) < 1 || !IsCellEditable(m_cur.row, m_cur.column, m_cur.region)) return;
    // With several cells selected, typing changes nothing and only brings the current cell into
    // view.
    if (!(m_anchor == m_cur)) {
        EnsureCurrentCellVisible();
        return;
    }
    // The range goes before the text is read, so the undo step below records the text already
    // without it.
    if (m_nAnchorIndex != m_nCaretIndex) CKqFormView::OnEditClear();

    const QString text = ReadCurrentText();
    // Built before the change but pushed only at the end, so refused typing leaves no undo step.
    const CKqFormUndoRecord step(m_nCaretIndex, m_cur.row, m_cur.column, m_cur.region, text);
    const QString inserted = TakenWhole(character);
    const bool number = m_strValueType.contains(QStringLiteral("NUMBER"));
    // The caret counts GBK bytes while QString is indexed by position: caret 2 in "中1" is position
    // 1.
    const qsizetype at = fw::gbk::charIndexAtByte(text, m_nCaretIndex);
    // A full cell not yet touched since it became current takes the typing
    // as its new text, as if its text were selected: clicking or Tab into 12
    // and typing 01 gives 01.
    QString typed;
    int caret = 0;
    if (TakesInserted(inserted, text, at)) {
        typed = text.left(at) + inserted + text.mid(at);
        caret = fw::gbk::ceilToCharBoundary(text, m_nCaretIndex) + fw::gbk::byteLength(inserted);
    } else if (m_prev == m_cur && text == m_strPrevText && IsFullCellText(text, m_nValueWidth) &&
               TakesInserted(inserted, QString(), 0)) {
        // Works for the first character only: in a two-wide cell holding 12, typing 0 leaves "0",
        // which differs from the base, and the following 1 is inserted behind it.
        typed = inserted;
        caret = fw::gbk::byteLength(inserted);
    } else {
        if (number && IsSeveralCharacters(character))
            fw::messageBox(PasteRefusal(character), QString(), fw::MsgIcon::Warning);
        return;
    }
    // The anchor index is set here because SetCurrentCell leaves it alone while Shift is held; a
    // typed capital would otherwise end up selected.
    m_nAnchorIndex = m_nCaretIndex = caret;
    // The value must be stored before SetCurrentCell, which reads the cell back to place the
    // caret.
    SetCellValue(m_cur.row, m_cur.column, m_cur.region, typed);
    SetCurrentCell(m_cur.row, m_cur.column, caret, m_cur.region);
    EnsureCurrentCellVisible();
    m_bChanged = true;
    PushUndoStep(step);
}

// The position counts QString positions, not bytes. The type, width and decimals are those of the
// last read, so the current cell must have been read just before.
bool CKqFormView::TakesInserted(const QString& inserted, const QString& text, qsizetype at) {
    return CheckValueType(inserted, text, int(at), m_strValueType, m_nValueWidth,
                          m_nValueDecimals) &&
           CellTakesText(m_cur.row, m_cur.column, m_cur.region,
                         text.left(at) + inserted + text.mid(at));
}

// Works from the caret alone and does not look at a selected range. In "A中" with caret 3,
// Backspace takes 2 bytes and leaves "A" with caret 1; at either end of the text the key that
// finds nothing returns without an undo step.
void CKqFormView::DeleteChar(int key) {
    if (!m_bEditable) {
        OnReadOnlyEdit();
        return;
    }
    if (!IsCellEditable(m_cur.row, m_cur.column, m_cur.region)) return;
    const QString text = ReadCurrentText();
    const CKqFormUndoRecord step(m_nCaretIndex, m_cur.row, m_cur.column, m_cur.region, text);
    const int caret = fw::gbk::ceilToCharBoundary(text, m_nCaretIndex);
    int start = caret;
    int bytes = 0;
    // Whole characters go: a double-byte character's second byte may lie
    // below 0x80, so the byte before the caret cannot tell.
    if (key == Qt::Key_Backspace) {
        if (caret == 0) return;
        bytes = fw::gbk::charBytesBefore(text, caret);
        start = caret - bytes;
    } else {
        if (caret >= fw::gbk::byteLength(text)) return;
        bytes = fw::gbk::charBytesAfter(text, caret);
    }
    const QString changed = fw::gbk::midBytes(text, 0, start) +
                            fw::gbk::midBytes(text, start + bytes, fw::gbk::byteLength(text));
    // Set by hand as in OnChar, so that no range stays selected when Shift is held.
    m_nAnchorIndex = start;
    SetCellValue(m_cur.row, m_cur.column, m_cur.region, changed);
    SetCurrentCell(m_cur.row, m_cur.column, start, m_cur.region);
    m_bChanged = true;
    PushUndoStep(step);
}

// --- input methods

void CKqFormView::OnInputMethod(QInputMethodEvent* event) {
    // An event that only changes the composition has an empty commit string, for which OnTyped
    // does nothing.
    OnTyped(event->commitString());
    if (m_strPreedit != event->preeditString()) {
        m_strPreedit = event->preeditString();
        m_area->viewport()->update();
    }
}

// The casts are needed because reading a cell is not const: a query also replaces the stored value
// type, width and decimals with those of the current cell.
QVariant CKqFormView::InputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return m_bEditable && const_cast<CKqFormView*>(this)->IsCellEditable(
                                      m_cur.row, m_cur.column, m_cur.region);
        case Qt::ImCursorRectangle:
            return QRect(m_caretPoint, QSize(2, CaretHeight()));
        case Qt::ImFont:
            return fw::toQFont(GetRegionFont(m_cur.region, false));
        case Qt::ImSurroundingText:
            return const_cast<CKqFormView*>(this)->ReadCell(m_cur.row, m_cur.column, m_cur.region);
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition: {
            const QString text =
                const_cast<CKqFormView*>(this)->ReadCell(m_cur.row, m_cur.column, m_cur.region);
            // Qt expects positions within the surrounding text, so the byte indexes are converted.
            return int(fw::gbk::charIndexAtByte(
                text, query == Qt::ImCursorPosition ? m_nCaretIndex : m_nAnchorIndex));
        }
        default:
            return QVariant();
    }
}
