#include <QHash>
#include <QPair>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/dbfunctions.h"
#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "books/columntexts.h"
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

// The debit and credit in the period and the closing balance of one value
// (MY amounts, NU quantities) per lowest-level code.
using CodeSums = QVector<QPair<QString, QVector<double>>>;

// The row of each code in the sums, found by the code's bytes: a code that
// comes for the first time takes a new row, its sums zero. While the codes
// come in the order of their bytes, as the totals are kept, a code after the
// last is a new one: the codes are looked up by their bytes only once one
// comes out of that order.
class CodeRows {
public:
    explicit CodeRows(CodeSums& sums) : m_sums(sums), m_first(sums.size()) {
        // As many codes as the caller made room for.
        m_codes.reserve(size_t(std::max<qsizetype>(sums.capacity() - m_first, 0)));
    }

    QVector<double>& Of(QByteArrayView bytes) {
        const std::string_view code(bytes.data(), size_t(bytes.size()));
        // The totals of a code mostly come one after another.
        if (m_last < 0 || code != m_codes[size_t(m_last)]) {
            if (m_inOrder && (m_codes.empty() || code > m_codes.back())) {
                m_last = Append(code, bytes);
            } else {
                Index();
                const auto row = m_rows.find(code);
                if (row != m_rows.end()) {
                    m_last = row->second;
                } else {
                    m_inOrder = false;
                    m_last = Append(code, bytes);
                }
            }
        }
        return m_sums[m_first + m_last].second;
    }

    // Puts the rows in the order of the codes' bytes, as a query grouped by
    // the codes gives them.
    void SortByCode() {
        if (m_inOrder) return;
        std::vector<qsizetype> order(m_codes.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
            return m_codes[size_t(a)] < m_codes[size_t(b)];
        });
        CodeSums rows;
        std::vector<std::string> codes;
        for (qsizetype k : order) {
            rows.append(std::move(m_sums[m_first + k]));
            codes.push_back(std::move(m_codes[size_t(k)]));
        }
        m_sums.resize(m_first);
        m_sums.append(std::move(rows));
        m_codes = std::move(codes);
        m_rows.clear();
        m_indexed = false;
        m_last = -1;
        m_inOrder = true;
    }

private:
    qsizetype Append(std::string_view code, QByteArrayView bytes) {
        const qsizetype row = qsizetype(m_codes.size());
        m_codes.emplace_back(code);
        m_sums.append({QString::fromUtf8(bytes), QVector<double>(3, 0.0)});
        if (m_indexed) m_rows.emplace(m_codes.back(), row);
        return row;
    }

    void Index() {
        if (m_indexed) return;
        m_rows.reserve(m_codes.size());
        for (size_t k = 0; k < m_codes.size(); ++k) m_rows.emplace(m_codes[k], qsizetype(k));
        m_indexed = true;
    }

    CodeSums& m_sums;
    const qsizetype m_first;           // the first row of ours
    std::vector<std::string> m_codes;  // the codes' bytes, row by row from m_first
    std::unordered_map<std::string, qsizetype, TextBytesHash, std::equal_to<>> m_rows;
    bool m_indexed = false;  // m_rows holds every code
    qsizetype m_last = -1;   // the row of the code asked for last
    bool m_inOrder = true;
};

// The sums of one pass over the balance totals the file keeps (P0BAL), of
// the reviewed lines or of all, for the accounts that meet the condition:
// the amounts' or the quantities' (the sums of a code in the order of its
// totals, as the engine's sum would add them). False, with nothing read,
// when some total's dates reach across a bound of the period: a bound inside
// a month, or a line dated outside it, asks the lines themselves.
bool ReadKeptTotals(fw::Database* db, const fw::BoundSql& accounts, bool reviewedOnly,
                    const QString& fromDate, const QString& toDate, bool quantities,
                    CodeSums& sums) {
    CodeRows rows(sums);
    CLineTotals::KeptBalances totals(db, fromDate, toDate, accounts, reviewedOnly, quantities);
    while (totals.Next()) {
        if (totals.Across()) {
            sums.clear();
            return false;
        }
        QVector<double>& row = rows.Of(totals.Account());
        const CLineTotals::KeptBalances::Values& v = totals.LineValues();
        // A total counts in the period when all its lines lie from fromDate
        // on; the balance takes them all.
        if (totals.FromDate()) {
            row[0] += v[0];
            row[1] += v[1];
        }
        row[2] += v[2];
    }
    rows.SortByCode();
    return true;
}

// The same sums of the lines that wait to be added to the kept totals, each
// a total of one line whose dates are its own, so that none reaches across
// a bound: the amounts' and, when `quantities` is given, the quantities',
// added up here by the lines' codes in one pass however many wait.
void ReadWaitingTotals(fw::Database* db, const fw::BoundSql& accounts, bool reviewedOnly,
                       const QString& fromDate, const QString& toDate, CodeSums& amounts,
                       CodeSums* quantities) {
    CodeRows amountRows(amounts);
    std::optional<CodeRows> quantityRows;
    if (quantities) quantityRows.emplace(*quantities);
    CodeRows* const kinds[] = {&amountRows, quantityRows ? &*quantityRows : nullptr};
    CLineTotals::WaitingBalances lines(db, fromDate, toDate, accounts);
    while (lines.Next()) {
        // DMY, CMY, BMY, DNU, CNU, BNU of a reviewed line, then of another;
        // the period's debits and credits of lines from fromDate on.
        const CLineTotals::WaitingBalances::Values& v = lines.LineValues();
        for (int kind = 0; kind < 2; ++kind) {
            if (!kinds[kind]) continue;
            QVector<double>& sums = kinds[kind]->Of(lines.Account());
            for (int k = 0; k < 3; ++k) {
                if (k < 2 && !lines.FromDate()) continue;
                const int at = kind * 3 + k;
                sums[k] += reviewedOnly ? v[at] : v[at] + v[at + 6];
            }
        }
    }
}

