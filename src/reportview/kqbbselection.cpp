/*
 * Keeps and queries the selection of a report sheet and applies fonts to it. The state lives in
 * the document's data: nSelMode tells which part counts, ptSelFrom and ptSelTo span the live
 * range, aSelRect holds further ranges, and the nTextSel fields mark text within the current cell.
 * Methods branch on the mode and, for ranges, visit the cells through ForEachSelectedCell. Stored
 * positions can lie outside the sheet, so the clamping methods bring them back before cells are
 * indexed by them.
 */
#include "reportview/kqbbselection.h"

#include <algorithm>

#include "base/smallutil.h"
#include "platform/sys/gbk.h"
#include "reportview/kqbbundo.h"

namespace {

using T = CKqbbTextCodes;

// The two corners may lie in any order; the result is inclusive on all sides.
CKqbbRect normalised(CKqbbPair a, CKqbbPair b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

CKqbbRect CKqbbSelection::NormalisedRange() const {
    return normalised(m_doc.m_data.ptSelFrom, m_doc.m_data.ptSelTo);
}

// A negative column or row stands for a header, which counts as covered when the range spans the
// sheet's full length on that axis. On 10 rows, column 2 with row -1 is covered by rows 0 to 9 of
// columns 1 to 3, but not by rows 0 to 8.
bool CKqbbSelection::RangeCovers(const CKqbbRect& range, int column, int row, int rows,
                                 int columns) {
    const bool inColumns = column >= range.left && column < range.right + 1;
    const bool inRows = row >= range.top && row < range.bottom + 1;
    const bool allRows = range.top <= 0 && range.bottom >= rows - 1;
    const bool allColumns = range.left <= 0 && range.right >= columns - 1;
    if (column >= 0 && row >= 0) return inColumns && inRows;
    if (column >= 0) return inColumns && allRows;  // a column header
    if (row >= 0) return inRows && allColumns;     // a row header
    return allRows && allColumns;                  // the corner
}

bool CKqbbSelection::IsCellSelected(int column, int row) const {
    const CKqbbData& s = m_doc.m_data;
    if (s.nSelMode != RangeMode) return false;
    // Ranges are tested one at a time, so a header is not selected when two ranges cover its line
    // only together.
    if (RangeCovers(NormalisedRange(), column, row, s.nRowNum, s.nColNum)) return true;
    for (const CKqbbRect& r : s.aSelRect)
        if (RangeCovers(r, column, row, s.nRowNum, s.nColNum)) return true;
    return false;
}

bool CKqbbSelection::ExtendSelectionOnClick(int column, int row, bool shift, bool ctrl) {
    CKqbbData& s = m_doc.m_data;
    // A plain click answers true when it dropped extra ranges. Shift leaves ptSelFrom as the
    // anchor and wins over Ctrl when both are held.
    if (!shift && !ctrl) {
        const bool had = !s.aSelRect.isEmpty();
        s.aSelRect.clear();
        return had;
    }
    if (shift) return false;
    s.nSelMode = RangeMode;
    // The live range must be stored before ptSelFrom moves to the clicked cell, or it would be
    // lost.
    s.aSelRect.append(NormalisedRange());
    s.ptSelFrom = {column, row};
    return false;
}

void CKqbbSelection::ClampSelection() {
    CKqbbData& s = m_doc.m_data;
    const auto clamp = [&s](CKqbbPair& p) {
        // On an empty sheet the upper limit would be -1, below the lower one, which std::clamp
        // does not allow; the max makes it 0.
        p.x = std::clamp(p.x, 0, std::max(s.nColNum - 1, 0));
        p.y = std::clamp(p.y, 0, std::max(s.nRowNum - 1, 0));
    };
    clamp(s.ptSelFrom);
    clamp(s.ptSelTo);
}

void CKqbbSelection::ClampToSheet() {
    CKqbbData& s = m_doc.m_data;
    ClampSelection();
    s.ptCur.x = std::clamp(s.ptCur.x, 0, std::max(s.nColNum - 1, 0));
    s.ptCur.y = std::clamp(s.ptCur.y, 0, std::max(s.nRowNum - 1, 0));
    if (s.nSelMode < CellMode || s.nSelMode > RangeMode) s.nSelMode = CellMode;
    // Needs the clamped current cell, whose text length bounds the caret and the text selection. A
    // position equal to the length is valid: it is the end of the text.
    const int length = T::PlainLength(m_doc.GetCellText(s.ptCur.x, s.ptCur.y, m_doc.m_nEditMode));
    s.nCaret = std::clamp(s.nCaret, 0, length);
    s.nTextSelFrom = std::clamp(s.nTextSelFrom, 0, length);
    s.nTextSelTo = std::clamp(s.nTextSelTo, 0, length);
    s.nTextFirst = std::clamp(s.nTextFirst, 0, length);
}

void CKqbbSelection::Collapse() {
    CKqbbData& s = m_doc.m_data;
    s.nTextSelFrom = s.nTextSelTo = s.nCaret;
    s.ptSelFrom = s.ptSelTo = s.ptCur;
    s.nSelMode = CellMode;
}

QString CKqbbSelection::GetSelectionSumExpression() const {
    if (m_doc.m_data.nSelMode == CellMode) return QString();
    QStringList numbers;
    // Spaces go first, so cells "1 2", "-" and "7" give "12+7". Without a number the result is
    // empty.
    ForEachSelectedCell([&](int column, int row) {
        QString text = T::PlainText(m_doc.GetCellText(column, row, m_doc.m_nEditMode));
        text.remove(u' ');
        // A lone sign or point is no number to add.
        const bool digit =
            std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
        if (digit && IsNumber(text)) numbers << text;
    });
    return numbers.join(u'+');
}

// ---- fonts ----

void CKqbbSelection::GetSelectionFont(CKqbbFontState& state, QString& mixed) const {
    const CKqbbData& s = m_doc.m_data;
    mixed.clear();
    CKqbbPair cell = s.ptCur;
    int position = s.nCaret;
    if (s.nSelMode == TextMode) {
        // One past the lower end, whichever way the text was selected: 5 to 2 gives 3. A range
        // starts from its anchor cell at position 0 instead.
        position = std::min(s.nTextSelFrom, s.nTextSelTo) + 1;
    } else if (s.nSelMode == RangeMode) {
        cell = s.ptSelFrom;
        position = 0;
    }
    const QString text = m_doc.GetCellEditText(cell.x, cell.y, true, false);
    state = T::ApplyFormatCodes(text, position);
    if (s.nSelMode == TextMode) {
        if (s.nTextSelFrom != s.nTextSelTo)
            T::CollectFontDifferences(text, s.nTextSelFrom, s.nTextSelTo, state, mixed);
        return;
    }
    if (s.nSelMode != RangeMode) return;
    ForEachSelectedCell([&](int column, int row) {
        const QString other = m_doc.GetCellEditText(column, row, true, false);
        // Empty cells are skipped so that they do not count as a difference. The end is a length
        // in GBK bytes, not in QString characters: "a中" counts 3.
        if (!other.isEmpty())
            T::CollectFontDifferences(other, 0, fw::gbk::byteLength(other), state, mixed);
    });
}

void CKqbbSelection::PushFormatUndo() {
    const CKqbbData& s = m_doc.m_data;
    CKqbbUndoRecord record;
    if (s.nSelMode == RangeMode) {
        CKqbbRect r = NormalisedRange();
        // One record holds the bounding rectangle of all ranges: columns 0 to 1 and 4 to 5 are
        // saved as 0 to 5, with the unselected cells between. It is then cut to the sheet.
        for (const CKqbbRect& extra : s.aSelRect)
            r = {std::min(r.left, extra.left), std::min(r.top, extra.top),
                 std::max(r.right, extra.right), std::max(r.bottom, extra.bottom)};
        r = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, s.nColNum - 1),
             std::min(r.bottom, s.nRowNum - 1)};
        record = {0, r.left, r.top, 0, CKqbbUndo::Block, s.GetRangeText(r)};
    } else {
        record = {s.nCaret, s.ptCur.x,           s.ptCur.y,
                  0,        CKqbbUndo::CellText, s.aText.value(s.CellIndex(s.ptCur.y, s.ptCur.x))};
    }
    CKqbbUndo(m_doc).PushUndo(record, false, true, true);
}

