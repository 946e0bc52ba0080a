#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "base/kqarray.h"
#include "books/bookrowtexts.h"
#include "books/ledgerrow.h"

// One row of the multi-column book: the amounts of an account spread over
// one column per sub-account, and the account's running balance (debit
// positive). Debit columns show debit-positive amounts, credit columns
// credit-positive ones.
class CColumnLedgerRow : public CBookRowTexts {
public:
    // Takes other's texts and balance and adds its column amounts position by
    // position over the shorter of the two arrays.
    void Accumulate(const CColumnLedgerRow& other);
    // Empty texts, balance 0 and every column amount 0.
    void Clear();
    // n columns (new ones 0), then Clear.
    void SetColumnCount(int n);
    // Column amounts 0; texts and balance stay.
    void ZeroColumns();

    QVector<double> m_dAmounts;
    double m_dBalance = 0;
};

using CColumnLedgerRowArray = CKqArray<CColumnLedgerRow>;

// The columns of an account's multi-column book: one per direct sub-account
// of the code (the first-level accounts for an empty code) of the main book
// (mainBook) or the second one, first those with a multi-column direction of
// 0 or more, then those with a negative one. Appends their codes, names and
// widths (twice the stored width of a sub-account with a direction, else
// 10). Returns the number of debit columns, those of the first pass.
int ReadColumnAccounts(bool mainBook, const QString& code, QStringList& codes, QStringList& names,
                       QVector<int>& widths, fw::Database* db);

// The multi-column book of an account over the months firstMonth..lastMonth:
// an opening row, then one row per voucher (or per month with byMonth) with
// month and year-to-date totals, appended to rows. Columns before
// debitColumns are debit columns. Only the lines of sub-accounts that have a
// column count in the amounts and the balance. Returns the row count of the
// array. Throws fw::DbError when a statement fails.
int QueryColumnLedger(bool mainBook, int includeFlag, int ownFlag, const QString& code,
                      const QStringList& columnCodes, int debitColumns, const QString& firstMonth,
                      const QString& lastMonth, CColumnLedgerRowArray& rows, fw::Database* db,
                      bool byMonth);

// The two continuations of QueryColumnLedger after its opening row: one row
// per voucher, or one per month. filter is the book's condition on the
// table, subAccount the SQL expression of a line's sub-account code, signs
// +1 for a debit column and -1 for a credit column.
int QueryColumnLedgerDetail(const QString& table, const fw::BoundSql& filter,
                            const QString& subAccount, const QVector<int>& signs,
                            const QStringList& columnCodes, const QString& firstMonth,
                            const QString& lastMonth, CColumnLedgerRowArray& rows,
                            fw::Database* db);
int QueryColumnLedgerByMonth(const QString& table, const fw::BoundSql& filter,
                             const QString& subAccount, const QVector<int>& signs,
                             const QStringList& columnCodes, const QString& firstMonth,
                             const QString& lastMonth, CColumnLedgerRowArray& rows,
                             fw::Database* db);
