#include "ledger/ledgerbalancecache.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <algorithm>
#include <exception>

#include "base/dbfunctions.h"
#include "ledger/accountmarks.h"
#include "ledger/linetotals.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/sqltext.h"

namespace {

using Group = CLedgerBalanceCache::Group;
using GroupList = QVector<Group>;
// The groups of some lines, each with the account code of its lines.
using AccountGroups = QVector<QPair<QString, Group>>;
using Voucher = QPair<QString, QString>;  // month and number

// What tells one group of an account from another.
struct GroupKey {
    QString month;
    QString category;
    int kind = 0;
    int direction = 0;
    bool categoryNull = false;
    bool operator==(const GroupKey&) const = default;
};

size_t qHash(const GroupKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.month, key.category, key.kind, key.direction, key.categoryNull);
}

GroupKey keyOf(const Group& group) {
    return {fw::noCaseKey(group.month), fw::noCaseKey(group.category), group.kind, group.direction,
            group.categoryNull};
}

void addTo(Group& sum, const Group& group, int sign = 1) {
    sum.lines += sign * group.lines;
    sum.amount += sign * group.amount;
    sum.quantity += sign * group.quantity;
}

// Groups summed by their key into one list.
class GroupSum {
public:
    void add(const Group& group) {
        const GroupKey key = keyOf(group);
        const auto at = m_index.constFind(key);
        if (at != m_index.cend()) {
            addTo(m_groups[*at], group);
            return;
        }
        m_index.insert(key, m_groups.size());
        m_groups.append(group);
    }
    void add(const GroupList& groups) {
        for (const Group& group : groups) add(group);
    }
    GroupList take() { return std::move(m_groups); }

private:
    GroupList m_groups;
    QHash<GroupKey, qsizetype> m_index;
};

