/*
 * Changes the number and the sizes of a sheet's rows and columns while its parallel arrays stay in
 * step. Inserting and deleting share one pattern: fillShort brings the arrays up to the current
 * counts, rebuild copies each into a new grid through a mapping from new to old positions, and the
 * counts are stored afterwards. Cells and grid points use the same mapping, but points have one
 * more row and column. Deletion also corrects the selection, which insertion leaves as it is. The
 * checks at the end touch no sheet and are meant to run before the operations, which return
 * silently on bad arguments.
 */
#include "reportview/kqbbrowcol.h"

#include <algorithm>

#include "reportview/kqbbformats.h"

namespace {

// On each axis an alignment of kBlock or more marks the cell as part of a block whose span arrays
// then count; the remainder modulo kBlock is the plain alignment.
constexpr int kBlock = CKqbbFormats::kBlock;

// A grid of elements stored row by row, rebuilt with rows or columns put in
// or taken out. `source(row, column)` answers the old element of a new
// position, or -1 for a new one that takes `fresh(row, column)`.
template <class T, class Source, class Fresh>
QVector<T> rebuild(const QVector<T>& old, int rows, int columns, int oldColumns, Source source,
                   Fresh fresh) {
    QVector<T> out;
    out.reserve(qsizetype(rows) * columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // The source receives the old width because the old index must be formed with it, not
            // with the new one. An index past the old array reads a default value.
            const qsizetype from = source(r, c, oldColumns);
            out.append(from >= 0 ? old.value(from) : fresh(r, c));
        }
    return out;
}

// After deleting rows [r0, r0 + nr) and columns [c0, c0 + nc).
struct Remaining {
    // Rows and columns can go in one pass. Deleting 2 rows from row 3 makes new row 3 read old row
    // 5, while rows 0 to 2 stay. The answer is never -1, so a rebuild with it never calls `fresh`.
    int r0, nr, c0, nc;
    qsizetype operator()(int r, int c, int oldColumns) const {
        const int oldRow = r < r0 ? r : r + nr;
        const int oldColumn = c < c0 ? c : c + nc;
        return qsizetype(oldRow) * oldColumns + oldColumn;
    }
};

// The sheet's arrays sized to its counts, so that rebuilding reads defaults
// where a damaged file left them short.
void fillShort(CKqbbData& s) {
    // The product is formed in qsizetype. Arrays are only lengthened; one that is already longer
    // keeps its extra elements until a rebuild drops them.
    const qsizetype cells = qsizetype(s.nRowNum) * s.nColNum;
    // Lines run on both sides of each cell, so 3 rows by 2 columns need 4 x 3 = 12 points.
    const qsizetype points = qsizetype(s.nRowNum + 1) * (s.nColNum + 1);
    if (s.aText.size() < cells) s.aText.resize(cells);
    if (s.aNumFormat.size() < cells) s.aNumFormat.resize(cells, CKqbbPair{2, 2});
    if (s.aBackColor.size() < cells) s.aBackColor.resize(cells, 0xFFFFFF);
    if (s.aAlign.size() < cells) s.aAlign.resize(cells);
    if (s.aSpanFrom.size() < cells) s.aSpanFrom.resize(cells);
    if (s.aSpanTo.size() < cells) s.aSpanTo.resize(cells);
    if (s.aLineStyle.size() < points) s.aLineStyle.resize(points, CKqbbPair{1, 1});
    if (s.aLineColor.size() < points)
        s.aLineColor.resize(
            points, CKqbbPair{CKqbbFormats::kDefaultLineColour, CKqbbFormats::kDefaultLineColour});
    if (s.aRowHeight.size() < s.nRowNum) s.aRowHeight.resize(s.nRowNum);
    if (s.aColWidth.size() < s.nColNum) s.aColWidth.resize(s.nColNum);
}

// Moves a span end (or start) out of a deleted block of `count` lines from `start`.
void correctSpan(qint32& from, qint32& to, int start, int count) {
    const int end = start + count;
    if (from >= end) from -= count;
    if (to >= end)
        to -= count;
    else if (to >= start)
        to = start - 1;
}

}  // namespace

void CKqbbRowsColumns::InsertRows(int start, int count) {
    InsertLines(true, start, count);
}

void CKqbbRowsColumns::InsertColumns(int start, int count) {
    InsertLines(false, start, count);
}

