/*
 * Works out interest from ledger lines and writes interest back as ledger lines.
 * ComputeInterestItems runs one query per account, grouped by date, and weights each sum by the
 * days it counts. PostInterestLines checks the month once, then tests, numbers and inserts account
 * by account. The two do not call each other: posting takes its codes and amounts as texts from
 * the caller.
 */
#include "books/interestcalc.h"

#include <cmath>

#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "books/balancetable.h"
#include "books/ledgerlines.h"
#include "ledger/voucherhead.h"
#include "ledger/zwsubt.h"
#include "shell/kqperiodlist.h"

int ComputeInterestItems(const CInterestQuery& q, CInterestItemArray& items, fw::Database* db,
                         const QString& table, const std::function<void(int, int)>& step) {
    const bool main = !IsSecondBookTable(table);
    CKqDataArray accounts;
    balancetable::ReadAccounts(
        main, q.account, q.allLevels ? QStringLiteral("0") : QStringLiteral("1"), db, accounts);
    const bool thirty = q.equalMonths != 0;
    const int period = DaysBetween(q.startDate, q.endDate, thirty);
    const QString state = LedgerStateFilter(table, q.include, q.own);
    const QString opening = OpeningLineText();
    const QString movement = MovementLineText();
    // Per date the opening lines apart from the movements, which count
    // only up to the end date and by the record flags.
    const QString head = QStringLiteral("Select T,iif(") + opening +
                         QStringLiteral(",1,0) As O,Sum(F*MY) As S From ") + table +
                         QStringLiteral(" Where ");
    const QString tail = QStringLiteral(" And (") + opening + QStringLiteral(" Or (") + movement +
                         QStringLiteral(" And T<=?") +
                         (state.isEmpty() ? QString() : QStringLiteral(" And ") + state) +
                         QStringLiteral(")) Group By T,iif(") + opening + QStringLiteral(",1,0)");
    const int total = int(accounts.size());
    int done = 0;
    for (const CKqData& account : std::as_const(accounts)) {
        const QString code = account.m_strValues.value(CZwSubt::KNO);
        fw::BoundSql query(head);
        query += AccountTree(code);
        // The end date fills the placeholder in the tail, so it has to be joined after the account
        // condition and whatever values that brings.
        query += fw::BoundSql(tail, {q.endDate});
        KQ_Dbset set(1, 1, 1, db);
        set.m_strTextNames = {QStringLiteral("T")};
        set.m_strLongNames = {QStringLiteral("O")};
        set.m_strDoubleNames = {QStringLiteral("S")};
        set.Open(query);
        double inPeriod = 0, before = 0;
        for (; !set.IsEOF(); set.MoveNext()) {
            const QString t = set.m_strValues.at(0).trimmed();
            const double sum = set.m_dValues.at(0);
            // Dates written as YYYYMMDD compare correctly as text. Opening lines count as earlier
            // whatever their date, and a movement on the start date itself belongs to the period.
            if (set.m_lValues.at(0) || t < q.startDate)
                before += sum;
            else
                inPeriod += sum * DaysBetween(t, q.endDate, thirty);
        }
        // With a period of 30 days, 1000 from before and a movement of 200 with 10 days left, this
        // is 2000 + 30000 = 32000; at 0.3 per mille the interest is 9.6.
        double product = inPeriod + before * period;
        // Reported before the zero test, so that the count reaches the total even when accounts
        // are dropped.
        if (step) step(++done, total);
        if (q.dropZero && std::fabs(product) < 0.001) continue;
        // Sums are debit positive; for credit interest the sign turns, so credit balances give
        // positive interest and debit balances negative.
        if (q.direction == 0) product = -product;
        items.append(
            {code, account.m_strValues.value(CZwSubt::NA), product, product * q.dailyRate * 0.001});
    }
    return int(items.size());
}

CInterestPosting PostInterestLines(fw::Database* db, const QString& date, const QString& summary,
                                   const QStringList& codes, const QStringList& interests,
                                   const QString& table, int direction, const QString& op) {
    CInterestPosting posting;
    const int month = CountCalendarDates(date, db);
    if (month <= ClosedMonth(db)) {
        posting.refusal = QStringLiteral("记账日期所在的月份已经结账，请重输!");
        return posting;
    }
    // The month text has two digits, so month 3 is stored as 03.
    const QString tt = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    const QString chart = IsSecondBookTable(table) ? QStringLiteral("XM") : QStringLiteral("Subt");
    for (int i = 0; i < codes.size(); ++i) {
        QString code = codes.at(i);
        TrimByMode(code, 2);
        if (code.isEmpty()) continue;
        fw::BoundSql below(QStringLiteral("Select Count(*) From ") + chart +
                           QStringLiteral(" Where "));
        below += CodesBelowCondition(QStringLiteral("KNO"), code);
        if (QueryScalarLong(db, below) > 0) {
            posting.skipped << code + QStringLiteral("：有下级账户");
            continue;
        }
        // A list shorter than codes yields an empty text here instead of an index error. Thousands
        // commas go first, so 1,234.50 is converted as 1234.50.
        const double interest =
            StrToDouble(QString(interests.value(i)).remove(QLatin1Char(',')).trimmed());
        if (std::fabs(interest) < 0.0001) {
            posting.skipped << code + QStringLiteral("：利息为零");
            continue;
        }
        // Without lines for the account on that date the maximum counts as 0 and the new line gets
        // number 1; after a highest number of 2 it gets 3. It is read anew in each turn, so a code
        // listed twice gets two numbers.
        const int line =
            1 + QueryScalarLong(db, {QStringLiteral("Select iif(Count(*)>0,Max(RN),0) From ") +
                                         table + QStringLiteral(" Where KNO=? And T=?"),
                                     {code, date}});
        // The list fills the question marks in order, skipping the columns with fixed values: T,
        // MRY, KNO, F, MY, RN, TT, OPNO. F is 1 for direction 1 and otherwise -1, and the amount
        // is rounded to two decimals.
        db->execute(
            QStringLiteral("Insert Into ") + table +
                QStringLiteral("(T,MRY,CER,KNO,F,MY,NU,MK,RN,TT,OPNO,LY,bz) "
                               "Values(?,?,'0',?,?,?,0,'4',?,?,?,'0','0')"),
            {date, summary, code, direction == 1 ? 1 : -1, RoundTo(interest, 2), line, tt, op});
        ++posting.posted;
    }
    return posting;
}
