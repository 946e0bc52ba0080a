/*
 * Builds the rows of a multi-column book from sums grouped in SQL. QueryColumnLedger prepares the
 * line filter, the expression that cuts an account code to column level and the sign of each
 * column, appends the opening row and passes on to the voucher or the month variant. Both variants
 * take the first row of the array as the opening row, so the array has to come in empty. They
 * detect a new month by comparing each result row with the one before it, and close the old month
 * through FinishMonth.
 */
#include "books/columnledger.h"

#include "base/kqdbset.h"
#include "books/ledgerlines.h"
#include "platform/db/database.h"

namespace {

const QString kColumnOpeningCaption = QStringLiteral("期初余额汇总");
const QString kMonthCaption = QStringLiteral("本 月 合 计");
const QString kYearCaption = QStringLiteral("本 年 累 计");

// The columns a sub-account's lines go to: the column of that code, or of a
// code of which it is a sub-code.
QVector<int> ColumnsOf(const QString& subAccount, const QStringList& columnCodes) {
    QVector<int> columns;
    for (int c = 0; c < columnCodes.size(); ++c) {
        const QString& code = columnCodes.at(c);
        // The added dash stops column 1001-1 from taking the lines of 1001-10; it takes 1001-1
        // itself and codes such as 1001-1-03.
        if (subAccount.compare(code, Qt::CaseInsensitive) == 0 ||
            subAccount.startsWith(code + QLatin1Char('-'), Qt::CaseInsensitive))
            columns << c;
    }
    return columns;
}

// The code of a line's account cut after the level below the account code.
QString SubAccountExpression(const QString& code) {
    // For code 1001, d is 5 and e is 6: in KNO 1001-02-03 the text from position 6 is 02-03, its
    // dash is at 3, so Left keeps 5+2 characters, 1001-02. Without a further dash the whole code
    // stays. An empty code gives d 0 and e 1, which cuts to the first level.
    const int d = code.isEmpty() ? 0 : int(code.size()) + 1;
    const int e = d + 1;
    return QStringLiteral(
               "RTrim(Left(KNO,%1+Iif(Instr(MId(KNO,%2),'-')>0,Instr(MId(KNO,%2),'-')-1,"
               "Len(MId(KNO,%2)))))")
        .arg(d)
        .arg(e);
}

// The year-to-date row starts from the opening row (the first row, when
// there is one) with its balance at 0; the month row is empty.
void StartTotals(const CColumnLedgerRowArray& rows, int columns, CColumnLedgerRow& year,
                 CColumnLedgerRow& month) {
    // The month row is sized before it may be copied to the year row: Accumulate adds over the
    // shorter array, so a year row without columns would stay without amounts.
    month.SetColumnCount(columns);
    year = rows.isEmpty() ? month : rows.first();
    // This 0 lasts until the first month closes, when Accumulate puts the month's balance in its
    // place.
    year.m_dBalance = 0;
}

// Closes a month: its total row (appended when wanted) goes into the
// year-to-date row, which is appended; the month's amounts start again at 0.
void FinishMonth(const QString& lastDay, double balance, bool appendMonth, CColumnLedgerRow& month,
                 CColumnLedgerRow& year, CColumnLedgerRowArray& rows) {
    month.SetDate(lastDay);
    month.m_strVoucher.clear();
    month.m_strSummary = kMonthCaption;
    month.m_dBalance = balance;
    if (appendMonth) rows.append(month);
    // Accumulate also takes over the month's texts, so the year caption has to be set after it.
    // The year row is not zeroed between months and runs on from the opening amounts.
    year.Accumulate(month);
    year.m_strSummary = kYearCaption;
    rows.append(year);
    month.ZeroColumns();
}

}  // namespace

void CColumnLedgerRow::Accumulate(const CColumnLedgerRow& other) {
    // The cast assigns the text part alone; assigning the whole row would overwrite the amounts
    // that are to be added to.
    static_cast<CBookRowTexts&>(*this) = other;
    m_dBalance = other.m_dBalance;
    const qsizetype n = qMin(m_dAmounts.size(), other.m_dAmounts.size());
    for (qsizetype i = 0; i < n; ++i) m_dAmounts[i] += other.m_dAmounts.at(i);
}

void CColumnLedgerRow::Clear() {
    ClearRowTexts();
    m_dBalance = 0;
    ZeroColumns();
}

void CColumnLedgerRow::SetColumnCount(int n) {
    // Resizing keeps the amounts already there, so Clear has to follow; a negative n gives no
    // columns.
    m_dAmounts.resize(qMax(0, n));
    Clear();
}

