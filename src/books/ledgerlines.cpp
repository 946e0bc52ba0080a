#include "books/ledgerlines.h"

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "ledger/ledgersql.h"
#include "shell/kqperiodlist.h"

QString OpeningLineText() {
    return OpeningLineCondition();
}

QString MovementLineText() {
    return NotBlankTextCondition(QStringLiteral("CER"));
}

CLedgerCondition OpeningCondition(const QString& firstMonth) {
    return {QStringLiteral("(Val(TT)<? Or ") + OpeningLineText() + QLatin1Char(')'),
            {firstMonth.trimmed().toInt()}};
}

CLedgerCondition MovementCondition(const QString& firstMonth, const QString& lastMonth) {
    return {MovementLineText() + QStringLiteral(" And Val(TT)>=? And Val(TT)<=?"),
            {firstMonth.trimmed().toInt(), lastMonth.trimmed().toInt()}};
}

CLedgerCondition AccountTree(const QString& code) {
    return {AccountTreeCondition(QStringLiteral("KNO")), AccountTreeParams(code)};
}

bool IsSecondBookTable(const QString& table) {
    return table.compare(QLatin1String("PX"), Qt::CaseInsensitive) == 0;
}

QString LedgerStateFilter(const QString& table, int includeFlag, int ownFlag) {
    if (!IsSecondBookTable(table)) return includeFlag ? QString() : QStringLiteral("Mk='4'");
    QString text;
    if (ownFlag) text += QStringLiteral(" And (Cer='0' Or Cer='2' Or ") + OpeningLineText() + ')';
    if (includeFlag) text += QStringLiteral(" And (Cer='2' Or Cer='1')");
    return text.mid(5);
}

COpeningSums ReadOpeningSums(fw::Database* db, const QString& table,
                             const CLedgerCondition& condition, const QString& firstMonth) {
    const QString movement = MovementLineText();
    const QString debit =
        QStringLiteral("Sum(%1*iif(F>0 And ") + movement + QStringLiteral(",1,0))");
    const QString credit =
        QStringLiteral("Sum(%1*iif(F<0 And ") + movement + QStringLiteral(",1,0))");
    CLedgerCondition where = condition;
    where.And(OpeningCondition(firstMonth));
    const QString sql = QStringLiteral("Select Max(RTrim(Mry)),Max(RTrim(OPNO)),") +
                        debit.arg("MY") + ',' + credit.arg("MY") +
                        QStringLiteral(",Sum(F*MY),Count(*),") + debit.arg("NU") + ',' +
                        credit.arg("NU") + QStringLiteral(",Sum(F*NU) From ") + table +
                        QStringLiteral(" Where ") + where.text;
    KQ_Dbset set(1, 6, 2, db);
    set.m_strTextNames = {"Expr1000", "Expr1001"};
    set.m_strDoubleNames = {"Expr1002", "Expr1003", "Expr1004", "Expr1006", "Expr1007", "Expr1008"};
    set.m_strLongNames = {"Expr1005"};
    set.Open(sql, where.params);
    COpeningSums sums;
    if (set.IsEOF()) return sums;
    sums.summary = set.m_strValues.at(0);
    sums.op = set.m_strValues.at(1);
    sums.debit = set.m_dValues.at(0);
    sums.credit = set.m_dValues.at(1);
    sums.balance = set.m_dValues.at(2);
    sums.debitQuantity = set.m_dValues.at(3);
    sums.creditQuantity = set.m_dValues.at(4);
    sums.quantityBalance = set.m_dValues.at(5);
    sums.count = set.m_lValues.at(0);
    return sums;
}

QString CPeriodDates::Date(const QString& month, int end) {
    const int period = month.trimmed().toInt();
    const int key = period * 2 + (end ? 1 : 0);
    auto it = m_dates.constFind(key);
    if (it != m_dates.constEnd()) return it.value();
    return m_dates.insert(key, FormatDateText(m_db, period, end)).value();
}
