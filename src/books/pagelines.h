#pragma once

#include <QString>
#include <QVector>

#include "base/kqrowsource.h"

// The carry lines of a printed detail book, apart from any window: where a
// page break falls between two line rows, the page's last body row becomes
// "  过  次  页" and the next page's first "  承  前  页", both with the debit
// and credit sums since the last total row; a break right after a total row
// gets a blank row instead, so that the line row opens the next page. And
// the red rules under the rows of a printed page. Nothing here throws.
namespace pagelines {

// The least rows a page must hold for carry lines: with fewer the pair of
// carry rows would fill every page and the book would never end.
constexpr int kLeastRowsPerPage = 3;

// Shown columns of the amounts that carry (-1 where a column is not shown)
// and the hidden voucher cell.
struct Columns {
    int summary = -1;
    int debitQuantity = -1, debitPrice = -1, debit = -1;
    int creditQuantity = -1, creditPrice = -1, credit = -1;
    // The multi-column book's sub-account columns, after the summary column.
    int subColumns = 0;
    int voucherCell = -1;    // the hidden cell of the voucher number
    int voucherColumn = -1;  // the shown voucher column, cleared in carry rows
};

// The carry rows of pages of rowsPerPage body rows over a book's rows of
// `cells` cells each, each at the position it takes once all are in, in
// increasing order. Rows per page below kLeastRowsPerPage give none and
// answer false.
bool PageLines(const CKqRowSource& rows, int cells, const Columns& columns, int rowsPerPage,
               QVector<CKqInsertedRow>& lines);

// The rule under a row of a printed page: 0 none, 1 a single rule, 2 a
// double one. A total row (no voucher) whose bare summary begins with "本"
// or "结" gets one, the carry line and the last year-to-date total two; a
// line row gets one unless the next row is a line row of the same month.
int RuleUnderRow(const CKqRowSource& rows, int row, int summaryColumn, int dateCell,
                 int voucherCell);

// Where the rules under a row of the given height, whose bottom line lies at
// `bottom`, are drawn (rule as RuleUnderRow gives it): a single rule a
// quarter of a row above the bottom line, a double one adds a rule on the
// bottom line, so that no rule crosses the row's figures.
QVector<int> RuleLines(int bottom, int height, int rule);

}  // namespace pagelines
