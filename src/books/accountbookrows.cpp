#include "books/accountbookrows.h"

#include <cmath>

#include "base/kqutil.h"
#include "books/accountbookform.h"

namespace accountbook {

namespace {

const QString kCarrySummary = QStringLiteral("  结 转 下 年");

// A total row whose summary, without blanks, tabs and line breaks, is one
// of the year's closing captions shows no balance.
bool ShowsNoBalance(const CBookRowTexts& record) {
    if (!record.m_strVoucher.isEmpty()) return false;
    QString bare = record.m_strSummary;
    bare.remove(QLatin1Char(' '))
        .remove(QLatin1Char('\t'))
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char('\r'));
    return bare == QStringLiteral("本年累计") || bare == QStringLiteral("结转下年");
}

// A row of the shown columns and the two hidden cells, with the texts every
// book writes the same way.
void StartRow(CKqStringArray& row, const CBookRowTexts& record, const QString& op,
              const CBookColumns& columns) {
    row.SetSize(columns.Count() + kExtraCells);
    row[columns.Count() + kDateCell] = record.m_strYear + record.m_strMonth + record.m_strDay;
    row[columns.Count() + kVoucherCell] = record.m_strVoucher;
    const auto put = [&](int field, const QString& text) {
        const int column = columns.Of(field);
        if (column >= 0) row[column] = text;
    };
    put(FieldYear, record.m_strYear);
    put(FieldMonth, record.m_strMonth);
    put(FieldDay, record.m_strDay);
    put(FieldVoucher, record.m_strVoucher);
    put(FieldSummary, record.m_strSummary);
    put(FieldOperator, op);
}

void Put(CKqStringArray& row, const CBookColumns& columns, int field, const QString& text) {
    const int column = columns.Of(field);
    if (column >= 0) row[column] = text;
}

template <class Record>
void SetCarryTexts(Record& carry, const CarryRule& rule) {
    carry.SetDate(rule.lastDayOfYear);
    carry.m_strVoucher.clear();
    carry.m_strSummary = kCarrySummary;
}

// The rows of a book's records: the carry record appended first when the
// rule applies and the last record is open, each row filled by fill, then
// the balance and its direction unless the row closes the year.
template <class Records, class Open, class Fill>
QVector<CKqStringArray> BuildRows(Records& records, const CBookColumns& columns,
                                  const CarryRule& carry, Open open, Fill fill) {
    QVector<CKqStringArray> rows;
    if (records.isEmpty()) return rows;
    if (carry.Applies() && open(records.last())) {
        auto line = records.last();
        line.Clear();
        SetCarryTexts(line, carry);
        records.Add(line);
    }
    rows.reserve(records.size());
    for (const auto& r : records) {
        CKqStringArray row;
        fill(row, r);
        if (!ShowsNoBalance(r)) {
            Put(row, columns, FieldBalance, AmountText(std::fabs(r.m_dBalance), 0, 2));
            Put(row, columns, FieldDirection, DirectionText(r.m_dBalance));
        }
        rows.append(row);
    }
    return rows;
}

}  // namespace

CBookColumns::CBookColumns(const CKqFormDef& def) {
    for (const CKqFormFormula& f : def.m_formulas)
        if (f.IsShown()) m_fields.append(f.FieldNo());
    m_nCount = int(m_fields.size());
}

int CBookColumns::Of(int field) const {
    return field == 0 ? -1 : int(m_fields.indexOf(field));
}

bool CarryRule::Applies() const {
    if (lastMonth != QLatin1String("12")) return false;
    return nextYearFileExists || (mainBook && businessMonth == 12);
}

QString DirectionText(double balance) {
    if (balance > 0.00001) return QStringLiteral("借");
    if (balance < -0.00001) return QStringLiteral("贷");
    return QStringLiteral("平");
}

QString AmountText(double value, int least, int most) {
    return FormatNumber(value, 0, least, most).remove(QLatin1Char(','));
}

