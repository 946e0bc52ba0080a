/*
 * Turns the records of the ledger queries into the cell texts of the account book. A builder
 * appends the carry record to its own copy of the records, then gives them to a row source with
 * two callbacks: one writes a cell's text, the other tells whether the cell belongs to a balance
 * that is not shown. The callbacks hold a copy of the column map, so they do not depend on the
 * caller's object. Cells shared by the books are written by CommonCell. DropEmptyColumns changes
 * the records in place, so only rows built afterwards reflect it.
 */
#include "books/accountbookrows.h"

#include <cmath>

#include "base/kqutil.h"
#include "books/accountbookform.h"

namespace accountbook {

namespace {

// The blanks are for display only. ShowsNoBalance strips them and must still find 结转下年, or the
// carry line would show a balance.
const QString kCarrySummary = QStringLiteral("  结 转 下 年");

// A total row whose summary, without blanks, tabs and line breaks, is one
// of the year's closing captions shows no balance.
bool ShowsNoBalance(const CBookRowTexts& record) {
    // A voucher number marks an ordinary line, which keeps its balance even if its summary reads
    // like a closing caption.
    if (!record.m_strVoucher.isEmpty()) return false;
    QString bare = record.m_strSummary;
    bare.remove(QLatin1Char(' '))
        .remove(QLatin1Char('\t'))
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char('\r'));
    return bare == QStringLiteral("本年累计") || bare == QStringLiteral("结转下年");
}

template <class Record>
void SetCarryTexts(Record& carry, const CarryRule& rule) {
    // The voucher has to be empty here, because ShowsNoBalance treats a row with a voucher as an
    // ordinary one.
    carry.SetDate(rule.lastDayOfYear);
    carry.m_strVoucher.clear();
    carry.m_strSummary = kCarrySummary;
}

// The carry record after the last one when the rule applies and the last
// record is open.
template <class Records, class Open>
void AppendCarry(Records& records, const CarryRule& carry, Open open) {
    // The empty test stands before last(), which needs a record to return.
    if (records.isEmpty() || !carry.Applies() || !open(records.last())) return;
    // The copy supplies the record type for any of the arrays; clearing it leaves the real last
    // record untouched.
    auto line = records.last();
    line.Clear();
    SetCarryTexts(line, carry);
    records.Add(line);
}

// The cell of a record that every book writes the same way: the hidden
// date and voucher, the date's parts, the voucher, the summary, the
// operator, and the balance with its direction unless the row closes the
// year. False for a cell the book writes itself.
bool CommonCell(const CBookRowTexts& r, double balance, const QString& op,
                const CBookColumns& columns, int cell, QString& text) {
    // The hidden cells follow the shown ones: with 8 shown columns, cell 8 is the date and cell 9
    // the voucher. FieldOf gives 0 there, so the switch below could not serve them.
    if (cell == columns.Count() + kDateCell) {
        text = r.m_strYear + r.m_strMonth + r.m_strDay;
        return true;
    }
    if (cell == columns.Count() + kVoucherCell) {
        text = r.m_strVoucher;
        return true;
    }
    switch (columns.FieldOf(cell)) {
        case FieldYear:
            text = r.m_strYear;
            return true;
        case FieldMonth:
            text = r.m_strMonth;
            return true;
        case FieldDay:
            text = r.m_strDay;
            return true;
        case FieldVoucher:
            text = r.m_strVoucher;
            return true;
        case FieldSummary:
            text = r.m_strSummary;
            return true;
        case FieldOperator:
            text = op;
            return true;
        case FieldBalance:
            // The sign is left to the direction column: -1250.5 is written as 1250.5 beside 贷. On
            // a closing row the text stays as the caller passed it, yet the cell counts as
            // written.
            if (!ShowsNoBalance(r)) text = AmountText(std::fabs(balance), 0, 2);
            return true;
        case FieldDirection:
            if (!ShowsNoBalance(r)) text = DirectionText(balance);
            return true;
        default:
            return false;
    }
}

// The cells a row that closes the year leaves empty because it shows no
// balance: neither its amount and direction nor its quantity and price.
bool NoBalanceCell(const CBookRowTexts& r, const CBookColumns& columns, int cell) {
    // Asks the same ShowsNoBalance as the text callbacks, so an emptied balance cell and its mark
    // agree.
    switch (columns.FieldOf(cell)) {
        case FieldBalance:
        case FieldDirection:
        case FieldBalanceQuantity:
        case FieldBalancePrice:
            return ShowsNoBalance(r);
        default:
            return false;
    }
}

}  // namespace

