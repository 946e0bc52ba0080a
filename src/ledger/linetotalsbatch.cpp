#include <QHash>
#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <numeric>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ledger/batchfeed.h"
#include "ledger/linetotals.h"
#include "ledger/linetotalsparts.h"
#include "platform/db/sqltext.h"

// The totals of a write of many lines, counted in memory while the
// triggers are dropped and added to the file's totals at its end.

using namespace linetotals;

namespace {

// The rank of each of count items in the order less gives them, items equal
// in that order sharing one.
template <typename Less>
std::vector<int> Ranks(size_t count, Less less) {
    std::vector<size_t> sorted(count);
    std::iota(sorted.begin(), sorted.end(), size_t(0));
    std::sort(sorted.begin(), sorted.end(), less);
    std::vector<int> rank(count);
    int current = -1;
    for (size_t i = 0; i < count; ++i) {
        if (i == 0 || less(sorted[i - 1], sorted[i])) ++current;
        rank[sorted[i]] = current;
    }
    return rank;
}

// The totals a statement of Batch::Store adds at most: its values stay well
// below the engine's limit of bound values.
constexpr int kRowsPerStatement = 100;

// Rows of values to bind, in the table's column order.
QString Placeholders(const Totals& t, int rows = 1) {
    const QString row = u'(' + QStringList(t.columns.size(), QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("VALUES") + QStringList(rows, row).join(u',');
}

// Compares as NOCASE does: ASCII letters folded, the rest in the order of
// its code points.
int CompareNoCase(QStringView a, QStringView b) {
    const auto fold = [](char16_t c) -> char16_t {
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = fold(a[i].unicode());
        char16_t y = fold(b[i].unicode());
        if (x == y) continue;
        // Surrogates stand for code points above every other unit.
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The first n characters of the text, as substr counts them.
QString FirstCharacters(const QString& text, int n) {
    qsizetype end = 0;
    for (int count = 0; end < text.size() && count < n; ++count)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                       text.at(end + 1).isLowSurrogate()
                   ? 2
                   : 1;
    return text.left(end);
}

}  // namespace

struct CLineTotals::Batch::Data {
    // The header's part of a P0SUM key, its texts folded: month, voucher
    // line or opening row, category, review state.
    struct HeadKey {
        QString month;
        int kind;
        QString fetchMark, state;
        bool operator==(const HeadKey&) const = default;
    };
    struct HeadKeyHash {
        size_t operator()(const HeadKey& k) const {
            return qHashMulti(0, k.month, k.kind, k.fetchMark, k.state);
        }
    };
    // The same as written, of the voucher given now and of each voucher
    // whose line began a sum: a year's vouchers are not kept.
    struct Head {
        QString month;
        int kind;
        QString fetchMark, state;
    };
    std::unordered_map<HeadKey, int, HeadKeyHash> headIds;
    Head current;
    std::vector<Head> heads;

    // Account codes as written, and the folded code each one groups under
    // in P0SUM.
    QHash<QString, int> accountIds;
    QStringList accounts;
    std::vector<int> foldedOf;
    QHash<QString, int> foldedIds;
    std::vector<char> reviewedAccount;
    QList<int> reviewedAccounts;

    QHash<QString, int> monthIds;
    QStringList months;

    // The voucher of the lines given now: its key's number and its texts.
    int headKey = -1;
    int head = -1;
    int month = -1;
    bool movement = false;
    bool reviewed = false;
    QString date;

    struct SumKey {
        int head;
        int account;  // folded
        qint64 direction;
        bool operator==(const SumKey&) const = default;
    };
    struct SumKeyHash {
        size_t operator()(const SumKey& k) const {
            return qHashMulti(0, k.head, k.account, k.direction);
        }
    };
    struct Sum {
        int head;     // the texts of its first line
        int account;  // as first written
        qint64 direction;
        qint64 lines;
        double amount, quantity;
    };
    std::unordered_map<SumKey, int, SumKeyHash> sumIds;  // directions other than -1, 0, 1
    std::vector<Sum> sums;
    // The sum of each folded account and direction -1, 0 or 1 per header
    // key (at account * 3 + direction + 1), -1 for none yet: a line costs
    // two lookups in small arrays rather than one in a table of all sums.
    std::vector<std::vector<int>> sumOf;

    // P0BAL's values after N, T0 and T1, in the table's order.
    using Values = std::array<double, 12>;
    struct Balance {
        int account;  // as written
        int month;
        qint64 lines;
        QString first, last;
        Values values;
    };
    std::vector<Balance> balances;
    // The balance of each account as written, per month; -1 for none yet.
    std::vector<std::vector<int>> balanceOf;

    // The element of the array of that index, the arrays and elements
    // missing till then made.
    static int& Slot(std::vector<std::vector<int>>& arrays, int array, size_t at, size_t size) {
        if (arrays.size() <= size_t(array)) arrays.resize(size_t(array) + 1);
        std::vector<int>& slots = arrays[size_t(array)];
        if (slots.size() <= at) slots.resize(std::max(size, at + 1), -1);
        return slots[at];
    }

    void AddVoucher(const QString& month, const QString& number, const QString& fetchMark,
                    const QString& date, const QString& state);
    void AddLine(const QString& account, qint64 direction, double amount, double quantity);

    // The calls as they were given, counted above by the thread of the feed.
    std::unique_ptr<BatchFeed> feed;

    // The order in which Store adds the totals of each table (indexes of
    // sums and balances), and the texts it binds in UTF-8.
    struct Ordered {
        std::vector<int> sums, balances;
        std::vector<QByteArray> accounts, months;
        std::vector<std::array<QByteArray, 3>> heads;  // month, fetch mark, state
    };
    Ordered MakeOrder() const;
    // Every call counted, then the order: made by OrderAhead's thread, or
    // here when none was begun.
    const Ordered& Order();
    // Begins counting the last calls and ordering on a thread of their own.
    void OrderAhead();
    std::unique_ptr<Ordered> ordered;
    std::thread ordering;
    std::exception_ptr orderFailure;

    template <typename Map>
    static int Intern(Map& ids, QStringList& texts, const QString& text) {
        const auto found = ids.constFind(text);
        if (found != ids.cend()) return found.value();
        const int id = int(texts.size());
        texts.append(text);
        ids.insert(text, id);
        return id;
    }
};

CLineTotals::Batch::Batch() : d(std::make_unique<Data>()) {
    Data* data = d.get();
    d->feed = std::make_unique<BatchFeed>([data](const BatchFeed::Piece& piece) {
        for (const BatchFeed::Call& call : piece.calls) {
            if (call.voucher < 0) {
                data->AddLine(call.account, call.direction, call.amount, call.quantity);
                continue;
            }
            const BatchFeed::VoucherCall& v = piece.vouchers[size_t(call.voucher)];
            data->AddVoucher(v.month, v.number, v.fetchMark, v.date, v.state);
        }
    });
}

CLineTotals::Batch::~Batch() {
    // The threads stop before the totals they count into go.
    if (d->ordering.joinable()) d->ordering.join();
    d->feed.reset();
}

void CLineTotals::Batch::OrderAhead() {
    d->OrderAhead();
}

void CLineTotals::Batch::Voucher(const QString& month, const QString& number,
                                 const QString& fetchMark, const QString& date,
                                 const QString& state) {
    d->feed->Voucher(month, number, fetchMark, date, state);
}

void CLineTotals::Batch::Line(const QString& account, qint64 direction, double amount,
                              double quantity) {
    d->feed->Line(account, direction, amount, quantity);
}

void CLineTotals::Batch::Data::AddVoucher(const QString& month, const QString& number,
                                          const QString& fetchMark, const QString& date,
                                          const QString& state) {
    Data* d = this;
    // A voucher line has a number that is not blank (trim takes spaces).
    d->movement = std::any_of(number.cbegin(), number.cend(), [](QChar c) { return c != u' '; });
    const Data::HeadKey key{fw::noCaseKey(month), d->movement ? 1 : 0, fw::noCaseKey(fetchMark),
                            fw::noCaseKey(state)};
    d->headKey = d->headIds.try_emplace(key, int(d->headIds.size())).first->second;
    d->head = -1;
    d->current = {month, key.kind, fetchMark, state};
    d->month = Data::Intern(d->monthIds, d->months, FirstCharacters(date, 6));
    d->reviewed = state == QLatin1String("4");
    d->date = date;
}

void CLineTotals::Batch::Data::AddLine(const QString& account, qint64 direction, double amount,
                                       double quantity) {
    Data& b = *this;
    const qsizetype known = b.accounts.size();
    const int id = Data::Intern(b.accountIds, b.accounts, account);
    if (id == known) {
        const QString folded = fw::noCaseKey(account);
        auto found = b.foldedIds.find(folded);
        if (found == b.foldedIds.end()) found = b.foldedIds.insert(folded, int(b.foldedIds.size()));
        b.foldedOf.push_back(found.value());
        b.reviewedAccount.push_back(0);
    }
    if (b.reviewed && !b.reviewedAccount[id]) {
        b.reviewedAccount[id] = 1;
        b.reviewedAccounts.append(id);
    }

    const int next = int(b.sums.size());
    int sum;
    if (direction >= -1 && direction <= 1) {
        int& slot =
            Data::Slot(b.sumOf, b.headKey, size_t(b.foldedOf[id]) * 3 + size_t(direction + 1),
                       size_t(b.foldedIds.size()) * 3);
        if (slot < 0) slot = next;
        sum = slot;
    } else {
        sum = b.sumIds.try_emplace(Data::SumKey{b.headKey, b.foldedOf[id], direction}, next)
                  .first->second;
    }
    if (sum == next) {
        if (b.head < 0) {
            b.head = int(b.heads.size());
            b.heads.push_back(b.current);
        }
        b.sums.push_back({b.head, id, direction, 1, amount, quantity});
    } else {
        Data::Sum& s = b.sums[size_t(sum)];
        ++s.lines;
        s.amount += amount;
        s.quantity += quantity;
    }

    // Debits and credits count for voucher lines only; the balance for all.
    const double debit = direction > 0 && b.movement ? amount : 0;
    const double credit = direction < 0 && b.movement ? amount : 0;
    const double debitQuantity = direction > 0 && b.movement ? quantity : 0;
    const double creditQuantity = direction < 0 && b.movement ? quantity : 0;
    const Data::Values own{debit,         credit,         double(direction) * amount,
                           debitQuantity, creditQuantity, double(direction) * quantity};
    Data::Values values{};
    std::copy(own.begin(), own.begin() + 6, values.begin() + (b.reviewed ? 0 : 6));
    int& balance = Data::Slot(b.balanceOf, b.month, size_t(id), size_t(b.accounts.size()));
    if (balance < 0) {
        balance = int(b.balances.size());
        b.balances.push_back({id, b.month, 1, b.date, b.date, values});
        return;
    }
    Data::Balance& t = b.balances[size_t(balance)];
    ++t.lines;
    // As min() and max() of the column's collation choose: an equal date
    // replaces the earliest, not the latest. The date of the line before,
    // shared, is the same date.
    if (t.first.constData() != b.date.constData() && CompareNoCase(t.first, b.date) >= 0)
        t.first = b.date;
    if (t.last.constData() != b.date.constData() && CompareNoCase(t.last, b.date) < 0)
        t.last = b.date;
    for (size_t i = 0; i < values.size(); ++i) t.values[i] += values[i];
}

const CLineTotals::Batch::Data::Ordered& CLineTotals::Batch::Data::Order() {
    if (ordering.joinable()) ordering.join();
    if (orderFailure) std::rethrow_exception(std::exchange(orderFailure, nullptr));
    if (!ordered) {
        feed->Finish();
        ordered = std::make_unique<Ordered>(MakeOrder());
    }
    return *ordered;
}

void CLineTotals::Batch::Data::OrderAhead() {
    if (ordered || ordering.joinable()) return;
    ordering = std::thread([this] {
        try {
            feed->Finish();
            ordered = std::make_unique<Ordered>(MakeOrder());
        } catch (...) {
            orderFailure = std::current_exception();
        }
    });
}

CLineTotals::Batch::Data::Ordered CLineTotals::Batch::Data::MakeOrder() const {
    Ordered o;
    // The totals are added in the order of each table's key, as the table
    // compares it: its pages then fill one after another instead of each
    // total seeking its own, several times faster for a year's totals.
    std::vector<QString> folded(size_t(foldedIds.size()));
    for (auto at = foldedIds.cbegin(); at != foldedIds.cend(); ++at)
        folded[size_t(at.value())] = at.key();
    struct FoldedHead {
        QString month, fetchMark, state;
    };
    std::vector<FoldedHead> foldedHeads;
    foldedHeads.reserve(heads.size());
    for (const Head& h : heads)
        foldedHeads.push_back(
            {fw::noCaseKey(h.month), fw::noCaseKey(h.fetchMark), fw::noCaseKey(h.state)});
    // The texts in UTF-8, each made once for all the totals that bind it.
    const auto utf8 = [](const QStringList& texts) {
        std::vector<QByteArray> bytes;
        bytes.reserve(size_t(texts.size()));
        for (const QString& text : texts) bytes.push_back(text.toUtf8());
        return bytes;
    };
    o.accounts = utf8(accounts);
    o.months = utf8(months);
    o.heads.reserve(heads.size());
    for (const Head& h : heads)
        o.heads.push_back({h.month.toUtf8(), h.fetchMark.toUtf8(), h.state.toUtf8()});
    // Each text ranked once, the totals then sorted by whole numbers.
    const std::vector<int> accountRank =
        Ranks(folded.size(), [&](size_t a, size_t b) { return folded[a] < folded[b]; });
    const std::vector<int> headRank = Ranks(heads.size(), [&](size_t a, size_t b) {
        if (const int c = foldedHeads[a].month.compare(foldedHeads[b].month)) return c < 0;
        if (heads[a].kind != heads[b].kind) return heads[a].kind < heads[b].kind;
        return foldedHeads[a].fetchMark < foldedHeads[b].fetchMark;
    });
    const std::vector<int> stateRank = Ranks(heads.size(), [&](size_t a, size_t b) {
        return foldedHeads[a].state < foldedHeads[b].state;
    });
    struct SumOrder {
        int account, head;
        qint64 direction;
        int state, sum;
        bool operator<(const SumOrder& other) const {
            return std::tie(account, head, direction, state) <
                   std::tie(other.account, other.head, other.direction, other.state);
        }
    };
    std::vector<SumOrder> sumOrder;
    sumOrder.reserve(sums.size());
    for (size_t i = 0; i < sums.size(); ++i) {
        const Sum& sum = sums[i];
        sumOrder.push_back({accountRank[size_t(foldedOf[size_t(sum.account)])],
                            headRank[size_t(sum.head)], sum.direction, stateRank[size_t(sum.head)],
                            int(i)});
    }
    std::sort(sumOrder.begin(), sumOrder.end());
    o.sums.reserve(sumOrder.size());
    for (const SumOrder& at : sumOrder) o.sums.push_back(at.sum);

    const std::vector<int> codeRank = Ranks(size_t(accounts.size()), [&](size_t a, size_t b) {
        return accounts.at(qsizetype(a)) < accounts.at(qsizetype(b));
    });
    const std::vector<int> monthRank = Ranks(size_t(months.size()), [&](size_t a, size_t b) {
        return months.at(qsizetype(a)) < months.at(qsizetype(b));
    });
    std::vector<std::pair<std::pair<int, int>, int>> balanceOrder;
    balanceOrder.reserve(balances.size());
    for (size_t i = 0; i < balances.size(); ++i) {
        const Balance& b = balances[i];
        balanceOrder.push_back({{codeRank[size_t(b.account)], monthRank[size_t(b.month)]}, int(i)});
    }
    std::sort(balanceOrder.begin(), balanceOrder.end());
    o.balances.reserve(balanceOrder.size());
    for (const auto& at : balanceOrder) o.balances.push_back(at.second);
    return o;
}

QStringList CLineTotals::Batch::ReviewedAccounts() const {
    d->Order();
    QStringList codes;
    for (const int id : d->reviewedAccounts) codes << d->accounts.at(id);
    return codes;
}

void CLineTotals::Batch::Store(fw::Database* db) const {
    const Data::Ordered& ordered = d->Order();
    OwnWrite own(db);
    // The guards let this write pass, yet ask for every total whether it
    // may: they are out of the way meanwhile, inside the same transaction.
    const auto totalsGuards = [](const auto& each) {
        for (const Guard& g : kGuards)
            for (const Totals* t : kTables)
                if (qstrcmp(g.table, t->table) == 0) each(g);
    };
    totalsGuards([db](const Guard& g) {
        db->executeNative(QStringLiteral("DROP TRIGGER ") + QLatin1String(g.name));
    });
    // The totals go in many to a statement: each statement of a table with
    // triggers keeps a journal of its own, which cost more than the rows.
    // The statement of a whole group is compiled once. The voucher store
    // writes no NULL category (BN 0).
    const auto store = [db](const Totals& t, qsizetype count,
                            const std::function<void(fw::Statement&, int, qsizetype)>& bind) {
        const int columns = int(t.columns.size());
        std::unique_ptr<fw::Statement> whole;
        for (qsizetype from = 0; from < count; from += kRowsPerStatement) {
            const int rows = int(std::min<qsizetype>(kRowsPerStatement, count - from));
            std::unique_ptr<fw::Statement> rest;
            if (rows == kRowsPerStatement && !whole)
                whole = db->prepareNative(AddTotal(t, Placeholders(t, rows)));
            if (rows < kRowsPerStatement)
                rest = db->prepareNative(AddTotal(t, Placeholders(t, rows)));
            fw::Statement& statement = rest ? *rest : *whole;
            for (int row = 0; row < rows; ++row) bind(statement, row * columns + 1, from + row);
            statement.run();
        }
    };
    const std::vector<QByteArray>& accounts = ordered.accounts;
    store(kSums, qsizetype(ordered.sums.size()), [&](fw::Statement& st, int at, qsizetype i) {
        const Data::Sum& s = d->sums[size_t(ordered.sums[size_t(i)])];
        const std::array<QByteArray, 3>& h = ordered.heads[size_t(s.head)];
        st.bindUtf8(at, accounts[size_t(s.account)]);
        st.bindUtf8(at + 1, h[0]);
        st.bindInt(at + 2, d->heads[size_t(s.head)].kind);
        st.bindUtf8(at + 3, h[1]);
        st.bindInt(at + 4, 0);
        st.bindInt(at + 5, s.direction);
        st.bindUtf8(at + 6, h[2]);
        st.bindInt(at + 7, s.lines);
        st.bindDouble(at + 8, s.amount);
        st.bindDouble(at + 9, s.quantity);
    });
    store(kBalances, qsizetype(ordered.balances.size()),
          [&](fw::Statement& st, int at, qsizetype i) {
              const Data::Balance& t = d->balances[size_t(ordered.balances[size_t(i)])];
              st.bindUtf8(at, accounts[size_t(t.account)]);
              st.bindUtf8(at + 1, ordered.months[size_t(t.month)]);
              st.bindInt(at + 2, t.lines);
              st.bindText(at + 3, t.first);
              st.bindText(at + 4, t.last);
              for (size_t v = 0; v < t.values.size(); ++v)
                  st.bindDouble(at + 5 + int(v), t.values[v]);
          });
    totalsGuards(
        [db](const Guard& g) { db->executeNative(Objects().value(QLatin1String(g.name))); });
    own.commit();
}
