#include <QHash>
#include <QPair>
#include <QStringList>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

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

// The sums of one pass over the balance totals the file keeps (P0BAL), of
// the reviewed lines or of all, for the accounts that meet the condition:
// the amounts' sums when `amounts` is given, the quantities' when
// `quantities` is. False, with nothing read, when some total's dates reach
// across a bound of the period (asked with the amounts): a bound inside a
// month, or a line dated outside it, asks the lines themselves.
bool ReadKeptTotals(fw::Database* db, const fw::BoundSql& accounts, bool reviewedOnly,
                    const QString& fromDate, const QString& toDate, CodeSums* amounts,
                    CodeSums* quantities) {
    // The reviewed lines' sums, or all lines' with the others' added.
    const auto column = [&](const char* side, const char* value) {
        const QString name = QLatin1String(side) + QLatin1String(value);
        return reviewedOnly ? name : name + QStringLiteral("+U") + name;
    };
    // A total counts in the period when all its lines lie from fromDate on;
    // it is left out when they all lie after toDate (the Where clause).
    QString sql = QStringLiteral("Select KNO");
    fw::SqlParams params;
    if (amounts) {
        sql += QStringLiteral(",Sum(iif((T0<? And T1>=?) Or T1>?,1,0))");
        params << fromDate << fromDate << toDate;
    }
    for (CodeSums* sums : {amounts, quantities}) {
        if (!sums) continue;
        const char* value = sums == amounts ? "MY" : "NU";
        sql += QStringLiteral(",Sum(iif(T0>=?,%1,0)),Sum(iif(T0>=?,%2,0)),Sum(%3)")
                   .arg(column("D", value), column("C", value), column("B", value));
        params << fromDate << fromDate;
    }
    fw::BoundSql where{QStringLiteral("T0<=?"), {toDate}};
    where.andAlso(accounts);
    sql += QStringLiteral(" From P0BAL Where ") + where.sql + QStringLiteral(" Group By KNO");
    params += where.params;
    fw::Recordset rs(*db);
    for (rs.open(sql, params); !rs.isEOF(); rs.moveNext()) {
        int at = 1;
        if (amounts && rs.getLong(at++) > 0) return false;
        const QString code = rs.getText(0);
        for (CodeSums* sums : {amounts, quantities}) {
            if (!sums) continue;
            sums->append({code, {rs.getDouble(at), rs.getDouble(at + 1), rs.getDouble(at + 2)}});
            at += 3;
        }
    }
    return true;
}

// The same sums of the lines that wait to be added to the kept totals, each
// a total of one line whose dates are its own, so that none reaches across
// a bound: the amounts' and, when `quantities` is given, the quantities',
// added up here by the lines' codes in one pass however many wait.
void ReadWaitingTotals(fw::Database* db, const fw::BoundSql& accounts, bool reviewedOnly,
                       const QString& fromDate, const QString& toDate, CodeSums& amounts,
                       CodeSums* quantities) {
    // The row of each code in each of the sums, by the code's bytes.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, std::array<qsizetype, 2>, Hash, std::equal_to<>> rowOf;
    CodeSums* const kinds[] = {&amounts, quantities};
    CLineTotals::WaitingBalances lines(db, fromDate, toDate, accounts);
    while (lines.Next()) {
        const QByteArrayView bytes = lines.Account();
        const std::string_view code(bytes.data(), size_t(bytes.size()));
        auto row = rowOf.find(code);
        if (row == rowOf.end()) {
            const QString text = QString::fromUtf8(bytes);
            std::array<qsizetype, 2> rows{};
            for (int kind = 0; kind < 2; ++kind) {
                if (!kinds[kind]) continue;
                rows[kind] = kinds[kind]->size();
                kinds[kind]->append({text, QVector<double>(3, 0.0)});
            }
            row = rowOf.emplace(std::string(code), rows).first;
        }
        // DMY, CMY, BMY, DNU, CNU, BNU of a reviewed line, then of another;
        // the period's debits and credits of lines from fromDate on.
        const CLineTotals::WaitingBalances::Values& v = lines.LineValues();
        for (int kind = 0; kind < 2; ++kind) {
            if (!kinds[kind]) continue;
            QVector<double>& sums = (*kinds[kind])[row->second[kind]].second;
            for (int k = 0; k < 3; ++k) {
                if (k < 2 && !lines.FromDate()) continue;
                const int at = kind * 3 + k;
                sums[k] += reviewedOnly ? v[at] : v[at] + v[at + 6];
            }
        }
    }
}

// Those sums from the balance totals the file keeps, with the lines that
// wait to be added to them: the amounts of the accounts, the quantities of
// quantityAccounts when `quantities` is given (the waiting lines give those
// of all the accounts: the quantities of an account that takes none are
// passed over as they are added). False, with nothing read, as
// ReadKeptTotals.
bool ReadBalanceTotals(fw::Database* db, const fw::BoundSql& accounts,
                       const fw::BoundSql& quantityAccounts, bool reviewedOnly,
                       const QString& fromDate, const QString& toDate, CodeSums& amounts,
                       CodeSums* quantities) {
    amounts.clear();
    if (quantities) quantities->clear();
    if (!ReadKeptTotals(db, accounts, reviewedOnly, fromDate, toDate, &amounts, nullptr) ||
        (quantities && !ReadKeptTotals(db, quantityAccounts, reviewedOnly, fromDate, toDate,
                                       nullptr, quantities))) {
        amounts.clear();
        if (quantities) quantities->clear();
        return false;
    }
    ReadWaitingTotals(db, accounts, reviewedOnly, fromDate, toDate, amounts, quantities);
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
    CodeSums quantitySums;
    if (totals && ReadBalanceTotals(db, tree, quantityTrees, reviewedOnly, fromDate, toDate, sums,
                                    trees.isEmpty() ? nullptr : &quantitySums)) {
        addAll(sums, 0);
        addAll(quantitySums, 1);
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
