#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "books/ledgerlines.h"
#include "platform/db/database.h"

// What the totals the file keeps of its lines (CLineTotals) tell a detail
// book of the main book before it reads a line: its opening sums, and the
// movement lines of a month with the keys of the account index that find
// them. They are the sums the lines give, read from a few totals per account
// and month.
//
// The accounts come as reads (AccountReadsOrFilter), the lines that count
// as a state condition (LedgerStateFilter). Both functions throw
// fw::DbError.

// The totals table and the waiting lines shown as its rows: a reader adds
// both.
inline constexpr const char* kKeptTotals[] = {"P0SUM", "P0SUMPEND"};
// An account read with the state condition beside it.
fw::BoundSql KeptTotalsWhere(const fw::BoundSql& account, const QString& stateFilter);

// The opening sums of a book from firstMonth (as ReadOpeningSums, without
// the summary and the operator); the opening lines without a month, which
// have no total, are read themselves. False, with nothing read, when the
// table keeps no totals (the second book) or the file's totals do not
// follow from its lines (CLineTotals::Present).
bool ReadKeptOpeningSums(fw::Database* db, const QString& table,
                         const QList<fw::BoundSql>& accounts, const QString& stateFilter,
                         const QString& firstMonth, COpeningSums& sums);

// The movement lines of one month (Val(TT)) in the totals of a file that
// keeps them, with the account codes and month texts (KNO, TT) of their
// totals.
struct CMonthTotals {
    qint64 lines = 0;
    QStringList accounts;
    QStringList texts;
};
// Those of each month from firstMonth to lastMonth, in one read of the
// accounts' totals (a month alone reads a little less).
QVector<CMonthTotals> ReadKeptMonths(fw::Database* db, const QList<fw::BoundSql>& accounts,
                                     const QString& stateFilter, int firstMonth, int lastMonth);

// The lines of the totals' keys as a read that seeks them in the account
// index (KNO, TT); empty when the keys are too many to name. Nothing throws.
fw::BoundSql KeptMonthRead(const CMonthTotals& keys);
