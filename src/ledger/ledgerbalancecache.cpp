#include "ledger/ledgerbalancecache.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <algorithm>
#include <exception>

#include "base/dbfunctions.h"
#include "ledger/linetotals.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace {

using Group = CLedgerBalanceCache::Group;
using GroupList = QVector<Group>;
// The groups of some lines, each with the account code of its lines.
using AccountGroups = QVector<QPair<QString, Group>>;
using Voucher = QPair<QString, QString>;  // month and number

// What the cache keeps for one connection.
struct Entry {
    fw::Database::ChangeStamp stamp;  // of the data the groups were read from
    bool read = false;
    QMap<QString, GroupList> lines;      // by the account code of the lines
    QHash<QString, GroupList> accounts;  // by an account with its sub-accounts

    // The voucher store's write in progress: how deep it nests, whether the
    // entry follows it (it was current when the write began), the commits of
    // other connections then, the vouchers named and their groups before.
    int writeDepth = 0;
    bool following = false;
    qint64 writeOthers = -1;
    QVector<Voucher> vouchers;
    AccountGroups before;
};

// Whether the entry holds the data the connection sees now.
bool current(const Entry& entry, fw::Database& db) {
    return entry.read && db.changeStamp() == entry.stamp;
}

// The reviewed lines that meet the condition, grouped. The account is
// grouped as an expression: read in the order of the account index, every
// line would cost a lookup of its row (the index lacks bz), where a plain
// scan of the table and a sort are several times faster.
template <typename Take>
void readRows(fw::Database& db, const fw::BoundSql& query, Take take) {
    fw::Recordset rs(db);
    rs.open(query.sql, query.params);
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

template <typename Take>
void readGroups(fw::Database& db, const fw::BoundSql& condition, Take take) {
    const QString columns = QStringLiteral("KNO+'',TT,iif(%1,1,0),bz,F")
                                .arg(NotBlankTextCondition(QStringLiteral("CER")));
    readRows(db,
             {QStringLiteral("Select ") + columns +
                  QStringLiteral(",Count(*),Sum(MY),Sum(NU) From P0 Where MK='4'") + condition.sql +
                  QStringLiteral(" Group By ") + columns,
              condition.params},
             take);
}

// The same groups from the totals the file keeps of its lines.
template <typename Take>
void readTotals(fw::Database& db, Take take) {
    const QString columns = QStringLiteral("KNO+'',TT,K,iif(BN=1,Null,bz),F");
    readRows(
        db,
        {QStringLiteral("Select ") + columns +
             QStringLiteral(",Sum(N),Sum(MY),Sum(NU) From P0SUM Where MK='4' Group By ") + columns,
         {}},
        take);
}

qint64 g_fullReads = 0;

// One pass over the reviewed lines of the file.
QMap<QString, GroupList> readLines(fw::Database& db) {
    ++g_fullReads;
    QMap<QString, GroupList> lines;
    const auto take = [&](const QString& account, const Group& group) { lines[account] << group; };
    if (CLineTotals::Present(&db))
        readTotals(db, take);
    else
        readGroups(db, QString(), take);
    return lines;
}

// The reviewed lines of one voucher, appended.
void readVoucher(fw::Database& db, const Voucher& voucher, AccountGroups& groups) {
    readGroups(db, {QStringLiteral(" And TT=? And CER=?"), {voucher.first, voucher.second}},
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
    Entry& entry = db.cacheData<Entry>();
    // What is read in the middle of a write is no base to follow it from.
    if (entry.writeDepth > 0) entry.following = false;
    if (!current(entry, db)) {
        entry.read = false;
        entry.accounts.clear();
        // The stamp comes first: a commit of another connection during the
        // read leaves the entry to be read again.
        entry.stamp = db.changeStamp();
        entry.lines = readLines(db);
        entry.read = true;
    }
    auto found = entry.accounts.find(account);
    if (found == entry.accounts.end())
        found = entry.accounts.insert(account, treeGroups(entry.lines, account));
    return *found;
}

qint64 CLedgerBalanceCache::FullReads() {
    return g_fullReads;
}

CLedgerBalanceCache::VoucherWrite::VoucherWrite(fw::Database& db, const QString& month,
                                                const QString& number)
    : m_db(db), m_exceptions(std::uncaught_exceptions()) {
    Entry* entry = db.findCacheData<Entry>();
    if (!entry) return;
    m_counted = true;
    if (entry->writeDepth++ == 0) {
        m_outermost = true;
        entry->vouchers.clear();
        entry->before.clear();
        try {
            const fw::Database::ChangeStamp stamp = db.changeStamp();
            entry->following = entry->read && stamp == entry->stamp;
            entry->writeOthers = stamp.others;
        } catch (const fw::DbError&) {
            entry->following = false;
        }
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
    // The connection may have closed in between, and its entry with it.
    Entry* entry = m_db.findCacheData<Entry>();
    if (!entry) return;
    --entry->writeDepth;
    if (!m_outermost || !entry->following) return;
    entry->following = false;
    AccountGroups after;
    try {
        // A write broken off, or a commit of another connection in between,
        // leaves no known state to follow.
        if (std::uncaught_exceptions() > m_exceptions) throw std::exception();
        const fw::Database::ChangeStamp stamp = m_db.changeStamp();
        if (stamp.others != entry->writeOthers) throw std::exception();
        for (const Voucher& voucher : entry->vouchers) readVoucher(m_db, voucher, after);
        if (!add(entry->lines, entry->before, -1) || !add(entry->lines, after, 1))
            throw std::exception();
        forgetTrees(entry->accounts, entry->before);
        forgetTrees(entry->accounts, after);
        entry->stamp = stamp;
        entry->read = true;
    } catch (...) {
        entry->read = false;
        entry->accounts.clear();
    }
    entry->vouchers.clear();
    entry->before.clear();
}
