// The geometry of a sheet pane against worked examples: pixel sizes at a
// zoom, header strips, scrolling by whole cells and the hit tests.

#include <gtest/gtest.h>

#include "reportview/kqbbgeometry.h"

namespace {

using G = CKqbbGeometry;

// A sheet of rows x columns, every column 10 mm wide and every row 10 mm high.
CKqbbData sheet(int rows, int columns, int zoom = 100) {
    CKqbbData s;
    s.Resize(rows, columns);
    s.aColWidth.fill(100);
    s.aRowHeight.fill(100);
    s.nScrFact = zoom;
    return s;
}

TEST(SheetGeometry, PixelsHeadersAndCellOrigins) {
    const CKqbbData s = sheet(3, 3);
    const G first(s, true, true);
    EXPECT_EQ(first.Columns().Pixels(0), 37) << "trunc(100 x 100 x 0.379147 x 0.01)";
    EXPECT_EQ(first.HeaderSize(), QSize(30, 20));
    EXPECT_EQ(first.CellOrigin(2, 0), QPoint(104, 20)) << "30 + 37 + 37";
    EXPECT_EQ(first.CellOrigin(0, -1), QPoint(30, 20)) << "a negative index adds nothing";
    EXPECT_EQ(first.CellRect(1, 1), QRect(67, 57, 37, 37));

    // A pane in the second splitter row has no column-letter strip.
    const G lower(s, false, true);
    EXPECT_EQ(lower.HeaderSize(), QSize(30, 0));
    EXPECT_EQ(lower.CellOrigin(0, 0), QPoint(30, 0));
    EXPECT_EQ(G(s, false, false).CellOrigin(0, 0), QPoint(0, 0));

    // Positions are sums of sizes truncated one by one: 3 x trunc(0.379147
    // x 5) = 3, not trunc(3 x 1.8957) = 5.
    CKqbbData thin = sheet(1, 3);
    thin.aColWidth.fill(5);
    EXPECT_EQ(G(thin, true, true).CellOrigin(3, 0).x(), 30 + 3);
}

TEST(SheetGeometry, ZoomIsHeldToItsRangeAndBadSizesTakeNoRoom) {
    struct Case {
        int zoom, held, stripWidth, stripHeight;
    } cases[] = {
        {25, 25, 7, 5}, {200, 200, 60, 40}, {0, 25, 7, 5}, {-40, 25, 7, 5}, {1000, 200, 60, 40}};
    for (const Case& c : cases) {
        const G g(sheet(1, 1, c.zoom), true, true);
        EXPECT_EQ(g.Zoom(), c.held) << c.zoom;
        EXPECT_EQ(g.HeaderSize(), QSize(c.stripWidth, c.stripHeight)) << c.zoom;
    }
    CKqbbData s = sheet(3, 2);
    s.aRowHeight = {100, 0, -50};  // a hidden row and a damaged one
    s.aColWidth.resize(1);         // a missing width
    const G g(s, true, true);
    EXPECT_EQ(g.Rows().Pixels(1), 0);
    EXPECT_EQ(g.Rows().Pixels(2), 0);
    EXPECT_EQ(g.Columns().Pixels(1), 0);
    EXPECT_EQ(g.CellOrigin(0, 3).y(), 20 + 37);
}

TEST(SheetGeometry, ScrollingByWholeCells) {
    const CKqbbAxis rows = G(sheet(10, 1), true, true).Rows();  // 37 pixels each
    struct Case {
        int code, first, extent, thumb, expected;
    } cases[] = {
        {G::LineForward, 3, 100, 0, 4},   {G::LineForward, 9, 100, 0, 9},  // stays at the last
        {G::LineBack, 0, 100, 0, 0},      {G::LineBack, 4, 100, 0, 3},
        {G::PageForward, 0, 100, 0, 2},   {G::PageBack, 5, 100, 0, 3},
        {G::PageForward, 0, 20, 0, 1},    {G::PageBack, 5, 20, 0, 4},  // at least one row
        {G::PageForward, 9, 100, 0, 9},   {G::ThumbTrack, 0, 100, 0, 0},
        {G::ThumbTrack, 0, 100, 74, 1},   {G::ThumbTrack, 0, 100, 75, 2},
        {G::ThumbTrack, 0, 100, 9999, 9}, {G::ToEnd, 2, 100, 0, 9},
        {G::ToStart, 7, 100, 0, 0},       {G::Nothing, 7, 100, 0, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows.Scroll(c.code, c.first, c.extent, c.thumb), c.expected)
            << "code " << c.code << " from " << c.first;

    // Hidden rows are passed over by the key moves.
    CKqbbData s = sheet(5, 1);
    s.aRowHeight[1] = s.aRowHeight[2] = 0;
    const CKqbbAxis gaps = G(s, true, true).Rows();
    EXPECT_EQ(gaps.NextShown(0, 1), 3);
    EXPECT_EQ(gaps.NextShown(3, -1), 0);
    EXPECT_EQ(gaps.NextShown(4, 1), -1);
    EXPECT_EQ(gaps.LastShown(), 4);
}

TEST(SheetGeometry, HitTests) {
    CKqbbData s = sheet(4, 4);
    s.aColWidth[2] = 0;  // column C hidden
    const G g(s, true, true);
    const QRect area = g.CellArea(QSize(200, 150), QPoint(0, 0));
    EXPECT_EQ(area, QRect(30, 20, 170, 130));
    const CKqbbPair current{1, 1};

    struct CellCase {
        QPoint point;
        bool dragging;
        G::Hit hit;
        int column, row;
    } cells[] = {
        {{31, 21}, false, G::HitCell, 0, 0},
        {{70, 60}, false, G::HitCurrentCell, 1, 1},
        {{105, 21}, false, G::HitCell, 3, 0},  // the hidden column takes no room
        {{10, 60}, false, G::HitNothing, 0, 0},
        {{10, 60}, true, G::HitNothing, -1, 1},  // left of the cells while dragging
        {{199, 60}, true, G::HitCell, 4, 1},     // right of the last column
    };
    for (const CellCase& c : cells) {
        const G::HitResult r = g.HitTestCell(c.point, area, 0, 0, current, c.dragging);
        EXPECT_EQ(r.hit, c.hit) << c.point.x() << "," << c.point.y();
        if (c.hit != G::HitNothing || c.dragging) {
            EXPECT_EQ(r.column, c.column) << c.point.x() << "," << c.point.y();
            EXPECT_EQ(r.row, c.row) << c.point.x() << "," << c.point.y();
        }
    }
    // Scrolled two rows down: the first visible row starts at the area's top.
    const QRect scrolled = g.CellArea(QSize(200, 150), g.ScrollPosition(0, 2));
    EXPECT_EQ(g.HitTestCell(scrolled.topLeft() + QPoint(1, 1), scrolled, 0, 2, current, false).row,
              2);

    struct HeaderCase {
        QPoint point;
        G::Hit hit;
        int column, row, border;
    } headers[] = {
        {{5, 5}, G::HitHeader, -1, -1, 0},           // the corner: the whole sheet
        {{40, 5}, G::HitHeader, 0, -1, 0},           // column A
        {{66, 5}, G::HitBorder, 0, -1, 67},          // A's right border (30 + 37)
        {{103, 5}, G::HitBorder, 1, -1, 104},        // B's border, left of it
        {{105, 5}, G::HitHiddenBorder, 2, -1, 104},  // right of it: the hidden C
        {{5, 40}, G::HitHeader, -1, 0, 0},           // row 1
        {{5, 58}, G::HitBorder, -1, 0, 57},
        {{100, 100}, G::HitNothing, 0, 0, 0},  // inside the cells
    };
    for (const HeaderCase& c : headers) {
        const G::HitResult r = g.HitTestHeader(c.point, QPoint(0, 0), 0, 0);
        EXPECT_EQ(r.hit, c.hit) << c.point.x() << "," << c.point.y();
        if (c.hit == G::HitNothing) continue;
        EXPECT_EQ(r.column, c.column) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(r.row, c.row) << c.point.x() << "," << c.point.y();
        if (c.hit >= G::HitBorder) {
            EXPECT_EQ(r.border, c.border) << c.point.x() << "," << c.point.y();
            EXPECT_EQ(r.grab, c.point.x() + c.point.y() - 5 - c.border);
        }
    }
}

}  // namespace
