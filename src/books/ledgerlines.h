#pragma once

#include <QHash>
#include <QString>

#include "base/kqdbset.h"
#include "books/ledgerrow.h"

// What the account-book queries share: which lines are opening lines, which
// lines count under the record flags, the opening sums of a book and the
// first and last days of the accounting months.

// An opening line belongs to no voucher: its voucher number is empty, blanks
// only or NULL. Every book finds opening lines by the ledger's condition and
// movement lines by its exact complement.
QString OpeningLineText();
QString MovementLineText();

// An account code and its whole sub-tree in KNO, answered from the index.
fw::BoundSql AccountTree(const QString& code);

// The lines that open a book at firstMonth ("01".."12"): the lines of
// earlier months and the opening lines.
fw::BoundSql OpeningCondition(const QString& firstMonth);
// The movement lines of the months firstMonth..lastMonth. Months compare as
// numbers, which keeps the planner on the account's index: an account's
// lines are few, a month's are many.
fw::BoundSql MovementCondition(const QString& firstMonth, const QString& lastMonth);

// True for the second book's line table "PX" (case does not matter).
bool IsSecondBookTable(const QString& table);

// The record-state condition of a ledger table for the book's record flags:
// the main book counts only reviewed lines (MK '4') unless include is set;
// the second book counts its own side's lines and opening lines with own,
// the other side's lines with include, the lines of either side with both,
// and every line with neither. Empty when every line counts.
QString LedgerStateFilter(const QString& table, int includeFlag, int ownFlag);

// The sums of the lines that open a book at firstMonth: the lines of earlier
// months and the opening lines, among those that meet the condition.
struct COpeningSums {
    QString summary;   // the largest right-trimmed summary
    QString op;        // the largest right-trimmed operator number
    double debit = 0;  // movement lines only
    double credit = 0;
    double balance = 0;  // every line: sum of F*MY
    double debitQuantity = 0;
    double creditQuantity = 0;
    double quantityBalance = 0;
    int count = 0;
};
COpeningSums ReadOpeningSums(fw::Database* db, const QString& table, const fw::BoundSql& condition,
                             const QString& firstMonth);

// The account condition of a book (CLedgerRow::BuildAccountFilter) with its
// state condition beside it.
fw::BoundSql BookCondition(const QString& table, int includeFlag, int ownFlag,
                           const QString& codes);

// First and last days (YYYYMMDD) of the accounting months of a year file,
// read from its calendar once per month while the object lives.
class CPeriodDates {
public:
    explicit CPeriodDates(fw::Database* db) : m_db(db) {}
    QString First(const QString& month) { return Date(month, 0); }
    QString Last(const QString& month) { return Date(month, 1); }

private:
    QString Date(const QString& month, int end);
    fw::Database* m_db;
    QHash<int, QString> m_dates;
};

// The opening row of a book from its opening sums, dated the first day of
// firstMonth; false when no line opens it. With ownCaption, a book from
// month "01" that one line opens takes that line's summary and operator,
// any other the caption "期 初 余 额 汇 总".
bool MakeOpeningRow(const COpeningSums& sums, const QString& firstMonth, bool ownCaption,
                    CPeriodDates& dates, CLedgerRow& row);

// Where a walk over a detail book's lines stands between the sets it reads:
// the month of the last line, the month breaks done so far and the lines
// since the last one.
struct CMonthWalk {
    QString month;
    int breaks = 0;
    int lines = 0;
};

// The summaries of a detail book's month total and year-to-date total.
inline QString MonthTotalSummary() {
    return QStringLiteral("  本 月 合 计");
}
inline QString YearTotalSummary() {
    return QStringLiteral("  本 年 累 计");
}

// Ends the walk's month when it had lines: its month total when it had more
// than one, then the year-to-date total from the second month of the walk
// on. Rows: Clear, ClearTexts, SetDate, Accumulate and a summary.
template <class Row, class Rows>
void CloseMonth(CMonthWalk& walk, CPeriodDates& dates, Row& month, Row& year, Rows& rows) {
    if (walk.lines == 0) return;
    const QString last = dates.Last(walk.month);
    year.ClearTexts();
    year.SetDate(last);
    year.m_strSummary = YearTotalSummary();
    if (walk.lines > 1) {
        month.ClearTexts();
        month.SetDate(last);
        month.m_strSummary = MonthTotalSummary();
        rows.append(month);
    }
    year.Accumulate(month);
    if (walk.breaks > 0) rows.append(year);
    month.Clear();
    ++walk.breaks;
    walk.lines = 0;
}

// Appends one line of month `tt` that `current` holds, after the totals of
// the month before when it is another.
template <class Row, class Rows>
void AppendLine(const QString& tt, CMonthWalk& walk, CPeriodDates& dates, const Row& current,
                Row& month, Row& year, Rows& rows) {
    if (tt != walk.month) CloseMonth(walk, dates, month, year, rows);
    walk.month = tt;
    month.Accumulate(current);
    rows.append(current);
    ++walk.lines;
}

// Appends the lines of a detail book read in month order, each month
// followed by its totals (CloseMonth), the set's last month included. The
// month text is the set's text column monthColumn; readLine fills the
// current row from the set and carries its running balances on.
template <class Row, class Rows, class ReadLine>
void AppendLinesByMonth(KQ_Dbset& set, int monthColumn, const QString& firstMonth,
                        CPeriodDates& dates, Row& current, Row& month, Row& year, Rows& rows,
                        ReadLine readLine) {
    CMonthWalk walk{firstMonth};
    for (; !set.IsEOF(); set.MoveNext()) {
        readLine(current);
        AppendLine(set.m_strValues.at(monthColumn), walk, dates, current, month, year, rows);
    }
    CloseMonth(walk, dates, month, year, rows);
}
