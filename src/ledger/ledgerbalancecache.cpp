#include "ledger/ledgerbalancecache.h"

#include <sqlite3.h>

#include <QHash>
#include <QMap>
#include <QPair>
#include <algorithm>
#include <exception>
#include <unordered_map>

#include "base/dbfunctions.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace {

// What identifies the state of the data a connection sees: the rows it
// changed itself and the commits of other connections.
struct Stamp {
    sqlite3_int64 ownChanges = -1;
    sqlite3_int64 dataVersion = -1;
    bool operator==(const Stamp&) const = default;
};

using Group = CLedgerBalanceCache::Group;
using GroupList = QVector<Group>;
// The groups of some lines, each with the account code of its lines.
using AccountGroups = QVector<QPair<QString, Group>>;
using Voucher = QPair<QString, QString>;  // month and number

// The value of the transaction mark that no mark holds.
constexpr sqlite3_int64 kNoMark = -1;

struct Entry {
    Stamp stamp;
    bool read = false;
    // The entry holds changes of a write transaction still open; it stays
    // good while the connection's transaction mark is the entry's mark.
    bool tentative = false;
    sqlite3_int64 mark = kNoMark;
    QMap<QString, GroupList> lines;      // by the account code of the lines
    QHash<QString, GroupList> accounts;  // by an account with its sub-accounts

    // The voucher store's write in progress: how deep it nests, whether the
    // entry follows it (it was current when the write began), the commits of
    // other connections then, the vouchers named and their groups before.
    int writeDepth = 0;
    bool following = false;
    sqlite3_int64 writeDataVersion = -1;
    QVector<Voucher> vouchers;
    AccountGroups before;
};

std::unordered_map<sqlite3*, Entry*>& entries() {
    static std::unordered_map<sqlite3*, Entry*> map;
    return map;
}

Entry* findEntry(sqlite3* handle) {
    auto found = entries().find(handle);
    return found == entries().end() ? nullptr : found->second;
}

Stamp currentStamp(sqlite3* handle) {
    Stamp stamp;
    stamp.ownChanges = sqlite3_total_changes64(handle);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        stamp.dataVersion = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return stamp;
}

// The transaction mark: one row of a table of the connection's temporary
// database. Being written inside the open transaction, it goes with every
// rollback of that transaction or of a savepoint that holds it, and only then.
sqlite3_int64 readMark(sqlite3* handle) {
    sqlite3_int64 mark = kNoMark;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT g FROM temp.kq_ledger_balance_mark WHERE rowid=1", -1,
                           &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mark = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return mark;
}

// A new mark written into the open transaction; kNoMark when it cannot be.
sqlite3_int64 writeMark(sqlite3* handle) {
    static sqlite3_int64 last = 0;
    const sqlite3_int64 mark = ++last;
    const QByteArray sql =
        "CREATE TEMP TABLE IF NOT EXISTS kq_ledger_balance_mark(g INTEGER);"
        "INSERT OR REPLACE INTO temp.kq_ledger_balance_mark(rowid,g) VALUES(1," +
        QByteArray::number(mark) + ")";
    return sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
               ? mark
               : kNoMark - 1;
}

// Whether the entry holds the data the connection sees now.
bool current(Entry& entry, sqlite3* handle) {
    if (!entry.read || !(currentStamp(handle) == entry.stamp)) return false;
    if (entry.tentative) {
        if (readMark(handle) != entry.mark) return false;
        // The transaction that held the changes committed.
        if (sqlite3_get_autocommit(handle)) entry.tentative = false;
    }
    return true;
}

// The entry holds the data the connection sees now: it takes the state of
// the file, and a mark when that data is not yet committed.
void settle(Entry& entry, sqlite3* handle) {
    entry.tentative = sqlite3_txn_state(handle, "main") == SQLITE_TXN_WRITE;
    if (entry.tentative) entry.mark = writeMark(handle);
    entry.stamp = currentStamp(handle);
    entry.read = true;
}

