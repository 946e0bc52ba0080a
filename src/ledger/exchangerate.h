#pragma once

#include <QString>

namespace fw {
class Database;
}

// The rate (home currency per unit) of an account's foreign currency that
// holds on a date (YYYYMMDD): the rate of the latest date on or before it.
// 0 for an empty code, an account that is missing, has sub-accounts or
// keeps no foreign currency, and a currency without a rate by then. Book 1
// reads the chart SUBT, any other the second book's XM. Throws fw::DbError.
double GetExchangeRate(const QString& date, const QString& account, fw::Database* db, int book);

// The currency code (FZN) an account of the book's chart keeps; empty when
// the account is missing. Throws fw::DbError.
QString AccountCurrency(const QString& account, fw::Database* db, int book);
