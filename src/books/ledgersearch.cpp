#include "books/ledgersearch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "books/columntexts.h"
#include "books/engineorder.h"
#include "books/summaryindex.h"
#include "platform/db/recordset.h"

namespace {

// Control ids of the search dialog's fields.
enum Control {
    Words = 1018,
    Account = 1019,
    Upper = 1105,
    FirstMonth = 1112,
    LastMonth = 1113,
    Lower = 1187,
};

bool Filled(const QString& amount) {
    return !amount.isEmpty();
}

double Amount(const QString& text) {
    return StrToDouble(text.trimmed());
}

// Typed amounts reach the query as "%.2lf" would write them.
double Cents(const QString& text) {
    return RoundTo(Amount(text), 2);
}

// Both amounts typed and apart: a range; else one amount that is not zero.
bool IsRange(const CLedgerSearchCondition& c) {
    return Filled(c.lower) && Filled(c.upper) &&
           std::fabs(Amount(c.lower) - Amount(c.upper)) > 0.00001;
}

// The single amount searched for; false without one.
bool SingleAmount(const CLedgerSearchCondition& c, double& amount) {
    if (IsRange(c)) return false;
    if (std::fabs(Amount(c.lower)) > 0.00001) {
        amount = Cents(c.lower);
        return true;
    }
    if (std::fabs(Amount(c.upper)) > 0.00001) {
        amount = Cents(c.upper);
        return true;
    }
    return false;
}

QString Cents2(double value) {
    return QString::asprintf("%.2f", value);
}

}  // namespace

QStringList DefaultSearchSettings(const QString& year) {
    return {QString(),
            QString(),
            QString(),
            QString(),
            year,
            QStringLiteral("01"),
            QStringLiteral("12"),
            QStringLiteral("0"),
            QStringLiteral("3")};
}

CLedgerSearchCondition SearchConditionFromSettings(const QStringList& settings, bool mainBook) {
    CLedgerSearchCondition c;
    c.mainBook = mainBook;
    if (settings.size() != 9) return c;
    c.words = settings.at(0);
    c.account = settings.at(1);
    c.lower = settings.at(2);
    c.upper = settings.at(3);
    c.year = settings.at(4);
    c.firstMonth = settings.at(5);
    c.lastMonth = settings.at(6);
    c.byAccount = settings.at(7) != QLatin1String("0");
    const QString direction = settings.at(8);
    c.direction = direction == QLatin1String("1")   ? CLedgerSearchCondition::Debit
                  : direction == QLatin1String("2") ? CLedgerSearchCondition::Credit
                                                    : CLedgerSearchCondition::Either;
    return c;
}

QStringList SearchSettings(const CLedgerSearchCondition& c) {
    return {c.words,
            c.account,
            c.lower,
            c.upper,
            c.year,
            c.firstMonth,
            c.lastMonth,
            c.byAccount ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(c.direction)};
}

CLedgerSearchRefusal CheckLedgerSearch(CLedgerSearchCondition& c, fw::Database* db) {
    if (!c.account.isEmpty()) {
        fw::BoundSql count(QStringLiteral("Select Count(*) From ") + c.ChartTable() +
                           QStringLiteral(" Where "));
        count += CodeTreeCondition(QStringLiteral("KNO"), c.account);
        if (QueryScalarLong(db, count) <= 0)
            return {QStringLiteral("给定的科代码不存在，请重输!"), Account};
    }
    if (!IsNumber(c.lower.trimmed())) return {QStringLiteral("非法的金额，请重输!"), Lower};
    if (!IsNumber(c.upper.trimmed())) return {QStringLiteral("非法的金额，请重输!"), Upper};
    const double lower = Amount(c.lower), upper = Amount(c.upper);
    if (std::fabs(lower) > 0.00001 && std::fabs(upper) > 0.00001 && lower - upper > 0.00001)
        return {QStringLiteral("后一个金额应不小于前一个金额"), Upper};
    const int first = ScanDecimalInt(c.firstMonth.trimmed());
    const int last = ScanDecimalInt(c.lastMonth.trimmed());
    if (first < 1 || first > 12) return {QStringLiteral("起始月份不合理，请重输!"), FirstMonth};
    if (last < 1 || last > 12 || last < first)
        return {QStringLiteral("终止月份不合理，请重输!"), LastMonth};
    c.words = RemoveChars(c.words, QStringLiteral(" "));
    if (!HasSearchLines(c, db)) return {QStringLiteral("没有满足条件的记录"), Words};
    return {};
}

