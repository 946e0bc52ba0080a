/*
 * Turns row and column sizes into running pixel positions and answers layout, scrolling and
 * pointer questions from them. An axis is built once as a table of starts, and widths, positions
 * and searches all read that table, so they cannot disagree. The pane geometry pairs a column axis
 * with a row axis and shifts both by the header strips. It holds no scroll state: callers pass the
 * first visible column and row or the scroll position into each hit test.
 */
#include "reportview/kqbbgeometry.h"

#include <algorithm>
#include <climits>

// ---- CKqbbAxis ----

int CKqbbAxis::ToPixels(qint32 size, int zoom, double factor) {
    if (size <= 0) return 0;
    // The product is taken in double because size times zoom could overflow an int. A size of 254
    // at zoom 100 and factor 0.379147 gives 96.3, so 96 pixels.
    const double pixels = double(size) * zoom * factor * 0.01;
    // The cap at a quarter of INT_MAX leaves room to add a header or a screen size to a position
    // in plain int.
    return pixels >= INT_MAX / 4 ? INT_MAX / 4 : int(pixels);
}

CKqbbAxis::CKqbbAxis(const QVector<qint32>& sizes, int count, int zoom, double factor) {
    count = std::max(count, 0);
    // One entry more than there are cells, so that Pixels can read m_start[i + 1] for the last one
    // too. An empty axis keeps the single entry 0.
    m_start.resize(count + 1);
    qint64 at = 0;
    for (int i = 0; i < count; ++i) {
        m_start[i] = int(at);
        // A size missing from the vector reads as 0 through value(). The sum is held to the same
        // cap as a single size, so on a huge sheet the cells past the cap come out with no width,
        // but the starts stay ascending.
        at = std::min<qint64>(at + ToPixels(sizes.value(i), zoom, factor), INT_MAX / 4);
    }
    m_start[count] = int(at);
}

int CKqbbAxis::Pixels(int i) const {
    return i < 0 || i >= Count() ? 0 : m_start[i + 1] - m_start[i];
}

int CKqbbAxis::Start(int i) const {
    return m_start[std::clamp(i, 0, Count())];
}

// A binary search over the ends, which are the starts from entry 1 on. Because it wants an end
// strictly after offset, cells without room are passed over: with starts 0, 10, 10, 25 the offset
// 10 gives index 2, not the hidden 1.
int CKqbbAxis::IndexAt(int offset, int from) const {
    // The ends are ascending: the first end after offset.
    const auto begin = m_start.cbegin() + 1 + std::clamp(from, 0, Count());
    // The distance is measured from the end of cell 0, not from begin, so the index counts from
    // the sheet's start whatever `from` was.
    return int(std::upper_bound(begin, m_start.cend(), offset) - (m_start.cbegin() + 1));
}

// `from` itself is not tested, which lets -1 and Count() serve as starting points for the first
// and last shown cell. step must not be 0, or the loop would stay on a hidden cell.
int CKqbbAxis::NextShown(int from, int step) const {
    for (int i = from + step; i >= 0 && i < Count(); i += step)
        if (Pixels(i) > 0) return i;
    return -1;
}

