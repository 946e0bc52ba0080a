#include "platform/db/database.h"

#include <sqlite3.h>

#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "platform/db/connectionparts.h"
#include "platform/db/jet/jetfunctions.h"
#include "platform/db/writerwait.h"

namespace fw {

namespace {

// How the engine and the C library's allocator serve this program, set once
// as the program starts (the engine takes its settings only before its
// first use).
//
// A statement that fires triggers inside a longer transaction keeps the
// pages it changes in a statement journal, so that it can be undone alone.
// By default the engine moves that journal into a file on the disk as soon
// as one statement needed more than 64 KiB of it, and keeps it there for
// every later statement of the transaction: a batch of vouchers then wrote
// each line's pages to the disk twice. Statement journals stay in memory.
//
// They are built and freed statement by statement in small pieces; the
// allocator's default gave the freed memory back to the system each time
// and asked for it again with the next statement, which cost more than the
// statement's own work. Up to 64 MiB of freed memory stays with the program.
bool ConfigureEngine() {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
    // The engine's count of its memory, which nothing here reads, takes a
    // lock at every allocation, the sorting threads' as well.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1) == SQLITE_OK;
}
const bool kEngineConfigured = ConfigureEngine();

}  // namespace

bool isEngineFailure(const DbError& error) {
    switch (error.code() & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_BUSY:
        case SQLITE_READONLY:
        case SQLITE_NOMEM:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return false;
    }
}

bool isDiskFull(const DbError& error) {
    return (error.code() & 0xff) == SQLITE_FULL;
}

bool isBusy(const DbError& error) {
    return (error.code() & 0xff) == SQLITE_BUSY;
}

int movedOr(sqlite3* db, int code) {
    return (code & 0xff) == SQLITE_READONLY && db &&
                   sqlite3_extended_errcode(db) == SQLITE_READONLY_DBMOVED
               ? SQLITE_READONLY_DBMOVED
               : code;
}

DbError engineError(int code, const QString& engineText, bool reading) {
    const QString unchanged = QStringLiteral("这次的修改没有写入，数据文件保持原样。");
    QString text;
    switch (code & 0xff) {
        case SQLITE_FULL:
            text = QStringLiteral("磁盘空间不足，") + unchanged;
            break;
        case SQLITE_IOERR:
            text = QStringLiteral("读写磁盘出错（磁盘可能已满或有故障），") + unchanged;
            break;
        case SQLITE_BUSY:
            text = reading ? QStringLiteral(
                                 "另一位操作员正在写入这个数据文件，现在读不出数据，请稍后再试。")
                           : QStringLiteral("另一位操作员正在使用这个数据文件，请稍后再试；") +
                                 unchanged;
            break;
        case SQLITE_READONLY:
            text = code == SQLITE_READONLY_DBMOVED
                       ? QStringLiteral(
                             "数据文件已被移走或换成了另一个文件，不能再写入；请重新注册，"
                             "打开现在的数据文件。") +
                             unchanged
                       : QStringLiteral("数据文件是只读的，不能写入；") + unchanged;
            break;
        case SQLITE_NOMEM:
            text = QStringLiteral("内存不足，") + unchanged;
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            text = QStringLiteral("文件已损坏，或不是数据文件。");
            break;
        case SQLITE_CANTOPEN:
            text = QStringLiteral("文件不能打开（不存在、没有权限或所在的文件夹不能写入）。");
            break;
        default:
            text = engineText.isEmpty() ? QString::number(code) : engineText;
            break;
    }
    return DbError(text, code);
}

Database::Database() = default;

Database::~Database() {
    close();
}

void Database::attach(sqlite3* db, const QString& path) {
    // The engine counts this connection's changes from 0 again, and the
    // other connections' commits from where this one first looks.
    static std::atomic<qint64> openings{0};
    m_opening = ++openings;
    m_db = db;
    m_path = path;
    m_depth = 0;
    m_levelStarts.clear();
    sqlite3_rollback_hook(m_db, &Database::rolledBack, this);
    m_schema = std::make_unique<SchemaCache>(*this);
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_handler(m_db, &Database::busyWait, this);
    // Reads come straight from the file's pages mapped into memory instead of
    // being copied into the page cache: a query that reads a large share of
    // a year's lines (a search for a common word) spends much of its time on
    // those copies. Writes still go through the journal as before; an engine
    // built without memory mapping ignores the setting.
    sqlite3_exec(m_db, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
    jet::registerFunctions(m_db);
    m_lengths = std::make_unique<jet::LengthGuard>(m_db);
    if (m_guard.depth > 0 || m_guard.maintenance > 0) installGuard();
}

void Database::open(const QString& path, bool readOnly) {
    close();
    if (!QFileInfo(path).isFile()) throw DbError(QStringLiteral("找不到文件“%1”。").arg(path));
    // Marked before the engine reads it: a file another program is replacing
    // is not opened until it is in place.
    FileUse use = FileUse::share(path);
    sqlite3* db = nullptr;
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text =
            engineError(rc, db ? utf8(reinterpret_cast<const unsigned char*>(sqlite3_errmsg(db)))
                               : QString())
                .text();
        sqlite3_close(db);
        throw DbError(QStringLiteral("打开“%1”失败：%2").arg(path, text), rc);
    }
    attach(db, path);
    m_use = std::move(use);
    // Reading the schema tells a database from any other file.
    try {
        exec("SELECT count(*) FROM sqlite_master");
        if (!readOnly) makeDurable();
    } catch (const DbError& e) {
        close();
        throw DbError(QStringLiteral("打开“%1”失败：%2").arg(path, e.text()), e.code());
    }
}

int longestDataFilePath() {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return (vfs ? vfs->mxPathname : 512) - int(sizeof "-journal" - 1);
}

QString sideFilePath(const QString& dataFile, const QString& suffix) {
    const QString target = dataFileTarget(dataFile);
    const QString beside = target + suffix;
    const QFileInfo info(target);
    if (beside.toUtf8().size() <= longestDataFilePath()) return beside;
    // One short name per data file name, so that two files of a folder keep
    // their side files apart.
    const QByteArray digest =
        QCryptographicHash::hash(info.fileName().toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString shortName =
        QDir(info.absolutePath())
            .filePath(QLatin1Char('~') + QString::fromLatin1(digest.left(8)) + suffix);
    return shortName.toUtf8().size() <= longestDataFilePath() ? shortName : beside;
}

void Database::create(const QString& path, const QString& /*locale*/) {
    close();
    if (QFileInfo::exists(path)) throw DbError(QStringLiteral("数据库“%1”已经存在。").arg(path));
    if (QFileInfo(path).absoluteFilePath().toUtf8().size() > longestDataFilePath())
        throw DbError(QStringLiteral("创建“%1”失败：数据文件的路径不能超过 %2 个字节。")
                          .arg(path, QString::number(longestDataFilePath())));
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString text =
            engineError(rc, db ? utf8(reinterpret_cast<const unsigned char*>(sqlite3_errmsg(db)))
                               : QString())
                .text();
        sqlite3_close(db);
        throw DbError(QStringLiteral("创建“%1”失败：%2").arg(path, text), rc);
    }
    attach(db, path);
    try {
        // Writes the file header now, so that the file exists from here on.
        exec("PRAGMA user_version = 1");
        makeDurable();
        m_use = FileUse::share(path);
    } catch (const DbError& e) {
        close();
        throw DbError(QStringLiteral("创建“%1”失败：%2").arg(path, e.text()), e.code());
    }
}

void Database::setBusyTimeout(int ms) {
    m_busyTimeoutMs = qMax(0, ms);
}

void Database::setWaitTexts(const QString& reading, const QString& writing) {
    m_readWaitText = reading;
    m_writeWaitText = writing;
}

// Another program holds a lock the engine needs: wait for it as the engine's
// own busy timeout would, in steps that grow from a millisecond to a tenth
// of a second, for as long as the work may wait (a read longer than a write).
// A read asks again every few milliseconds at the most: a program that
// commits again and again leaves the file to readers only for moments
// between its commits, which a read that slept longer would mostly miss.
int Database::busyWait(void* self, int count) {
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto* db = static_cast<Database*>(self);
    if (count == 0) db->m_busySince.start();
    const qint64 limit = db->m_reading ? db->m_readPatienceMs : db->m_busyTimeoutMs;
    const qint64 left = limit - db->m_busySince.elapsed();
    if (left <= 0) return 0;
    static constexpr int kLongestReadStep = 5;
    int step = kSteps[qMin(count, int(std::size(kSteps)) - 1)];
    if (db->m_reading) step = qMin(step, kLongestReadStep);
    sqlite3_sleep(int(qMin<qint64>(step, left)));
    return 1;
}

bool Database::writing() const {
    return m_db && sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE;
}

// Commits keep the rollback journal beside the file only while they run, so
// that the file is whole on its own once closed (copies of it, the sqlite3
// tool and shared folders see every committed row), and sync it in full, so
// that a committed row survives a power loss. A file left in another journal
// mode by some other program returns to this one when no other connection
// holds it; otherwise it stays as it is, which loses nothing.
void Database::makeDurable() {
    sqlite3_exec(m_db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    exec("PRAGMA synchronous = FULL");
}

void Database::skipCommitSyncs() {
    requireOpen();
    exec("PRAGMA synchronous = OFF");
}

void Database::close() {
    if (!m_db) return;
    m_cacheData.clear();
    for (const Cached& c : std::as_const(m_cache)) sqlite3_finalize(c.stmt);
    m_cache.clear();
    m_ages.clear();
    sqlite3_finalize(m_dataVersion);
    m_dataVersion = nullptr;
    for (const auto& level : m_levels)
        for (sqlite3_stmt* stmt : level) sqlite3_finalize(stmt);
    m_levels.clear();
    if (m_depth > 0) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_use = FileUse();
    m_depth = 0;
    m_levelStarts.clear();
    m_schema.reset();
    m_lengths.reset();
}

void Database::raise(int rc, bool reading) const {
    throw engineError(movedOr(m_db, rc),
                      utf8(reinterpret_cast<const unsigned char*>(sqlite3_errmsg(m_db))),
                      reading && !writing());
}

void Database::requireOpen() const {
    if (!m_db) throw DbError(QStringLiteral("数据库没有打开。"));
}

bool Database::atWorkBelow() const {
    return m_db && (m_depth > 0 || m_waitingInTries) && EventsUnderWork::level() > m_workLevel;
}

void Database::takeWorkLevel() {
    if (m_depth == 0 && !m_waitingInTries) m_workLevel = EventsUnderWork::level();
}

void Database::requireOwnTurn() const {
    requireOpen();
    if (atWorkBelow())
        throw DbError(QStringLiteral("数据文件正在进行另一项工作，这一项要等它结束以后再做。"),
                      kAtWorkBelowError);
}

void Database::exec(const char* sql, bool reading) {
    requireOpen();
    char* err = nullptr;
    int rc;
    {
        Trusted read(m_reading, reading);
        rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    }
    if (rc != SQLITE_OK) {
        const QString text = err ? QString::fromUtf8(err) : QString::number(rc);
        sqlite3_free(err);
        throw engineError(rc, text, reading && !writing());
    }
}

}  // namespace fw
