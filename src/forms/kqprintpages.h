#pragma once

#include <QDate>
#include <QString>

// The arithmetic of printed form pages, apart from any window: which body
// rows a page shows, which pages odd or even printing visits, which rows a
// totals row sums, the caption of the totals row and the texts of the page
// number and date fields. Nothing here throws; no call divides by a rows-per-
// page below 1.
namespace kqprint {

// Odd and even page printing.
enum Parity { AllPages = 0, OddPages = 1, EvenPages = 2 };

// Pages of `rows` body rows at `rowsPerPage` rows a page: 0 when not one row
// fits a page, else at least 1.
int PageCount(int rows, int rowsPerPage);

// The first body row of page `page` (1 = the first page).
int FirstRowOfPage(int page, int rowsPerPage);

// The pages a job visits in one parity: the chosen first and last page, each
// clamped into 1 .. pages, the direction and the page where printing stops.
struct PageRun {
    int from = 1;
    int to = 1;
    int step = 1;
    int end = 2;
};
PageRun MakePageRun(int fromPage, int toPage, int pages);

// The page printed for the print loop's page number n (counting from the
// run's first page, as the loop does): every page in AllPages; in OddPages
// and EvenPages every other page, starting on the first page of that parity.
// False when the run has ended.
bool PageForLoopNumber(int parity, const PageRun& run, int n, int& page);

// The body rows [first, last) a totals row sums: every row on the screen;
// on paper the rows of the page starting at pageFirst, from row 0 when the
// page does not total its own rows; never beyond the rows.
void TotalRowRange(bool printing, bool pageTotals, int pageFirst, int rowsPerPage, int rows,
                   int& first, int& last);

// The caption of the totals row: "合计", or "累计" for a running total;
// spread over a caption column of 7 characters or more as its first
// character, (width - 4) / 3 blanks and "计".
QString TotalCaption(bool running, int width);

// A page-number field: its words, "第 #pp 页" when it has none (the bare
// "#pp" on a pre-printed form), with #pp the page and #pt the pages.
QString PageNumberText(const QString& words, bool formPrint, int page, int pages);

// A date field: #yy, #mm and #dd become the date's year, month and day, #fy
// the accounting year, all without leading zeros.
QString ExpandDateMacro(const QString& words, const QDate& date, int accountingYear);

}  // namespace kqprint
