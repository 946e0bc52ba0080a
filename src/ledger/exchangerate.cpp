#include "ledger/exchangerate.h"

#include "base/kqdbset.h"
#include "ledger/zwsubt.h"
#include "platform/db/sqltext.h"

double GetExchangeRate(const QString& date, const QString& account, fw::Database* db, int book) {
    if (account.trimmed().isEmpty() || !db) return 0;
    const QString chart = CZwSubt(book).ChartTable();
    const QString kind = QueryScalarString(
        db,
        QStringLiteral("Select iif(Count(*)=1,Max(FZ),'') From %1 Where KNO=? Or KNO Like ?")
            .arg(chart),
        {account, fw::likeLiteral(account + QStringLiteral("-")) + QStringLiteral("*")});
    if (kind.trimmed() != QStringLiteral("2")) return 0;
    const QString currency = QueryScalarString(
        db, QStringLiteral("Select Max(FZN) From %1 Where KNO=?").arg(chart), {account});
    const QString latest = QueryScalarString(
        db, QStringLiteral("Select iif(Count(*)>0,RTrim(Max(T)),'') From WBR Where WNO=? And T<=?"),
        {currency, date});
    if (latest.isEmpty()) return 0;
    return QueryScalarDouble(
        db, QStringLiteral("Select iif(My1=0,0,My2/My1) From WBR Where WNO=? And T=?"),
        {currency, latest});
}