void CColumnLedgerRow::ZeroColumns() {
    m_dAmounts.fill(0.0);
}

int QueryColumnLedger(bool mainBook, int includeFlag, int ownFlag, const QString& code,
                      const QStringList& columnCodes, int debitColumns, const QString& firstMonth,
                      const QString& lastMonth, CColumnLedgerRowArray& rows, fw::Database* db,
                      bool byMonth) {
    const QString table = mainBook ? QStringLiteral("P0") : QStringLiteral("PX");
    fw::BoundSql filter{LedgerStateFilter(table, includeFlag, ownFlag), {}};
    // The full stop follows the dash in ASCII, so for 1001 the range from "1001-" up to "1001."
    // holds every code below the account, but neither 1001 itself nor 10010.
    if (!code.isEmpty())
        filter.andAlso({QStringLiteral("(KNO>=? And KNO<?)"),
                        {code + QLatin1Char('-'), code + QLatin1Char('.')}});
    const QString subAccount = SubAccountExpression(code);
    QVector<int> signs;
    for (int c = 0; c < columnCodes.size(); ++c) signs << (c < debitColumns ? 1 : -1);

    // The opening row and the lines in one read of the file.
    fw::ConsistentRead read(*db);
    CColumnLedgerRow opening;
    opening.SetColumnCount(int(columnCodes.size()));
    fw::BoundSql where = OpeningCondition(firstMonth);
    where.andAlso(filter);
    KQ_Dbset set(0, 1, 1, db);
    set.m_strDoubleNames = {"Amount"};
    set.m_strTextNames = {"SubCode"};
    set.Open({QStringLiteral("Select Sum(F*MY) As Amount,") + subAccount +
                  QStringLiteral(" As SubCode From ") + table + QStringLiteral(" Where ") +
                  where.sql + QStringLiteral(" Group By ") + subAccount,
              where.params});
    bool groups = false;
    for (; !set.IsEOF(); set.MoveNext()) {
        groups = true;
        const double sum = set.m_dValues.at(0);
        for (int c : ColumnsOf(set.m_strValues.at(0), columnCodes)) {
            // The column shows the signed amount while the balance takes the sum as it is: a sum
            // of -300 in a credit column shows as 300 and lowers the balance by 300.
            opening.m_dAmounts[c] = signs.at(c) * sum;
            opening.m_dBalance += sum;
        }
    }
    set.Close();
    // One opening group is enough for an opening row, even when its sums cancel out or it has no
    // column. With no group the continuations start from zeros.
    if (groups || qAbs(opening.m_dBalance) > 0.0001) {
        CPeriodDates dates(db);
        opening.SetDate(dates.First(firstMonth));
        opening.m_strSummary = kColumnOpeningCaption;
        rows.append(opening);
    }
    return byMonth ? QueryColumnLedgerByMonth(table, filter, subAccount, signs, columnCodes,
                                              firstMonth, lastMonth, rows, db)
                   : QueryColumnLedgerDetail(table, filter, subAccount, signs, columnCodes,
                                             firstMonth, lastMonth, rows, db);
}

