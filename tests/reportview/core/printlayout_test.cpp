// Where a printed page's cells go: the page of a page number in either
// print order, the printable rectangle against the printer's own margins,
// the margin warning, and the blocks of a page with the fixed rows and
// columns on every page, also when printing by rows or by columns.

#include <gtest/gtest.h>

#include "reportview/kqbbprintlayout.h"

namespace {

using L = CKqbbPrintLayout;
using Block = L::Block;

// rows x columns of 10 mm cells on a page of the given size, margins 20 mm,
// printed at one device unit per tenth of a millimetre.
CKqbbDocState sheet(int rows, int columns, int pageWidth, int pageLength) {
    CKqbbDocState doc;
    CKqbbData& s = doc.m_data;
    s.Resize(rows, columns);
    s.aColWidth.fill(100);
    s.aRowHeight.fill(100);
    s.rectBound = {200, 200, 200, 200};
    s.rectStatic = {0, 0, 0, 0};
    s.sizePaper = {pageWidth, pageLength};
    return doc;
}

TEST(PrintLayout, PageNumbersFollowThePrintOrder) {
    const CKqbbPages::Count count{2, 3};
    // 先栏后行 runs across the column pages first, 先行后栏 down the row pages.
    EXPECT_EQ(L::PageOf(3, 1, count), (L::PageIndex{0, 1}));
    EXPECT_EQ(L::PageOf(3, 0, count), (L::PageIndex{0, 2}));
    EXPECT_EQ(L::PageOf(1, 0, count), (L::PageIndex{0, 0}));
    EXPECT_EQ(L::PageOf(6, 1, count), (L::PageIndex{1, 2}));
    EXPECT_EQ(L::PageOf(4, 0, count), (L::PageIndex{1, 0}));
}

TEST(PrintLayout, PrintableRectangleAndMarginWarning) {
    const CKqbbDocState doc = sheet(2, 2, 2100, 2970);
    QRect rect;
    // Printer margins 5 mm and 6 mm: the page starts 15 mm and 14 mm in.
    ASSERT_TRUE(L(doc, 1.0, 1.0, 50, 60).GetPrintableRect(rect));
    EXPECT_EQ(rect, QRect(150, 140, 1700, 2570));
    ASSERT_TRUE(L(doc, 2.5, 2.0, 50, 60).GetPrintableRect(rect));
    EXPECT_EQ(rect.topLeft(), QPoint(375, 280)) << "the print zoom does not apply";

    CKqbbDocState tight = sheet(2, 2, 2100, 2970);
    tight.m_data.rectBound = {1050, 0, 1050, 0};
    EXPECT_FALSE(L(tight, 1.0, 1.0, 0, 0).GetPrintableRect(rect));
    EXPECT_TRUE(L(tight, 1.0, 1.0, 0, 0).PageBlocks(1).isEmpty());

    CKqbbData s = doc.m_data;
    EXPECT_EQ(L::MarginWarning(s, 50, 50), "");
    s.rectBound = {40, 200, 200, 200};
    EXPECT_EQ(L::MarginWarning(s, 50, 50), "左边纸边距太小！");
    s.rectBound = {200, 40, 200, 30};
    EXPECT_EQ(L::MarginWarning(s, 50, 50), "上下边纸边距太小！") << "every side that fails";
}

TEST(PrintLayout, FixedRowsAndColumnsStandOnEveryPage) {
    // 6 rows, 2 fixed at the top; 3 columns, 1 fixed at the left. The page
    // holds 2 body rows: 90 mm less 40 mm of margins and 20 mm of fixed rows.
    CKqbbDocState doc = sheet(6, 3, 2100, 900);
    doc.m_data.rectStatic = {1, 2, 0, 0};
    const L layout(doc, 1.0, 1.0, 0, 0);
    EXPECT_EQ(layout.CountPages(), (CKqbbPages::Count{1, 2}));
    const QList<Block> first = layout.PageBlocks(1);
    EXPECT_EQ(first, (QList<Block>{
                         {{0, 0, 1, 2}, {200, 200}, false, false},
                         {{1, 0, 3, 2}, {300, 200}, true, false},
                         {{0, 2, 1, 4}, {200, 400}, false, true},
                         {{1, 2, 3, 4}, {300, 400}, true, true},
                     }));
    const QList<Block> second = layout.PageBlocks(2);
    ASSERT_EQ(second.size(), 4);
    EXPECT_EQ(second[0].cells, (CKqbbRect{0, 0, 1, 2})) << "the fixed rows again";
    EXPECT_EQ(second[3].cells, (CKqbbRect{1, 4, 3, 6}));
    EXPECT_EQ(second[3].origin, QPoint(300, 400));

    // Without fixed rows or columns only the body block is printed.
    doc.m_data.rectStatic = {0, 0, 0, 0};
    EXPECT_EQ(L(doc, 1.0, 1.0, 0, 0).PageBlocks(1),
              (QList<Block>{{{0, 0, 3, 4}, {200, 200}, true, true}}));
}

TEST(PrintLayout, PrintingByRowsGivesEachRowItsOwnFixedRows) {
    // One top and one bottom fixed row; by rows a page holds strips of
    // 3 rows (30 mm), each row counted with both fixed rows: 100 mm of room
    // gives 3 strips a page.
    CKqbbDocState doc = sheet(8, 2, 2100, 1600);
    doc.m_data.rectStatic = {0, 1, 0, 1};
    doc.m_bPrintByRows = true;
    const L layout(doc, 1.0, 1.0, 0, 0);
    const QList<Block> blocks = layout.PageBlocks(1);
    ASSERT_EQ(blocks.size(), 9) << "three strips of three blocks";
    for (int strip = 0; strip < 3; ++strip) {
        const int top = 200 + strip * 300;
        EXPECT_EQ(blocks[strip * 3].cells, (CKqbbRect{0, 0, 2, 1}));
        EXPECT_EQ(blocks[strip * 3].origin, QPoint(200, top));
        EXPECT_EQ(blocks[strip * 3 + 1].cells, (CKqbbRect{0, 1 + strip, 2, 2 + strip}));
        EXPECT_EQ(blocks[strip * 3 + 1].origin, QPoint(200, top + 100));
        EXPECT_FALSE(blocks[strip * 3 + 1].bottomEdge);
        EXPECT_EQ(blocks[strip * 3 + 2].cells, (CKqbbRect{0, 7, 2, 8}));
        EXPECT_TRUE(blocks[strip * 3 + 2].bottomEdge);
    }

    // By columns the strips run to the right.
    doc.m_bPrintByRows = false;
    doc.m_bPrintByColumns = true;
    doc.m_data.rectStatic = {1, 0, 0, 0};
    doc.m_data.sizePaper = {1000, 2970};
    const QList<Block> across = L(doc, 1.0, 1.0, 0, 0).PageBlocks(1);
    ASSERT_EQ(across.size(), 2);
    EXPECT_EQ(across[0].cells, (CKqbbRect{0, 0, 1, 8}));
    EXPECT_EQ(across[1].cells, (CKqbbRect{1, 0, 2, 8}));
    EXPECT_EQ(across[1].origin, QPoint(300, 200));
}

TEST(PrintLayout, CellsAreMeasuredOneByOneAtThePrintZoom) {
    CKqbbDocState doc = sheet(2, 3, 2100, 2970);
    doc.m_data.aColWidth = {15, 15, 15};
    doc.m_data.nLpFact = 50;
    const L layout(doc, 1.0, 1.0, 0, 0);
    EXPECT_EQ(layout.MeasureCells(0, 0, 3, 2), QSize(21, 100)) << "3 x trunc(7.5), 2 x 50";
    doc.m_data.nLpFact = 0;
    EXPECT_EQ(L(doc, 1.0, 1.0, 0, 0).Zoom(), 10) << "a zoom of 0 from a file";
}

}  // namespace