// Works on either axis: `rows` picks the coordinate that moves, the other one passes through
// unchanged.
void CKqbbRowsColumns::InsertLines(bool rows, int start, int count) {
    if (count <= 0) return;
    CKqbbData& s = m_doc.m_data;
    fillShort(s);
    const int oldRows = s.nRowNum, oldColumns = s.nColNum;
    const int lines = rows ? oldRows : oldColumns;
    if (start < 0 || start > lines) start = lines;
    // The model is the line at the insertion point, or the last one when appending. It is -1 on a
    // sheet without lines on this axis, and the fallback values then apply.
    const int model = lines == 0 ? -1 : (start < lines ? start : lines - 1);
    // The spans of blocks across those lines: a block holding the model
    // line grows, one after it moves on.
    const auto along = [rows](CKqbbPair& p) -> qint32& { return rows ? p.y : p.x; };
    // Must run before the rebuilds: the indices are still the old ones, and the new cells copy the
    // model line's spans already corrected. Inserting 2 rows at row 3 turns a block of rows 2 to 5
    // into 2 to 7 and one of rows 4 to 6 into 6 to 8; a block ending at row 2 stays.
    if (model >= 0)
        for (qsizetype i = 0; i < s.aAlign.size() && i < qsizetype(oldRows) * oldColumns; ++i) {
            if (along(s.aAlign[i]) < kBlock) continue;
            if (along(s.aSpanFrom[i]) > model) along(s.aSpanFrom[i]) += count;
            if (along(s.aSpanTo[i]) >= model) along(s.aSpanTo[i]) += count;
        }
    const int newRows = rows ? oldRows + count : oldRows;
    const int newColumns = rows ? oldColumns : oldColumns + count;
    // Here r and c are copies, so shifting `line` does not disturb the loops of rebuild. Inserting
    // 2 rows at row 3 with width 5, new row 4 answers -1 and new row 6, column 1 reads old row 4,
    // index 21. When appending, the sheet's closing line of points moves out past the new ones.
    const auto at = [rows, start, count](int r, int c, int width) -> qsizetype {
        int& line = rows ? r : c;
        if (line >= start && line < start + count) return -1;
        if (line >= start) line -= count;
        return qsizetype(r) * width + c;
    };
    // New cells and grid points copy the model line.
    const auto modelIndex = [&](int r, int c, int width) {
        return rows ? qsizetype(model) * width + c : qsizetype(r) * width + model;
    };
    // The lambda reads the old array while rebuild runs; that works because the result is assigned
    // only after rebuild has returned.
    const auto cellOf = [&](auto& array, auto fallback) {
        array = rebuild(array, newRows, newColumns, oldColumns, at, [&](int r, int c) {
            return model >= 0 ? array.value(modelIndex(r, c, oldColumns)) : fallback;
        });
    };
    const auto pointOf = [&](QVector<CKqbbPair>& array, CKqbbPair fallback) {
        array = rebuild(array, newRows + 1, newColumns + 1, oldColumns + 1, at, [&](int r, int c) {
            return model >= 0 ? array.value(modelIndex(r, c, oldColumns + 1)) : fallback;
        });
    };
    // Text and number format are not copied from the model: new cells start empty with the format
    // {2, 2}, and only take over its look and its block.
    s.aText =
        rebuild(s.aText, newRows, newColumns, oldColumns, at, [](int, int) { return QString(); });
    s.aNumFormat = rebuild(s.aNumFormat, newRows, newColumns, oldColumns, at, [](int, int) {
        return CKqbbPair{2, 2};
    });
    cellOf(s.aBackColor, qint32(0xFFFFFF));
    cellOf(s.aAlign, CKqbbPair{});
    cellOf(s.aSpanFrom, CKqbbPair{});
    cellOf(s.aSpanTo, CKqbbPair{});
    pointOf(s.aLineStyle, CKqbbPair{1, 1});
    pointOf(s.aLineColor,
            CKqbbPair{CKqbbFormats::kDefaultLineColour, CKqbbFormats::kDefaultLineColour});
    QVector<qint32>& sizes = rows ? s.aRowHeight : s.aColWidth;
    // The size is read before the insertion shifts the elements.
    const qint32 size = model >= 0 ? sizes.value(model) : (rows ? kNewRowHeight : kNewColumnWidth);
    sizes.insert(start, count, size);
    s.nRowNum = newRows;
    s.nColNum = newColumns;
}