double UnitPrice(double amount, double quantity) {
    if (std::fabs(quantity) > 0.00001 && quantity * amount > 0.0001) return amount / quantity;
    return 0;
}

QVector<CKqStringArray> ThreeColumnRows(CLedgerRowArray records, const CBookColumns& columns,
                                        const CarryRule& carry) {
    return BuildRows(
        records, columns, carry,
        [](const CLedgerRow& last) { return std::fabs(last.m_dBalance) > 0.00001; },
        [&](CKqStringArray& row, const CLedgerRow& r) {
            StartRow(row, r, r.m_strOperator, columns);
            Put(row, columns, FieldDebit, AmountText(r.m_dDebit, 0, 2));
            Put(row, columns, FieldCredit, AmountText(r.m_dCredit, 0, 2));
        });
}

QVector<CKqStringArray> QuantityRows(CQtyLedgerLineArray records, const CBookColumns& columns,
                                     const CarryRule& carry) {
    return BuildRows(
        records, columns, carry,
        [](const CQtyLedgerLine& last) {
            return std::fabs(last.m_dBalance) + std::fabs(last.m_dQuantityBalance) > 0.000001;
        },
        [&](CKqStringArray& row, const CQtyLedgerLine& r) {
            StartRow(row, r, r.m_strOperator, columns);
            Put(row, columns, FieldDebit, AmountText(r.m_dDebit, 0, 2));
            Put(row, columns, FieldCredit, AmountText(r.m_dCredit, 0, 2));
            Put(row, columns, FieldDebitQuantity, AmountText(r.m_dDebitQuantity, 0, 4));
            Put(row, columns, FieldDebitPrice,
                AmountText(UnitPrice(r.m_dDebit, r.m_dDebitQuantity), 2, 4));
            Put(row, columns, FieldCreditQuantity, AmountText(r.m_dCreditQuantity, 0, 4));
            Put(row, columns, FieldCreditPrice,
                AmountText(UnitPrice(r.m_dCredit, r.m_dCreditQuantity), 2, 4));
            Put(row, columns, FieldBalanceQuantity,
                AmountText(std::fabs(r.m_dQuantityBalance), 0, 4));
            Put(row, columns, FieldBalancePrice,
                AmountText(UnitPrice(r.m_dBalance, r.m_dQuantityBalance), 2, 4));
        });
}

QVector<CKqStringArray> MultiColumnRows(CColumnLedgerRowArray records, const CBookColumns& columns,
                                        const CarryRule& carry) {
    const int first = columns.Of(FieldSummary) + 1;
    return BuildRows(
        records, columns, carry,
        [](const CColumnLedgerRow& last) {
            for (double amount : last.m_dAmounts)
                if (std::fabs(amount) > 0.000001) return true;
            return false;
        },
        [&](CKqStringArray& row, const CColumnLedgerRow& r) {
            StartRow(row, r, QString(), columns);
            for (int i = 0; first > 0 && i < r.m_dAmounts.size() && first + i < columns.Count();
                 ++i)
                row[first + i] = AmountText(r.m_dAmounts.at(i), 0, 2);
        });
}

int DropEmptyColumns(QStringList& codes, QStringList& names, QVector<int>& widths,
                     int& debitColumns, CColumnLedgerRowArray& rows) {
    for (int c = int(codes.size()) - 1; c >= 0; --c) {
        bool empty = true;
        for (const CColumnLedgerRow& r : rows)
            if (c < r.m_dAmounts.size() && std::fabs(r.m_dAmounts.at(c)) > 0.00001) empty = false;
        if (!empty) continue;
        codes.removeAt(c);
        if (c < names.size()) names.removeAt(c);
        if (c < widths.size()) widths.removeAt(c);
        for (CColumnLedgerRow& r : rows)
            if (c < r.m_dAmounts.size()) r.m_dAmounts.removeAt(c);
        if (c < debitColumns) --debitColumns;
    }
    return int(codes.size());
}

}  // namespace accountbook