// Ends a connection's entry when the connection closes.
void forget(void* data) {
    auto* entry = static_cast<Entry*>(data);
    for (auto it = entries().begin(); it != entries().end(); ++it) {
        if (it->second == entry) {
            entries().erase(it);
            break;
        }
    }
    delete entry;
}

void unused(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_null(context);
}

// The connection's entry, made when missing; null when none can be tied to
// the connection.
Entry* entryOf(sqlite3* handle) {
    if (Entry* entry = findEntry(handle)) return entry;
    auto* entry = new Entry;
    // The function only carries the entry's lifetime: the connection drops it,
    // and with it the entry, when it closes.
    if (sqlite3_create_function_v2(handle, "kq_ledger_balance_cache", 0, SQLITE_UTF8, entry, unused,
                                   nullptr, nullptr, forget) != SQLITE_OK) {
        delete entry;
        return nullptr;
    }
    entries()[handle] = entry;
    return entry;
}

// The reviewed lines that meet the condition, grouped. The account is
// grouped as an expression: read in the order of the account index, every
// line would cost a lookup of its row (the index lacks bz), where a plain
// scan of the table and a sort are several times faster.
template <typename Take>
void readGroups(fw::Database& db, const QString& condition, const fw::SqlParams& params,
                Take take) {
    const QString columns = QStringLiteral("KNO+'',TT,iif(%1,1,0),bz,F")
                                .arg(NotBlankTextCondition(QStringLiteral("CER")));
    fw::Recordset rs(db);
    rs.open(QStringLiteral("Select ") + columns +
                QStringLiteral(",Count(*),Sum(MY),Sum(NU) From P0 Where MK='4'") + condition +
                QStringLiteral(" Group By ") + columns,
            params);
    for (; !rs.isEOF(); rs.moveNext()) {
        if (rs.isNull(0) || rs.isNull(1)) continue;
        Group group;
        group.month = rs.getText(1);
        group.kind = rs.getLong(2);
        group.category = rs.getText(3);
        group.categoryNull = rs.isNull(3);
        group.direction = rs.getLong(4);
        group.lines = rs.getLong(5);
        group.amount = rs.getDouble(6);
        group.quantity = rs.getDouble(7);
        take(rs.getText(0), group);
    }
}

qint64 g_fullReads = 0;

// One pass over the reviewed lines of the file.
QMap<QString, GroupList> readLines(fw::Database& db) {
    ++g_fullReads;
    QMap<QString, GroupList> lines;
    readGroups(db, QString(), {},
               [&](const QString& account, const Group& group) { lines[account] << group; });
    return lines;
}

// The reviewed lines of one voucher, appended.
void readVoucher(fw::Database& db, const Voucher& voucher, AccountGroups& groups) {
    readGroups(db, QStringLiteral(" And TT=? And CER=?"), {voucher.first, voucher.second},
               [&](const QString& account, const Group& group) {
                   groups.append({account, group});
               });
}

// Texts as the grouping compares them.
bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool sameGroup(const Group& a, const Group& b) {
    return a.kind == b.kind && a.direction == b.direction && a.categoryNull == b.categoryNull &&
           sameText(a.month, b.month) && sameText(a.category, b.category);
}

// Adds (sign 1) or takes away (sign -1) the groups of some lines; false when
// lines to take away are not in the entry.
bool add(QMap<QString, GroupList>& lines, const AccountGroups& groups, int sign) {
    for (const auto& [account, group] : groups) {
        auto found = lines.find(account);
        if (found == lines.end()) {
            if (sign < 0) return false;
            found = lines.insert(account, {});
        }
        GroupList& list = *found;
        auto same = std::find_if(list.begin(), list.end(),
                                 [&](const Group& g) { return sameGroup(g, group); });
        if (same == list.end()) {
            if (sign < 0) return false;
            list.append(group);
            continue;
        }
        same->lines += sign * group.lines;
        same->amount += sign * group.amount;
        same->quantity += sign * group.quantity;
        if (same->lines < 0) return false;
        // A group without lines goes, so that its sums leave no remainder.
        if (same->lines == 0) list.erase(same);
        if (list.isEmpty()) lines.erase(found);
    }
    return true;
}