// Each result row is one sub-account's share of a voucher and is gathered into the current row
// until the date or voucher number changes. The loop makes one extra turn at the end of the set,
// which writes out the last voucher and closes the last month.
int QueryColumnLedgerDetail(const QString& table, const fw::BoundSql& filter,
                            const QString& subAccount, const QVector<int>& signs,
                            const QStringList& columnCodes, const QString& firstMonth,
                            const QString& lastMonth, CColumnLedgerRowArray& rows,
                            fw::Database* db) {
    CColumnLedgerRow year, month;
    StartTotals(rows, int(columnCodes.size()), year, month);
    // The copy brings in the opening balance, which then runs on from voucher to voucher; only the
    // amounts restart.
    CColumnLedgerRow current = rows.isEmpty() ? month : rows.first();
    current.ZeroColumns();

    fw::BoundSql where = MovementCondition(firstMonth, lastMonth);
    where.andAlso(filter);
    KQ_Dbset set(0, 1, 5, db);
    set.m_strDoubleNames = {"Amount"};
    set.m_strTextNames = {"MonthText", "Voucher", "SubCode", "LineDate", "Summary"};
    set.Open({QStringLiteral("Select Sum(F*MY) As Amount,RTrim(TT) As MonthText,RTrim(Cer) As "
                             "Voucher,") +
                  subAccount +
                  QStringLiteral(" As SubCode,Max(T) As LineDate,Max(Mry) As Summary From ") +
                  table + QStringLiteral(" Where ") + where.sql +
                  QStringLiteral(" Group By TT,Cer,") + subAccount +
                  QStringLiteral(" Order By Max(T),Cer"),
              where.params});

    CPeriodDates dates(db);
    QString lastDate, lastVoucher, lastMonthText;
    bool voucher = false;  // a voucher is being gathered into the current row
    int voucherRows = 0;   // voucher rows of the month
    for (;;) {
        // At the end the fields are left unread, and the flag alone triggers both closings below.
        const bool ended = set.IsEOF();
        const QString tt = ended ? QString() : set.m_strValues.at(0);
        const QString date = ended ? QString() : set.m_strValues.at(3);
        const QString cer = ended ? QString() : set.m_strValues.at(1);
        // The date is the latest one per sub-account, so a voucher whose sub-accounts end on
        // different dates gives a row for each date.
        if (voucher && (ended || date != lastDate || cer != lastVoucher)) {
            rows.append(current);
            current.ZeroColumns();
            ++voucherRows;
            voucher = false;
        }
        // This test has to come after the voucher has been appended: that step raises voucherRows,
        // and the totals belong below the month's last voucher.
        if ((ended || tt != lastMonthText) && voucherRows > 0) {
            // A month with a single voucher gets no month row, which would repeat the voucher's
            // amounts; the year-to-date row is still appended.
            FinishMonth(dates.Last(lastMonthText), current.m_dBalance, voucherRows > 1, month, year,
                        rows);
            voucherRows = 0;
        }
        if (ended) break;
        current.SetDate(date);
        KeepText(current.m_strVoucher, cer);
        KeepText(current.m_strSummary, set.m_strValues.at(4));
        const double sum = set.m_dValues.at(0);
        // With 100 opening in debit column 0, a sum of 50 there and then a voucher of -20 in
        // credit column 1 give balances 150 and 130. The month row shows 50 and 20, the year row
        // 150 and 20, both with balance 130.
        for (int c : ColumnsOf(set.m_strValues.at(2), columnCodes)) {
            current.m_dAmounts[c] = signs.at(c) * sum;
            current.m_dBalance += sum;
            month.m_dAmounts[c] += signs.at(c) * sum;
        }
        voucher = true;
        // These are set last, so that the tests above still see the previous row and FinishMonth
        // gets the month that ended.
        lastDate = date;
        lastVoucher = cer;
        lastMonthText = tt;
        set.MoveNext();
    }
    return int(rows.size());
}

int QueryColumnLedgerByMonth(const QString& table, const fw::BoundSql& filter,
                             const QString& subAccount, const QVector<int>& signs,
                             const QStringList& columnCodes, const QString& firstMonth,
                             const QString& lastMonth, CColumnLedgerRowArray& rows,
                             fw::Database* db) {
    CColumnLedgerRow year, month;
    StartTotals(rows, int(columnCodes.size()), year, month);
    // There are no voucher rows to carry the running balance here, so it is kept apart and handed
    // to FinishMonth.
    double balance = rows.isEmpty() ? 0 : rows.first().m_dBalance;

    fw::BoundSql where = MovementCondition(firstMonth, lastMonth);
    where.andAlso(filter);
    KQ_Dbset set(0, 1, 2, db);
    set.m_strDoubleNames = {"Amount"};
    set.m_strTextNames = {"MonthText", "SubCode"};
    // The order by TT keeps a month's groups together; the loop closes a month at each change of
    // text and would otherwise split it.
    set.Open({QStringLiteral("Select Sum(F*MY) As Amount,RTrim(TT) As MonthText,") + subAccount +
                  QStringLiteral(" As SubCode From ") + table + QStringLiteral(" Where ") +
                  where.sql + QStringLiteral(" Group By TT,") + subAccount +
                  QStringLiteral(" Order By TT"),
              where.params});

    CPeriodDates dates(db);
    QString lastMonthText;
    bool groups = false;  // the month has groups
    for (;;) {
        const bool ended = set.IsEOF();
        const QString tt = ended ? QString() : set.m_strValues.at(0);
        if ((ended || tt != lastMonthText) && groups) {
            // The month row is the only detail of a month in this variant, so it is appended every
            // time. Months without lines give no rows.
            FinishMonth(dates.Last(lastMonthText), balance, true, month, year, rows);
            groups = false;
        }
        if (ended) break;
        const double sum = set.m_dValues.at(0);
        for (int c : ColumnsOf(set.m_strValues.at(1), columnCodes)) {
            month.m_dAmounts[c] += signs.at(c) * sum;
            balance += sum;
        }
        // Set even when the group has no column, so such a month still gets its two rows.
        groups = true;
        lastMonthText = tt;
        set.MoveNext();
    }
    return int(rows.size());
}