// Those sums from the balance totals the file keeps, with the lines that
// wait to be added to them, read in one read of the file by the caller: the amounts of the
// accounts, the quantities of quantityAccounts when `quantities` is given (the waiting lines give
// those of all the accounts: the quantities of an account that takes none are passed over as they
// are added). False, with nothing read, as ReadKeptTotals.
bool ReadBalanceTotalsNow(fw::Database* db, const fw::BoundSql& accounts,
                          const fw::BoundSql& quantityAccounts, bool reviewedOnly,
                          const QString& fromDate, const QString& toDate, CodeSums& amounts,
                          CodeSums* quantities) {
    amounts.clear();
    if (quantities) quantities->clear();
    if (!ReadKeptTotals(db, accounts, reviewedOnly, fromDate, toDate, false, amounts) ||
        (quantities && !ReadKeptTotals(db, quantityAccounts, reviewedOnly, fromDate, toDate, true,
                                       *quantities))) {
        amounts.clear();
        if (quantities) quantities->clear();
        return false;
    }
    ReadWaitingTotals(db, accounts, reviewedOnly, fromDate, toDate, amounts, quantities);
    return true;
}

// The sums of the balance totals last read on a connection, for the same
// question asked again: each answer holds while the connection's change
// stamp is the one taken before its read (no write of this connection, no
// rollback of one, no change of the schema and no commit of another program
// since). A few questions are kept, the newest first.
struct KeptBalanceAnswers {
    struct Question {
        fw::BoundSql accounts;
        fw::BoundSql quantityAccounts;
        bool reviewedOnly = false;
        QString fromDate;
        QString toDate;
        bool quantities = false;

        bool operator==(const Question& other) const {
            return accounts.sql == other.accounts.sql && accounts.params == other.accounts.params &&
                   quantityAccounts.sql == other.quantityAccounts.sql &&
                   quantityAccounts.params == other.quantityAccounts.params &&
                   reviewedOnly == other.reviewedOnly && fromDate == other.fromDate &&
                   toDate == other.toDate && quantities == other.quantities;
        }
    };
    struct Answer {
        Question question;
        fw::Database::ChangeStamp stamp;
        bool kept = false;  // the totals answered
        CodeSums amounts;
        CodeSums quantities;
    };
    static constexpr qsizetype kMost = 4;
    QList<Answer> answers;
};

// ReadBalanceTotalsNow, answered from the connection's last reads while
// nothing changed since. Called inside one read of the file.
bool ReadBalanceTotals(fw::Database* db, const fw::BoundSql& accounts,
                       const fw::BoundSql& quantityAccounts, bool reviewedOnly,
                       const QString& fromDate, const QString& toDate, CodeSums& amounts,
                       CodeSums* quantities) {
    KeptBalanceAnswers& kept = db->cacheData<KeptBalanceAnswers>();
    KeptBalanceAnswers::Answer answer;
    answer.question = {accounts, quantityAccounts, reviewedOnly,
                       fromDate, toDate,           quantities != nullptr};
    // Taken in the read of the sums (the caller's ConsistentRead): the
    // answer is the state that the stamp names.
    answer.stamp = db->changeStamp();
    for (qsizetype k = 0; k < kept.answers.size(); ++k) {
        const KeptBalanceAnswers::Answer& known = kept.answers.at(k);
        if (!(known.question == answer.question)) continue;
        if (known.stamp == answer.stamp) {
            amounts = known.amounts;
            if (quantities) *quantities = known.quantities;
            return known.kept;
        }
        kept.answers.removeAt(k);
        break;
    }
    answer.kept = ReadBalanceTotalsNow(db, accounts, quantityAccounts, reviewedOnly, fromDate,
                                       toDate, amounts, quantities);
    answer.amounts = amounts;
    if (quantities) answer.quantities = *quantities;
    kept.answers.prepend(std::move(answer));
    if (kept.answers.size() > KeptBalanceAnswers::kMost) kept.answers.removeLast();
    return kept.answers.first().kept;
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
    // lowest-level code by its "-"-separated prefixes: each code's first
    // account, and after an account the next of the same code (a chart holds
    // a code once, but a damaged one may hold it twice).
    QHash<QString, int> byCode;
    byCode.reserve(count);
    QVector<int> sameCode(count, -1);
    QVector<bool> quantities(count);
    for (int k = count - 1; k >= 0; --k) {
        const CKqStringArray& texts = accounts.at(k).m_strValues;
        const QString code = texts.value(CZwSubt::KNO).toLower();
        const auto it = byCode.find(code);
        if (it == byCode.end()) {
            byCode.insert(code, k);
        } else {
            sameCode[k] = it.value();
            it.value() = k;
        }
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
            for (int k = it.value(); k >= 0; k = sameCode[k]) {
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
    // the period's bounds; else the lines themselves are summed. The totals
    // and the lines that wait to be added to them are read as one state of
    // the file: a fold that another program commits meanwhile moves lines
    // from one to the other.
    fw::ConsistentRead read(*db);
    CodeSums sums;
    sums.reserve(count);  // a row for each code, mostly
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
