#include <sqlite3.h>

#include <atomic>

#include "platform/db/connectionparts.h"
#include "platform/db/readpass.h"

namespace fw {

namespace {

// The read pass under way on this thread, how deep passes nest, and the
// number of the last pass begun on any thread.
thread_local qint64 t_pass = 0;
thread_local int t_passDepth = 0;
std::atomic<qint64> g_passes{0};

// What a connection saw of other connections' commits in a read pass.
struct PassOthers {
    qint64 pass = 0;
    qint64 others = -1;
};

}  // namespace

// The outermost level takes the file's write lock at once: a transaction
// that reads first and writes later could otherwise meet another writer
// half-way and be refused without waiting. Taking the lock first, it waits
// for the other writer within the busy timeout like any single write.
void Database::beginTrans() {
    requireOwnTurn();
    const qint64 start = ownChanges();
    if (m_depth == 0) {
        waiting(false, [&] { exec("BEGIN IMMEDIATE"); });
        m_wrote = false;
    } else {
        stepLevel(false);
    }
    m_levelStarts.append(start);
    ++m_depth;
}

void Database::beginRead() {
    requireOwnTurn();
    if (m_depth > 0) throw DbError(QStringLiteral("已有进行中的事务。"));
    const qint64 start = ownChanges();
    waiting(true, [&] {
        exec("BEGIN");
        try {
            // The read lock is taken by the first read, which this is: it
            // waits for another program's write as reads do.
            exec("SELECT count(*) FROM sqlite_master", true);
        } catch (const DbError&) {
            Trusted uncounted(m_rollingBack);
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
    m_wrote = false;
    m_levelStarts.append(start);
    ++m_depth;
}

void Database::commitTrans() {
    requireOpen();
    if (m_depth == 0) throw DbError(QStringLiteral("没有进行中的事务。"));
    if (m_depth == 1 && !m_wrote &&
        (m_levelStarts.isEmpty() || m_levelStarts.last() == ownChanges())) {
        // Nothing to write: no commit, and a rollback that undoes nothing.
        // (Rows that compiled statements of the engine's own dialect changed
        // count as written.)
        Trusted uncounted(m_rollingBack);
        exec("ROLLBACK");
    } else if (m_depth == 1) {
        // A commit refused busy leaves the transaction open: it is tried again.
        waiting(false, [&] { exec("COMMIT"); });
    } else
        stepLevel(true);
    --m_depth;
    if (!m_levelStarts.isEmpty()) m_levelStarts.removeLast();
}

void Database::rollback() {
    requireOpen();
    if (m_depth == 0) throw DbError(QStringLiteral("没有进行中的事务。"));
    --m_depth;
    // A level that wrote nothing leaves the stamp as it was.
    if (m_levelStarts.isEmpty() || m_levelStarts.takeLast() != ownChanges()) ++m_undone;
    Trusted counted(m_rollingBack);
    if (m_depth == 0) {
        exec("ROLLBACK");
    } else {
        QByteArray sp = QStringLiteral("kq%1").arg(m_depth).toUtf8();
        exec(("ROLLBACK TO " + sp + "; RELEASE " + sp).constData());
    }
    // A rollback may undo schema changes.
    clearCaches();
}

// SAVEPOINT kqN as a level begins (N its depth), RELEASE kqN as it ends: each
// compiled once for the connection, since a write of many records opens and
// ends a level for each and compiling the text took longer than running it.
void Database::stepLevel(bool release) {
    const int level = release ? m_depth - 1 : m_depth;
    if (m_levels.size() <= size_t(level)) m_levels.resize(size_t(level) + 1, {nullptr, nullptr});
    sqlite3_stmt*& stmt = m_levels[size_t(level)][release ? 1 : 0];
    if (!stmt) {
        const QByteArray sql =
            QByteArray(release ? "RELEASE kq" : "SAVEPOINT kq") + QByteArray::number(level);
        const int rc = sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            stmt = nullptr;
            throw engineError(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
        throw engineError(rc, text);
    }
    sqlite3_reset(stmt);
}

qint64 Database::ownChanges() const {
    return sqlite3_total_changes64(m_db) + m_undone + m_schemaChanges;
}

// A rollback that the engine made on its own (an error that ends the
// transaction) or that a statement asked for.
void Database::rolledBack(void* self) {
    auto* db = static_cast<Database*>(self);
    if (!db->m_rollingBack) ++db->m_undone;
}

ReadPass::ReadPass() {
    if (t_passDepth++ == 0) t_pass = ++g_passes;
}

ReadPass::~ReadPass() {
    if (--t_passDepth == 0) t_pass = 0;
}

qint64 ReadPass::Current() {
    return t_pass;
}

Database::ChangeStamp Database::changeStamp() {
    requireOwnTurn();
    // In a read pass the commits of other connections are asked for once.
    if (t_pass)
        if (const PassOthers* seen = findCacheData<PassOthers>(); seen && seen->pass == t_pass)
            return {ownChanges(), seen->others, m_opening};
    Trusted trusted(m_guard.trusted);
    if (!m_dataVersion) {
        const int rc = sqlite3_prepare_v3(m_db, "PRAGMA data_version", -1,
                                          SQLITE_PREPARE_PERSISTENT, &m_dataVersion, nullptr);
        if (rc != SQLITE_OK) raise(rc);
    }
    ChangeStamp stamp;
    int rc;
    {
        Trusted reading(m_reading);
        rc = sqlite3_step(m_dataVersion);
    }
    if (rc == SQLITE_ROW) stamp.others = sqlite3_column_int64(m_dataVersion, 0);
    const int reset = sqlite3_reset(m_dataVersion);
    if (rc != SQLITE_ROW) raise(reset != SQLITE_OK ? reset : rc, true);
    stamp.own = ownChanges();
    stamp.opening = m_opening;
    if (t_pass) cacheData<PassOthers>() = {t_pass, stamp.others};
    return stamp;
}

}  // namespace fw
