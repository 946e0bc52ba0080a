/*
 * Cuts the sheet's body into pages by adding up sizes until the printable room is reached,
 * separately for columns and rows. CountPages and GetPageRange both go through Walks, which finds
 * the body and the room and then runs PageStarts once per direction. Each call walks the sheet
 * again, so count and ranges agree as long as the zoom and the sheet stay the same. The document
 * is held by reference and must outlive this object.
 */
#include "reportview/kqbbpages.h"

#include <algorithm>

int CKqbbPages::ClampZoom(int zoom) {
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

int CKqbbPages::SizeOf(bool columns, int i) const {
    const CKqbbData& s = m_doc.m_data;
    // value() reads an index past the stored sizes as 0, so a sheet may have more columns or rows
    // than sizes.
    return std::max(columns ? s.aColWidth.value(i) : s.aRowHeight.value(i), 0);
}

CKqbbPages::Size CKqbbPages::SumSizes(int firstColumn, int firstRow, int columnEnd,
                                      int rowEnd) const {
    Size size;
    for (int c = std::max(firstColumn, 0); c < columnEnd; ++c) size.width += SizeOf(true, c);
    for (int r = std::max(firstRow, 0); r < rowEnd; ++r) size.height += SizeOf(false, r);
    return size;
}

// Each count is clamped by itself, so two opposite counts can still overlap. With 4 columns and 3
// fixed on each side the body would run from 3 to 1, which GetBodyRange reports as no body.
CKqbbRect CKqbbPages::FixedCounts() const {
    const CKqbbData& s = m_doc.m_data;
    const int columns = std::max(s.nColNum, 0), rows = std::max(s.nRowNum, 0);
    CKqbbRect fixed;
    fixed.left = std::clamp(s.rectStatic.left, 0, columns);
    fixed.right = std::clamp(s.rectStatic.right, 0, columns);
    fixed.top = std::clamp(s.rectStatic.top, 0, rows);
    fixed.bottom = std::clamp(s.rectStatic.bottom, 0, rows);
    return fixed;
}

bool CKqbbPages::GetBodyRange(CKqbbRect& body) const {
    const CKqbbData& s = m_doc.m_data;
    const CKqbbRect fixed = FixedCounts();
    body = {fixed.left, fixed.top, s.nColNum - fixed.right, s.nRowNum - fixed.bottom};
    return body.right > body.left && body.bottom > body.top;
}

bool CKqbbPages::GetPrintableBodySize(int zoom, Size& size) const {
    const CKqbbData& s = m_doc.m_data;
    const CKqbbRect fixed = FixedCounts();
    const qint64 z = ClampZoom(zoom);
    // Dividing by the zoom brings the paper into sheet units: 1900 between the margins holds 3800
    // at 50 per cent. It is done in 64 bits, as the factor 100 could overflow an int.
    const qint64 width = (qint64(s.sizePaper.x) - s.rectBound.left - s.rectBound.right) * 100 / z;
    const qint64 length = (qint64(s.sizePaper.y) - s.rectBound.top - s.rectBound.bottom) * 100 / z;
    const Size left = SumSizes(0, 0, fixed.left, fixed.top);
    const Size right =
        SumSizes(s.nColNum - fixed.right, s.nRowNum - fixed.bottom, s.nColNum, s.nRowNum);
    const qint64 w = width - left.width - right.width;
    const qint64 h = length - left.height - right.height;
    // The size is filled in even when the answer is false, and may then be negative.
    size.width = int(std::clamp<qint64>(w, INT_MIN / 2, INT_MAX / 2));
    size.height = int(std::clamp<qint64>(h, INT_MIN / 2, INT_MAX / 2));
    return w > 0 && h > 0;
}

// Works greedily: a page takes cells until the next would reach the room, where an exact fit
// already counts as reaching it. With room 100 and sizes 40, 40, 20, 30 the second page starts at
// index 2, because 80 + 20 is not below 100. A cell larger than the room gets a page of its own.
QVector<int> CKqbbPages::PageStarts(bool columns, int first, int end, int room, int fixed) const {
    const bool byStrips = columns ? m_doc.m_bPrintByColumns : m_doc.m_bPrintByRows;
    // When printing by strips, every body cell carries the fixed size: with 30 fixed, a column of
    // 50 counts as 80.
    const int extra = byStrips ? fixed : 0;
    QVector<int> starts;
    qint64 w = 0;
    for (int i = first; i < end; ++i) {
        w += SizeOf(columns, i) + extra;
        const bool nextOver = i + 1 < end && SizeOf(columns, i + 1) + w + extra >= room;
        const bool full = w >= room;
        // A page line belongs to the cell before it, so the page ends after i.
        const bool line = !byStrips && (columns ? IsColumnBreak(i) : IsRowBreak(i));
        if (nextOver || full || line) {
            // An end after the last body cell opens no further page.
            if (i + 1 < end) starts << i + 1;
            w = 0;
        }
    }
    return starts;
}

bool CKqbbPages::Walks(int zoom, QVector<int>& columnStarts, QVector<int>& rowStarts,
                       CKqbbRect& body) const {
    Size room;
    // On failure the start lists stay empty, which would look like a single page, so callers must
    // go by the return value.
    if (!GetBodyRange(body) || !GetPrintableBodySize(zoom, room)) return false;
    const CKqbbData& s = m_doc.m_data;
    const CKqbbRect fixed = FixedCounts();
    const Size before = SumSizes(0, 0, fixed.left, fixed.top);
    const Size after =
        SumSizes(s.nColNum - fixed.right, s.nRowNum - fixed.bottom, s.nColNum, s.nRowNum);
    columnStarts = PageStarts(true, body.left, body.right, room.width, before.width + after.width);
    rowStarts = PageStarts(false, body.top, body.bottom, room.height, before.height + after.height);
    return true;
}

CKqbbPages::Count CKqbbPages::CountPages(int zoom) const {
    QVector<int> columnStarts, rowStarts;
    CKqbbRect body;
    if (!Walks(zoom, columnStarts, rowStarts, body)) return {};
    // The lists leave out the first page, hence the 1: a body that fits on one page has no starts.
    return {int(columnStarts.size()) + 1, int(rowStarts.size()) + 1};
}

CKqbbRect CKqbbPages::GetPageRange(int columnPage, int rowPage, int zoom) const {
    QVector<int> columnStarts, rowStarts;
    CKqbbRect body;
    if (!Walks(zoom, columnStarts, rowStarts, body)) return {};
    // Page p runs from starts[p - 1] to starts[p], with the body's edges at both ends. With starts
    // {2} and a body from 0 to 4, page 0 is 0 to 2 and page 1 is 2 to 4. A page number equal to
    // the list's size is the last page.
    const auto range = [](const QVector<int>& starts, int page, int first, int end, int& from,
                          int& to) {
        if (page < 0 || page > starts.size()) return false;
        from = page == 0 ? first : starts[page - 1];
        to = page < starts.size() ? starts[page] : end;
        return true;
    };
    CKqbbRect page;
    // The column part may already be filled in when the row page fails, so an empty range is
    // returned, not page.
    if (!range(columnStarts, columnPage, body.left, body.right, page.left, page.right) ||
        !range(rowStarts, rowPage, body.top, body.bottom, page.top, page.bottom))
        return {};
    return page;
}

bool CKqbbPages::IsColumnBreak(int column) const {
    return m_doc.m_data.aColBreak.contains(column);
}

bool CKqbbPages::IsRowBreak(int row) const {
    return m_doc.m_data.aRowBreak.contains(row);
}
