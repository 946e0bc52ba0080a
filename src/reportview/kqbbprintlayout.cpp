/*
 * Places one printed page: the page division held in m_pages says which body columns and rows a
 * page takes, m_geometry turns them into device units, and PageBlocks joins the two into
 * positioned blocks. It first needs a printable rectangle and a body range, then maps the page
 * number through PageOf and walks the spans, measuring each with MeasureCells. The document is
 * held by reference and must outlive the layout.
 */
#include "reportview/kqbbprintlayout.h"

#include <array>

CKqbbPrintLayout::CKqbbPrintLayout(const CKqbbDocState& doc, double factorX, double factorY,
                                   int minMarginX, int minMarginY)
    : m_doc(doc),
      m_pages(doc),
      m_geometry(CKqbbGeometry::ForPrinting(doc.m_data, CKqbbPages::ClampZoom(doc.m_data.nLpFact),
                                            factorX, factorY)),
      m_minMarginX(minMarginX),
      m_minMarginY(minMarginY) {}

// A margin equal to the minimum passes. With left 30 and top 60 against minimums of 50 the text is
// "左边纸边距太小！".
QString CKqbbPrintLayout::MarginWarning(const CKqbbData& s, int minMarginX, int minMarginY) {
    QString sides;
    if (s.rectBound.left < minMarginX) sides += QStringLiteral("左");
    if (s.rectBound.top < minMarginY) sides += QStringLiteral("上");
    if (s.rectBound.right < minMarginX) sides += QStringLiteral("右");
    if (s.rectBound.bottom < minMarginY) sides += QStringLiteral("下");
    return sides.isEmpty() ? QString() : sides + QStringLiteral("边纸边距太小！");
}

CKqbbPrintLayout::PageIndex CKqbbPrintLayout::PageOf(int page, int printOrder,
                                                     const CKqbbPages::Count& count) {
    // Page 0 or less counts as page 1. With 3 column pages and 2 row pages, page 4 gives n = 3:
    // order 1 answers column page 0, row page 1; order 0 answers column page 1, row page 1.
    const int n = std::max(page - 1, 0);
    // Counts are raised to at least 1 so that the divisions below never divide by zero.
    const int columns = std::max(count.columnPages, 1), rows = std::max(count.rowPages, 1);
    if (printOrder == 1) return {n % columns, n / columns};
    return {n / rows, n % rows};
}

bool CKqbbPrintLayout::GetPrintableRect(QRect& rect) const {
    const CKqbbData& s = m_doc.m_data;
    const double w = double(s.sizePaper.x) - s.rectBound.left - s.rectBound.right;
    const double h = double(s.sizePaper.y) - s.rectBound.top - s.rectBound.bottom;
    rect = QRect();
    if (w <= 0 || h <= 0) return false;
    const double fx = m_geometry.FactorX(), fy = m_geometry.FactorY();
    // The minimum margin is subtracted because device x = 0 already lies that far inside the
    // paper: left 100, minimum 40 and factor 2 give x = 120. The width loses nothing for it.
    rect = QRect(int((s.rectBound.left - m_minMarginX) * fx),
                 int((s.rectBound.top - m_minMarginY) * fy), int(w * fx), int(h * fy));
    return true;
}

QSize CKqbbPrintLayout::MeasureCells(int firstColumn, int firstRow, int columnEnd,
                                     int rowEnd) const {
    const CKqbbAxis& columns = m_geometry.Columns();
    const CKqbbAxis& rows = m_geometry.Rows();
    // A difference of two starts, so the end is exclusive and a reversed range measures 0.
    return {std::max(columns.Start(columnEnd) - columns.Start(firstColumn), 0),
            std::max(rows.Start(rowEnd) - rows.Start(firstRow), 0)};
}

QList<CKqbbPrintLayout::Block> CKqbbPrintLayout::PageBlocks(int page) const {
    QRect printable;
    CKqbbRect body;
    if (!GetPrintableRect(printable) || !m_pages.GetBodyRange(body)) return {};
    const CKqbbData& s = m_doc.m_data;
    const CKqbbPages::Count count = CountPages();
    if (count.columnPages * count.rowPages <= 0) return {};
    const PageIndex index = PageOf(page, s.bIsRowFirst % 2, count);
    const CKqbbRect range = m_pages.GetPageRange(index.columnPage, index.rowPage, Zoom());
    if (range.right <= range.left || range.bottom <= range.top) return {};
    const CKqbbRect fixed = m_pages.FixedCounts();

    // Three spans across and three down: fixed before, body, fixed after.
    using Span = std::array<int, 2>;
    // With 10 columns, one fixed on each side and a page body of 4 to 7, the spans are {0,1},
    // {4,7} and {9,10}.
    const std::array<Span, 3> columnSpans = {Span{0, fixed.left}, Span{range.left, range.right},
                                             Span{s.nColNum - fixed.right, s.nColNum}};
    const std::array<Span, 3> rowSpans = {Span{0, fixed.top}, Span{range.top, range.bottom},
                                          Span{s.nRowNum - fixed.bottom, s.nRowNum}};
    const auto width = [this](Span c) { return MeasureCells(c[0], 0, c[1], 0).width(); };
    const auto height = [this](Span r) { return MeasureCells(0, r[0], 0, r[1]).height(); };

    QList<Block> blocks;
    // One band of blocks: the column spans at x from `left`, the row spans
    // at y from `top`.
    const auto band = [&](const std::array<Span, 3>& columns, const std::array<Span, 3>& rows,
                          int left, int top) {
        int y = top;
        for (int i = 0; i < 3; ++i) {
            int x = left;
            for (int j = 0; j < 3; ++j) {
                const Span c = columns[j], r = rows[i];
                // An empty span yields no block, and its width or height of 0 leaves the next
                // origin where it was.
                if (c[1] > c[0] && r[1] > r[0]) {
                    Block b;
                    b.cells = {c[0], r[0], c[1], r[1]};
                    b.origin = {x, y};
                    // The last column span closes the band on the right: the fixed one, or the
                    // body when no fixed columns follow it.
                    b.rightEdge = j == 2 || (j == 1 && fixed.right == 0);
                    b.bottomEdge = i == 2 || (i == 1 && fixed.bottom == 0);
                    blocks << b;
                }
                x += width(c);
            }
            y += height(rows[i]);
        }
    };
    if (m_doc.m_bPrintByRows) {
        int top = printable.top();
        // Each body row gets a whole band, fixed rows included. With 20 units of fixed rows above,
        // body rows of 10 and none below, strips start at 0, 30 and 60 from the printable top.
        for (int r = range.top; r < range.bottom; ++r) {
            std::array<Span, 3> strip = rowSpans;
            strip[1] = {r, r + 1};
            band(columnSpans, strip, printable.left(), top);
            top += height(strip[0]) + height(strip[1]) + height(strip[2]);
        }
    } else if (m_doc.m_bPrintByColumns) {
        // The same sideways. Printing by rows wins when both flags are set.
        int left = printable.left();
        for (int c = range.left; c < range.right; ++c) {
            std::array<Span, 3> strip = columnSpans;
            strip[1] = {c, c + 1};
            band(strip, rowSpans, left, printable.top());
            left += width(strip[0]) + width(strip[1]) + width(strip[2]);
        }
    } else {
        band(columnSpans, rowSpans, printable.left(), printable.top());
    }
    return blocks;
}
