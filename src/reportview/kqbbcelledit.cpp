/*
 * Edits cell texts, the caret and line sizes straight in the document's CKqbbData, whose nCaret,
 * nTextSelFrom, nTextSelTo and nSelMode are the state these calls share. A text edit reads the
 * current cell in the editing mode, changes a local copy through CKqbbTextCodes and stores it back
 * with the new caret. Caret positions count GBK bytes of the text without its format codes, so a
 * Chinese character takes two. Undo needs the state from before a change, so old texts and sizes
 * are saved before they are overwritten.
 */
#include "reportview/kqbbcelledit.h"

#include <algorithm>

#include "platform/sys/gbk.h"
#include "reportview/kqbbgeometry.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbtextcodes.h"
#include "reportview/kqbbundo.h"

namespace {

using T = CKqbbTextCodes;

// A size in tenths of a millimetre from screen pixels.
qint32 fromPixels(int pixels, int zoom, double factor) {
    // Zoom is a percentage, and factor the pixels per tenth of a millimetre at 100. With factor
    // 0.5, 50 pixels give 100 at zoom 100 and 50 at zoom 200. The cast cuts fractions off; zoom
    // and factor must not be zero.
    return qint32(pixels / (zoom * factor * 0.01));
}

// Stores a size, growing the array (with zeros) to reach the index.
void storeSize(QVector<qint32>& sizes, int index, qint32 size) {
    if (index < 0) return;
    if (index >= sizes.size()) sizes.resize(index + 1);
    sizes[index] = size;
}

}  // namespace

QString CKqbbCellEdit::TypeableText(const QString& typed) {
    QString kept;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        qsizetype step = 1;
        if (typed.at(i).isHighSurrogate() && i + 1 < typed.size() &&
            typed.at(i + 1).isLowSurrogate())
            step = 2;
        const QString c = typed.mid(i, step);
        // The loop adds one itself, so a surrogate pair moves on by two and is tested as one
        // character.
        i += step - 1;
        if (step == 1 && (c.at(0).category() == QChar::Other_Control || c.at(0) == u'\x7f'))
            continue;
        // ASCII is a single byte, which the two-byte test below would refuse.
        if (c.at(0).unicode() < 0x80) {
            kept += c;
            continue;
        }
        // Two GBK bytes or nothing: a character the files cannot keep would
        // come back as "?".
        const QByteArray gbk = fw::gbk::encode(c);
        if (gbk.size() == 2 && fw::gbk::decode(gbk) == c) kept += c;
    }
    return kept;
}

QString CKqbbCellEdit::CurrentText() const {
    const CKqbbData& s = m_doc.m_data;
    return m_doc.GetCellText(s.ptCur.x, s.ptCur.y, m_doc.m_nEditMode);
}

void CKqbbCellEdit::StoreCurrentText(const QString& text) {
    const CKqbbData& s = m_doc.m_data;
    m_doc.SetCellText(s.ptCur.x, s.ptCur.y, text);
}

bool CKqbbCellEdit::TypeText(const QString& typed) {
    CKqbbSelection selection(m_doc);
    if (m_doc.m_bReadOnly || !selection.HasCells()) return false;
    const QString chars = TypeableText(typed);
    // Filtering comes before any change, so typing only control characters does not delete a text
    // selection.
    if (chars.isEmpty()) return false;
    CKqbbData& s = m_doc.m_data;
    if (s.nSelMode == CKqbbSelection::TextMode && s.nTextSelFrom != s.nTextSelTo) DeleteSelection();
    // Typing ends a range selection and goes into the current cell.
    selection.ExtendSelectionOnClick(s.ptCur.x, s.ptCur.y, false, false);
    selection.Collapse();

    CKqbbUndo undo(m_doc);
    // The record takes the stored text, so it must be pushed before StoreCurrentText below. While
    // typing continues no further record is made, and the run of characters undoes as one step.
    if (!undo.TypingContinues()) {
        undo.PushUndo({s.nCaret, s.ptCur.x, s.ptCur.y, 0, CKqbbUndo::Typing,
                       s.aText.value(s.CellIndex(s.ptCur.y, s.ptCur.x))},
                      false, true, true);
    }
    // Read only here, because DeleteSelection above may have shortened the text and moved the
    // caret.
    QString text = CurrentText();
    int caret = s.nCaret;
    T::InsertTextAt(text, chars, caret);
    StoreCurrentText(text);
    s.nCaret = s.nTextSelFrom = s.nTextSelTo = caret;
    return true;
}

