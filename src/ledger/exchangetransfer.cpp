/*
 * Builds the voucher lines that bring foreign-currency accounts to their value at the month's
 * rate. Each account's difference becomes a signed line, and its opposite is netted into a counter
 * line that accounts with the same gain/loss account share. Signs are turned into debit and credit
 * only once all accounts are done, because a counter amount can change sign until then.
 */
#include "ledger/exchangetransfer.h"

#include <cmath>

#include "base/kqdbset.h"
#include "ledger/currency.h"
#include "ledger/exchangerate.h"
#include "ledger/zwsubt.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "shell/kqperiodlist.h"

int CExchangeTransfer::MakeExchangeLines(const QString& month, CVoucherLineArray& lines,
                                         fw::Database* db,
                                         const std::function<void(int, int)>& step) {
    lines.RemoveAll();
    QStringList accounts;
    {
        fw::Recordset rs(*db);
        for (rs.open(QStringLiteral("Select Trim(KNO) From Subt Where Trim(FZ)='2' Order By KNO"));
             !rs.isEOF(); rs.moveNext())
            accounts << rs.getText(0);
    }
    if (accounts.isEmpty()) return 0;
    if (step) step(-1, int(accounts.size()));
    CVoucherLineArray made, counterLines;
    for (int i = 0; i < accounts.size(); ++i) {
        if (step) step(i, int(accounts.size()));
        CVoucherLine line;
        if (MakeExchangeLine(month, accounts.at(i), line, counterLines, db)) made.Add(line);
    }
    // Counter lines join only now, as any later account could still change or remove them.
    for (const CVoucherLine& line : counterLines) made.Add(line);
    // Debits first, then the rest as credits, each in its order.
    for (const CVoucherLine& line : made)
        if (line.m_dAmount > 0.001) lines.Add(line);
    // Taken by copy, since sign and direction are changed: an amount of -50 becomes a credit of
    // 50.
    for (CVoucherLine line : made) {
        if (line.m_dAmount > 0.001) continue;
        line.m_nDirection = -1;
        line.m_dAmount = -line.m_dAmount;
        lines.Add(line);
    }
    return lines.GetSize();
}

bool CExchangeTransfer::MakeExchangeLine(const QString& month, const QString& code,
                                         CVoucherLine& line, CVoucherLineArray& counterLines,
                                         fw::Database* db) {
    line.Clear();
    const CZwSubt chart(1);
    if (!chart.LookUp(db, code).exists) return false;
    double home = 0, foreign = 0;
    {
        fw::Recordset rs(*db);
        rs.open(QStringLiteral("Select Count(*),Sum(f*My),Sum(f*Nu) From P0 Where Trim(KNO)=? "
                               "And TT<=? And Mk='4'"),
                {code, month});
        // The sums come back as one row even when nothing matches, so the count tells whether
        // there is anything to value.
        if (rs.isEOF() || rs.getLong(0) == 0) return false;
        home = rs.getDouble(1);
        foreign = rs.getDouble(2);
    }
    const int m = month.toInt();
    const double rate = GetExchangeRate(FormatDateText(db, m, 1), code, db, 1);
    // Without this stop a missing rate (0) would turn the whole home balance into a loss.
    if (std::fabs(rate) < 0.000001) return false;
    // At rate 7.2, 1000 foreign units against a home balance of 7150 give 50, a gain.
    const double difference = rate * foreign - home;
    if (std::fabs(difference) < 0.001) return false;
    line.m_strAccount = code;
    line.m_nDirection = 1;
    line.m_dAmount = difference;
    line.m_strSummary = (difference >= 0 ? QStringLiteral("转出%1月份汇兑收益")
                                         : QStringLiteral("转出%1月份汇兑损失"))
                            .arg(m);

    QString name, gainLossAccount;
    if (!ReadCurrency(AccountCurrency(code, db, 1), name, gainLossAccount, db)) return true;
    int at = 0;
    while (at < counterLines.GetSize() && counterLines[at].m_strAccount != gainLossAccount) ++at;
    if (at == counterLines.GetSize()) {
        if (!chart.LookUp(db, gainLossAccount).exists) return true;
        CVoucherLine counter;
        counter.m_strAccount = gainLossAccount;
        counter.m_nDirection = 1;
        counterLines.Add(counter);
    }
    CVoucherLine& counter = counterLines[at];
    // Differences of 50 and then -80 take the counter from -50 to 30, so the summary is rewritten
    // from gain to loss each time the sign may have turned.
    counter.m_dAmount -= difference;
    if (std::fabs(counter.m_dAmount) >= 0.001)
        counter.m_strSummary = (counter.m_dAmount >= 0 ? QStringLiteral("转入%1月份汇兑损失")
                                                       : QStringLiteral("转入%1月份汇兑收益"))
                                   .arg(m);
    else
        counterLines.RemoveAt(at);
    return true;
}
