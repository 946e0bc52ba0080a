/*
 * Works out the carry rows that page breaks add to a printed book, and the rules drawn under its
 * rows. PageLines walks the book once, keeping the debit and credit sums since the last total row
 * and the position each row takes once the added rows are in. A row counts as a line when its
 * hidden voucher cell has text and as a total when it is empty; both the sums and RuleUnderRow
 * rest on that test. RuleLines then turns the kind of rule into heights on the page.
 */
#include "books/pagelines.h"

#include <cmath>

#include "base/kqutil.h"

namespace pagelines {

namespace {

struct Sums {
    double debitQuantity = 0, debit = 0, creditQuantity = 0, credit = 0;
    QVector<double> columns;
};

// A column of -1 counts as 0, so amounts that are not shown add nothing to the sums.
double Number(const CKqRowSource& rows, int row, int column) {
    return column >= 0 ? StrToDouble(rows.Cell(row, column).trimmed()) : 0;
}

QString Text(double value, int most) {
    return FormatNumber(value, 0, 0, most).remove(QLatin1Char(','));
}

void SetCell(CKqStringArray& row, int column, const QString& text) {
    if (column >= 0 && column < row.size()) row[column] = text;
}

// A price is written only when quantity and amount have the same sign and neither is practically
// zero: 100 over 8 gives 12.5, while 100 over 0 or over -8 empties the cell. Emptying matters, as
// the carry row starts as a copy that may hold the previous line's price.
void SetPrice(CKqStringArray& row, int column, double amount, double quantity) {
    if (std::fabs(quantity) > 0.00001 && quantity * amount > 0.00001)
        SetCell(row, column, Text(amount / quantity, 4));
    else
        SetCell(row, column, QString());
}

bool HasVoucher(const CKqRowSource& rows, int row, int voucherCell) {
    return voucherCell >= 0 && !rows.Cell(row, voucherCell).isEmpty();
}

// Captions are padded with blanks for print, so they are compared without them.
QString Bare(const QString& text) {
    QString bare = text;
    bare.remove(QLatin1Char(' '))
        .remove(QLatin1Char('\t'))
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char('\r'));
    return bare;
}

}  // namespace

bool PageLines(const CKqRowSource& rows, int cells, const Columns& columns, int rowsPerPage,
               QVector<CKqInsertedRow>& lines) {
    if (rowsPerPage < kLeastRowsPerPage) return false;
    // A hidden summary column makes this 0, and the sub-account loops below then do nothing.
    const int first = columns.summary + 1;
    Sums sums;
    sums.columns.fill(0, columns.subColumns);
    // Each row of the book at its place among the carry rows: a row that
    // opens a page's last line after a line row is carried (过次页 closes
    // the page, 承前页 opens the next), after a total row it moves on to
    // the next page behind a blank row. The row before it is always one of
    // the book's, since a page holds more than two rows.
    int at = 0;
    for (int r = 0; r < rows.RowCount(); ++r, ++at) {
        const bool voucher = HasVoucher(rows, r, columns.voucherCell);
        if (!voucher) {
            // The reset must keep one zero for each sub-account column, since the loops index the
            // vector up to subColumns.
            const QVector<double> zeros(columns.subColumns, 0);
            sums = Sums{0, 0, 0, 0, zeros};
        }
        // With 5 rows per page and line rows only, row 4 would fall on position 4. The carry rows
        // take 4 and 5 and row 4 moves to 6; the next pair takes 9 and 10. A total row may stay on
        // the last position, so no carry is made for it.
        if (at > 0 && at % rowsPerPage == rowsPerPage - 1 && voucher) {
            if (HasVoucher(rows, r - 1, columns.voucherCell)) {
                // Cells not overwritten below, such as the date and the hidden voucher cell, keep
                // the previous line's values. The sums do not yet include row r, which belongs to
                // the next page.
                CKqStringArray carry = rows.Cells(r - 1, cells);
                SetCell(carry, columns.voucherColumn, QString());
                SetCell(carry, columns.summary, QStringLiteral("  过  次  页"));
                SetCell(carry, columns.debitQuantity, Text(sums.debitQuantity, 4));
                SetCell(carry, columns.debit, Text(sums.debit, 2));
                SetCell(carry, columns.creditQuantity, Text(sums.creditQuantity, 4));
                SetCell(carry, columns.credit, Text(sums.credit, 2));
                SetPrice(carry, columns.debitPrice, sums.debit, sums.debitQuantity);
                SetPrice(carry, columns.creditPrice, sums.credit, sums.creditQuantity);
                for (int c = 0; first > 0 && c < columns.subColumns; ++c)
                    SetCell(carry, first + c, Text(sums.columns.at(c), 2));
                lines.append({at++, carry});
                SetCell(carry, columns.summary, QStringLiteral("  承  前  页"));
                lines.append({at++, carry});
            } else {
                CKqStringArray blank;
                blank.SetSize(cells);
                lines.append({at++, blank});
            }
        }
        if (!voucher) continue;
        sums.debitQuantity += Number(rows, r, columns.debitQuantity);
        sums.debit += Number(rows, r, columns.debit);
        sums.creditQuantity += Number(rows, r, columns.creditQuantity);
        sums.credit += Number(rows, r, columns.credit);
        for (int c = 0; first > 0 && c < columns.subColumns; ++c)
            sums.columns[c] += Number(rows, r, first + c);
    }
    return true;
}

int RuleUnderRow(const CKqRowSource& rows, int row, int summaryColumn, int dateCell,
                 int voucherCell) {
    if (row < 0 || row >= rows.RowCount()) return 0;
    const QString bare = Bare(summaryColumn >= 0 ? rows.Cell(row, summaryColumn) : QString());
    int rule = 0;
    if (!HasVoucher(rows, row, voucherCell)) {
        rule =
            bare.startsWith(QStringLiteral("本")) || bare.startsWith(QStringLiteral("结")) ? 1 : 0;
    } else {
        // The first six characters of the date are year and month: 20070331 followed by 20070401
        // differs and gets a rule. The last row and a line before a total row get one too.
        const bool nextSameMonth =
            row + 1 < rows.RowCount() && HasVoucher(rows, row + 1, voucherCell) &&
            rows.Cell(row + 1, dateCell).left(6) == rows.Cell(row, dateCell).left(6);
        rule = nextSameMonth ? 0 : 1;
    }
    // Tested last so that it overrides the single rule. In a book of 20 rows a year-to-date total
    // is doubled only at row 18 or 19, which leaves room for one row after it.
    if (bare == QStringLiteral("结转下年") ||
        (bare == QStringLiteral("本年累计") && row >= rows.RowCount() - 2))
        rule = 2;
    return rule;
}

QVector<int> RuleLines(int bottom, int height, int rule) {
    // With bottom 100 and height 30 the quarter is 7, giving 93, or 93 and 100 for a double rule.
    // Below a height of 4 the quarter is 0 and both rules coincide.
    const int quarter = height / 4;
    if (rule == 1) return {bottom - quarter};
    if (rule == 2) return {bottom - quarter, bottom};
    return {};
}

}  // namespace pagelines