bool CKqbbCellEdit::DeleteAtCaret(bool forward) {
    CKqbbData& s = m_doc.m_data;
    if (m_doc.m_bReadOnly || !CKqbbSelection(m_doc).HasCells()) return false;
    if (s.nSelMode != CKqbbSelection::CellMode) return DeleteSelection();
    const int index = s.CellIndex(s.ptCur.y, s.ptCur.x);
    const QString stored = s.aText.value(index);
    const int oldCaret = s.nCaret;
    QString text = CurrentText();
    int caret = s.nCaret;
    T::DeleteChars(text, caret, forward ? 1 : -1);
    StoreCurrentText(text);
    s.nCaret = s.nTextSelFrom = s.nTextSelTo = caret;
    // If nothing was deleted the stored text is unchanged, and no empty undo step is pushed. The
    // record can follow the edit because the old text and caret were saved first.
    if (s.aText.value(index) == stored) return false;
    CKqbbUndo(m_doc).PushUndo({oldCaret, s.ptCur.x, s.ptCur.y, 0, CKqbbUndo::CellText, stored},
                              false, true, true);
    return true;
}

bool CKqbbCellEdit::DeleteSelection() {
    CKqbbData& s = m_doc.m_data;
    CKqbbSelection selection(m_doc);
    if (m_doc.m_bReadOnly || !selection.HasCells()) return false;
    CKqbbUndo undo(m_doc);
    if (s.nSelMode == CKqbbSelection::TextMode) {
        if (s.nTextSelFrom == s.nTextSelTo) return false;
        undo.PushUndo(
            {0, 0, 0, 0, CKqbbUndo::CellText, s.aText.value(s.CellIndex(s.ptCur.y, s.ptCur.x))},
            true, true, true);
        QString text = CurrentText();
        T::CutTextRange(text, s.nTextSelFrom, s.nTextSelTo);
        StoreCurrentText(text);
        // The minimum is worked out before the assignments, so a selection made backwards, from 6
        // to 2, leaves the caret at 2, where the cut text began.
        s.nCaret = s.nTextSelFrom = s.nTextSelTo = std::min(s.nTextSelFrom, s.nTextSelTo);
        return true;
    }
    selection.ClampSelection();
    const CKqbbRect range = selection.NormalisedRange();
    // GetChangedRange compares the sheet with this copy to find the block for the undo record, so
    // it must be taken before the cells are emptied.
    const CKqbbData before = s;
    for (int row = range.top; row <= range.bottom; ++row)
        for (int column = range.left; column <= range.right; ++column)
            m_doc.SetCellText(column, row, QString());
    s.ptCur = {range.left, range.top};
    s.ptSelFrom = s.ptSelTo = s.ptCur;
    s.nCaret = s.nTextFirst = s.nTextSelFrom = s.nTextSelTo = 0;
    s.nSelMode = CKqbbSelection::CellMode;
    CKqbbRect changed;
    const QString block = s.GetChangedRange(before, changed);
    // Emptying cells that were already empty pushes no record, though the selection has by then
    // collapsed onto the top-left cell.
    if (block.isEmpty()) return false;
    undo.PushUndo({0, changed.left, changed.top, 0, CKqbbUndo::Block, block}, false, true, true);
    return true;
}

// ---- the caret ----

void CKqbbCellEdit::PlaceCaret(int caret, bool shift) {
    CKqbbData& s = m_doc.m_data;
    s.nCaret = caret;
    // With shift only nTextSelTo follows the caret; nTextSelFrom stays as the anchor. A plain move
    // in cell mode sets both, so the next shifted move starts from there.
    if (shift) {
        s.nSelMode = CKqbbSelection::TextMode;
        s.nTextSelTo = caret;
    } else if (s.nSelMode == CKqbbSelection::CellMode) {
        s.nTextSelFrom = s.nTextSelTo = caret;
    }
}

bool CKqbbCellEdit::CaretRight(bool shift, bool ctrl) {
    const CKqbbData& s = m_doc.m_data;
    if (m_doc.m_bReadOnly || ctrl || s.nSelMode == CKqbbSelection::RangeMode) return false;
    const QString plain = T::PlainText(CurrentText());
    // A caret inside a two-byte character is first moved to its end. In "中a" a caret at 1 becomes
    // 2, and the move then gives 3, the end, where the next call returns false.
    const int caret = fw::gbk::ceilToCharBoundary(plain, s.nCaret);
    if (caret >= fw::gbk::byteLength(plain)) return false;
    PlaceCaret(caret + fw::gbk::charBytesAfter(plain, caret), shift);
    return true;
}