// A hidden column takes no cell number: with year shown, month hidden and day shown, year is cell
// 0 and day cell 1.
CBookColumns::CBookColumns(const CKqFormDef& def) {
    for (const CKqFormFormula& f : def.m_formulas)
        if (f.IsShown()) m_fields.append(f.FieldNo());
    m_nCount = int(m_fields.size());
}

// 0 is what FieldOf answers for a cell without a column, so it is never looked up as a field.
int CBookColumns::Of(int field) const {
    return field == 0 ? -1 : int(m_fields.indexOf(field));
}

bool CarryRule::Applies() const {
    if (lastMonth != QLatin1String("12")) return false;
    // A next year's file is enough for either book; the business month counts for the main book
    // alone.
    return nextYearFileExists || (mainBook && businessMonth == 12);
}

// The tolerance absorbs rounding residue: 0.1 + 0.2 - 0.3 leaves about 0.00000000000000006, which
// reads 平.
QString DirectionText(double balance) {
    if (balance > 0.00001) return QStringLiteral("借");
    if (balance < -0.00001) return QStringLiteral("贷");
    return QStringLiteral("平");
}

QString AmountText(double value, int least, int most) {
    return FormatNumber(value, 0, least, most).remove(QLatin1Char(','));
}

double UnitPrice(double amount, double quantity) {
    // The product is positive only when both values have the same sign: -300 over -20 gives 15,
    // while 300 over -20 gives 0 and so an empty price cell. The first test keeps a quantity near
    // zero out of the division.
    if (std::fabs(quantity) > 0.00001 && quantity * amount > 0.0001) return amount / quantity;
    return 0;
}

void AppendCarryRecord(CLedgerRowArray& records, const CarryRule& carry) {
    AppendCarry(records, carry,
                [](const CLedgerRow& last) { return std::fabs(last.m_dBalance) > 0.00001; });
}

void AppendCarryRecord(CQtyLedgerLineArray& records, const CarryRule& carry) {
    AppendCarry(records, carry, [](const CQtyLedgerLine& last) {
        // Absolute values are added so that opposite signs cannot cancel; a zero amount with 5
        // units left still carries.
        return std::fabs(last.m_dBalance) + std::fabs(last.m_dQuantityBalance) > 0.000001;
    });
}

// Looks at the single columns and not at the row's balance: 100 and -100 in two columns still
// carry, and a row without amounts does not.
void AppendCarryRecord(CColumnLedgerRowArray& records, const CarryRule& carry) {
    AppendCarry(records, carry, [](const CColumnLedgerRow& last) {
        for (double amount : last.m_dAmounts)
            if (std::fabs(amount) > 0.000001) return true;
        return false;
    });
}

std::unique_ptr<CThreeColumnRows> ThreeColumnRows(CLedgerRowArray records,
                                                  const CBookColumns& columns,
                                                  const CarryRule& carry) {
    // Must come before the records are moved into the row source on the next lines.
    AppendCarryRecord(records, carry);
    return std::make_unique<CThreeColumnRows>(
        std::move(records),
        [columns](const CLedgerRow& r, int cell) {
            QString text;
            if (CommonCell(r, r.m_dBalance, r.m_strOperator, columns, cell, text)) return text;
            switch (columns.FieldOf(cell)) {
                case FieldDebit:
                    return AmountText(r.m_dDebit, 0, 2);
                case FieldCredit:
                    return AmountText(r.m_dCredit, 0, 2);
                default:
                    return QString();
            }
        },
        [columns](const CLedgerRow& r, int cell) { return NoBalanceCell(r, columns, cell); });
}

