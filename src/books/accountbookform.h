#pragma once

#include <QString>
#include <QStringList>

#include "books/booklayout.h"
#include "forms/kqformdef.h"

// The layouts of the account book (会计账簿, document kind 102) and the rules
// that choose among them, apart from any window: the form number of an
// account, the book's title and period caption, whether it lists every line
// or month totals, the nine remembered settings and the default definition
// of each layout (title, columns, note fields and column-header blocks).
//
// Form numbers: 0 three-column, 2 foreign currency, 9 multi-column, any other
// value quantity (数量金额式). Nothing here touches a database or throws.
namespace accountbook {

constexpr int kKind = 102;
constexpr int kThreeColumn = 0;
constexpr int kForeign = 2;
constexpr int kMultiColumn = 9;
// Hidden cells after the shown columns: the date YYYYMMDD and the voucher number.
constexpr int kExtraCells = 2;
constexpr int kDateCell = 0;
constexpr int kVoucherCell = 1;

// Field numbers of the book's columns.
enum Field {
    FieldYear = 2,
    FieldMonth = 3,
    FieldDay = 4,
    FieldVoucher = 5,
    FieldSummary = 6,
    FieldDebit = 20,
    FieldCredit = 22,
    FieldDirection = 23,
    FieldBalance = 24,
    FieldDebitQuantity = 30,
    FieldCreditQuantity = 32,
    FieldBalanceQuantity = 34,
    FieldDebitPrice = 40,
    FieldCreditPrice = 42,
    FieldBalancePrice = 44,
    FieldOperator = 50,
};

// The remembered settings (parameter group 9000): first month, last month,
// account, output mode, detail flag, include, own, multi-column and
// hide-empty-columns flags.
enum Setting {
    SetFirstMonth,
    SetLastMonth,
    SetAccount,
    SetOutputMode,
    SetDetail,
    SetInclude,
    SetOwn,
    SetMultiColumn,
    SetHideEmpty,
    SettingCount
};
QStringList DefaultSettings();
// The settings as they are, or the defaults when they do not hold nine items.
QStringList CheckedSettings(const QStringList& settings);

// Whether a layout shows quantity (or foreign amount) and price columns.
inline bool HasQuantityColumns(int form) {
    return form != kThreeColumn && form != kMultiColumn;
}
// The layout of a query: several accounts give the multi-column book when
// that option is set, else the three-column one; one account its kind FZ
// (0 three-column, 2 foreign, 9 multi-column, others quantity).
int FormForQuery(bool severalAccounts, bool multiColumn, int accountKind);
// "会 计 账 页" for the quantity and foreign books and every book of the
// second book; else by the levels of the account text: "总 分 类 账", the
// level's numeral and " 级 分 类 账" up to 13 levels, "明 细 账" beyond.
QString Title(int form, bool mainBook, const QString& account);
// year + " 年 " + first + " 月至 " + last + " 月", or one month alone.
QString PeriodCaption(const QString& year, const QString& first, const QString& last);
// Output mode 1 lists every line, 2 month totals; mode 0 every line for the
// multi-column book and for one account, month totals for several.
int DetailFlag(int outputMode, int form, bool severalAccounts);
// Drill-down arguments: first month, last month, account, with the months
// in order within "01".."12" and an account given.
bool AcceptsOpenArgs(const QStringList& args);

// The default definition of a layout: title, three header rows, the columns
// with their visibility, the note fields; the header blocks once the columns
// are known.
void InitFormDef(CKqFormDef& def);
void InitColumns(CKqFormDef& def, int form, bool mainBook);
// A quantity or price column whose format is its caption alone, as the
// credit and balance ones were once stored, becomes a number aligned right
// like the other amounts; a column given a type in the column editor keeps it.
void TypeQuantityColumns(CKqFormDef& def);
// 0 hide, 1 show, 2 keep the stored state.
int ColumnVisibility(int field, int form, bool mainBook);
void ApplyColumnVisibility(CKqFormDef& def, int form, bool mainBook);
void InitNotes(CKqFormDef& def, int form);
void InitHeaderBlocks(CKqFormDef& def, int form);
// The default definition of the kind, for its document.
const CBookLayout& Layout();
// The multi-column book's sub-account columns after the summary column:
// one NUMBER column per name with its width, the blocks right of the
// summary moved along, "借     方" and "贷     方" over the debit and credit
// columns and each column's name below (split in the middle when it is
// longer than 10 bytes in a header of three rows or more).
void InsertSubAccountColumns(CKqFormDef& def, const QStringList& names, const QVector<int>& widths,
                             int debitColumns);
// "#fy" of every block becomes the year and "年".
void ExpandHeaderMacros(CKqFormDef& def, const QString& year);

}  // namespace accountbook
