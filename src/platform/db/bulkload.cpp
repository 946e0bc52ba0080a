#include "platform/db/bulkload.h"

#include <sqlite3.h>

#include "platform/db/fileuse.h"
#include "platform/db/jet/jetlengthguard.h"
#include "platform/db/sqltext.h"

namespace fw {

namespace {

// Pages the connection keeps while loading: 2 MB, in SQLite's negative
// form that counts kilobytes. The pages beyond go into the file before the
// commit, and their memory serves the next ones: a load written into the
// file as it goes costs less than the same pages first kept in fresh
// memory, whose every page the system must first hand over. Even a book of
// 100,000 lines commits in half the time.
constexpr int kLoadCacheKilobytes = -2048;

// While the indexes are built: the engine sorts an index's keys in memory
// up to the connection's cache size and only then in pieces. One piece of
// hundreds of megabytes is sorted by one thread; pieces of a megabyte
// are sorted and merged by worker threads meanwhile, in a third of the time.
constexpr int kSortPieceKilobytes = -1024;
constexpr int kSortThreads = 4;

qint64 PragmaValue(sqlite3* h, const char* pragma) {
    sqlite3_stmt* stmt = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(h, pragma, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

}  // namespace

BulkLoad::BulkLoad(Database& db) : m_db(db) {
    sqlite3* h = m_db.handle();
    if (h == nullptr) throw DbError(QStringLiteral("数据库未打开"));
    m_cacheSize = int(PragmaValue(h, "PRAGMA cache_size"));
    m_cacheSpill = int(PragmaValue(h, "PRAGMA cache_spill"));
    sqlite3_stmt* stmt = nullptr;
    // Indexes that the engine made for a constraint have no statement and stay.
    QStringList names;
    const int rc = sqlite3_prepare_v2(h,
                                      "SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                      "AND sql IS NOT NULL AND sql NOT LIKE 'CREATE UNIQUE%'",
                                      -1, &stmt, nullptr);
    if (rc != SQLITE_OK) throw engineError(rc, QString::fromUtf8(sqlite3_errmsg(h)));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        m_indexes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    }
    sqlite3_finalize(stmt);
    exec(QStringLiteral("PRAGMA cache_size = %1").arg(kLoadCacheKilobytes));
    for (const QString& name : std::as_const(names))
        exec(QStringLiteral("DROP INDEX ") + sqlQuotedName(name));
}

BulkLoad::~BulkLoad() {
    try {
        restoreLengthChecks();
    } catch (const DbError&) {
        // A connection in a failed state makes them at its next write.
    }
}

void BulkLoad::skipLengthChecks(const QString& table) {
    if (m_db.m_lengths && m_db.m_lengths->setAside(table)) m_setAside << table;
}

void BulkLoad::restoreLengthChecks() {
    while (!m_setAside.isEmpty()) m_db.m_lengths->restore(m_setAside.takeFirst());
}

void BulkLoad::finish() {
    restoreLengthChecks();
    // The loaded pages stay in memory as they did: they are written into
    // the file ahead of the commit only beyond the load's cache size.
    const qint64 threads = PragmaValue(m_db.handle(), "PRAGMA threads");
    {
        // The indexes read the whole table once.
        UnmappedReads unmapped(m_db);
        exec(QStringLiteral("PRAGMA cache_spill = %1").arg(kLoadCacheKilobytes));
        exec(QStringLiteral("PRAGMA cache_size = %1").arg(kSortPieceKilobytes));
        exec(QStringLiteral("PRAGMA threads = %1").arg(kSortThreads));
        for (const QString& create : std::as_const(m_indexes)) exec(create);
        m_indexes.clear();
        exec(QStringLiteral("PRAGMA threads = %1").arg(threads));
    }
    exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_cacheSize));
    exec(QStringLiteral("PRAGMA cache_spill = %1").arg(m_cacheSpill));
    // The pages the load and the indexes wrote go to the disk while the
    // rest of the transaction runs: its commit then waits for less.
    m_db.fileUse().startWriteback();
}

UnmappedReads::UnmappedReads(Database& db) : m_db(db) {
    sqlite3* h = m_db.handle();
    if (h == nullptr) throw DbError(QStringLiteral("数据库未打开"));
    m_mapped = PragmaValue(h, "PRAGMA mmap_size");
    const int rc = sqlite3_exec(h, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw engineError(rc, QString::fromUtf8(sqlite3_errmsg(h)));
}

UnmappedReads::~UnmappedReads() {
    const QByteArray sql = QByteArray("PRAGMA mmap_size = ") + QByteArray::number(m_mapped);
    if (sqlite3* h = m_db.handle()) sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
}

void BulkLoad::exec(const QString& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db.handle(), sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString text = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        // A full disk is told as the engine's other failures are.
        throw engineError(rc, text);
    }
}

}  // namespace fw