std::unique_ptr<CKqRowSource> QuantityRows(CQtyLedgerLineArray records, const CBookColumns& columns,
                                           const CarryRule& carry) {
    AppendCarryRecord(records, carry);
    return std::make_unique<CKqRecordRows<CQtyLedgerLineArray>>(
        std::move(records),
        [columns](const CQtyLedgerLine& r, int cell) {
            QString text;
            if (CommonCell(r, r.m_dBalance, r.m_strOperator, columns, cell, text)) return text;
            switch (columns.FieldOf(cell)) {
                case FieldDebit:
                    return AmountText(r.m_dDebit, 0, 2);
                case FieldCredit:
                    return AmountText(r.m_dCredit, 0, 2);
                case FieldDebitQuantity:
                    return AmountText(r.m_dDebitQuantity, 0, 4);
                case FieldDebitPrice:
                    // Prices are worked out from the row's own amount and quantity, with two to
                    // four decimals: 100 for 3 units shows 33.3333.
                    return AmountText(UnitPrice(r.m_dDebit, r.m_dDebitQuantity), 2, 4);
                case FieldCreditQuantity:
                    return AmountText(r.m_dCreditQuantity, 0, 4);
                case FieldCreditPrice:
                    return AmountText(UnitPrice(r.m_dCredit, r.m_dCreditQuantity), 2, 4);
                // A row that closes the year shows no balance, neither its
                // amount nor its quantity or foreign amount and their price.
                case FieldBalanceQuantity:
                    if (ShowsNoBalance(r)) return QString();
                    return AmountText(std::fabs(r.m_dQuantityBalance), 0, 4);
                case FieldBalancePrice:
                    if (ShowsNoBalance(r)) return QString();
                    // The signed values go in, so a credit balance with a negative quantity still
                    // gives a positive price.
                    return AmountText(UnitPrice(r.m_dBalance, r.m_dQuantityBalance), 2, 4);
                default:
                    return QString();
            }
        },
        [columns](const CQtyLedgerLine& r, int cell) { return NoBalanceCell(r, columns, cell); });
}

std::unique_ptr<CKqRowSource> MultiColumnRows(CColumnLedgerRowArray records,
                                              const CBookColumns& columns, const CarryRule& carry) {
    AppendCarryRecord(records, carry);
    // With the summary in cell 4, first is 5 and cell 7 shows amount 2. If the summary is not
    // shown, Of gives -1 and first becomes 0, which turns the sub-account cells off below.
    const int first = columns.Of(FieldSummary) + 1;
    return std::make_unique<CKqRecordRows<CColumnLedgerRowArray>>(
        std::move(records),
        [columns, first](const CColumnLedgerRow& r, int cell) {
            // The balance and its direction are written over a sub-account
            // column that shares their cell.
            const int field = columns.FieldOf(cell);
            const bool balance = field == FieldBalance || field == FieldDirection;
            // The last condition keeps a row with more amounts than columns from writing over the
            // hidden date and voucher cells.
            if (!balance && first > 0 && cell >= first && cell - first < r.m_dAmounts.size() &&
                cell < columns.Count())
                return AmountText(r.m_dAmounts.at(cell - first), 0, 2);
            QString text;
            // The result is not needed, since text stays empty for a field CommonCell does not
            // know. The operator is passed empty, so its column shows nothing in this book.
            CommonCell(r, r.m_dBalance, QString(), columns, cell, text);
            return text;
        },
        [columns](const CColumnLedgerRow& r, int cell) { return NoBalanceCell(r, columns, cell); });
}

int DropEmptyColumns(QStringList& codes, QStringList& names, QVector<int>& widths,
                     int& debitColumns, CColumnLedgerRowArray& rows) {
    // Runs from the last column to the first, so a removal does not shift the columns still to be
    // tested.
    for (int c = int(codes.size()) - 1; c >= 0; --c) {
        bool empty = true;
        // A row too short to reach the column counts as holding nothing in it.
        for (const CColumnLedgerRow& r : rows)
            if (c < r.m_dAmounts.size() && std::fabs(r.m_dAmounts.at(c)) > 0.00001) empty = false;
        if (!empty) continue;
        codes.removeAt(c);
        if (c < names.size()) names.removeAt(c);
        if (c < widths.size()) widths.removeAt(c);
        for (CColumnLedgerRow& r : rows)
            if (c < r.m_dAmounts.size()) r.m_dAmounts.removeAt(c);
        // Debit columns come first, so only a removal among them lowers the count. With 5 columns,
        // 3 of them debit, and columns 1 and 4 empty, removing 4 leaves 3 debit columns, removing
        // 1 leaves 2, and 3 columns are returned.
        if (c < debitColumns) --debitColumns;
    }
    return int(codes.size());
}

}  // namespace accountbook
