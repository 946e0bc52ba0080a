#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "base/kqdata.h"
#include "base/kqstringarray.h"
#include "books/booklayout.h"
#include "books/ledgerquery.h"
#include "books/ledgerrow.h"
#include "forms/kqformdef.h"

// The balance and period-amount table (账簿余额及发生额表, document kind 106)
// apart from its window: the remembered query, the form number of a query
// result, the default definition of each form, the accounts a query lists,
// the rows of their amounts and the totals row. Nothing here shows a
// message; the reads throw fw::DbError where they say so.
namespace balancetable {

constexpr int kKind = 106;
// Cells after the shown columns: 0 the account name (when its column is
// hidden), 1 and 2 the signed opening and closing amounts, 3 and 4 the
// signed opening and closing quantities.
constexpr int kExtraCells = 5;
enum ExtraCell { NameCell = 0, OpeningCell, ClosingCell, OpeningQuantityCell, ClosingQuantityCell };

enum Field {
    FieldCode = 2,
    FieldName = 3,
    FieldOpeningDirection = 4,
    FieldOpening = 20,
    FieldDebit = 23,
    FieldCredit = 24,
    FieldClosingDirection = 25,
    FieldClosing = 26,
    FieldOpeningQuantity = 30,
    FieldDebitQuantity = 33,
    FieldCreditQuantity = 34,
    FieldClosingQuantity = 36,
    FieldOpeningPrice = 40,
    FieldDebitPrice = 43,
    FieldCreditPrice = 44,
    FieldClosingPrice = 46,
};

// The nine remembered settings: start date, end date, account, level mode,
// include, own, drop level balances, drop zero movement, with period
// amounts. Defaults: the first and last day of the accounting period of
// the clock's month, "", "1", "0", "1", "0", "0", "0".
QStringList DefaultSettings(fw::Database* db, int clockMonth);
// The query of settings (nine items, else the defaults), its dates moved
// into the year file's year keeping their month and day.
CLedgerQuery QueryFromSettings(const QStringList& settings, int year, bool mainBook);
QStringList SettingsFromQuery(const CLedgerQuery& query);

// (with period amounts) + 4 × (accounting kind): 0, 1, 4, 5, 8, 9, 12 or 13.
inline int FormNumber(bool withPeriodAmounts, int accountingKind) {
    return (withPeriodAmounts ? 1 : 0) + 4 * accountingKind;
}

void InitFormDef(CKqFormDef& def);
void InitColumns(CKqFormDef& def, int form);
// The code column is shown; every other keeps its stored state (2).
inline int ColumnVisibility(int field) {
    return field == FieldCode ? 1 : 2;
}
void InitNotes(CKqFormDef& def);
// kind is the accounting kind the captions of quantity and price follow.
void InitHeaderBlocks(CKqFormDef& def, int form, int kind);
// The default definition of the kind, for its document.
const CBookLayout& Layout();

// The accounts a query lists: those one level below the root (levelMode
// other than "0"; the first level for an empty root), or every account
// below it depth first, each name indented two blanks per level of its
// parent, read in one read of the file. A failure of the file throws
// fw::DbError in the engine's words (CKqData::ReadListOrThrow), accounts
// left as they were; a statement the engine refuses is shown by the
// chart's read.
void ReadAccounts(bool mainBook, const QString& root, const QString& levelMode, fw::Database* db,
                  CKqDataArray& accounts);

// One answer of a query: the accounts the drop options leave, their
// amounts (CLedgerRow::QueryBalances), the kinds of accounting among them
// and the root account's name.
struct Answer {
    CKqDataArray accounts;
    CLedgerAmounts amounts;
    int kinds = 0;
    QString rootName;
};
// The answer of the query on the ledger table, the chart and the figures
// read in one read of the file: one state of it, and another program's
// write waited for once. Throws fw::DbError in the engine's words when the
// file cannot be read (busy beyond the read's patience, the wait given up,
// a failing file); nothing is shown then.
Answer ReadAnswer(const CLedgerQuery& query, const QString& table, fw::Database* db);

// One row per account: code, name (or extra cell 0), the opening balance
// derived from the closing one and the period, the period amounts, the
// closing balance, each balance with its direction and unit prices for
// quantities. fields are the field numbers of the shown columns.
QVector<CKqStringArray> BalanceRows(const QStringList& codes, const QStringList& names,
                                    const CLedgerAmounts& amounts, const QVector<int>& fields);

// The root's parent ("" above a first-level account); false with an empty root.
bool ParentAccount(const QString& root, QString& parent);

// The totals row: the running sums of a row added in (field 20 the signed
// opening amount, 26 the signed closing one, 23 and 24 the cells), and the
// texts of the totals: each direction column by the sign of its balance,
// the balances as absolute values, every other number as summed, each
// written with the column's decimals and grouped as the rows' amounts show.
void SumRowIntoTotals(const CKqStringArray& row, const QVector<int>& fields,
                      QVector<double>& totals);
QStringList TotalsTexts(const QVector<double>& totals, const QVector<int>& fields,
                        const QVector<int>& lessDecimals, const QVector<int>& moreDecimals);

}  // namespace balancetable
