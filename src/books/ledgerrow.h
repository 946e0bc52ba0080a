#pragma once

#include <QString>
#include <QVector>
#include <array>

#include "base/kqarray.h"
#include "books/bookrowtexts.h"
#include "platform/db/database.h"

class CKqDataArray;
class CLedgerRow;

// The rows of an account book, copied by value.
using CLedgerRowArray = CKqArray<CLedgerRow>;

// The six sums per account that the balance table lists, each array holding
// one value per account of the list: 0 debit amount of the period, 1 debit
// quantity, 2 credit amount, 3 credit quantity, 4 closing balance amount,
// 5 closing balance quantity (quantities are foreign amounts for a
// foreign-currency account).
struct CLedgerAmounts {
    std::array<QVector<double>, 6> values;
};

// One row of an account book, and the owner of the ledger queries. The row
// that runs the queries is built with the ledger table ("P0" for the main
// book, "PX" for the second one) and is not changed by them; result rows
// leave the table empty.
//
// The queries read the table's lines; an opening line is one whose voucher
// number is empty, blanks only or NULL, and every query finds it by the same
// condition, so that no book counts it twice or drops it. Account codes and
// patterns reach the SQL only as bound values; "*" and "?" in a pattern are
// its only wildcards.
//
// Errors: every query throws fw::DbError when a statement fails (a missing
// table such as PX, a broken file); rows appended before stay. An account
// without lines gives no rows or zero amounts.
class CLedgerRow : public CBookRowTexts {
public:
    CLedgerRow() = default;
    explicit CLedgerRow(const QString& table) : m_strTable(table) {}

    // Empties the six texts and zeroes direction and amounts; the table stays.
    void Clear();
    void ClearTexts();
    // Adds other's debit and credit, takes its balance and sets the direction
    // from that balance.
    void Accumulate(const CLedgerRow& other);
    // Moves the balance of a total by `by`, the direction following it.
    void MoveBalance(double by);

    // Which lines count: the reviewed ones in the main book unless the
    // include flag is set; in the second book the own side's lines (own flag)
    // and the other side's (include flag). Empty when every line counts.
    QString BuildStateFilter(int includeFlag, int ownFlag) const;
    // The accounts of a code, a ";"-separated list of codes or a pattern with
    // "*" and "?", each with its whole sub-tree, in brackets.
    static fw::BoundSql BuildAccountFilter(const QString& codes);

    // One row per line of the months firstMonth..lastMonth ("01".."12"),
    // after an opening row, with month totals and year-to-date totals;
    // appended to rows. Read in parts that each hold the file a bounded time
    // and together give one state of it (CLedgerDetailReader). Returns the
    // row count of the array afterwards.
    int QueryDetail(int includeFlag, int ownFlag, const QString& codes, const QString& firstMonth,
                    const QString& lastMonth, CLedgerRowArray& rows, fw::Database* db) const;
    // The same book with one total row per month, in one read of the file:
    // sums of the account index, which take a small part of the time the
    // lines take.
    int QueryMonthly(int includeFlag, int ownFlag, const QString& codes, const QString& firstMonth,
                     const QString& lastMonth, CLedgerRowArray& rows, fw::Database* db) const;
    // The six sums of every account of the list (chart records, CZwSubt) between fromDate and
    // toDate (YYYYMMDD), each account summing its descendants; accounts left out by the drop flags
    // are removed from the list and the arrays. kindsOut: 1 quantity accounts remain, 2
    // foreign-currency accounts, 3 both, else 0. Returns the number of accounts left.
    int QueryBalances(int includeFlag, int ownFlag, bool dropZeroBalance, bool dropNoMovement,
                      const QString& rootCode, const QString& fromDate, const QString& toDate,
                      const QString& table, fw::Database* db, int& kindsOut, CKqDataArray& accounts,
                      CLedgerAmounts& amounts) const;

    QString m_strTable;
    QString m_strOperator;
    int m_nDirection = 0;
    double m_dDebit = 0;
    double m_dCredit = 0;
    double m_dBalance = 0;
};

// Texts and numbers only: a book's rows grow by moving their memory.
Q_DECLARE_TYPEINFO(CLedgerRow, Q_RELOCATABLE_TYPE);
