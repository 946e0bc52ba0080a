/*
 * Moves cell texts between the sheet and plain text that the caller exchanges with the clipboard.
 * Copy builds two forms of a range in step, one with format codes for m_buffer and one without for
 * the clipboard. Paste strips the buffer again and compares it with the clipboard text to decide
 * which of the two to write. Both begin by clamping the selection, and nSelMode then chooses
 * between working inside one cell and working on a block.
 */
#include "reportview/kqbbclipboard.h"

#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "reportview/kqbbcelledit.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbtextcodes.h"
#include "reportview/kqbbundo.h"

using T = CKqbbTextCodes;

namespace {

// A block's texts without their format codes, cell by cell.
QString plainBlock(const QString& block) {
    QString plain;
    qsizetype start = 0;
    // The loop runs one step past the end to flush the text after the last separator. Separators
    // are copied unchanged, so "a", tab, "b", line feed keeps its shape.
    for (qsizetype i = 0; i <= block.size(); ++i) {
        if (i < block.size() && block[i] != u'\t' && block[i] != u'\n') continue;
        plain += T::PlainText(block.mid(start, i - start));
        if (i < block.size()) plain += block[i];
        start = i + 1;
    }
    return plain;
}

}  // namespace

QString CKqbbClipboard::Copy() {
    CKqbbData& s = m_doc.m_data;
    CKqbbSelection selection(m_doc);
    if (!selection.HasCells()) return {};
    selection.ClampSelection();
    if (s.nSelMode == CKqbbSelection::CellMode || !s.aSelRect.isEmpty()) return {};
    if (s.nSelMode == CKqbbSelection::TextMode) {
        if (s.nTextSelFrom == s.nTextSelTo) return {};
        QString text = m_doc.GetCellText(s.ptCur.x, s.ptCur.y, m_doc.m_nEditMode);
        // The cut is made in a local copy, so the sheet stays as it is, and m_buffer keeps an
        // earlier range copy.
        return T::CutTextRange(text, s.nTextSelFrom, s.nTextSelTo);
    }
    m_buffer.clear();
    QString plain;
    const CKqbbRect range = selection.NormalisedRange();
    for (int row = range.top; row <= range.bottom; ++row) {
        for (int column = range.left; column <= range.right; ++column) {
            const QString text = m_doc.GetCellText(column, row, m_doc.m_nEditMode);
            const QChar end = column < range.right ? QChar(u'\t') : QChar(u'\n');
            // Both forms must get the same separators, or the comparison in Paste would never
            // match.
            m_buffer += text + end;
            plain += T::PlainText(text) + end;
        }
    }
    return plain;
}

bool CKqbbClipboard::DeleteAfterCopy() {
    if (m_doc.m_bReadOnly) return false;
    return CKqbbCellEdit(m_doc).DeleteSelection();
}

CKqbbClipboard::PasteResult CKqbbClipboard::Paste(const QString& clipboardText) {
    CKqbbData& s = m_doc.m_data;
    CKqbbSelection selection(m_doc);
    if (m_doc.m_bReadOnly || !selection.HasCells()) return Nothing;
    selection.ClampSelection();
    if (s.nSelMode == CKqbbSelection::RangeMode || !s.aSelRect.isEmpty()) return CollapseRange;
    if (s.nSelMode == CKqbbSelection::TextMode && s.nTextSelFrom != s.nTextSelTo)
        CKqbbCellEdit(m_doc).DeleteSelection();

    int rows = 0, columns = 0;
    MeasureMultiLineText(clipboardText, rows, columns);
    if (rows <= 0) return Nothing;
    const CKqPathUtil cells;
    CKqbbUndo undo(m_doc);
    if (rows == 1 && columns == 1) {
        undo.PushUndo(
            {0, 0, 0, 0, CKqbbUndo::CellText, s.aText.value(s.CellIndex(s.ptCur.y, s.ptCur.x))},
            true, true, true);
        QString text = m_doc.GetCellText(s.ptCur.x, s.ptCur.y, m_doc.m_nEditMode);
        int caret = s.nCaret;
        // A single text comes from the clipboard and not from m_buffer, and goes in at the caret.
        T::InsertTextAt(text, cells.GetCellText(clipboardText, 0, 0), caret);
        m_doc.SetCellText(s.ptCur.x, s.ptCur.y, text);
        s.nCaret = s.nTextSelFrom = s.nTextSelTo = caret;
        s.nSelMode = CKqbbSelection::CellMode;
        return PastedInCell;
    }

    // The copy buffer serves while the clipboard still holds what it copied.
    const bool ours = !m_buffer.isEmpty() && plainBlock(m_buffer) == clipboardText;
    // A buffer that no longer matches is dropped. When it matches, the rows and columns measured
    // on the clipboard text hold for it too, as only codes differ.
    if (!ours) m_buffer.clear();
    const QString& block = ours ? m_buffer : clipboardText;
    const CKqbbData before = s;
    // Three rows pasted at row 8 of a 10-row sheet write rows 8 and 9.
    const CKqbbPair origin = s.ptCur;
    // Cells beyond the last row or column are dropped: the sheet does not grow.
    for (int row = origin.y; row < origin.y + rows && row < s.nRowNum; ++row)
        for (int column = origin.x; column < origin.x + columns && column < s.nColNum; ++column)
            m_doc.SetCellText(column, row,
                              cells.GetCellText(block, row - origin.y, column - origin.x));
    s.ptSelFrom = s.ptSelTo = s.ptCur;
    s.nCaret = s.nTextSelFrom = s.nTextSelTo = 0;
    s.nSelMode = CKqbbSelection::CellMode;
    CKqbbRect changed;
    const QString old = s.GetChangedRange(before, changed);
    // A block equal to what the cells held pushes no record, yet the answer is still PastedBlock.
    if (!old.isEmpty())
        undo.PushUndo({0, changed.left, changed.top, 0, CKqbbUndo::Block, old}, false, true, true);
    return PastedBlock;
}