// What the cache keeps for one connection.
struct Entry {
    fw::Database::ChangeStamp stamp;  // of the data the groups were read from
    bool read = false;
    QMap<QString, GroupList> lines;  // by the account code of the lines, folded
    // The change marks of the accounts as the lines were read, by folded
    // code; an account whose lines were changed since without a read has
    // none. `marked`: the file kept marks then.
    bool marked = false;
    QHash<QString, qint64> marks;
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

// Reads the groups of a query (account, month, kind, category, direction,
// lines, amount, quantity) into lines, one group per key and account, added
// to the groups lines holds: the rows of an account need not come together.
void readRows(fw::Database& db, const fw::BoundSql& query, bool native,
              QMap<QString, GroupList>& lines) {
    fw::Recordset rs(db);
    if (native)
        rs.openNative(query.sql, query.params);
    else
        rs.open(query.sql, query.params);
    QHash<QString, GroupSum> sums;
    QString account;
    GroupSum* sum = nullptr;
    for (; !rs.isEOF(); rs.moveNext()) {
        if (rs.isNull(0) || rs.isNull(1)) continue;
        const QString code = fw::noCaseKey(rs.getText(0));
        if (!sum || code != account) {
            account = code;
            auto found = sums.find(account);
            if (found == sums.end()) {
                found = sums.insert(account, GroupSum());
                found->add(lines.value(account));
            }
            sum = &*found;
        }
        Group group;
        group.month = rs.getText(1);
        group.kind = rs.getLong(2);
        group.category = rs.getText(3);
        group.categoryNull = rs.isNull(3);
        group.direction = rs.getLong(4);
        group.lines = rs.getLong(5);
        group.amount = rs.getDouble(6);
        group.quantity = rs.getDouble(7);
        sum->add(group);
    }
    for (auto it = sums.begin(); it != sums.end(); ++it) lines[it.key()] = it->take();
}

// The reviewed lines that meet the condition, grouped. The account is
// grouped as an expression: read in the order of the account index, every
// line would cost a lookup of its row (the index lacks bz), where a plain
// scan of the table and a sort are several times faster.
void readGroups(fw::Database& db, const fw::BoundSql& condition, QMap<QString, GroupList>& lines) {
    const QString columns = QStringLiteral("KNO+'',TT,iif(%1,1,0),bz,F")
                                .arg(NotBlankTextCondition(QStringLiteral("CER")));
    readRows(db,
             {QStringLiteral("Select ") + columns +
                  QStringLiteral(",Count(*),Sum(MY),Sum(NU) From P0 Where MK='4'") + condition.sql +
                  QStringLiteral(" Group By ") + columns,
              condition.params},
             false, lines);
}

// The same groups from the totals the file keeps of its lines: the totals,
// in the order of their key, with the lines that wait to be added to them
// (rows of one line each, a line taken away counting -1, in the order they
// wait: a sort of them all would cost more than their reading). A group
// left without lines goes, so that its sums leave no remainder.
void readTotals(fw::Database& db, const fw::BoundSql& condition, QMap<QString, GroupList>& lines) {
    for (const char* totals : {"P0SUM", "P0SUMPEND"})
        readRows(db,
                 {QStringLiteral("SELECT KNO,TT,K,iif(BN=1,NULL,bz),F,N,MY,NU FROM ") +
                      QLatin1String(totals) + QStringLiteral(" WHERE MK='4'") + condition.sql,
                  condition.params},
                 true, lines);
    for (auto account = lines.begin(); account != lines.end();) {
        account->removeIf([](const Group& g) { return g.lines == 0; });
        account = account->isEmpty() ? lines.erase(account) : std::next(account);
    }
}

qint64 g_fullReads = 0;
qint64 g_accountReads = 0;

// One pass over the reviewed lines of the file.
QMap<QString, GroupList> readLines(fw::Database& db) {
    ++g_fullReads;
    QMap<QString, GroupList> lines;
    if (CLineTotals::Present(&db))
        readTotals(db, {}, lines);
    else
        readGroups(db, {}, lines);
    return lines;
}

// The reviewed lines of one voucher, appended.
void readVoucher(fw::Database& db, const Voucher& voucher, AccountGroups& groups) {
    QMap<QString, GroupList> lines;
    readGroups(db, {QStringLiteral(" And TT=? And CER=?"), {voucher.first, voucher.second}}, lines);
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        for (const Group& group : it.value()) groups.append({it.key(), group});
}

// The marks by folded account code.
QHash<QString, qint64> readMarks(fw::Database& db) {
    QHash<QString, qint64> marks;
    const QHash<QString, qint64> stored = CAccountMarks::Read(&db);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        marks.insert(fw::noCaseKey(it.key()), *it);
    return marks;
}

// The accounts whose marks differ between the two.
QStringList changedAccounts(const QHash<QString, qint64>& before,
                            const QHash<QString, qint64>& now) {
    QStringList changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.cend() || *old != *it) changed << it.key();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!now.contains(it.key())) changed << it.key();
    return changed;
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
        const GroupKey key = keyOf(group);
        auto same =
            std::find_if(list.begin(), list.end(), [&](const Group& g) { return keyOf(g) == key; });
        if (same == list.end()) {
            if (sign < 0) return false;
            list.append(group);
            continue;
        }
        addTo(*same, group, sign);
        if (same->lines < 0) return false;
        // A group without lines goes, so that its sums leave no remainder.
        if (same->lines == 0) list.erase(same);
        if (list.isEmpty()) lines.erase(found);
    }
    return true;
}

// Visits the lines of the account itself and of the codes below it, from
// "c-" up to, not including, "c." (the range the account conditions select).
template <typename Visit>
void visitTree(const QMap<QString, GroupList>& lines, const QString& account, Visit visit) {
    const QString code = fw::noCaseKey(account);
    if (const auto own = lines.constFind(code); own != lines.cend()) visit(own.key(), *own);
    const QString upper = code + QLatin1Char('.');
    for (auto it = lines.lowerBound(code + QLatin1Char('-'));
         it != lines.cend() && it.key() < upper; ++it)
        visit(it.key(), *it);
}

// The groups of the account and its sub-accounts summed per key.
GroupList treeGroups(const QMap<QString, GroupList>& lines, const QString& account) {
    GroupSum sum;
    visitTree(lines, account, [&](const QString&, const GroupList& groups) { sum.add(groups); });
    return sum.take();
}

// Drops the groups kept for the account and the accounts above it.
void forgetTree(QHash<QString, GroupList>& accounts, const QString& account) {
    accounts.remove(account);
    for (qsizetype dash = account.indexOf(QLatin1Char('-')); dash > 0;
         dash = account.indexOf(QLatin1Char('-'), dash + 1))
        accounts.remove(account.left(dash));
}