int CKqbbAxis::Scroll(int code, int first, int extent, int thumb) const {
    const int last = Last();
    // An empty axis must leave here: with last at -1 the clamp below would have its upper bound
    // under its lower one, which is undefined.
    if (last < 0) return first;
    first = std::clamp(first, 0, last);
    const int p0 = Start(first);
    int k = first;
    switch (code) {
        case CKqbbGeometry::LineBack:
            return std::max(first - 1, 0);
        case CKqbbGeometry::LineForward:
            return std::min(first + 1, last);
        // Goes back while all cells between the new first and the old first still fit into extent.
        // With cells of 20 pixels, extent 50 and first 5, it stops at 3, since 2 would need 60.
        case CKqbbGeometry::PageBack:
            while (k > 0 && p0 - Start(k - 1) <= extent) --k;
            // When not even one cell fits, the page still moves by one, so that a cell larger than
            // the pane cannot block scrolling.
            return k == first ? std::max(first - 1, 0) : k;
        // Stops at the last cell that starts inside the pane, so a cell cut off at the far edge
        // becomes the first one. With cells of 20 pixels, extent 50 and first 0, the result is 2,
        // which covers 40 to 60.
        case CKqbbGeometry::PageForward:
            while (k < last && Start(k + 1) < p0 + extent) ++k;
            return k == first ? std::min(first + 1, last) : k;
        case CKqbbGeometry::ThumbTrack: {
            // The first whose far edge is not before the thumb.
            const int i = IndexAt(thumb - 1);
            // A thumb beyond the whole length gives Count(), which is brought back to the last
            // cell.
            return std::min(i, last);
        }
        case CKqbbGeometry::ToStart:
            return 0;
        case CKqbbGeometry::ToEnd:
            return last;
        default:
            return first;
    }
}

// ---- CKqbbGeometry ----

