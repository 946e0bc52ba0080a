#pragma once

#include <QString>
#include <QVector>
#include <memory>

#include "base/kqrowsource.h"
#include "books/columnledger.h"
#include "books/ledgerrow.h"
#include "books/qtyledger.h"
#include "forms/kqformdef.h"

// The rows of the account book over the records of the ledger queries:
// one cell per shown column and the two hidden cells (date and voucher
// number) after them, each written from its record when it is asked for.
// A row that closes the year (本年累计, 结转下年) shows no balance: its
// balance cells show no figure, not a zero (ShowsNoFigure).
// Window-free; nothing here throws.
namespace accountbook {

// Where each field's column lies among the shown columns of a definition.
class CBookColumns {
public:
    explicit CBookColumns(const CKqFormDef& def);
    // The shown column of a field; -1 when it is not shown.
    int Of(int field) const;
    // The field of a cell: a shown column's field, else 0.
    int FieldOf(int cell) const { return m_fields.value(cell); }
    int Count() const { return m_nCount; }

private:
    QVector<int> m_fields;  // field number of each shown column
    int m_nCount = 0;
};

// When the book ends with the carry line "  结 转 下 年": the next year's data
// file exists, or the main book has reached business month 12; and the book
// runs to the year's last month, so that a book of earlier months never
// carries its balance into the next year.
struct CarryRule {
    bool nextYearFileExists = false;
    bool mainBook = true;
    int businessMonth = 0;
    QString lastMonth;      // the book's last month, "01".."12"
    QString lastDayOfYear;  // YYYYMMDD of the last day of month 12

    bool Applies() const;
};

// Balances: "借" above 0.00001, "贷" below -0.00001, else "平".
QString DirectionText(double balance);
// An amount as its cell shows it: at most `most` decimals, at least
// `least`, no separators; empty for 0.
QString AmountText(double value, int least, int most);
// amount / quantity when |quantity| > 0.00001 and quantity * amount >
// 0.0001, else 0.
double UnitPrice(double amount, double quantity);

// The carry record appended to a book's records when the rule applies and
// the last record is not even.
void AppendCarryRecord(CLedgerRowArray& records, const CarryRule& carry);
void AppendCarryRecord(CQtyLedgerLineArray& records, const CarryRule& carry);
void AppendCarryRecord(CColumnLedgerRowArray& records, const CarryRule& carry);

// The rows of each book over its records, the carry record appended first
// (AppendCarryRecord). The multi-column book's sub-account columns follow
// the summary column.
using CThreeColumnRows = CKqRecordRows<CLedgerRowArray>;
std::unique_ptr<CThreeColumnRows> ThreeColumnRows(CLedgerRowArray records,
                                                  const CBookColumns& columns,
                                                  const CarryRule& carry);
std::unique_ptr<CKqRowSource> QuantityRows(CQtyLedgerLineArray records, const CBookColumns& columns,
                                           const CarryRule& carry);
std::unique_ptr<CKqRowSource> MultiColumnRows(CColumnLedgerRowArray records,
                                              const CBookColumns& columns, const CarryRule& carry);

// The multi-column book without the columns that hold no amount in any row:
// removed from the codes, names, widths and every row's amounts; the debit
// column count follows. Returns the columns left.
int DropEmptyColumns(QStringList& codes, QStringList& names, QVector<int>& widths,
                     int& debitColumns, CColumnLedgerRowArray& rows);

}  // namespace accountbook