// The groups of the account itself and of the codes below it, from "c-" up
// to, not including, "c." (the range the account conditions select).
GroupList treeGroups(const QMap<QString, GroupList>& lines, const QString& account) {
    GroupList groups = lines.value(account);
    const QString upper = account + QLatin1Char('.');
    for (auto it = lines.lowerBound(account + QLatin1Char('-'));
         it != lines.end() && it.key() < upper; ++it)
        groups += it.value();
    return groups;
}

// Drops the groups kept for the accounts above the lines' accounts and for
// those accounts themselves.
void forgetTrees(QHash<QString, GroupList>& accounts, const AccountGroups& groups) {
    for (const auto& [account, group] : groups) {
        accounts.remove(account);
        for (qsizetype dash = account.indexOf(QLatin1Char('-')); dash > 0;
             dash = account.indexOf(QLatin1Char('-'), dash + 1))
            accounts.remove(account.left(dash));
    }
}

}  // namespace

const QVector<CLedgerBalanceCache::Group>& CLedgerBalanceCache::Groups(fw::Database& db,
                                                                       const QString& account) {
    sqlite3* handle = db.handle();
    Entry* entry = entryOf(handle);
    if (!entry) {
        static QVector<Group> uncached;
        uncached = treeGroups(readLines(db), account);
        return uncached;
    }
    // What is read in the middle of a write is no base to follow it from.
    if (entry->writeDepth > 0) entry->following = false;
    if (!current(*entry, handle)) {
        entry->read = false;
        entry->accounts.clear();
        entry->lines = readLines(db);
        settle(*entry, handle);
    }
    auto found = entry->accounts.find(account);
    if (found == entry->accounts.end())
        found = entry->accounts.insert(account, treeGroups(entry->lines, account));
    return *found;
}

qint64 CLedgerBalanceCache::FullReads() {
    return g_fullReads;
}

CLedgerBalanceCache::VoucherWrite::VoucherWrite(fw::Database& db, const QString& month,
                                                const QString& number)
    : m_db(db), m_exceptions(std::uncaught_exceptions()) {
    sqlite3* handle = db.handle();
    Entry* entry = findEntry(handle);
    if (!entry) return;
    m_counted = true;
    if (entry->writeDepth++ == 0) {
        m_outermost = true;
        entry->vouchers.clear();
        entry->before.clear();
        entry->following = current(*entry, handle);
        entry->writeDataVersion = currentStamp(handle).dataVersion;
    }
    const Voucher voucher{month, number};
    if (!entry->following || (month.isEmpty() && number.isEmpty()) ||
        entry->vouchers.contains(voucher))
        return;
    entry->vouchers.append(voucher);
    try {
        readVoucher(db, voucher, entry->before);
    } catch (...) {
        entry->following = false;
    }
}

CLedgerBalanceCache::VoucherWrite::~VoucherWrite() {
    if (!m_counted) return;
    sqlite3* handle = m_db.handle();
    Entry* entry = handle ? findEntry(handle) : nullptr;
    if (!entry) return;
    --entry->writeDepth;
    if (!m_outermost || !entry->following) return;
    entry->following = false;
    AccountGroups after;
    try {
        // A write broken off, or a commit of another connection in between,
        // leaves no known state to follow.
        if (std::uncaught_exceptions() > m_exceptions ||
            currentStamp(handle).dataVersion != entry->writeDataVersion)
            throw std::exception();
        for (const Voucher& voucher : entry->vouchers) readVoucher(m_db, voucher, after);
        if (!add(entry->lines, entry->before, -1) || !add(entry->lines, after, 1))
            throw std::exception();
        forgetTrees(entry->accounts, entry->before);
        forgetTrees(entry->accounts, after);
        settle(*entry, handle);
    } catch (...) {
        entry->read = false;
        entry->accounts.clear();
    }
    entry->vouchers.clear();
    entry->before.clear();
}
