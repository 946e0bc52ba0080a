#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "base/kqstringarray.h"
#include "books/booklayout.h"
#include "books/interestcalc.h"
#include "forms/kqformdef.h"

// The interest table (利息计算表, document kind 108) apart from its window:
// its fifteen remembered settings, the default form, the rows of the items,
// the rate in its kinds, the texts of its head notes and the checks of the
// interest and posting dialogs. Nothing here shows a message; the checks
// read the chart and the calendar and throw fw::DbError when they cannot.
namespace interesttable {

constexpr int kKind = 108;
// Cells after the shown columns: the name, the 积数 and the 利息.
constexpr int kExtraCells = 3;
enum ExtraCell { NameCell = 0, ProductCell = 1, InterestCell = 2 };
enum Field { FieldCode = 2, FieldName = 3, FieldProduct = 20, FieldInterest = 21 };
enum RateKind { Daily = 0, Monthly = 1, Yearly = 2 };

// Start year, month, day, end year, month, day, account, daily rate,
// direction, method, kind, all levels, flag A, flag B, drop zero; the
// years are the year file's.
QStringList DefaultSettings(int year);
// The query and the rate kind of settings (fifteen texts, else the
// defaults), the years set to the year file's.
CInterestQuery QueryFromSettings(QStringList& settings, int year, int& rateKind);
QStringList SettingsFromQuery(const CInterestQuery& query, int rateKind);

void InitFormDef(CKqFormDef& def);
void InitColumns(CKqFormDef& def);
// The code column is shown; every other keeps its stored state.
inline int ColumnVisibility(int field) {
    return field == FieldCode ? 1 : 2;
}
void InitNotes(CKqFormDef& def);
// The default definition of the kind, for its document.
const CBookLayout& Layout();

// An amount with exactly two decimals and no separators; empty for zero.
QString AmountText(double value);
// One row per item with its three extra cells; fields are the shown columns.
QVector<CKqStringArray> InterestRows(const CInterestItemArray& items, const QVector<int>& fields);

// The daily rate in a kind (× 30 a month, × 360 a year) and back.
double RateInKind(double daily, int kind);
double DailyRate(double rate, int kind);
// A rate with at most four decimals.
QString RateText(double rate);
// "日 利 率：", "月 利 率：", "年 利 率：".
QString RateCaption(int kind);
// "2007年01月01日 至 2007年12月31日".
QString PeriodText(const QString& startDate, const QString& endDate);

// A refusal of a dialog's fields: the message and the control that gets
// the focus; empty when the fields are accepted.
struct CRefusal {
    QString message;
    int control = 0;
    bool accepted() const { return message.isEmpty(); }
};

// The interest dialog's fields as typed.
struct CInterestFields {
    QString startYear, startMonth, startDay;
    QString endYear, endMonth, endDay;
    QString account;
    QString rate;  // in the kind shown
};

// Checks the interest dialog's fields in its order; on acceptance the
// query takes the dates, the account and the daily rate.
CRefusal CheckInterestFields(const CInterestFields& fields, int rateKind, bool mainBook,
                             CInterestQuery& query, fw::Database* db);
// Why the dialog cannot open: an empty chart, a book without reviewed lines.
QString CheckInterestBook(bool mainBook, fw::Database* db);

// Checks the posting dialog's date and summary; on acceptance date is the
// posting date YYYYMMDD.
CRefusal CheckPostingFields(const QString& year, const QString& month, const QString& day,
                            const QString& summary, QString& date, fw::Database* db);

}  // namespace interesttable
