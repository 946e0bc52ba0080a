/*
 * Reads and writes the alignment, border lines, background and number formats of the selection
 * directly in the document's arrays. SelectionRectangle and Ranges give the area: alignment and
 * number formats go through the ranges one after another, while lines work on one rectangle and
 * stop when there are extra ranges. The readers pick a reference value and report whether the
 * other cells agree with it. Setting the alignment dissolves old blocks before writing new values,
 * because a block's extent is stored in each of its cells. Reads go through value(), which
 * tolerates an array that is too short; writes grow the array first through at().
 */
#include "reportview/kqbbformats.h"

#include <algorithm>

namespace {

// Orders the corners of a selection that may have been drawn in any direction: (5, 2) and (1, 7)
// give left 1, top 2, right 5, bottom 7.
CKqbbRect normalised(CKqbbPair a, CKqbbPair b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The element at an index, the array grown first when it is shorter.
template <class T>
T& at(QVector<T>& array, qsizetype index, const T& fill = T()) {
    // The new elements up to the index all get the fill, so it should be what a missing element
    // reads as. The returned reference lasts only until the array is next resized; use it at once.
    if (index >= array.size()) array.resize(index + 1, fill);
    return array[index];
}

}  // namespace

// Extra ranges count only in range mode (nSelMode 2); entries left in aSelRect in another mode are
// ignored here, as they are in Ranges.
bool CKqbbFormats::SeveralRanges() const {
    return m_doc.m_data.nSelMode == 2 && !m_doc.m_data.aSelRect.isEmpty();
}

CKqbbRect CKqbbFormats::SelectionRectangle() const {
    const CKqbbData& s = m_doc.m_data;
    if (s.nSelMode == 2) return normalised(s.ptSelFrom, s.ptSelTo);
    return {s.ptCur.x, s.ptCur.y, s.ptCur.x, s.ptCur.y};
}

// The rectangles are not cut to the sheet and may overlap. Callers therefore bound their own
// loops, and a cell may be visited twice.
QVector<CKqbbRect> CKqbbFormats::Ranges() const {
    QVector<CKqbbRect> ranges{SelectionRectangle()};
    if (m_doc.m_data.nSelMode == 2) ranges += m_doc.m_data.aSelRect;
    return ranges;
}

// ---- alignment ----

CKqbbFormats::Alignment CKqbbFormats::GetSelectionAlignment() {
    // Not const, because the ends of the current range are pulled into the sheet in the document
    // itself. The empty-sheet test has to come first: with no columns or rows the upper bound of
    // the clamp would be -1, below its lower bound.
    Alignment a;
    if (!HasCells()) return a;
    CKqbbData& s = m_doc.m_data;
    a.severalRanges = SeveralRanges();
    if (s.nSelMode != 2) {
        const CKqbbPair own = s.aAlign.value(s.CellIndex(s.ptCur.y, s.ptCur.x));
        a.horizontal = own.x;
        a.vertical = own.y;
        // A single cell never shows a block alignment as its own.
        a.applyHorizontal = own.x < kBlock;
        // With a block value the flag is false, so the value is reported but not marked as one to
        // apply.
        a.applyVertical = own.y < kBlock;
        return a;
    }
    const auto clamp = [&s](CKqbbPair& p) {
        p.x = std::clamp(p.x, 0, s.nColNum - 1);
        p.y = std::clamp(p.y, 0, s.nRowNum - 1);
    };
    clamp(s.ptSelFrom);
    clamp(s.ptSelTo);
    // The reference is the cell where the range was started, which need not be its top left
    // corner.
    const CKqbbPair anchor = s.aAlign.value(s.CellIndex(s.ptSelFrom.y, s.ptSelFrom.x));
    a.horizontal = anchor.x;
    a.vertical = anchor.y;
    for (const CKqbbRect& r : Ranges()) {
        for (int row = std::max(r.top, 0); row <= r.bottom && row < s.nRowNum; ++row) {
            for (int column = std::max(r.left, 0); column <= r.right && column < s.nColNum;
                 ++column) {
                const CKqbbPair own = s.aAlign.value(s.CellIndex(row, column));
                if (own.x != anchor.x) a.applyHorizontal = false;
                if (own.y != anchor.y) a.applyVertical = false;
                // Once both directions are known to be mixed, no further cell can change the
                // answer.
                if (!a.applyHorizontal && !a.applyVertical) return a;
            }
        }
    }
    return a;
}

bool CKqbbFormats::SetAlignment(int h, int v, bool applyH, bool applyV) {
    if (!HasCells()) return false;
    CKqbbData& s = m_doc.m_data;
    if (s.nSelMode == 2) {
        // Tested before any range is touched, so a refused call leaves the sheet as it was. A
        // direction that is not to be applied does not cause a refusal, whatever its value.
        if (SeveralRanges() && ((h >= kBlock && applyH) || (v >= kBlock && applyV))) return false;
        for (const CKqbbRect& r : Ranges()) {
            // Old blocks may reach beyond the range. Clearing them first, over their whole extent,
            // keeps the cells outside from pointing to a block that has lost part of its cells.
            ClearSpans(r.left, r.top, r.right, r.bottom, applyH, applyV);
            ApplyAlignmentToRange(h, v, r.left, r.top, r.right, r.bottom, applyH, applyV);
        }
        return true;
    }
    const int cell = s.CellIndex(s.ptCur.y, s.ptCur.x);
    const CKqbbPair old = s.aAlign.value(cell);
    // One cell cannot form a block, so the remainder gives the plain value: 5 becomes 5 % 4 = 1,
    // and values 0 to 3 stay. This is worked out before ClearSpan, which resets the cell to 0.
    const CKqbbPair now{applyH ? h % kBlock : old.x, applyV ? v % kBlock : old.y};
    if (now == old) return false;
    ClearSpan(s.ptCur.x, s.ptCur.y, applyH, applyV);
    at(s.aAlign, cell) = now;
    return true;
}

void CKqbbFormats::ClearSpans(int left, int top, int right, int bottom, bool applyH, bool applyV) {
    const CKqbbData& s = m_doc.m_data;
    for (int row = std::max(top, 0); row <= bottom && row < s.nRowNum; ++row)
        for (int column = std::max(left, 0); column <= right && column < s.nColNum; ++column) {
            // Read afresh for each cell: ClearSpan has already reset the other cells of a block
            // met earlier, so a block is dissolved once and not again for each of its cells.
            const CKqbbPair own = s.aAlign.value(s.CellIndex(row, column));
            if ((applyH && own.x >= kBlock) || (applyV && own.y >= kBlock))
                ClearSpan(column, row, applyH, applyV);
        }
}

void CKqbbFormats::ClearSpan(int column, int row, bool applyH, bool applyV) {
    if (!applyH && !applyV) return;
    CKqbbData& s = m_doc.m_data;
    if (column < 0 || row < 0 || column >= s.nColNum || row >= s.nRowNum) return;
    const int cell = s.CellIndex(row, column);
    const CKqbbPair own = s.aAlign.value(cell);
    // Copies, not references, since the loop below resets these same elements and may resize the
    // arrays.
    const CKqbbPair from = s.aSpanFrom.value(cell), to = s.aSpanTo.value(cell);
    // The block's extent; a span that reaches outside the sheet is held to it.
    const int left = own.x >= kBlock ? std::max(from.x, 0) : column;
    // For a block over columns 2 to 4, any of its three cells holds from.x 2 and to.x 4, so
    // starting at column 3 still reaches both ends. Without a block the extent in this direction
    // is the cell alone.
    const int right = own.x >= kBlock ? std::min(to.x, s.nColNum - 1) : column;
    const int top = own.y >= kBlock ? std::max(from.y, 0) : row;
    const int bottom = own.y >= kBlock ? std::min(to.y, s.nRowNum - 1) : row;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            const int i = s.CellIndex(r, c);
            if (applyH) {
                at(s.aAlign, i).x = 0;
                at(s.aSpanFrom, i).x = 0;
                at(s.aSpanTo, i).x = 0;
            }
            if (applyV) {
                at(s.aAlign, i).y = 0;
                at(s.aSpanFrom, i).y = 0;
                at(s.aSpanTo, i).y = 0;
            }
        }
}

