// The division of a sheet into pages against worked examples: exact fits,
// page lines, fixed columns and rows, printing by columns or rows, the
// print zoom, and sheets with no room or no body.

#include <gtest/gtest.h>

#include <QList>
#include <QPair>

#include "reportview/kqbbpages.h"

namespace {

using Range = QPair<int, int>;  // [first, end)

// One sheet and its expected split. Columns in widths, lines and pages count from 0, and a page
// line names the column after which the page ends. The defaults describe a sheet without fixed
// columns or lines, printed at 100.
struct ColumnCase {
    const char* name;
    int paperWidth;  // margins are 0
    QVector<qint32> widths;
    int leftFixed = 0;
    int rightFixed = 0;
    QVector<qint32> lines = {};
    bool byColumns = false;
    int zoom = 100;
    QList<Range> pages;  // the body columns of each column page
};

// Builds a sheet of two rows of 100 with no margins and nothing fixed, so the whole paper width is
// room and the rows stay on one page. The widths replace the whole array after Resize, so the
// column count is taken from them to keep both in step.
CKqbbDocState sheetOf(const QVector<qint32>& widths, int paperWidth) {
    CKqbbDocState doc;
    doc.m_data.Resize(2, int(widths.size()));
    doc.m_data.aColWidth = widths;
    doc.m_data.aRowHeight.fill(100);
    doc.m_data.rectBound = {0, 0, 0, 0};
    doc.m_data.rectStatic = {0, 0, 0, 0};
    doc.m_data.sizePaper = {paperWidth, 2970};
    return doc;
}

TEST(PageDivision, ColumnPagesOfWorkedExamples) {
    // A column joins a page only while the sum stays below the room: 300 x 3 = 900 fits 1000, but
    // 500 + 500 does not. Fixed columns first reduce the room: 1100 - 100 - 100 = 900, which a
    // third 300 would reach, so two go on a page. By columns, each counts as 300 + 200 = 500 in
    // the remaining 1200 - 200 = 1000, so one goes on each page. Zoom 50 turns 1000 of paper into
    // 2000 of room, and zoom 10 turns 100 into 1000.
    const QList<ColumnCase> cases = {
        {"columns that fit exactly still take two pages",
         1000,
         {500, 500},
         0,
         0,
         {},
         false,
         100,
         {{0, 1}, {1, 2}}},
        {"a page ends before the column that would reach the width",
         1000,
         {300, 300, 300, 300},
         0,
         0,
         {},
         false,
         100,
         {{0, 3}, {3, 4}}},
        {"a column page line ends a page",
         1000,
         {100, 100, 100, 100},
         0,
         0,
         {1},
         false,
         100,
         {{0, 2}, {2, 4}}},
        {"fixed columns take room from every page",
         1100,
         {100, 300, 300, 300, 100},
         1,
         1,
         {},
         false,
         100,
         {{1, 3}, {3, 4}}},
        {"by columns each column counts the fixed ones and lines are ignored",
         1200,
         {100, 300, 300, 300, 100},
         1,
         1,
         {1},
         true,
         100,
         {{1, 2}, {2, 3}, {3, 4}}},
        {"a last column wider than the page opens no empty page",
         1000,
         {200, 1500},
         0,
         0,
         {},
         false,
         100,
         {{0, 1}, {1, 2}}},
        {"a line after the last body column opens no empty page",
         1000,
         {100, 100},
         0,
         0,
         {1},
         false,
         100,
         {{0, 2}}},
        {"zoom 50 doubles the room",
         1000,
         {300, 300, 300, 300, 300},
         0,
         0,
         {},
         false,
         50,
         {{0, 5}}},
        {"a zoom of 0 from a file counts as 10",
         100,
         {300, 300, 300},
         0,
         0,
         {},
         false,
         0,
         {{0, 3}}},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        CKqbbDocState doc = sheetOf(c.widths, c.paperWidth);
        doc.m_data.rectStatic.left = c.leftFixed;
        doc.m_data.rectStatic.right = c.rightFixed;
        doc.m_data.aColBreak = c.lines;
        doc.m_bPrintByColumns = c.byColumns;
        const CKqbbPages pages(doc);
        // Count holds the column pages first, then the row pages.
        EXPECT_EQ(pages.CountPages(c.zoom), (CKqbbPages::Count{int(c.pages.size()), 1}));
        for (int p = 0; p < c.pages.size(); ++p) {
            const CKqbbRect range = pages.GetPageRange(p, 0, c.zoom);
            EXPECT_EQ(Range(range.left, range.right), c.pages[p]) << "page " << p;
            EXPECT_EQ(Range(range.top, range.bottom), Range(0, 2));
        }
        // Page numbers start at 0, so the count itself is the first number out of range; it gives
        // an empty rectangle, not the last page.
        EXPECT_EQ(pages.GetPageRange(int(c.pages.size()), 0, c.zoom), CKqbbRect{})
            << "a page beyond the last";
    }
}

// Rows 3 to 9 are the body. The line after row 3 leaves it alone on the first page; then two rows
// go on each page, since a third would bring the sum to 300 and reach the room. The pages are 3,
// 4-5, 6-7 and 8-9.
TEST(PageDivision, RowsWalkLikeColumnsWithTheirOwnFixedRowsAndLines) {
    CKqbbDocState doc = sheetOf({500}, 2100);
    CKqbbData& s = doc.m_data;
    s.Resize(10, 1);
    s.aColWidth.fill(500);
    s.aRowHeight.fill(100);
    // 800 of paper length less 200 of margins and 3 fixed rows: 300 a page.
    s.sizePaper = {2100, 800};
    // Margins and fixed counts both run left, top, right, bottom.
    s.rectBound = {0, 100, 0, 100};
    s.rectStatic = {0, 3, 0, 0};
    s.aRowBreak = {3};  // the fourth row
    const CKqbbPages pages(doc);
    CKqbbPages::Size room;
    ASSERT_TRUE(pages.GetPrintableBodySize(100, room));
    EXPECT_EQ(room, (CKqbbPages::Size{2100, 300}));
    EXPECT_EQ(pages.CountPages(100), (CKqbbPages::Count{1, 4}));
    EXPECT_EQ(pages.GetPageRange(0, 0, 100), (CKqbbRect{0, 3, 1, 4})) << "ends after the line";
    EXPECT_EQ(pages.GetPageRange(0, 1, 100), (CKqbbRect{0, 4, 1, 6}));
    EXPECT_EQ(pages.GetPageRange(0, 3, 100), (CKqbbRect{0, 8, 1, 10}));

    // Printing by rows repeats the fixed rows with every row: one a page.
    doc.m_bPrintByRows = true;
    // The flag was set after pages was built, yet it counts: doc is read at each call and must
    // outlive pages. Each row now takes 100 + 300 = 400, more than the room of 300, but a page
    // still takes one row, so seven body rows need seven pages.
    EXPECT_EQ(pages.CountPages(100), (CKqbbPages::Count{1, 7}));
}

TEST(PageDivision, NoPagesWithoutBodyOrRoom) {
    CKqbbDocState doc = sheetOf({100, 100}, 1000);
    const CKqbbPages pages(doc);
    CKqbbRect body;
    EXPECT_TRUE(pages.GetBodyRange(body));
    EXPECT_EQ(body, (CKqbbRect{0, 0, 2, 2}));

    // Margins as wide as the paper.
    doc.m_data.rectBound = {500, 0, 500, 0};
    // 500 + 500 uses up the width of 1000. Without column pages the row pages are reported as 0
    // too, although the length has room.
    EXPECT_EQ(pages.CountPages(100), (CKqbbPages::Count{0, 0}));
    EXPECT_EQ(pages.GetPageRange(0, 0, 100), CKqbbRect{});

    // Fixed columns covering the sheet, and fixed counts out of range.
    doc.m_data.rectBound = {0, 0, 0, 0};
    // One fixed column on each side uses up both columns.
    doc.m_data.rectStatic = {1, 0, 1, 0};
    EXPECT_FALSE(pages.GetBodyRange(body));
    EXPECT_EQ(pages.CountPages(100), (CKqbbPages::Count{0, 0}));
    // Counts are held to the sheet: -3 becomes 0 and 99 becomes 2, the number of rows, which
    // leaves no row for the body.
    doc.m_data.rectStatic = {-3, 0, 0, 99};
    EXPECT_FALSE(pages.GetBodyRange(body));
    EXPECT_EQ(pages.FixedCounts(), (CKqbbRect{0, 0, 0, 2}));

    // Fixed columns wider than the room.
    doc.m_data.rectStatic = {1, 0, 0, 0};
    // Column 1 is still a body column here, but the fixed one takes all 1000 of the width, so the
    // room is what runs out.
    doc.m_data.aColWidth = {1000, 100};
    EXPECT_EQ(pages.CountPages(100), (CKqbbPages::Count{0, 0}));
}

TEST(PageDivision, SumsAndBreaks) {
    CKqbbDocState doc = sheetOf({100, 200, -5, 300}, 1000);
    doc.m_data.aColBreak = {2};
    doc.m_data.aRowBreak = {0};
    const CKqbbPages pages(doc);
    // The arguments are left, top, right and bottom, with the ends excluded: columns 1 to 3 give
    // 200 + 0 + 300, and two rows give 200.
    EXPECT_EQ(pages.SumSizes(1, 0, 4, 2), (CKqbbPages::Size{500, 200}))
        << "a negative width takes no room";
    EXPECT_TRUE(pages.IsColumnBreak(2));
    EXPECT_FALSE(pages.IsColumnBreak(1));
    EXPECT_TRUE(pages.IsRowBreak(0));
}

}  // namespace
