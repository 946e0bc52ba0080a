#include <QHash>
#include <QPair>
#include <QStringList>
#include <cmath>

#include "base/dbfunctions.h"
#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "books/ledgerlines.h"
#include "books/ledgerrow.h"
#include "ledger/linetotals.h"
#include "ledger/zwsubt.h"
#include "platform/db/recordset.h"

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

// The debit and credit in the period and the closing balance of one value
// (MY amounts, NU quantities) per lowest-level code.
using CodeSums = QVector<QPair<QString, QVector<double>>>;

// Those sums from the balance totals the file keeps (P0BAL), of the reviewed
// lines or of all. False, with nothing read, when `straddle` asks and some
// total's dates reach across a bound of the period: a bound inside a month,
// or a line dated outside it, asks the lines themselves.
bool ReadBalanceTotals(fw::Database* db, const QString& value, const fw::BoundSql& accounts,
                       bool reviewedOnly, bool straddle, const QString& fromDate,
                       const QString& toDate, CodeSums& sums) {
    // The reviewed lines' sums, or all lines' with the others' added.
    const auto column = [&](const char* side) {
        const QString name = QLatin1String(side) + value;
        return reviewedOnly ? name : name + QStringLiteral("+U") + name;
    };
    // A total counts in the period when all its lines lie from fromDate on;
    // it is left out when they all lie after toDate (the Where clause).
    QString sql = QStringLiteral("Select Sum(iif(T0>=?,%1,0)),Sum(iif(T0>=?,%2,0)),Sum(%3)")
                      .arg(column("D"), column("C"), column("B"));
    fw::SqlParams params{fromDate, fromDate};
    if (straddle) {
        sql += QStringLiteral(",Sum(iif((T0<? And T1>=?) Or T1>?,1,0))");
        params << fromDate << fromDate << toDate;
    }
    fw::BoundSql where{QStringLiteral("T0<=?"), {toDate}};
    where.andAlso(accounts);
    const QString tail = QStringLiteral(" Where ") + where.sql + QStringLiteral(" Group By KNO");
    sql += QStringLiteral(",KNO From ");
    params += where.params;
    sums.clear();
    // The totals, then the lines that wait to be added to them (each its own
    // total of one line, dated by the line).
    for (const char* totals : {"P0BAL", "P0BALPEND"}) {
        fw::Recordset rs(*db);
        for (rs.open(sql + QLatin1String(totals) + tail, params); !rs.isEOF(); rs.moveNext()) {
            if (straddle && rs.getLong(3) > 0) {
                sums.clear();
                return false;
            }
            sums.append({rs.getText(rs.columnCount() - 1),
                         {rs.getDouble(0), rs.getDouble(1), rs.getDouble(2)}});
        }
    }
    return true;
}

// The same sums from the lines of the table that meet the condition.
CodeSums ReadLineSums(fw::Database* db, const QString& table, const QString& value,
                      const fw::BoundSql& where, const QString& fromDate) {
    const QString period = QStringLiteral(" And T>=? And ") + MovementLineText();
    const QString sql = QStringLiteral("Select Sum(iif(F>0") + period + ',' + value +
                        QStringLiteral(",0)) As Debit,Sum(iif(F<0") + period + ',' + value +
                        QStringLiteral(",0)) As Credit,Sum(F*") + value +
                        QStringLiteral(") As Balance,KNO From ") + table +
                        QStringLiteral(" Where ") + where.sql + QStringLiteral(" Group By KNO");
    fw::SqlParams params{fromDate, fromDate};
    params += where.params;
    KQ_Dbset set(0, 3, 1, db);
    set.m_strDoubleNames = {"Debit", "Credit", "Balance"};
    set.m_strTextNames = {"KNO"};
    CodeSums sums;
    for (set.Open({sql, params}); !set.IsEOF(); set.MoveNext())
        sums.append({set.m_strValues.at(0), set.m_dValues});
    return sums;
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

    // The sums of a lowest-level code added into the code's account and its
    // ancestors in the list, from the value `first` on by steps of two: the
    // amounts into 0, 2 and 4, the quantities into 1, 3 and 5 of the
    // accounts that take quantities.
    auto add = [&](const QString& lowest, int first, const QVector<double>& sums) {
        const QString code = lowest.toLower();
        const bool quantity = first % 2 == 1;
        for (qsizetype end = 1; end <= code.size(); ++end) {
            if (end < code.size() && code.at(end) != QLatin1Char('-')) continue;
            const auto it = byCode.constFind(code.left(end));
            if (it == byCode.constEnd()) continue;
            for (int k : it.value()) {
                if (quantity && !quantities[k]) continue;
                for (int i = 0; first + 2 * i < int(amounts.values.size()); ++i) {
                    // Most sums reach an account that holds none yet: a plain
                    // zero needs no rounding.
                    double& v = amounts.values[first + 2 * i][k];
                    v = (v == 0 && !std::signbit(v) ? 0.0 : RoundTo(v, quantity ? 4 : 2)) +
                        sums.at(i);
                }
            }
        }
    };

    fw::BoundSql tree;  // the accounts
    if (!rootCode.isEmpty()) tree = AccountTree(rootCode);
    // Quantities only where an account takes them: most charts have few.
    const QStringList trees = QuantityTrees(accounts);
    fw::BoundSql quantityTrees = tree;
    if (trees.size() <= kMostQuantityTrees) {
        QList<fw::BoundSql> any;
        for (const QString& code : trees) any << AccountTree(code);
        quantityTrees.andAlso(fw::inBrackets(fw::joinBound(any, QStringLiteral(" Or "))));
    }
    const auto addAll = [&](const CodeSums& sums, int first) {
        for (const auto& [code, values] : sums) add(code, first, values);
    };

    // The totals the file keeps answer when no total's dates reach across
    // the period's bounds; else the lines themselves are summed.
    CodeSums sums;
    const bool reviewedOnly = includeFlag == 0;
    const bool totals =
        table.compare(QLatin1String("P0"), Qt::CaseInsensitive) == 0 && CLineTotals::Present(db);
    if (totals) CLineTotals::FoldBeforeReading(db);
    if (totals && ReadBalanceTotals(db, QStringLiteral("MY"), tree, reviewedOnly, true, fromDate,
                                    toDate, sums)) {
        addAll(sums, 0);
        if (!trees.isEmpty() && ReadBalanceTotals(db, QStringLiteral("NU"), quantityTrees,
                                                  reviewedOnly, false, fromDate, toDate, sums))
            addAll(sums, 1);
    } else {
        fw::BoundSql lines{QStringLiteral("T<=?"), {toDate}};
        lines.andAlso(LedgerStateFilter(table, includeFlag, ownFlag));
        fw::BoundSql where = lines;
        where.andAlso(tree);
        addAll(ReadLineSums(db, table, QStringLiteral("MY"), where, fromDate), 0);
        if (!trees.isEmpty()) {
            where = lines;
            where.andAlso(quantityTrees);
            addAll(ReadLineSums(db, table, QStringLiteral("NU"), where, fromDate), 1);
        }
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