// Writes values without looking at what was there; SetAlignment calls ClearSpans beforehand so
// that no old block is cut in two.
void CKqbbFormats::ApplyAlignmentToRange(int h, int v, int left, int top, int right, int bottom,
                                         bool applyH, bool applyV) {
    CKqbbData& s = m_doc.m_data;
    for (int row = std::max(top, 0); row <= bottom && row < s.nRowNum; ++row)
        for (int column = std::max(left, 0); column <= right && column < s.nColNum; ++column) {
            const int i = s.CellIndex(row, column);
            if (applyH) {
                at(s.aAlign, i).x = h;
                // Each cell of a block stores the bounds as they were passed, even if they lie
                // outside the sheet; ClearSpan limits them when it reads them. A plain value
                // stores 0 for both ends.
                at(s.aSpanFrom, i).x = h >= kBlock ? left : 0;
                at(s.aSpanTo, i).x = h >= kBlock ? right : 0;
            }
            if (applyV) {
                at(s.aAlign, i).y = v;
                at(s.aSpanFrom, i).y = v >= kBlock ? top : 0;
                at(s.aSpanTo, i).y = v >= kBlock ? bottom : 0;
            }
        }
}

// ---- lines and background ----

bool CKqbbFormats::GetSelectionLines(Lines& l) const {
    // The caller's structure is left untouched when there is nothing to read.
    if (!HasCells() || SeveralRanges()) return false;
    const CKqbbData& s = m_doc.m_data;
    l = Lines();
    const CKqbbRect r = SelectionRectangle();
    const auto point = [&s](int column, int row) { return s.PointIndex(row, column); };
    // Lines belong to grid points, not cells: x of a point is the vertical line beside the cell at
    // that position, on its left, and y the horizontal line above that cell.
    const auto vStyle = [&](int c, int row) { return s.aLineStyle.value(point(c, row)).x; };
    const auto hStyle = [&](int c, int row) { return s.aLineStyle.value(point(c, row)).y; };
    const auto vColour = [&](int c, int row) { return s.aLineColor.value(point(c, row)).x; };
    const auto hColour = [&](int c, int row) { return s.aLineColor.value(point(c, row)).y; };

    l.outerStyle[Left] = vStyle(r.left, r.top);
    l.outerColour[Left] = vColour(r.left, r.top);
    l.outerStyle[Top] = hStyle(r.left, r.top);
    l.outerColour[Top] = hColour(r.left, r.top);
    // The right edge is the left line of the next column, and the bottom edge likewise the top
    // line of the next row, hence the + 1 here and in the loop bounds.
    l.outerStyle[Right] = vStyle(r.right + 1, r.top);
    l.outerColour[Right] = vColour(r.right + 1, r.top);
    l.outerStyle[Bottom] = hStyle(r.right, r.bottom + 1);
    l.outerColour[Bottom] = hColour(r.right, r.bottom + 1);
    if (r.bottom - r.top >= 2) {
        l.innerStyle = hStyle(r.left, r.top + 1);
        l.innerColour = hColour(r.left, r.top + 1);
    } else if (r.right - r.left >= 2) {
        l.innerStyle = vStyle(r.left + 1, r.top);
        l.innerColour = vColour(r.left + 1, r.top);
    } else {
        l.innerStyle = kDefaultLineStyle;
        l.innerColour = kDefaultLineColour;
        l.innerStyleFlag = l.innerColourFlag = false;
    }
    l.back = s.aBackColor.value(s.CellIndex(r.top, r.left));

    // Flags start as true and are only ever lowered, so one differing line is enough and the order
    // of the comparisons does not matter.
    const auto compare = [](int value, int reference, bool& same) {
        if (value != reference) same = false;
    };
    for (int row = r.top; row <= r.bottom + 1; ++row) {
        for (int c = r.left; c <= r.right + 1; ++c) {
            // The point past the bottom right corner starts no line of the selection. For columns
            // 1 to 2 in row 1, the points run over columns 1 to 3 and rows 1 to 2, and (3, 2) is
            // skipped.
            if (c == r.right + 1 && row == r.bottom + 1) continue;
            const bool rowInside = row <= r.bottom;  // a vertical line of a cell row
            const bool columnInside = c <= r.right;  // a horizontal line of a cell column
            if (rowInside) {
                // In that example the vertical lines at columns 1 and 3 are the frame and the one
                // at column 2 is inner. The side is used only for a frame line, so its value for
                // an inner line has no effect.
                const bool outer = c == r.left || c == r.right + 1;
                const int side = c == r.left ? Left : Right;
                compare(vStyle(c, row), outer ? l.outerStyle[side] : l.innerStyle,
                        outer ? l.outerStyleFlag[side] : l.innerStyleFlag);
                compare(vColour(c, row), outer ? l.outerColour[side] : l.innerColour,
                        outer ? l.outerColourFlag[side] : l.innerColourFlag);
            }
            if (columnInside) {
                const bool outer = row == r.top || row == r.bottom + 1;
                const int side = row == r.top ? Top : Bottom;
                compare(hStyle(c, row), outer ? l.outerStyle[side] : l.innerStyle,
                        outer ? l.outerStyleFlag[side] : l.innerStyleFlag);
                compare(hColour(c, row), outer ? l.outerColour[side] : l.innerColour,
                        outer ? l.outerColourFlag[side] : l.innerColourFlag);
            }
            if (rowInside && columnInside)
                compare(s.aBackColor.value(s.CellIndex(row, c)), l.back, l.backFlag);
        }
    }
    return true;
}

