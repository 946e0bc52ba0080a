/*
 * Checks what a ledger query asks for before it runs: its dates, their place in the accounting
 * year and its account. CheckLedgerQuery stops at the first failure and returns a message with the
 * id of the control to correct. Only a query that passes every check gets its start and end dates
 * written.
 */
#include "books/ledgerquery.h"

#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "base/smallutil.h"
#include "shell/kqperiodlist.h"

namespace {

// Control ids of the query dialog's fields.
enum Control {
    // Year, month and day must stay consecutive in each group, since CheckDate finds the month and
    // day controls by adding 1 and 2.
    StartYear = 1072,
    StartMonth = 1073,
    StartDay = 1074,
    EndYear = 1075,
    EndMonth = 1076,
    EndDay = 1077,
    Account = 1080
};

QString ChartTable(bool mainBook) {
    return mainBook ? QStringLiteral("Subt") : QStringLiteral("XM");
}

// "%4d%2d%2d" with every blank a "0".
QString DateText(int year, int month, int day) {
    // The fixed width makes text order the same as date order: 2024, 3, 5 gives "20240305", which
    // sorts before "20241001".
    return QStringLiteral("%1%2%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// One date of three fields: the refusal of its first bad field, or the date.
CLedgerQueryRefusal CheckDate(const QString& which, const QString& y, const QString& m,
                              const QString& d, int firstControl, QString& date) {
    const int year = ScanDecimalInt(y.trimmed());
    const int month = ScanDecimalInt(m.trimmed());
    const int day = ScanDecimalInt(d.trimmed());
    if (year < 1990 || year > 9999)
        return {which + QStringLiteral("年度不合理，请重输！"), firstControl};
    if (month < 1 || month > 12)
        return {which + QStringLiteral("月份不合理，请重输！"), firstControl + 1};
    // The day comes last because its limit needs a year and month already found valid. Day 30 of
    // month 2 is refused at firstControl + 2, which is StartDay for the start date.
    if (day < 1 || day > GetDaysInMonth(year, month))
        return {which + QStringLiteral("日不合理，请重输！"), firstControl + 2};
    date = DateText(year, month, day);
    return {};
}

}  // namespace

CLedgerQueryRefusal CheckLedgerQuery(CLedgerQuery& query, const CLedgerQueryDates& dates,
                                     fw::Database* db) {
    QString start, end;
    // A balance-only query has no use for the start fields, so whatever they hold is not checked.
    if (!query.balanceOnly) {
        CLedgerQueryRefusal refusal = CheckDate(QStringLiteral("起始"), dates.startYear,
                                                dates.startMonth, dates.startDay, StartYear, start);
        if (!refusal.accepted()) return refusal;
    }
    CLedgerQueryRefusal refusal = CheckDate(QStringLiteral("终止"), dates.endYear, dates.endMonth,
                                            dates.endDay, EndYear, end);
    if (!refusal.accepted()) return refusal;
    // With start equal to end, the range checks below work on the one date.
    if (query.balanceOnly) start = end;

    const QString yearStart = FormatDateText(db, 1, 0);
    const QString yearEnd = FormatDateText(db, 12, 1);
    if (start < yearStart || end > yearEnd || start > yearEnd || end < yearStart)
        return {QStringLiteral("输入时间已不在当前会计年度内，请重输！"),
                query.balanceOnly ? EndYear : StartYear};
    if (start > end) return {QStringLiteral("起始时间大于终止时间，请重输！"), StartYear};

    if (!query.account.isEmpty() && !HasChartSubAccounts(query.mainBook, query.account, db))
        return {QStringLiteral("科目“") + query.account +
                    QStringLiteral("”不存在或没有子科目，请重输！"),
                Account};
    // Written last, so a refused query keeps the dates it came with.
    query.startDate = start;
    query.endDate = end;
    return {};
}

int CountChartAccounts(bool mainBook, fw::Database* db) {
    return QueryScalarLong(db, QStringLiteral("Select Count(*) From ") + ChartTable(mainBook));
}

bool HasChartSubAccounts(bool mainBook, const QString& code, fw::Database* db) {
    if (code.isEmpty()) return false;
    fw::BoundSql sql(QStringLiteral("Select Count(*) From ") + ChartTable(mainBook) +
                     QStringLiteral(" Where "));
    sql += CodeTreeCondition(QStringLiteral("KNO"), code);
    // The condition takes in the account itself, so 0 means no such code, 1 an account with
    // nothing below it, and 3 an account with two below it.
    return QueryScalarLong(db, sql) > 1;
}