fw::BoundSql SearchLinesFrom(const CLedgerSearchCondition& c, fw::Database* db, int* candidates) {
    if (candidates) *candidates = -1;
    fw::BoundSql sql(
        QStringLiteral("From ") + c.LineTable() +
            QStringLiteral(" Where Val(TT)>=? And Val(TT)<=? And MK='4'"),
        {ScanDecimalInt(c.firstMonth.trimmed()), ScanDecimalInt(c.lastMonth.trimmed())});
    if (c.direction == CLedgerSearchCondition::Debit)
        sql += QStringLiteral(" And F=1");
    else if (c.direction == CLedgerSearchCondition::Credit)
        sql += QStringLiteral(" And F=-1");
    if (!c.words.isEmpty()) {
        // The summary index narrows the lines to read; the exact test decides.
        if (c.mainBook && c.useIndex) {
            int count = 0;
            const fw::BoundSql narrowed = SummaryCandidates(db, c.words, &count);
            if (!narrowed.isEmpty()) {
                sql += QStringLiteral(" And ");
                sql += narrowed;
                if (candidates) *candidates = count;
            }
        }
        sql += fw::BoundSql(QStringLiteral(" And Instr(1,MRY,?,0)>0"), {c.words});
    }
    if (!c.account.isEmpty()) {
        sql += QStringLiteral(" And ");
        sql += CodeTreeCondition(QStringLiteral("KNO"), c.account);
    }
    double amount = 0;
    if (IsRange(c))
        sql += fw::BoundSql(QStringLiteral(" And MY-?>=-0.000001 And MY-?<=0.000001"),
                            {Cents(c.lower), Cents(c.upper)});
    else if (SingleAmount(c, amount))
        sql += fw::BoundSql(QStringLiteral(" And Abs(MY-?)<0.00001"), {amount});
    return sql;
}

int CountSearchLines(const CLedgerSearchCondition& c, fw::Database* db) {
    fw::BoundSql count(QStringLiteral("Select Count(*) "));
    count += SearchLinesFrom(c, db);
    return QueryScalarLong(db, count);
}

bool HasSearchLines(const CLedgerSearchCondition& c, fw::Database* db) {
    // Unordered, the statement stops at the first line it finds.
    fw::BoundSql probe(QStringLiteral("Select KNO "));
    probe += SearchLinesFrom(c, db);
    fw::Recordset set(*db);
    set.open(probe.sql, probe.params);
    return !set.isEOF();
}

QString SearchConditionText(const CLedgerSearchCondition& c, fw::Database* db) {
    QString text;
    if (!c.account.isEmpty())
        text += QStringLiteral("账户：") + LookupAccountName(c.account, db, c.ChartTable());
    const int first = ScanDecimalInt(c.firstMonth.trimmed());
    const int last = ScanDecimalInt(c.lastMonth.trimmed());
    if (first == last)
        text += QStringLiteral("  %1 年 %2 月").arg(c.year).arg(first);
    else
        text += QStringLiteral("  %1 年 %2 月 至 %3 月").arg(c.year).arg(first).arg(last);
    double amount = 0;
    if (IsRange(c))
        text += QStringLiteral(" 金额在[%1 ～ %2]内")
                    .arg(Cents2(Amount(c.lower)), Cents2(Amount(c.upper)));
    else if (SingleAmount(c, amount))
        text += QStringLiteral(" 限制金额 = %1").arg(Cents2(amount));
    if (c.direction == CLedgerSearchCondition::Debit)
        text += QStringLiteral("(借方)");
    else if (c.direction == CLedgerSearchCondition::Credit)
        text += QStringLiteral("(贷方)");
    if (!c.words.isEmpty()) text += QStringLiteral(" 摘要包含“%1”").arg(c.words);
    return text;
}