// Walks the same points as GetSelectionLines, so each value lands on the lines it was read from.
// Because neighbouring cells share a line, setting the right or bottom edge also changes the look
// of the cell beyond it.
void CKqbbFormats::SetLines(const Lines& l) {
    if (!HasCells() || SeveralRanges()) return;
    CKqbbData& s = m_doc.m_data;
    const CKqbbRect r = SelectionRectangle();
    const CKqbbPair none{0, 0};
    for (int row = r.top; row <= r.bottom + 1; ++row) {
        for (int c = r.left; c <= r.right + 1; ++c) {
            if (c == r.right + 1 && row == r.bottom + 1) continue;
            const int p = s.PointIndex(row, c);
            if (row <= r.bottom) {
                const bool outer = c == r.left || c == r.right + 1;
                const int side = c == r.left ? Left : Right;
                // Style and colour have separate flags, so a mixed selection can get a new colour
                // while each line keeps its own style.
                if (outer ? l.outerStyleFlag[side] : l.innerStyleFlag)
                    at(s.aLineStyle, p, none).x = outer ? l.outerStyle[side] : l.innerStyle;
                if (outer ? l.outerColourFlag[side] : l.innerColourFlag)
                    at(s.aLineColor, p, none).x = outer ? l.outerColour[side] : l.innerColour;
            }
            if (c <= r.right) {
                const bool outer = row == r.top || row == r.bottom + 1;
                const int side = row == r.top ? Top : Bottom;
                if (outer ? l.outerStyleFlag[side] : l.innerStyleFlag)
                    at(s.aLineStyle, p, none).y = outer ? l.outerStyle[side] : l.innerStyle;
                if (outer ? l.outerColourFlag[side] : l.innerColourFlag)
                    at(s.aLineColor, p, none).y = outer ? l.outerColour[side] : l.innerColour;
            }
            if (row <= r.bottom && c <= r.right && l.backFlag)
                at(s.aBackColor, s.CellIndex(row, c), qint32(0xFFFFFF)) = l.back;
        }
    }
}