bool CKqbbSelection::ApplyFontToSelection(const CKqbbFontState& state, const QString& request) {
    const CKqbbData& s = m_doc.m_data;
    // Must come before the first SetCellText, because the record takes the text as it is now.
    PushFormatUndo();
    const int mode = m_doc.m_nEditMode;
    if (s.nSelMode == RangeMode) {
        ForEachSelectedCell([&](int column, int row) {
            const QString text = m_doc.GetCellText(column, row, mode);
            m_doc.SetCellText(
                column, row,
                T::ApplyFontToText(text, 0, fw::gbk::byteLength(text), state, request));
        });
        // True says that a range of cells was changed, false that it was the current cell alone.
        return true;
    }
    const QString text = m_doc.GetCellText(s.ptCur.x, s.ptCur.y, mode);
    m_doc.SetCellText(s.ptCur.x, s.ptCur.y,
                      T::ApplyFontToText(text, s.nTextSelFrom, s.nTextSelTo, state, request));
    return false;
}

// ---- alignment ----

CKqbbSelection::Alignment CKqbbSelection::GetSelectionAlignment() {
    Alignment a;
    if (!HasCells()) return a;
    CKqbbData& s = m_doc.m_data;
    a.severalRanges = s.nSelMode == RangeMode && !s.aSelRect.isEmpty();
    if (s.nSelMode != RangeMode) {
        const CKqbbPair own = s.aAlign.value(s.CellIndex(s.ptCur.y, s.ptCur.x));
        a.horizontal = own.x;
        a.vertical = own.y;
        // A single cell never shows a block alignment as its own.
        a.sameHorizontal = own.x < 4;
        a.sameVertical = own.y < 4;
        return a;
    }
    // The anchor is used as a cell index next, so the range is clamped first. This writes to the
    // stored selection, even though the method otherwise just reads.
    ClampSelection();
    const CKqbbPair anchor = s.aAlign.value(s.CellIndex(s.ptSelFrom.y, s.ptSelFrom.x));
    a.horizontal = anchor.x;
    a.vertical = anchor.y;
    // Each cell is compared with the anchor, the axes separately; the anchor's values are returned
    // even when others differ.
    ForEachSelectedCell([&](int column, int row) {
        const CKqbbPair own = s.aAlign.value(s.CellIndex(row, column));
        if (own.x != anchor.x) a.sameHorizontal = false;
        if (own.y != anchor.y) a.sameVertical = false;
    });
    return a;
}
