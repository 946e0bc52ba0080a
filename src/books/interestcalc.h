#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "platform/db/database.h"

// The interest of accounts: the product of balance and days (积数) of an
// account with its sub-accounts over an interest period, and the interest
// on it at a daily rate in per mille; and the posting of interest lines
// into a second book's line table.
//
// Errors: both throw fw::DbError when a statement fails (a missing table
// such as PX); a posting keeps the lines inserted before the failure.

// One line of the interest table.
struct CInterestItem {
    QString code;
    QString name;         // in the all-levels listing indented by level
    double product = 0;   // 积数
    double interest = 0;  // 利息
};
using CInterestItemArray = QVector<CInterestItem>;

// What an interest table asks.
struct CInterestQuery {
    QString account;         // the accounts below it are listed; empty: the first level
    QString startDate;       // YYYYMMDD
    QString endDate;         // YYYYMMDD
    double dailyRate = 0.3;  // per mille per day
    int direction = 1;       // 1 debit balance, 0 credit balance
    int equalMonths = 1;     // 1 every month 30 days (等月法), 0 calendar days (实月法)
    int allLevels = 0;       // 1 every account below, 0 the next level only
    int include = 0;         // main book: unreviewed lines too; second book: the other side's
    int own = 1;             // second book: this book's own side
    int dropZero = 0;        // leave out accounts whose 积数 is (near) zero
};

// Appends one item per account listed (in the chart's order) and answers
// the number of items: each account's 积数 sums its movement lines of the
// period times their days to the end date, and its earlier movements and
// opening lines times the days of the whole period; the record flags choose
// the movement lines, opening lines always count. The table is "P0" or
// "PX". step, when given, is told of each account done (done, total).
int ComputeInterestItems(const CInterestQuery& query, CInterestItemArray& items, fw::Database* db,
                         const QString& table, const std::function<void(int, int)>& step = nullptr);

// What a posting did: the lines written and the codes skipped, each with why.
struct CInterestPosting {
    int posted = 0;
    QStringList skipped;  // "1001：有下级账户" ...
    QString refusal;      // a date in a closed month: nothing was posted
};

// Posts one line per account with interest into the table: dated on date,
// with the summary, direction by the direction flag, reviewed, voucher
// number "0", the next line number of the account on that date, the
// accounting month of the date and the operator. Accounts with
// sub-accounts, empty codes and interest below 0.0001 are skipped and
// named. A date in a month already closed is refused and nothing is posted.
CInterestPosting PostInterestLines(fw::Database* db, const QString& date, const QString& summary,
                                   const QStringList& codes, const QStringList& interests,
                                   const QString& table, int direction, const QString& op);