// ---- number formats ----

CKqbbPair CKqbbFormats::GetSelectionNumberFormat(bool& same) const {
    const CKqbbData& s = m_doc.m_data;
    same = true;
    // The reference is the current cell. A cell beyond the end of the array counts as {2, 2}, the
    // same value ApplyNumberFormat fills with, so growing the array changes no cell's format.
    const CKqbbPair format = s.aNumFormat.value(s.CellIndex(s.ptCur.y, s.ptCur.x), {2, 2});
    for (const CKqbbRect& r : Ranges())
        for (int row = std::max(r.top, 0); row <= r.bottom && row < s.nRowNum; ++row)
            for (int c = std::max(r.left, 0); c <= r.right && c < s.nColNum; ++c)
                if (s.aNumFormat.value(s.CellIndex(row, c), {2, 2}) != format) {
                    same = false;
                    return format;
                }
    return format;
}

QString CKqbbFormats::ApplyNumberFormat(int least, int most, bool apply) {
    if (!apply || !HasCells()) return QString();
    CKqbbData& s = m_doc.m_data;
    const CKqbbPair wanted{least, most};
    QString undo;
    for (const CKqbbRect& r : Ranges())
        for (int row = std::max(r.top, 0); row <= r.bottom && row < s.nRowNum; ++row)
            for (int c = std::max(r.left, 0); c <= r.right && c < s.nColNum; ++c) {
                CKqbbPair& format = at(s.aNumFormat, s.CellIndex(row, c), CKqbbPair{2, 2});
                // Also keeps overlapping ranges right: a cell changed through an earlier range
                // already has the wanted format, so it is recorded once, with its true old value.
                if (format == wanted) continue;
                // Must come before the assignment, while the reference still shows the old format.
                // A cell in column 3, row 5 that had 2 and 2 adds the line "3 5 2 2".
                undo += QStringLiteral("%1 %2 %3 %4\n").arg(c).arg(row).arg(format.x).arg(format.y);
                format = wanted;
            }
    return undo;
}
