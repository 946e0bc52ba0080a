// The arithmetic of printed form pages, the page set-up checks and finding
// text in cells, each apart from the windows.
#include <gtest/gtest.h>

#include <QMap>

#include "base/kqparam.h"
#include "forms/kqcellsearch.h"
#include "forms/kqpagesetuprules.h"
#include "forms/kqprintpages.h"
#include "platform/db/database.h"
#include "shell/kqprintformat.h"
#include "shell/yeardatafile.h"
#include "support/tempdir.h"

namespace {

// --- pages ---------------------------------------------------------------------------

TEST(PrintPages, PagesOfRowsNeverDivideByNothing) {
    // Pages are rounded up, so 45 rows at 20 a page need 3. No rows still make one page, while a
    // page that holds no rows gives 0 pages instead of a division by zero.
    struct Case {
        int rows, perPage, pages;
    } const cases[] = {{45, 20, 3}, {40, 20, 2}, {1, 20, 1}, {0, 20, 1}, {45, 0, 0}, {45, -3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 rows, %2 a page").arg(c.rows).arg(c.perPage).toStdString());
        EXPECT_EQ(kqprint::PageCount(c.rows, c.perPage), c.pages);
    }
    // The third of three pages of 20 shows rows 40 to 44.
    EXPECT_EQ(kqprint::FirstRowOfPage(3, 20), 40);
}

// The pages one parity prints for a chosen range, in the loop's order.
QList<int> PagesPrinted(int parity, int from, int to, int pages) {
    // Brings both ends into the document's pages and sets the direction: 1 to 99 of 9 pages
    // becomes 1 to 9, and 9 to 1 gets a negative step.
    const kqprint::PageRun run = kqprint::MakePageRun(from, to, pages);
    QList<int> printed;
    // The end test must turn round with the step. With "n <= run.to" alone, a run from 9 down to 1
    // would stop before its first page.
    for (int n = run.from; run.step > 0 ? n <= run.to : n >= run.to; n += run.step) {
        int page = 0;
        // A false result ends the whole run; it does not skip one number and go on.
        if (!kqprint::PageForLoopNumber(parity, run, n, page)) break;
        printed << page;
    }
    return printed;
}

TEST(PrintPages, OddAndEvenPagesOfAChosenRange) {
    using kqprint::AllPages;
    using kqprint::EvenPages;
    using kqprint::OddPages;
    // All cases use a document of 9 pages. A range may begin or end on a page of the other parity,
    // which is then passed over: odd pages of 2 to 7 start at 3, and even pages from 9 down start
    // at 8.
    struct Case {
        int parity, from, to;
        QList<int> pages;
    } const cases[] = {
        {OddPages, 2, 7, {3, 5, 7}},
        {EvenPages, 1, 6, {2, 4, 6}},
        {OddPages, 1, 6, {1, 3, 5}},
        {EvenPages, 2, 7, {2, 4, 6}},
        {AllPages, 2, 4, {2, 3, 4}},
        // A range beyond the document's pages is clamped into them.
        {OddPages, 1, 99, {1, 3, 5, 7, 9}},
        // Backwards from the last page.
        {OddPages, 9, 1, {9, 7, 5, 3, 1}},
        {EvenPages, 9, 1, {8, 6, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("parity %1, %2 to %3")
                         .arg(c.parity)
                         .arg(c.from)
                         .arg(c.to)
                         .toStdString());
        EXPECT_EQ(PagesPrinted(c.parity, c.from, c.to, 9), c.pages);
    }
}

TEST(PrintPages, TotalsCoverThePageOrRunFromTheFirstRow) {
    // Page size is 20 and there are 45 rows throughout. The last row is exclusive, so {20, 40}
    // covers rows 20 to 39, and the third page ends at 45 because 40 + 20 goes past the rows.
    struct Case {
        bool printing, pageTotals;
        int pageFirst, first, last;
    } const cases[] = {
        {false, true, 20, 0, 45},  // the screen sums every row
        {true, true, 0, 0, 20},    // page 1 of 3, its own rows
        {true, true, 20, 20, 40},  // page 2
        {true, true, 40, 40, 45},  // the last page stops at the last row
        {true, false, 20, 0, 40},  // running: from the first row
        {true, false, 40, 0, 45},  // the last running total is the screen's
    };
    for (const Case& c : cases) {
        // Starting at -1, which no case expects, makes a call that leaves either result unset
        // fail.
        int first = -1, last = -1;
        kqprint::TotalRowRange(c.printing, c.pageTotals, c.pageFirst, 20, 45, first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(PrintPages, CaptionsSpreadOverWideColumns) {
    EXPECT_EQ(kqprint::TotalCaption(false, 6), QStringLiteral("合计"));
    EXPECT_EQ(kqprint::TotalCaption(true, 6), QStringLiteral("累计"));
    // The gap grows with the width: no blank at 6, one at 7, two at 10 and four at 16. These
    // values fit one blank for every three units beyond 4, as (16 - 4) / 3 = 4.
    EXPECT_EQ(kqprint::TotalCaption(false, 7), QStringLiteral("合 计"));
    EXPECT_EQ(kqprint::TotalCaption(false, 10), QStringLiteral("合  计"));
    EXPECT_EQ(kqprint::TotalCaption(true, 16), QStringLiteral("累    计"));
}

TEST(PrintPages, PageNumberAndDateFields) {
    // Without a pattern the page is written as a phrase, or as the bare number when the flag is
    // set. In a pattern, #pp stands for the page and #pt for the number of pages.
    EXPECT_EQ(kqprint::PageNumberText(QString(), false, 1, 3), QStringLiteral("第 1 页"));
    EXPECT_EQ(kqprint::PageNumberText(QString(), true, 2, 3), QStringLiteral("2"));
    EXPECT_EQ(kqprint::PageNumberText(QStringLiteral("#pp/#pt"), false, 2, 3),
              QStringLiteral("2/3"));
    // Month and day are written without a leading zero, so 5 March gives 3月5日 and not 03月05日.
    EXPECT_EQ(
        kqprint::ExpandDateMacro(QStringLiteral("#yy年#mm月#dd日 (#fy)"), QDate(2007, 3, 5), 2007),
        QStringLiteral("2007年3月5日 (2007)"));
}

// --- page set-up -----------------------------------------------------------------------

using Rules = CKqPageSetupRules;

// The order of the seven texts matters, as they are held by position and each position stands for
// one Rules::Field. Swapping two of them would make the check blame the wrong field.
Rules::Texts Fields(const char* width, const char* length, const char* spacing, const char* top,
                    const char* bottom, const char* left, const char* right) {
    return {QString::fromUtf8(width), QString::fromUtf8(length), QString::fromUtf8(spacing),
            QString::fromUtf8(top),   QString::fromUtf8(bottom), QString::fromUtf8(left),
            QString::fromUtf8(right)};
}

// Shared by the cases where the width itself is refused: too small, empty, negative, or written
// with a comma.
const QString kWidthRefused = QStringLiteral("无效的页面宽度，\r\r输入另一个数。");

TEST(PageSetupRules, OkChecksEachFieldInTurn) {
    // One field is wrong in most cases, and the result names the first one that fails. A width of
    // 9.9 is refused as a number, while 10 is accepted as a number but fails because too little is
    // left between the margins. In the same way 150 and 140 of a length of 297 leave only 7, which
    // is blamed on the bottom.
    struct Case {
        Rules::Texts texts;
        bool passes;
        // Read only when the case is refused; passing cases put Width here as a filler.
        Rules::Field field;
        QString message;
    } const cases[] = {
        {Fields("210.0", "297.0", "2.5", "20", "20", "20", "20"), true, Rules::Width, {}},
        {Fields("9.9", "297", "2.5", "20", "20", "20", "20"), false, Rules::Width, kWidthRefused},
        {Fields("10", "297", "2.5", "5", "5", "0", "0"), false, Rules::Width,
         QStringLiteral("所给页面除去左右边距外，已没有打印区域，\r\r"
                        "请重新调整页宽、页左边距和页右边距之间的长度。")},
        {Fields("", "297", "2.5", "20", "20", "20", "20"), false, Rules::Width, kWidthRefused},
        {Fields("-210", "297", "2.5", "20", "20", "20", "20"), false, Rules::Width, kWidthRefused},
        {Fields("2,10", "297", "2.5", "20", "20", "20", "20"), false, Rules::Width, kWidthRefused},
        {Fields("210", "1000", "2.5", "20", "20", "20", "20"), false, Rules::Length,
         QStringLiteral("无效的页面长度，\r\r输入另一个数。")},
        {Fields("210", "297", "0", "20", "20", "20", "20"), false, Rules::Spacing,
         QStringLiteral("打印行间距无效，\r\r输入另一个数。")},
        {Fields("210", "297", "2.5", "297", "0", "20", "20"), false, Rules::Top,
         QStringLiteral("无效的页头长度，\r\r输入另一个数。")},
        {Fields("210", "297", "2.5", "150", "140", "20", "20"), false, Rules::Bottom,
         QStringLiteral("所给页面除去页头和页脚长度已没有打印区域，\r\r"
                        "请重新调整页长、页头和页脚之间的长度。")},
        {Fields("210", "297", "2.5", "20", "20", "211", "20"), false, Rules::Left,
         QStringLiteral("无效的页左边距，\r\r输入另一个数。")},
        {Fields("210", "297", "2.5", "20", "20", "20", "x"), false, Rules::Right,
         QStringLiteral("无效的页右边距，\r\r输入另一个数。")},
        // 100 wide with margins of 30 and 25 leaves less than 50; 30 and 20 do not.
        {Fields("100", "297", "2.5", "20", "20", "30", "25"), false, Rules::Width,
         QStringLiteral("所给页面除去左右边距外，已没有打印区域，\r\r"
                        "请重新调整页宽、页左边距和页右边距之间的长度。")},
        {Fields("100", "297", "2.5", "20", "20", "30", "20"), true, Rules::Width, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0].toStdString() + " " + c.texts[2].toStdString() + " " +
                     c.texts[6].toStdString());
        Rules::Values values{};
        const auto failure = Rules::Check(c.texts, values);
        // Stops the test on a mismatch, because going on would read the field and message of a
        // failure that does not exist.
        ASSERT_EQ(!failure, c.passes);
        if (!failure) continue;
        EXPECT_EQ(failure->field, c.field);
        EXPECT_EQ(failure->message, c.message);
    }
}

TEST(PageSetupRules, LengthsRoundTripInTenthsAndLandscapeShowsUpright) {
    CKqPrintFormat format;
    // Lengths are held in tenths, so this is 297.0 by 210.0, wider than long and therefore
    // landscape.
    format.m_nPageWidth = 2970;
    format.m_nPageLength = 2100;
    format.m_nPageCopies = 0;
    // Set to the opposite of what is expected, so the false checked below must come from
    // FromFormat.
    bool portrait = true;
    Rules::Values values = Rules::FromFormat(format, portrait);
    EXPECT_FALSE(portrait);
    EXPECT_EQ(Rules::FormatValue(values[Rules::Width]), QStringLiteral("210.0"));
    EXPECT_EQ(Rules::FormatValue(values[Rules::Length]), QStringLiteral("297.0"));
    // With portrait false the two lengths are swapped back. Writing them as shown would store 2100
    // by 2970 and turn the page round.
    Rules::ToFormat(values, portrait, format);
    EXPECT_EQ(format.m_nPageWidth, 2970);
    EXPECT_EQ(format.m_nPageLength, 2100);

    // Typed lengths are cut to whole tenths, and a tenth typed is kept.
    values[Rules::Left] = 12.34;
    values[Rules::Right] = 2.3;
    Rules::ToFormat(values, true, format);
    EXPECT_EQ(format.m_nPageLeft, 123);
    EXPECT_EQ(format.m_nPageRight, 23);
    // The format was set to 0 copies above; storing raises that to at least one.
    EXPECT_EQ(format.m_nPageCopies, 1);
}

TEST(PageSetupRules, SpinLimitsAndNames) {
    Rules::Values v{};
    v[Rules::Width] = 100;
    v[Rules::Left] = 60;
    // 100 - 60 - 50 = -10, so only steps that make room are allowed: the width may grow but not
    // shrink, and the left margin may shrink but not grow.
    v[Rules::Right] = 50;  // width − left − right below 0
    v[Rules::Length] = 297;
    EXPECT_FALSE(Rules::CanSpin(Rules::Width, false, v));
    EXPECT_TRUE(Rules::CanSpin(Rules::Width, true, v));
    EXPECT_FALSE(Rules::CanSpin(Rules::Left, true, v));
    EXPECT_TRUE(Rules::CanSpin(Rules::Left, false, v));
    v[Rules::Top] = 0;
    // A length at 0 has no step down, whatever room the page still has.
    EXPECT_FALSE(Rules::CanSpin(Rules::Top, false, v));

    // Red is in the lowest byte, then green, then blue, so this is red 128, green 128, blue 0. A
    // mix without a name of its own gets the general one.
    EXPECT_EQ(Rules::ColourName(128 | 128 << 8), QStringLiteral("橄榄色"));
    EXPECT_EQ(Rules::ColourName(1 | 2 << 8 | 3 << 16), QStringLiteral("自定义色"));
    // The first argument is the font weight, 700 for bold and 400 for regular, and the second is
    // italic.
    EXPECT_EQ(Rules::StyleName(700, true), QStringLiteral("粗斜"));
    EXPECT_EQ(Rules::StyleName(400, false), QStringLiteral("常规"));
}

// --- finding in cells --------------------------------------------------------------------

// The cells visited from a start, with a match at the given cells.
QList<QPair<int, int>> Visited(const CKqCellRect& rect, int row, int column) {
    QList<QPair<int, int>> visited;
    int r = 0, c = 0;
    // The callback notes each cell and says it does not match, so the search never stops early and
    // shows its whole path. Where a match would be written, in r and c, does not matter here.
    kqsearch::FindCell(
        rect, row, column,
        [&](int vr, int vc) {
            visited << qMakePair(vr, vc);
            return false;
        },
        r, c);
    return visited;
}

TEST(CellSearch, StepsOncePastEveryCellButTheStart) {
    // The rectangle gives columns before rows, while the start and the visited pairs give the row
    // first.
    const CKqCellRect rect{1, 10, 2, 11};  // columns 1-2, rows 10-11
    using P = QPair<int, int>;
    // From the bottom-right corner: the top-left first, the corner never.
    EXPECT_EQ(Visited(rect, 11, 2), (QList<P>{{10, 1}, {10, 2}, {11, 1}}));
    // From a cell outside: one pass over the whole rectangle.
    EXPECT_EQ(Visited(rect, 3, 0), (QList<P>{{10, 1}, {10, 2}, {11, 1}, {11, 2}}));
    // A start below and to the right of the rectangle is treated like one above it: the pass
    // begins at the top-left cell and takes in all four.
    EXPECT_EQ(Visited(rect, 20, 5), (QList<P>{{10, 1}, {10, 2}, {11, 1}, {11, 2}}));

    // The last argument asks for the whole cell to equal the text; otherwise it is enough that the
    // cell contains it. Letter case counts in both.
    EXPECT_TRUE(kqsearch::CellMatches(QStringLiteral("123"), QStringLiteral("12"), false));
    EXPECT_FALSE(kqsearch::CellMatches(QStringLiteral("123"), QStringLiteral("12"), true));
    EXPECT_FALSE(kqsearch::CellMatches(QStringLiteral("ABC"), QStringLiteral("b"), false));
}

TEST(CellSearch, HistoriesKeepFiftyOneNewestFirstAndTheWholeCellFlag) {
    kqtest::TempDir dir;
    fw::Database db;
    db.create(dir.file("2008.zwd"));
    CreateShellTables(&db);
    CKqSearchHistory history(&db);
    // -1 tells "never stored" apart from a stored yes or no.
    EXPECT_EQ(history.WholeCell(), -1);
    // One more than is kept: the 52nd text pushes out the oldest, 现金1, and leaves 52 down to 2.
    for (int i = 1; i <= 52; ++i) history.Add(1000, QStringLiteral("现金%1").arg(i));
    QStringList texts = history.Texts(1000);
    // Stops here on a wrong size, since first() and last() below must not be called on an empty
    // list.
    ASSERT_EQ(texts.size(), 51);
    EXPECT_EQ(texts.first(), QStringLiteral("现金52"));
    EXPECT_EQ(texts.last(), QStringLiteral("现金2"));
    // A text already there (letter case aside) does not move; quotes are kept.
    history.Add(1000, QStringLiteral("现金30"));
    history.Add(1002, QStringLiteral("O'Brien"));
    history.Add(1002, QStringLiteral("o'brien"));
    EXPECT_EQ(history.Texts(1000).first(), QStringLiteral("现金52"));
    // The spelling entered first stays, and the texts under 1002 are kept apart from those under
    // 1000.
    EXPECT_EQ(history.Texts(1002), QStringList{QStringLiteral("O'Brien")});
    history.SetWholeCell(true);
    // Set a second time on purpose: storing over an existing flag must work as well as storing the
    // first one.
    history.SetWholeCell(true);
    EXPECT_EQ(history.WholeCell(), 1);
}

}  // namespace
