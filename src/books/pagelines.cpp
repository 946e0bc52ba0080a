#include "books/pagelines.h"

#include <cmath>

#include "base/kqutil.h"

namespace pagelines {

namespace {

struct Sums {
    double debitQuantity = 0, debit = 0, creditQuantity = 0, credit = 0;
    QVector<double> columns;
};

QString Cell(const CKqStringArray& row, int column) {
    return column >= 0 ? row.value(column) : QString();
}

double Number(const CKqStringArray& row, int column) {
    return StrToDouble(Cell(row, column).trimmed());
}

QString Text(double value, int most) {
    return FormatNumber(value, 0, 0, most).remove(QLatin1Char(','));
}

void SetCell(CKqStringArray& row, int column, const QString& text) {
    if (column >= 0 && column < row.size()) row[column] = text;
}

void SetPrice(CKqStringArray& row, int column, double amount, double quantity) {
    if (std::fabs(quantity) > 0.00001 && quantity * amount > 0.00001)
        SetCell(row, column, Text(amount / quantity, 4));
    else
        SetCell(row, column, QString());
}

bool HasVoucher(const CKqStringArray& row, int voucherCell) {
    return !Cell(row, voucherCell).isEmpty();
}

QString Bare(const QString& text) {
    QString bare = text;
    bare.remove(QLatin1Char(' '))
        .remove(QLatin1Char('\t'))
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char('\r'));
    return bare;
}

}  // namespace

bool InsertPageLines(CStringRowArray& rows, QStringList& states, const Columns& columns,
                     int rowsPerPage, QVector<int>& inserted) {
    if (rowsPerPage < kLeastRowsPerPage) return false;
    const int first = columns.summary + 1;
    Sums sums;
    sums.columns.fill(0, columns.subColumns);
    const auto insertRow = [&](int at, const CKqStringArray& row) {
        rows.InsertAt(at, row);
        states.insert(at, states.value(at, states.value(at - 1)));
        inserted.append(at);
    };
    for (int i = 0; i < rows.GetSize(); ++i) {
        if (!HasVoucher(rows[i], columns.voucherCell)) {
            const QVector<double> zeros(columns.subColumns, 0);
            sums = Sums{0, 0, 0, 0, zeros};
        }
        if (i > 0 && i % rowsPerPage == rowsPerPage - 1 &&
            HasVoucher(rows[i], columns.voucherCell)) {
            if (HasVoucher(rows[i - 1], columns.voucherCell)) {
                CKqStringArray carry = rows[i - 1];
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
                insertRow(i, carry);
                SetCell(carry, columns.summary, QStringLiteral("  承  前  页"));
                insertRow(i + 1, carry);
                i += 2;
            } else {
                CKqStringArray blank;
                blank.SetSize(rows[i].size());
                insertRow(i, blank);
                i += 1;
            }
        }
        // The walk is on a row of the book again (the inserted ones are
        // behind it): its amounts join the sums.
        const CKqStringArray& row = rows[i];
        if (!HasVoucher(row, columns.voucherCell)) continue;
        sums.debitQuantity += Number(row, columns.debitQuantity);
        sums.debit += Number(row, columns.debit);
        sums.creditQuantity += Number(row, columns.creditQuantity);
        sums.credit += Number(row, columns.credit);
        for (int c = 0; first > 0 && c < columns.subColumns; ++c)
            sums.columns[c] += Number(row, first + c);
    }
    return true;
}

void RemovePageLines(CStringRowArray& rows, QStringList& states, QVector<int>& inserted) {
    for (int k = int(inserted.size()) - 1; k >= 0; --k) {
        const int at = inserted.at(k);
        if (at < 0 || at >= rows.GetSize()) continue;
        rows.RemoveAt(at);
        if (at < states.size()) states.removeAt(at);
    }
    inserted.clear();
}

int RuleUnderRow(const CStringRowArray& rows, int row, int summaryColumn, int dateCell,
                 int voucherCell) {
    if (row < 0 || row >= rows.GetSize()) return 0;
    const CKqStringArray& r = rows[row];
    const QString bare = Bare(Cell(r, summaryColumn));
    int rule = 0;
    if (!HasVoucher(r, voucherCell)) {
        rule =
            bare.startsWith(QStringLiteral("本")) || bare.startsWith(QStringLiteral("结")) ? 1 : 0;
    } else {
        const bool nextSameMonth =
            row + 1 < rows.GetSize() && HasVoucher(rows[row + 1], voucherCell) &&
            Cell(rows[row + 1], dateCell).left(6) == Cell(r, dateCell).left(6);
        rule = nextSameMonth ? 0 : 1;
    }
    if (bare == QStringLiteral("结转下年") ||
        (bare == QStringLiteral("本年累计") && row >= rows.GetSize() - 2))
        rule = 2;
    return rule;
}

QVector<int> RuleLines(int bottom, int height, int rule) {
    const int quarter = height / 4;
    if (rule == 1) return {bottom - quarter};
    if (rule == 2) return {bottom - quarter, bottom};
    return {};
}

}  // namespace pagelines