int CKqbbGeometry::ClampZoom(int zoom) {
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

// The axes are built from m_zoom, the zoom already clamped, so m_zoom must stay declared before
// them. The strips scale with the zoom in whole pixels: 30 by 20 at 100, 7 by 5 at 25.
CKqbbGeometry::CKqbbGeometry(const CKqbbData& sheet, bool firstPaneRow, bool firstPaneColumn,
                             double factorX, double factorY)
    : m_zoom(ClampZoom(sheet.nScrFact)),
      m_factorX(factorX),
      m_factorY(factorY),
      m_columns(sheet.aColWidth, sheet.nColNum, m_zoom, factorX),
      m_rows(sheet.aRowHeight, sheet.nRowNum, m_zoom, factorY),
      m_header(firstPaneColumn ? m_zoom * 30 / 100 : 0, firstPaneRow ? m_zoom * 20 / 100 : 0) {}

CKqbbGeometry CKqbbGeometry::ForPrinting(const CKqbbData& sheet, int zoom, double factorX,
                                         double factorY) {
    // Starts from a default object and fills the fields directly, because the public constructor
    // would clamp the zoom to the screen range and cut a print zoom of 400 to 200.
    CKqbbGeometry g;
    g.m_zoom = zoom;
    g.m_factorX = factorX;
    g.m_factorY = factorY;
    g.m_columns = CKqbbAxis(sheet.aColWidth, sheet.nColNum, zoom, factorX);
    g.m_rows = CKqbbAxis(sheet.aRowHeight, sheet.nRowNum, zoom, factorY);
    g.m_header = QSize(0, 0);
    return g;
}

QPoint CKqbbGeometry::CellOrigin(int column, int row) const {
    return {m_header.width() + m_columns.Start(column), m_header.height() + m_rows.Start(row)};
}

QRect CKqbbGeometry::CellRect(int column, int row) const {
    const QPoint origin = CellOrigin(column, row);
    return {origin, QSize(m_columns.Pixels(column), m_rows.Pixels(row))};
}

QPoint CKqbbGeometry::ScrollPosition(int firstColumn, int firstRow) const {
    return {m_columns.Start(firstColumn), m_rows.Start(firstRow)};
}

QSize CKqbbGeometry::ScrollSize(QSize screen) const {
    const QPoint end = CellOrigin(m_columns.Count(), m_rows.Count());
    return {end.x() + screen.width(), end.y() + screen.height()};
}

QRect CKqbbGeometry::CellArea(QSize client, QPoint scroll) const {
    return QRect(scroll + QPoint(m_header.width(), m_header.height()),
                 QSize(std::max(client.width() - m_header.width(), 0),
                       std::max(client.height() - m_header.height(), 0)));
}

// Without dragging, a point outside the area or past the last cell gives an empty result. While
// dragging, the indices are worked out even outside the area, so the caller can tell on which side
// the pointer left.
CKqbbGeometry::HitResult CKqbbGeometry::HitTestCell(QPoint point, QRect area, int firstColumn,
                                                    int firstRow, CKqbbPair current,
                                                    bool dragging) const {
    HitResult r;
    const bool inside = area.contains(point);
    if (!dragging && !inside) return r;
    // Offsets from the first visible cell, which starts at the area's corner.
    const auto locate = [](const CKqbbAxis& axis, int offset, int first) {
        if (offset < 0) return -1;
        // Turns the offset inside the area into a sheet position. The search can begin at the
        // first visible cell, since nothing before it can lie under a non-negative offset.
        return axis.IndexAt(axis.Start(first) + offset, first);
    };
    r.column = locate(m_columns, point.x() - area.left(), firstColumn);
    r.row = locate(m_rows, point.y() - area.top(), firstRow);
    const bool onSheet =
        r.column >= 0 && r.column < m_columns.Count() && r.row >= 0 && r.row < m_rows.Count();
    if (!dragging && !onSheet) return {};
    // Tested before the inside check, so while dragging the current cell is still reported when
    // the pointer is over a part of it beyond the area's edge.
    if (onSheet && r.column == current.x && r.row == current.y) {
        r.hit = HitCurrentCell;
        return r;
    }
    if (!inside) return r;  // the out-of-range indices stay for the caller
    r.hit = HitCell;        // while dragging possibly beyond the last row or column
    return r;
}

CKqbbGeometry::HitResult CKqbbGeometry::HitTestHeader(QPoint point, QPoint scroll, int firstColumn,
                                                      int firstRow) const {
    HitResult r;
    const int sx = scroll.x(), sy = scroll.y();
    const int w = m_header.width(), h = m_header.height();
    const int x = point.x(), y = point.y();
    // Without one of the strips its width or height is 0 and this condition cannot hold, so only a
    // pane with both has a corner.
    if (x >= sx && x < sx + w && y >= sy && y < sy + h) {
        r.hit = HitHeader;
        r.column = r.row = -1;
        return r;
    }
    // One strip: walk from the first visible row or column; each border is
    // at the right (bottom) edge.
    const auto walk = [&r](const CKqbbAxis& axis, int first, int origin, int pos, bool vertical) {
        int left = origin;
        // Once a cell starts more than 3 pixels after the pointer, no later border can be within
        // reach, and the walk ends.
        for (int i = std::max(first, 0); i < axis.Count() && left <= pos + 3; ++i) {
            const int border = left + axis.Pixels(i);
            if (pos >= left && pos < border - 3) {
                r.hit = HitHeader;
                return i;
            }
            // The earlier cell is tried first, so the first pixels of a wide column count as the
            // border of the one before it. With a border at 140, positions 137 to 143 grab it.
            if (pos >= border - 3 && pos <= border + 3) {
                r.border = border;
                r.grab = pos - border;
                r.vertical = vertical;
                // If the next cell is hidden, both borders fall on the same pixel. The near side,
                // 137 to 139 for a border at 140, takes the shown cell, and 140 to 143 takes the
                // hidden one, which can thus be grabbed.
                if (i + 1 < axis.Count() && axis.Pixels(i + 1) == 0 && pos >= border) {
                    r.hit = HitHiddenBorder;
                    return i + 1;
                }
                r.hit = HitBorder;
                return i;
            }
            left = border;
        }
        return -1;
    };
    if (h > 0 && y >= sy && y < sy + h && x >= sx + w) {
        r.column = walk(m_columns, firstColumn, sx + w, x, true);
        r.row = -1;
    } else if (w > 0 && x >= sx && x < sx + w && y >= sy + h) {
        r.row = walk(m_rows, firstRow, sy + h, y, false);
        r.column = -1;
    }
    // A miss in a strip has already set both indices to -1, so a fresh result is returned instead
    // of r.
    if (r.hit == HitNothing) return {};
    return r;
}
