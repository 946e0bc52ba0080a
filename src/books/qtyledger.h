#pragma once

#include <QString>
#include <QVector>

#include "base/kqarray.h"
#include "books/bookrowtexts.h"
#include "platform/db/database.h"

// One line of the quantity or foreign-currency book: amounts with the
// quantity (or the foreign amount) beside them, and both running balances,
// debit positive.
class CQtyLedgerLine : public CBookRowTexts {
public:
    // Adds other's four movements and takes over its two balances; the texts
    // stay.
    void Accumulate(const CQtyLedgerLine& other);
    // Every text empty, every number 0.
    void Clear();
    // Empties the date, the voucher number and the summary; the operator stays.
    void ClearTexts() { ClearRowTexts(); }

    QString m_strOperator;
    double m_dDebitQuantity = 0;
    double m_dDebit = 0;
    double m_dCredit = 0;
    double m_dCreditQuantity = 0;
    double m_dBalance = 0;
    double m_dQuantityBalance = 0;
};

using CQtyLedgerLineArray = CKqArray<CQtyLedgerLine>;

// The quantity or foreign-currency book of one account (its own lines, not
// its sub-accounts') over the months firstMonth..lastMonth of a ledger table:
// an opening line, one line per ledger line, month totals and year-to-date
// totals, appended to lines. Returns the line count of the array. Throws
// fw::DbError when a statement fails.
int QueryQtyLedger(int includeFlag, int ownFlag, const QString& code, const QString& firstMonth,
                   const QString& lastMonth, CQtyLedgerLineArray& lines, fw::Database* db,
                   const QString& table);
