/*
 * Values one unit of an account's foreign currency on a day: the chart must know the account as a
 * foreign-currency leaf, its currency code is read next, and code and latest stored day pick the
 * rate row. A failed step gives 0, so callers must take 0 as no rate.
 */
#include "ledger/exchangerate.h"

#include "base/kqdbset.h"
#include "ledger/zwsubt.h"

double GetExchangeRate(const QString& date, const QString& account, fw::Database* db, int book) {
    const QString code = account.trimmed();
    if (code.isEmpty() || !db) return 0;
    const CZwSubt chart(book == 1 ? 1 : 0);
    const AccountFacts facts = chart.LookUp(db, code);
    if (!facts.IsLeaf() || facts.kind.trimmed() != QLatin1String("2")) return 0;
    const QString currency = AccountCurrency(code, db, book);
    // The rate of the latest date on or before the day holds until the next one.
    const QString latest =
        QueryScalarString(db, {QStringLiteral("Select iif(Count(*)>0,RTrim(Max(T)),'') From WBR "
                                              "Where WNO=? And T<=?"),
                               {currency, date}});
    if (latest.isEmpty()) return 0;
    // My1 of 100 and My2 of 720 give 7.2; a My1 of 0 gives 0 rather than a division.
    return QueryScalarDouble(
        db, {QStringLiteral("Select iif(My1=0,0,My2/My1) From WBR Where WNO=? And T=?"),
             {currency, latest}});
}

QString AccountCurrency(const QString& account, fw::Database* db, int book) {
    const CZwSubt chart(book == 1 ? 1 : 0);
    return QueryScalarString(
        db,
        {QStringLiteral("Select Max(Trim(FZN)) From %1 Where Trim(KNO)=?").arg(chart.ChartTable()),
         {account.trimmed()}});
}
