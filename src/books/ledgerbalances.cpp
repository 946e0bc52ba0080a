#include <QHash>
#include <QStringList>

#include "base/dbfunctions.h"
#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "books/ledgerlines.h"
#include "books/ledgerrow.h"
#include "ledger/linetotals.h"
#include "ledger/zwsubt.h"

namespace {

// More separate sub-trees than this and the quantity sums read every line.
constexpr int kMostQuantityTrees = 64;

// The codes of the accounts that take quantities, without those below
// another one of them.
QStringList QuantityTrees(const CKqDataArray& accounts) {
    QStringList codes;
    for (const CKqData& account : accounts)
        if (StrToInt(account.m_strValues.value(CZwSubt::FZ)) != 0)
            codes << account.m_strValues.value(CZwSubt::KNO).toLower();
    codes.sort();
    QStringList trees;
    for (const QString& code : codes)
        if (trees.isEmpty() || (code != trees.last() && !code.startsWith(trees.last() + '-')))
            trees << code;
    return trees;
}

// Whether some total of the lines that meet the filter has dates on both
// sides of a bound: lines up to toDate, movements from fromDate on.
bool TotalsStraddle(fw::Database* db, const fw::BoundSql& filter, const QString& fromDate,
                    const QString& toDate) {
    fw::BoundSql where{QStringLiteral("TN=0 And ((T0<=? And T1>?) Or (K=1 And T0<? And T1>=?))"),
                       {toDate, toDate, fromDate, fromDate}};
    where.andAlso(filter);
    return QueryScalarLong(db, {QStringLiteral("Select Count(*) From P0SUM Where ") + where.sql,
                                where.params}) > 0;
}

}  // namespace

int CLedgerRow::QueryBalances(int includeFlag, int ownFlag, bool dropZeroBalance,
                              bool dropNoMovement, const QString& rootCode, const QString& fromDate,
                              const QString& toDate, const QString& table, fw::Database* db,
                              int& kindsOut, CKqDataArray& accounts,
                              CLedgerAmounts& amounts) const {
    kindsOut = 0;
    const int count = int(accounts.size());
    for (QVector<double>& values : amounts.values) values.fill(0.0, count);

    // Every account of the list under its code, to find the ancestors of a
    // lowest-level code by its "-"-separated prefixes.
    QHash<QString, QVector<int>> byCode;
    QVector<bool> quantities(count);
    for (int k = 0; k < count; ++k) {
        const CKqStringArray& texts = accounts.at(k).m_strValues;
        byCode[texts.value(CZwSubt::KNO).toLower()].append(k);
        quantities[k] = StrToInt(texts.value(CZwSubt::FZ)) != 0;
    }

    fw::BoundSql filter;  // the accounts and the state of the lines
    if (!rootCode.isEmpty()) filter.andAlso(AccountTree(rootCode));
    filter.andAlso(LedgerStateFilter(table, includeFlag, ownFlag));
    // The totals the file keeps answer when no total's dates reach across
    // the period's bounds; else the lines themselves are summed.
    const bool totals = table.compare(QLatin1String("P0"), Qt::CaseInsensitive) == 0 &&
                        CLineTotals::Present(db) && !TotalsStraddle(db, filter, fromDate, toDate);
    fw::BoundSql lines = totals ? fw::BoundSql{QStringLiteral("T1<=? And TN=0"), {toDate}}
                                : fw::BoundSql{QStringLiteral("T<=?"), {toDate}};
    lines.andAlso(filter);
    const QString source = totals ? QStringLiteral("P0SUM") : table;
    const QString period = totals ? QStringLiteral(" And T0>=? And K=1")
                                  : QStringLiteral(" And T>=? And ") + MovementLineText();

    // The period's debit and credit and the closing balance of one value (MY
    // amounts, NU quantities) per lowest-level code, added into the code's
    // account and its ancestors in the list: amounts into 0, 2 and 4,
    // quantities into 1, 3 and 5 of the accounts that take quantities.
    auto addSums = [&](const QString& value, const fw::BoundSql& where, int first) {
        const QString sql = QStringLiteral("Select Sum(iif(F>0") + period + ',' + value +
                            QStringLiteral(",0)) As Debit,Sum(iif(F<0") + period + ',' + value +
                            QStringLiteral(",0)) As Credit,Sum(F*") + value +
                            QStringLiteral(") As Balance,KNO From ") + source +
                            QStringLiteral(" Where ") + where.sql + QStringLiteral(" Group By KNO");
        fw::SqlParams params{fromDate, fromDate};
        params += where.params;
        const bool quantity = first == 1;
        KQ_Dbset set(0, 3, 1, db);
        set.m_strDoubleNames = {"Debit", "Credit", "Balance"};
        set.m_strTextNames = {"KNO"};
        set.Open({sql, params});
        for (; !set.IsEOF(); set.MoveNext()) {
            const QString code = set.m_strValues.at(0).toLower();
            for (qsizetype end = 1; end <= code.size(); ++end) {
                if (end < code.size() && code.at(end) != QLatin1Char('-')) continue;
                const auto it = byCode.constFind(code.left(end));
                if (it == byCode.constEnd()) continue;
                for (int k : it.value()) {
                    if (quantity && !quantities[k]) continue;
                    for (int i = 0; i < 3; ++i) {
                        double& v = amounts.values[first + 2 * i][k];
                        v = RoundTo(v, quantity ? 4 : 2) + set.m_dValues.at(i);
                    }
                }
            }
        }
    };
    addSums(QStringLiteral("MY"), lines, 0);
    // Quantities only where an account takes them: most charts have few.
    const QStringList trees = QuantityTrees(accounts);
    if (!trees.isEmpty()) {
        fw::BoundSql where = lines;
        if (trees.size() <= kMostQuantityTrees) {
            QList<fw::BoundSql> any;
            for (const QString& code : trees) any << AccountTree(code);
            where.andAlso(fw::inBrackets(fw::joinBound(any, QStringLiteral(" Or "))));
        }
        addSums(QStringLiteral("NU"), where, 1);
    }

    auto drop = [&](auto test) {
        for (int k = int(accounts.size()) - 1; k >= 0; --k) {
            if (!test(k)) continue;
            accounts.removeAt(k);
            for (QVector<double>& values : amounts.values) values.removeAt(k);
        }
    };
    const auto& v = amounts.values;
    if (dropZeroBalance) drop([&](int k) { return qAbs(v[4][k]) + qAbs(v[5][k]) <= 0.00001; });
    if (dropNoMovement)
        drop([&](int k) {
            return qAbs(v[0][k]) + qAbs(v[1][k]) + qAbs(v[2][k]) + qAbs(v[3][k]) <= 0.00001;
        });

    bool quantityKind = false, currencyKind = false;
    for (const CKqData& account : accounts) {
        const int kind = StrToInt(account.m_strValues.value(CZwSubt::FZ));
        quantityKind = quantityKind || kind == 1;
        currencyKind = currencyKind || kind == 2;
    }
    kindsOut = (quantityKind ? 1 : 0) + (currencyKind ? 2 : 0);
    return int(accounts.size());
}