void CKqbbRowsColumns::DeleteRowsColumns(int c0, int r0, int nc, int nr) {
    CKqbbData& s = m_doc.m_data;
    const int rows = s.nRowNum, columns = s.nColNum;
    // A request reaching past the sheet is refused whole, not cut down: with 10 rows, 2 rows from
    // row 8 go, 3 do not. One of the counts may be 0, which deletes along the other axis alone.
    if (nc < 0 || nr < 0 || (nc == 0 && nr == 0) || c0 < 0 || r0 < 0 ||
        (c0 >= columns && r0 >= rows) || c0 + nc > columns || r0 + nr > rows)
        return;
    fillShort(s);
    const int newRows = rows - nr, newColumns = columns - nc;
    const Remaining at{r0, nr, c0, nc};
    const auto cells = [&](auto& array) {
        using T = typename std::decay_t<decltype(array)>::value_type;
        array = rebuild(array, newRows, newColumns, columns, at, [](int, int) { return T(); });
    };
    cells(s.aText);
    cells(s.aNumFormat);
    cells(s.aBackColor);
    cells(s.aAlign);
    cells(s.aSpanFrom);
    cells(s.aSpanTo);
    // A deleted row takes its top edge with it, a deleted column its left
    // edge; the bottom and right lines of the sheet stay.
    const auto points = [&](QVector<CKqbbPair>& array) {
        // The old width is columns + 1 here; with the cell width the points would be read from the
        // wrong rows.
        array = rebuild(array, newRows + 1, newColumns + 1, columns + 1, at,
                        [](int, int) { return CKqbbPair(); });
    };
    points(s.aLineStyle);
    points(s.aLineColor);
    s.aRowHeight.remove(r0, nr);
    s.aColWidth.remove(c0, nc);
    s.nRowNum = newRows;
    s.nColNum = newColumns;

    // Each surviving cell carries its own copy of its block's span, still in old coordinates, so
    // all are corrected one by one. The axes are independent: a block cut down to one row can stay
    // a block across its columns. Once a span no longer covers two lines, the cell falls back to
    // its plain alignment on that axis.
    for (qsizetype i = 0; i < s.aAlign.size(); ++i) {
        CKqbbPair& align = s.aAlign[i];
        CKqbbPair& from = s.aSpanFrom[i];
        CKqbbPair& to = s.aSpanTo[i];
        if (align.x >= kBlock && nc > 0) {
            correctSpan(from.x, to.x, c0, nc);
            if (from.x >= to.x) {
                align.x %= kBlock;
                from.x = to.x = 0;
            }
        }
        if (align.y >= kBlock && nr > 0) {
            correctSpan(from.y, to.y, r0, nr);
            if (from.y >= to.y) {
                align.y %= kBlock;
                from.y = to.y = 0;
            }
        }
    }
    // Comes after the new counts are stored, since the adjustment clamps to them.
    AdjustCellForDeletion(s.ptCur, c0, r0, nc, nr);
    AdjustCellForDeletion(s.ptSelFrom, c0, r0, nc, nr);
    AdjustCellForDeletion(s.ptSelTo, c0, r0, nc, nr);
    // The extra ranges are dropped rather than corrected, and the text positions restart at 0
    // because the current cell may now be another one.
    s.aSelRect.clear();
    s.nSelMode = 0;
    s.nCaret = s.nTextFirst = s.nTextSelFrom = s.nTextSelTo = 0;
}

void CKqbbRowsColumns::AdjustCellForDeletion(CKqbbPair& cell, int c0, int r0, int nc,
                                             int nr) const {
    const CKqbbData& s = m_doc.m_data;
    // A line inside the deleted ones goes to their start, later ones move up. Deleting rows 3 and
    // 4 takes row 4 to 3 and row 7 to 5. Deleting rows 8 and 9 of 10 takes row 9 to 8, which the
    // clamp lowers to 7. An emptied axis gives 0.
    const auto adjust = [](qint32& v, int start, int count, int size) {
        if (v > start && v < start + count)
            v = start;
        else if (v >= start + count)
            v -= count;
        v = std::clamp(v, 0, std::max(size - 1, 0));
    };
    adjust(cell.x, c0, nc, s.nColNum);
    adjust(cell.y, r0, nr, s.nRowNum);
}

CKqbbRowsColumns::Sizes CKqbbRowsColumns::GetSelectionSizes() const {
    const CKqbbData& s = m_doc.m_data;
    Sizes sizes;
    sizes.rect = CKqbbFormats(m_doc).SelectionRectangle();
    const CKqbbRect& r = sizes.rect;
    // The top left cell sets the reference, and one differing line clears its flag. The
    // rectangle's ends are inclusive; a size missing from the array reads as 0.
    sizes.width = s.aColWidth.value(r.left);
    sizes.height = s.aRowHeight.value(r.top);
    for (int c = r.left; c <= r.right; ++c)
        if (s.aColWidth.value(c) != sizes.width) sizes.sameWidth = false;
    for (int row = r.top; row <= r.bottom; ++row)
        if (s.aRowHeight.value(row) != sizes.height) sizes.sameHeight = false;
    return sizes;
}