bool CKqbbCellEdit::CaretLeft(bool shift, bool ctrl) {
    const CKqbbData& s = m_doc.m_data;
    if (m_doc.m_bReadOnly || ctrl || s.nSelMode == CKqbbSelection::RangeMode) return false;
    const QString plain = T::PlainText(CurrentText());
    const int caret = fw::gbk::ceilToCharBoundary(plain, s.nCaret);
    if (caret <= 0) return false;
    PlaceCaret(caret - fw::gbk::charBytesBefore(plain, caret), shift);
    return true;
}

void CKqbbCellEdit::CaretHome(bool shift) {
    m_doc.m_data.nTextFirst = 0;
    PlaceCaret(0, shift);
}

void CKqbbCellEdit::CaretEnd(bool shift) {
    PlaceCaret(T::PlainLength(CurrentText()), shift);
}

// ---- sizes ----

void CKqbbCellEdit::SetColumnWidthFromPixels(int column, int pixels,
                                             const CKqbbGeometry& geometry) {
    // The two setters neither check the sheet's bounds nor push undo; ApplyResize and
    // ResizeSelectedLines see to that.
    storeSize(m_doc.m_data.aColWidth, column,
              fromPixels(pixels, geometry.Zoom(), geometry.FactorX()));
}

void CKqbbCellEdit::SetRowHeightFromPixels(int row, int pixels, const CKqbbGeometry& geometry) {
    storeSize(m_doc.m_data.aRowHeight, row,
              fromPixels(pixels, geometry.Zoom(), geometry.FactorY()));
}

void CKqbbCellEdit::ResizeSelectedLines(int column, int row, int pixels,
                                        const CKqbbGeometry& geometry) {
    CKqbbData& s = m_doc.m_data;
    CKqbbSelection selection(m_doc);
    if (s.nSelMode != CKqbbSelection::RangeMode || !s.aSelRect.isEmpty() ||
        !selection.IsCellSelected(column, row))
        return;
    const CKqbbRect range = selection.NormalisedRange();
    if (column == -1) {
        // The lower bound of 0 keeps the header index -1 out of the loop.
        for (int r = std::max(range.top, 0); r <= range.bottom && r < s.nRowNum; ++r)
            SetRowHeightFromPixels(r, pixels, geometry);
    } else {
        for (int c = std::max(range.left, 0); c <= range.right && c < s.nColNum; ++c)
            SetColumnWidthFromPixels(c, pixels, geometry);
    }
}

bool CKqbbCellEdit::ApplyResize(bool column, int index, int border, const CKqbbGeometry& geometry) {
    CKqbbData& s = m_doc.m_data;
    const CKqbbAxis& axis = column ? geometry.Columns() : geometry.Rows();
    if (m_doc.m_bReadOnly || index < 0 || index >= axis.Count()) return false;
    const QVector<qint32> widths = s.aColWidth, heights = s.aRowHeight;
    const auto set = [&](int i, int pixels) {
        if (column)
            SetColumnWidthFromPixels(i, pixels, geometry);
        else
            SetRowHeightFromPixels(i, pixels, geometry);
    };
    const QPoint origin = geometry.CellOrigin(index, index);
    int top = column ? origin.x() : origin.y();
    int pixels = border - top;
    // Leaving an unmoved border alone also keeps its stored size from being converted again and
    // losing a fraction.
    if (pixels == axis.Pixels(index)) return false;
    int shared = pixels;  // the size the other selected lines take
    // Take three rows of 20 pixels with the last one's border dragged to 30. Row 2 starts at 40,
    // so its size would be -10 and it becomes 0; row 1 starts at 20 and gets 10, which ends it at
    // the border.
    for (int i = index; i >= 0; --i) {
        if (pixels == axis.Pixels(i)) break;
        if (pixels >= 0) {
            set(i, pixels);
            break;
        }
        // Dragged above the line's start: it collapses and the one before
        // it ends at the border.
        set(i, 0);
        shared = 0;
        top -= axis.Pixels(i - 1);
        pixels = border - top;
    }
    ResizeSelectedLines(column ? index : -1, column ? -1 : index, shared, geometry);
    CKqbbUndoRecord record;
    CKqbbUndo undo(m_doc);
    if (!undo.BuildSizesUndoText(widths, heights, record)) return false;
    undo.PushUndo(record, true, true, true);
    return true;
}