namespace {

struct DateTexts {
    QString year, month, day;
};

struct AccountTexts {
    QString code, name;
};

using engineorder::Compare;
using engineorder::Kind;
using engineorder::SortValue;

// The rank of each text of a column, keyed by its bytes' address in the
// column's texts: their place in the order of the text key, ASCII letters
// folded, texts that compare equal sharing one.
template <typename Value>
std::unordered_map<const void*, quint32> NoCaseRanks(const ColumnTexts<Value>& texts) {
    std::vector<const std::string*> keys;
    texts.ForEach([&keys](const auto& entry) { keys.push_back(&entry.first); });
    const auto compare = [](const std::string* a, const std::string* b) {
        return Compare(SortValue{2, 0, *a}, SortValue{2, 0, *b}, true);
    };
    std::sort(keys.begin(), keys.end(),
              [&compare](const std::string* a, const std::string* b) { return compare(a, b) < 0; });
    std::unordered_map<const void*, quint32> ranks;
    ranks.reserve(keys.size());
    quint32 rank = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && compare(keys[i - 1], keys[i]) != 0) ++rank;
        ranks.emplace(keys[i], rank);
    }
    return ranks;
}

// The names of the accounts in a chart table, each looked up through one
// statement compiled once.
class AccountNames {
public:
    AccountNames(fw::Database* db, const QString& chartTable)
        : m_statement(db->prepare(QStringLiteral("Select RTrim(NA) From ") + chartTable +
                                  QStringLiteral(" Where KNO=?"))) {}

    // The right-trimmed name of the account with exactly that code; empty
    // when there is none.
    QString Of(const QString& code) {
        m_statement->reset();
        m_statement->bindText(1, code);
        return m_statement->step() ? m_statement->columnText(0) : QString();
    }

private:
    std::unique_ptr<fw::Statement> m_statement;
};

}  // namespace