void CKqbbRowsColumns::SetSizes(CKqbbRect r, int width, int height, bool applyWidth,
                                bool applyHeight) {
    CKqbbData& s = m_doc.m_data;
    // Corners may come in any order. Lines before 0 are skipped, but the far end and the sizes are
    // not held to a limit here: an array that is too short grows to fit. CheckSizeRequest holds
    // the limits.
    r = {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
         std::max(r.top, r.bottom)};
    if (applyHeight)
        for (int row = std::max(r.top, 0); row <= r.bottom; ++row) {
            if (row >= s.aRowHeight.size()) s.aRowHeight.resize(row + 1);
            s.aRowHeight[row] = height;
        }
    if (applyWidth)
        for (int c = std::max(r.left, 0); c <= r.right; ++c) {
            if (c >= s.aColWidth.size()) s.aColWidth.resize(c + 1);
            s.aColWidth[c] = width;
        }
}

// ---- the checks of the dialogs ----

CKqbbRowsColumns::Refusal CKqbbRowsColumns::CheckRowColRequest(bool insert, int startRow,
                                                               int startColumn, int rowCount,
                                                               int columnCount, int rows,
                                                               int columns) {
    // A start equal to the count is accepted: for an insertion it means after the last line, for a
    // deletion it leaves room for a count of 0 only.
    if (startRow < 0 || startRow > rows) return {QStringLiteral("开始行不合理！"), IDC_START_ROW};
    if (startColumn < 0 || startColumn > columns)
        return {QStringLiteral("开始栏不合理！"), IDC_START_COLUMN};
    if (insert) {
        // Compared with the room that is left: at 890 rows, 10 more are accepted and 11 refused.
        if (rowCount < 0 || rowCount > kMaxRows - rows)
            return {QStringLiteral("企图增加的行数太多！"), IDC_ROW_COUNT};
        if (columnCount < 0 || columnCount > kMaxColumns - columns)
            return {QStringLiteral("企图增加的栏数太多！"), IDC_COLUMN_COUNT};
        return {};
    }
    // Limited by the lines from the start on: with 10 rows and start 8, at most 2.
    if (rowCount < 0 || rowCount > rows - startRow)
        return {QStringLiteral("企图删除的行数太多！"), IDC_ROW_COUNT};
    if (columnCount < 0 || columnCount > columns - startColumn)
        return {QStringLiteral("企图删除的栏数太多！"), IDC_COLUMN_COUNT};
    return {};
}

CKqbbRowsColumns::Refusal CKqbbRowsColumns::CheckSizeRequest(CKqbbRect r, int width, int height,
                                                             bool applyWidth, bool applyHeight,
                                                             int rows, int columns) {
    // Ends are inclusive and must be in order; unlike SetSizes, a reversed range is refused.
    const bool rowsOk = r.top <= r.bottom && r.top >= 0 && r.bottom <= rows - 1;
    const bool columnsOk = r.left <= r.right && r.left >= 0 && r.right <= columns - 1;
    const auto sizeOk = [](int size) { return size >= 0 && size <= 2000; };
    // Just the axis being changed is checked, so a height alone passes whatever the columns are.
    // With both, the rows are reported before the columns and the sizes last; with neither, the
    // request is accepted.
    if (applyWidth && applyHeight) {
        if (!rowsOk) return {QStringLiteral("开始行或终止行不合理！"), IDC_SIZE_START_ROW};
        if (!columnsOk) return {QStringLiteral("开始栏或终止栏不合理！"), IDC_SIZE_START_COLUMN};
        if (!sizeOk(width) || !sizeOk(height))
            return {QStringLiteral("行高或栏宽不合理！"), IDC_SIZE_VALUE};
    } else if (applyWidth) {
        if (!columnsOk) return {QStringLiteral("开始栏或终止栏不合理！"), IDC_SIZE_START_COLUMN};
        if (!sizeOk(width)) return {QStringLiteral("栏宽不合理！"), IDC_SIZE_VALUE};
    } else if (applyHeight) {
        if (!rowsOk) return {QStringLiteral("开始行或终止行不合理！"), IDC_SIZE_START_ROW};
        if (!sizeOk(height)) return {QStringLiteral("行高不合理！"), IDC_SIZE_VALUE};
    }
    return {};
}