// Brings the entry up to the data the connection sees now: the accounts
// whose marks moved are read again, or, without marks or when most moved,
// the whole file. The stamp, the marks, the totals and the lines that wait
// to be added to them are read as one state of the file: a fold that
// another program commits meanwhile moves lines from the waiting ones to the
// totals, and is seen whole or not at all.
void update(Entry& entry, fw::Database& db) {
    fw::ConsistentRead read(db);
    const fw::Database::ChangeStamp stamp = db.changeStamp();
    const bool marked = CAccountMarks::Present(&db);
    const QHash<QString, qint64> marks = marked ? readMarks(db) : QHash<QString, qint64>();
    const bool wasRead = entry.read && entry.marked;
    entry.read = false;
    if (wasRead && marked) {
        const QStringList changed = changedAccounts(entry.marks, marks);
        // Beyond a quarter of the accounts one pass is quicker.
        if (changed.size() * 4 <= marks.size()) {
            const bool totals = CLineTotals::Present(&db);
            fw::SqlParams accounts;
            for (const QString& account : changed) {
                entry.lines.remove(account);
                forgetTree(entry.accounts, account);
                accounts << account;
                if (!totals) readGroups(db, {QStringLiteral(" AND KNO=?"), {account}}, entry.lines);
            }
            // The totals of all of them at once: the lines that wait are
            // read once, however many accounts changed.
            if (totals && !accounts.isEmpty())
                readTotals(db,
                           {QStringLiteral(" AND KNO IN (") +
                                QStringList(accounts.size(), QStringLiteral("?")).join(u',') + u')',
                            accounts},
                           entry.lines);
            g_accountReads += changed.size();
            entry.marks = marks;
            entry.stamp = stamp;
            entry.read = true;
            return;
        }
    }
    entry.accounts.clear();
    entry.lines = readLines(db);
    entry.marked = marked;
    entry.marks = marks;
    entry.stamp = stamp;
    entry.read = true;
}

}  // namespace

namespace {

// The connection's entry, brought up to the data it sees now.
Entry& currentEntry(fw::Database& db) {
    Entry& entry = db.cacheData<Entry>();
    // What is read in the middle of a write is no base to follow it from.
    if (entry.writeDepth > 0) entry.following = false;
    if (!current(entry, db)) update(entry, db);
    return entry;
}

}  // namespace

const QVector<CLedgerBalanceCache::Group>& CLedgerBalanceCache::Groups(fw::Database& db,
                                                                       const QString& account) {
    Entry& entry = currentEntry(db);
    auto found = entry.accounts.find(account);
    if (found == entry.accounts.end())
        found = entry.accounts.insert(account, treeGroups(entry.lines, account));
    return *found;
}

QVector<CLedgerBalanceCache::CodeGroups> CLedgerBalanceCache::Codes(fw::Database& db,
                                                                    const QString& account) {
    QVector<CodeGroups> codes;
    visitTree(currentEntry(db).lines, account, [&](const QString& code, const GroupList& groups) {
        codes.append({code, groups});
    });
    return codes;
}

qint64 CLedgerBalanceCache::FullReads() {
    return g_fullReads;
}

qint64 CLedgerBalanceCache::AccountReads() {
    return g_accountReads;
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
        fw::ConsistentRead read(m_db);
        const fw::Database::ChangeStamp stamp = m_db.changeStamp();
        if (stamp.others != entry->writeOthers) throw std::exception();
        for (const Voucher& voucher : entry->vouchers) readVoucher(m_db, voucher, after);
        if (!add(entry->lines, entry->before, -1) || !add(entry->lines, after, 1))
            throw std::exception();
        // The accounts written are current without their marks: the next
        // change of the file reads them again.
        for (const AccountGroups* groups : {&entry->before, &after})
            for (const auto& [account, group] : *groups) {
                forgetTree(entry->accounts, account);
                entry->marks.remove(account);
            }
        entry->stamp = stamp;
        entry->read = true;
    } catch (...) {
        entry->read = false;
        entry->accounts.clear();
    }
    entry->vouchers.clear();
    entry->before.clear();
}
