/*
 * Builds the book of one account with quantities beside the amounts. The opening sums are read
 * first and seed the running balances; the ledger lines then follow in date order, and
 * AppendLinesByMonth works them into the list using the current, month and year accumulators. The
 * order matters, because each line's balance is computed from the one before it. Both reads run
 * under one ConsistentRead, which must stay alive until the last line is fetched.
 */
#include "books/qtyledger.h"

#include "base/kqdbset.h"
#include "books/ledgerlines.h"
#include "platform/db/database.h"

namespace {

const QString kOpeningCaption = QStringLiteral("期 初 余 额 汇 总");

}  // namespace

void CQtyLedgerLine::Accumulate(const CQtyLedgerLine& other) {
    m_dDebitQuantity += other.m_dDebitQuantity;
    m_dDebit += other.m_dDebit;
    m_dCredit += other.m_dCredit;
    m_dCreditQuantity += other.m_dCreditQuantity;
    // Movements add up, but a balance is a state at a point in time, so the later one replaces the
    // earlier.
    m_dBalance = other.m_dBalance;
    m_dQuantityBalance = other.m_dQuantityBalance;
}

void CQtyLedgerLine::Clear() {
    *this = CQtyLedgerLine();
}

int QueryQtyLedger(int includeFlag, int ownFlag, const QString& code, const QString& firstMonth,
                   const QString& lastMonth, CQtyLedgerLineArray& lines, fw::Database* db,
                   const QString& table) {
    fw::BoundSql account{QStringLiteral("KNO=?"), {code}};
    account.andAlso(LedgerStateFilter(table, includeFlag, ownFlag));
    // The opening row and the lines in one read of the file.
    fw::ConsistentRead read(*db);
    CPeriodDates dates(db);

    CQtyLedgerLine current, year, month;
    const COpeningSums sums = ReadOpeningSums(db, table, account, firstMonth);
    if (sums.count > 0) {
        // Only a single opening record read from month "01" keeps its own summary; several
        // records, or a later first month, are a sum and get the general caption.
        current.m_strSummary =
            firstMonth == QLatin1String("01") && sums.count == 1 ? sums.summary : kOpeningCaption;
        current.m_strOperator = sums.op;
        current.m_dDebitQuantity = sums.debitQuantity;
        current.m_dDebit = sums.debit;
        current.m_dCreditQuantity = sums.creditQuantity;
        current.m_dCredit = sums.credit;
        current.m_dQuantityBalance = sums.quantityBalance;
        current.m_dBalance = sums.balance;
        current.SetDate(dates.First(firstMonth));
        lines.append(current);
        // The year starts with the opening movements as well as the balances, whereas the month
        // takes the balances only, so the first month's total does not count movements from before
        // it.
        year = current;
        month.m_dBalance = current.m_dBalance;
        month.m_dQuantityBalance = current.m_dQuantityBalance;
    }

    fw::BoundSql where{QStringLiteral("KNO=?"), {code}};
    where.andAlso(MovementCondition(firstMonth, lastMonth));
    where.andAlso(LedgerStateFilter(table, includeFlag, ownFlag));
    KQ_Dbset set(0, 4, 5, db);
    // The order of both name lists fixes the indexes used below, including the 3 passed on for
    // MonthText.
    set.m_strTextNames = {"LineDate", "Voucher", "Summary", "MonthText", "Operator"};
    set.m_strDoubleNames = {"DebitQty", "Debit", "CreditQty", "Credit"};
    // F acts as the sign of the line: 1 makes the debit factor 0.5*(1+1)=1 and the credit factor
    // 0, and -1 the reverse. The sort by T is needed for the monthly grouping and the running
    // balances.
    set.Open({QStringLiteral("Select RTrim(T) As LineDate,RTrim(CER) As Voucher,RTrim(MRY) As "
                             "Summary,RTrim(TT) As MonthText,RTrim(OPNO) As Operator,0.5*(1+F)*NU "
                             "As DebitQty,0.5*(1+F)*MY As Debit,0.5*(1-F)*NU As CreditQty,"
                             "0.5*(1-F)*MY As Credit From ") +
                  table + QStringLiteral(" Where ") + where.sql + QStringLiteral(" Order By T,CER"),
              where.params});

    AppendLinesByMonth(set, 3, firstMonth, dates, current, month, year, lines,
                       [&](CQtyLedgerLine& l) {
                           l.SetDate(set.m_strValues.at(0));
                           KeepText(l.m_strVoucher, set.m_strValues.at(1));
                           KeepText(l.m_strSummary, set.m_strValues.at(2));
                           KeepText(l.m_strOperator, set.m_strValues.at(4));
                           l.m_dDebitQuantity = set.m_dValues.at(0);
                           l.m_dDebit = set.m_dValues.at(1);
                           l.m_dCreditQuantity = set.m_dValues.at(2);
                           l.m_dCredit = set.m_dValues.at(3);
                           // These add to what l already holds, so it must arrive with the
                           // previous line's balances: 100, then a debit of 30 and a credit of 50,
                           // gives 130 and 80.
                           l.m_dQuantityBalance += l.m_dDebitQuantity - l.m_dCreditQuantity;
                           l.m_dBalance += l.m_dDebit - l.m_dCredit;
                       });
    // Lines that were in the array before the call are counted too.
    return int(lines.size());
}