int QuerySearchHits(const CLedgerSearchCondition& c, CLedgerSearchHitArray& hits,
                    fw::Database* db) {
    // The main book's date order, by far the most asked, is sorted here on
    // keys read with the rows, as SQLite would sort them (SQLite's sorter
    // keeps lines of equal keys in the order it reads them, so does
    // stable_sort); the other orders are the statement's.
    const bool dateOrder = c.mainBook && !c.byAccount;
    fw::BoundSql query(QStringLiteral("Select T,CER,KNO,MRY,F,MY,RN "));
    int candidates = -1;
    query += SearchLinesFrom(c, db, &candidates);
    if (!c.mainBook)
        query += QStringLiteral(" Order By T,KNO,RN");
    else if (c.byAccount)
        query += QStringLiteral(" Order By KNO,T,CER,RN");
    // A common word finds a large share of the year's lines: the columns are
    // read straight from the statement and their repeated texts shared.
    enum { T, CER, KNO, MRY, F, MY, RN };
    std::unique_ptr<fw::Statement> statement = db->prepare(query.sql);
    statement->bind(query.params);
    const fw::Statement& row = *statement;
    AccountNames names(db, c.ChartTable());
    ColumnTexts<DateTexts> dates;
    ColumnTexts<QString> vouchers, summaries, lineTexts;
    ColumnTexts<AccountTexts> accounts;
    // The rows as references to their shared texts first: the hits, large
    // records, are then made once each into their room.
    using DateEntry = ColumnTexts<DateTexts>::Entry;
    using TextEntry = ColumnTexts<QString>::Entry;
    // Each row's sort keys are its date's, voucher number's and line
    // number's bytes in the shared texts (or the line number), with their
    // storage classes.
    struct Found {
        const DateEntry* date;
        const TextEntry* voucher;
        const QString* summary;
        const AccountTexts* account;
        const std::string* lineBytes;
        double amount;
        double line;
        qint32 direction;
        quint8 dateKind, voucherKind, lineKind;
    };
    // Room for every line the index leaves to read: a common word's rows
    // are then never moved while they are read.
    std::vector<Found> rows;
    if (candidates > 0) rows.reserve(size_t(candidates));
    while (statement->step()) {
        // The storage classes before the texts are read, which convert them.
        const quint8 dateKind = Kind(row.columnType(T));
        const quint8 voucherKind = Kind(row.columnType(CER));
        const quint8 lineKind = Kind(row.columnType(RN));
        const DateEntry& date = dates.Get(row, T, [](const QString& text) {
            const QString t = text.trimmed();
            return DateTexts{t.mid(0, 4), t.mid(4, 2), t.mid(6, 2)};
        });
        const TextEntry& voucher = vouchers.Get(row, CER, RightTrimmed);
        const QString& summary = summaries.Get(row, MRY, RightTrimmed).second;
        const AccountTexts& account = accounts
                                          .Get(row, KNO,
                                               [&](const QString& text) {
                                                   const QString code = RightTrimmed(text);
                                                   return AccountTexts{code, names.Of(code)};
                                               })
                                          .second;
        const qint32 direction = row.columnType(F) == fw::Statement::Type::Float
                                     ? qint32(std::llround(row.columnDouble(F)))
                                     : qint32(row.columnInt(F));
        const std::string* lineBytes =
            dateOrder && lineKind > 1 ? &lineTexts.Get(row, RN, RightTrimmed).first : nullptr;
        rows.push_back({&date, &voucher, &summary, &account, lineBytes, row.columnDouble(MY),
                        row.columnDouble(RN), direction, dateKind, voucherKind, lineKind});
    }
    // The rows' order as their positions: equal keys keep the order read,
    // without the room a stable sort of the rows themselves would take.
    std::vector<quint32> order(rows.size());
    std::iota(order.begin(), order.end(), quint32(0));
    const bool textKeys = std::all_of(rows.begin(), rows.end(), [](const Found& f) {
        return f.dateKind == 2 && f.voucherKind == 2 && f.lineKind <= 1;
    });
    if (dateOrder && textKeys) {
        // Dates and voucher numbers held as texts, line numbers as numbers
        // (as the voucher store writes them): each distinct text is ranked
        // once and the rows sorted on the ranks.
        const std::unordered_map<const void*, quint32> dateRanks = NoCaseRanks(dates);
        const std::unordered_map<const void*, quint32> voucherRanks = NoCaseRanks(vouchers);
        struct Key {
            quint32 date, voucher;
            quint8 lineKind;
            double line;
            quint32 at;
        };
        std::vector<Key> keys;
        keys.reserve(rows.size());
        for (quint32 at = 0; at < rows.size(); ++at) {
            const Found& f = rows[at];
            keys.push_back({dateRanks.at(&f.date->first), voucherRanks.at(&f.voucher->first),
                            f.lineKind, f.lineKind == 1 ? f.line : 0, at});
        }
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            return std::tie(a.date, a.voucher, a.lineKind, a.line, a.at) <
                   std::tie(b.date, b.voucher, b.lineKind, b.line, b.at);
        });
        for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].at;
    } else if (dateOrder) {
        // A date or voucher number held as a number (the columns keep texts)
        // compares by the number its text gives.
        const auto text = [](quint8 kind, const std::string& bytes) {
            return SortValue{kind, kind == 1 ? std::strtod(bytes.c_str(), nullptr) : 0, bytes};
        };
        const auto compare = [&text](const Found& a, const Found& b) {
            if (const int t =
                    Compare(text(a.dateKind, a.date->first), text(b.dateKind, b.date->first), true))
                return t;
            if (const int cer = Compare(text(a.voucherKind, a.voucher->first),
                                        text(b.voucherKind, b.voucher->first), true))
                return cer;
            const auto line = [](const Found& f) {
                return SortValue{f.lineKind, f.line,
                                 f.lineBytes ? std::string_view(*f.lineBytes) : std::string_view()};
            };
            return Compare(line(a), line(b), false);
        };
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
            if (const int ab = compare(rows[a], rows[b])) return ab < 0;
            return a < b;
        });
    }
    hits.reserve(hits.size() + qsizetype(rows.size()) + 1);
    double total = 0;
    for (const quint32 at : order) {
        const Found& found = rows[at];
        CLedgerSearchHit& hit = hits.emplaceBack();
        hit.year = found.date->second.year;
        hit.month = found.date->second.month;
        hit.day = found.date->second.day;
        hit.voucher = found.voucher->second;
        hit.summary = *found.summary;
        hit.code = found.account->code;
        hit.name = found.account->name;
        hit.direction = found.direction;
        hit.amount = found.amount;
        total += hit.direction * hit.amount;
    }
    int found = int(rows.size());
    if (found > 1) {
        CLedgerSearchHit sum;
        sum.summary = QStringLiteral("  合      计");
        sum.direction = total > 0.00001 ? 1 : total < -0.00001 ? -1 : 0;
        sum.amount = std::fabs(total);
        hits.append(std::move(sum));
        ++found;
    }
    return found;
}

QString LookupAccountName(const QString& code, fw::Database* db, const QString& chartTable) {
    return QueryScalarString(
        db, {QStringLiteral("Select RTrim(NA) From ") + chartTable + QStringLiteral(" Where KNO=?"),
             {code}});
}
