#include "ledger/ledgerbalancecache.h"

#include <sqlite3.h>

#include <QHash>
#include <QMap>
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

using GroupList = QVector<CLedgerBalanceCache::Group>;

struct Entry {
    Stamp stamp;
    bool read = false;
    QMap<QString, GroupList> lines;      // by the account code of the lines
    QHash<QString, GroupList> accounts;  // by an account with its sub-accounts
};

std::unordered_map<sqlite3*, Entry*>& entries() {
    static std::unordered_map<sqlite3*, Entry*> map;
    return map;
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

// The connection's entry; null when none can be tied to the connection.
Entry* entryOf(sqlite3* handle) {
    auto found = entries().find(handle);
    if (found != entries().end()) return found->second;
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

// One pass over the reviewed lines of the file, grouped by account too. The
// account is grouped as an expression: read in the order of the account
// index, every line would cost a lookup of its row (the index lacks bz),
// where a plain scan of the table and a sort are several times faster.
QMap<QString, GroupList> readLines(fw::Database& db) {
    QMap<QString, GroupList> lines;
    fw::Recordset rs(db);
    rs.open(
        QStringLiteral("Select KNO+'',TT,%1,bz,F,Sum(MY),Sum(NU) From P0 Where MK='4' "
                       "Group By KNO+'',TT,%1,bz,F")
            .arg(QStringLiteral("iif(%1,1,0)").arg(NotBlankTextCondition(QStringLiteral("CER")))));
    for (; !rs.isEOF(); rs.moveNext()) {
        if (rs.isNull(0) || rs.isNull(1)) continue;
        CLedgerBalanceCache::Group group;
        group.month = rs.getText(1);
        group.kind = rs.getLong(2);
        group.category = rs.getText(3);
        group.categoryNull = rs.isNull(3);
        group.direction = rs.getLong(4);
        group.amount = rs.getDouble(5);
        group.quantity = rs.getDouble(6);
        lines[rs.getText(0)] << group;
    }
    return lines;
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

}  // namespace

const QVector<CLedgerBalanceCache::Group>& CLedgerBalanceCache::Groups(fw::Database& db,
                                                                       const QString& account) {
    Entry* entry = entryOf(db.handle());
    if (!entry) {
        static QVector<Group> uncached;
        uncached = treeGroups(readLines(db), account);
        return uncached;
    }
    const Stamp stamp = currentStamp(db.handle());
    if (!(stamp == entry->stamp) || !entry->read) {
        entry->read = false;
        entry->accounts.clear();
        entry->lines = readLines(db);
        entry->stamp = stamp;
        entry->read = true;
    }
    auto found = entry->accounts.find(account);
    if (found == entry->accounts.end())
        found = entry->accounts.insert(account, treeGroups(entry->lines, account));
    return *found;
}
