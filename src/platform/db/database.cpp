#include "platform/db/database.h"

#include <sqlite3.h>

#include <atomic>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "platform/db/jet/jetfunctions.h"
#include "platform/db/jet/jettranslator.h"
#include "platform/db/readpass.h"

namespace fw {

namespace {

// Steps of the virtual machine between two calls of the progress handler.
constexpr int kProgressStep = 1000;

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
    return sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1) == SQLITE_OK;
}
const bool kEngineConfigured = ConfigureEngine();

bool isSchemaChange(jet::StatementKind kind) {
    switch (kind) {
        case jet::StatementKind::CreateTable:
        case jet::StatementKind::CreateIndex:
        case jet::StatementKind::DropTable:
        case jet::StatementKind::DropIndex:
        case jet::StatementKind::AlterTable:
            return true;
        default:
            return false;
    }
}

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

QString utf8(const unsigned char* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

jet::ValueKind kindOf(FieldType type) {
    switch (type) {
        case FieldType::Text:
        case FieldType::Memo:
            return jet::ValueKind::Text;
        case FieldType::Binary:
        case FieldType::LongBinary:
            return jet::ValueKind::Unknown;
        default:
            return jet::ValueKind::Number;
    }
}

// A flag set for the life of the object (our own reads of the schema, which a
// ReadOnlyScope allows; a rollback that counts itself).
class Trusted {
public:
    explicit Trusted(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Trusted() { m_flag = m_was; }

private:
    bool& m_flag;
    bool m_was;
};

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

DbError engineError(int code, const QString& engineText) {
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
            text = QStringLiteral("另一位操作员正在写入这个数据文件，请稍后再试；") + unchanged;
            break;
        case SQLITE_READONLY:
            text = QStringLiteral("数据文件是只读的，不能写入；") + unchanged;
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

// Column kinds of the tables, read from the schema once per table and
// forgotten whenever a statement changes the schema.
class Database::SchemaCache : public jet::Schema {
public:
    explicit SchemaCache(Database& db) : m_db(db) {}

    jet::ValueKind columnKind(const QString& table, const QString& column) const override {
        const Table& t = lookup(table);
        for (const FieldDef& f : t.fields)
            if (f.name.compare(column, Qt::CaseInsensitive) == 0) return kindOf(f.type);
        return jet::ValueKind::Unknown;
    }

    QStringList columns(const QString& table) const override {
        QStringList names;
        for (const FieldDef& f : lookup(table).fields) names << f.name;
        return names;
    }

    void clear() { m_tables.clear(); }

private:
    struct Table {
        QVector<FieldDef> fields;
    };

    const Table& lookup(const QString& table) const {
        const QString key = table.toLower();
        auto it = m_tables.find(key);
        if (it == m_tables.end()) it = m_tables.insert(key, Table{m_db.readFields(table)});
        return *it;
    }

    Database& m_db;
    mutable QHash<QString, Table> m_tables;
};

Database::Database() = default;

Database::~Database() {
    close();
}

void Database::attach(sqlite3* db, const QString& path) {
    m_db = db;
    m_path = path;
    m_depth = 0;
    m_levelStarts.clear();
    sqlite3_rollback_hook(m_db, &Database::rolledBack, this);
    m_schema = std::make_unique<SchemaCache>(*this);
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_timeout(m_db, 3000);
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
    const QString beside = dataFile + suffix;
    const QFileInfo info(dataFile);
    if ((info.absoluteFilePath() + suffix).toUtf8().size() <= longestDataFilePath()) return beside;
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
    } catch (const DbError& e) {
        close();
        throw DbError(QStringLiteral("创建“%1”失败：%2").arg(path, e.text()), e.code());
    }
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

void Database::close() {
    if (!m_db) return;
    m_cacheData.clear();
    for (const Cached& c : std::as_const(m_cache)) sqlite3_finalize(c.stmt);
    m_cache.clear();
    m_ages.clear();
    sqlite3_finalize(m_dataVersion);
    m_dataVersion = nullptr;
    if (m_depth > 0) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_depth = 0;
    m_levelStarts.clear();
    m_schema.reset();
    m_lengths.reset();
}

void Database::raise(int rc) const {
    throw engineError(rc, utf8(reinterpret_cast<const unsigned char*>(sqlite3_errmsg(m_db))));
}

void Database::requireOpen() const {
    if (!m_db) throw DbError(QStringLiteral("数据库没有打开。"));
}

void Database::exec(const char* sql) {
    requireOpen();
    char* err = nullptr;
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString text = err ? QString::fromUtf8(err) : QString::number(rc);
        sqlite3_free(err);
        throw engineError(rc, text);
    }
}

void Database::clearCaches() {
    ++m_generation;
    for (const Cached& c : std::as_const(m_cache)) sqlite3_finalize(c.stmt);
    m_cache.clear();
    m_ages.clear();
    if (m_schema) m_schema->clear();
    if (m_lengths) m_lengths->reset();
}

std::unique_ptr<Statement> Database::prepare(const QString& jetSql, bool skipRefusedRows,
                                             jet::StatementKind* kindOut) {
    requireOpen();
    const bool readOnly = m_guard.depth > 0;
    const bool maintenance = !readOnly && m_guard.maintenance > 0;
    // Statements compiled under a scope's rules are kept apart from the others.
    const QString key =
        (readOnly      ? m_guard.key
         : maintenance ? QStringLiteral("M") + m_guard.shielded.join(QLatin1Char(',')) +
                             (skipRefusedRows ? QStringLiteral("1\n") : QStringLiteral("0\n"))
         : skipRefusedRows ? QStringLiteral("1\n")
                           : QStringLiteral("0\n")) +
        jetSql;
    auto cached = m_cache.find(key);
    if (cached != m_cache.end()) {
        sqlite3_stmt* stmt = cached.value().stmt;
        jet::StatementKind kind = cached.value().kind;
        m_ages.erase(cached.value().age);
        m_cache.erase(cached);
        if (kindOut) *kindOut = kind;
        return std::make_unique<Statement>(*this, key, stmt, kind, m_generation);
    }
    jet::Options options;
    options.skipRefusedRows = skipRefusedRows;
    jet::Translation t = jet::translate(jetSql, m_schema.get(), options);
    if (!readOnly) {
        // The length rule reads the table's columns itself, whatever a
        // scope allows the statement.
        Trusted trusted(m_guard.trusted);
        m_lengths->prepareFor(t.kind, t.table);
    }
    QByteArray sql = t.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(m_db, sql.constData(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) raise(rc);
    if (!stmt) throw DbError(QStringLiteral("SQL 语句是空的。"));
    if (readOnly && !sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("只能执行只读的查询：%1").arg(jetSql));
    }
    for (; tail && *tail; ++tail) {
        if (!isspace(static_cast<unsigned char>(*tail)) && *tail != ';') {
            sqlite3_finalize(stmt);
            throw DbError(
                QStringLiteral("SQL 语句后面有多余的文字：%1").arg(QString::fromUtf8(tail)));
        }
    }
    if (kindOut) *kindOut = t.kind;
    return std::make_unique<Statement>(*this, key, stmt, t.kind, m_generation);
}

void Database::release(const QString& key, sqlite3_stmt* stmt, jet::StatementKind kind,
                       int generation) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!m_db || generation != m_generation || m_cache.contains(key)) {
        sqlite3_finalize(stmt);
        return;
    }
    m_ages.push_front(key);
    m_cache.insert(key, Cached{stmt, kind, m_ages.begin()});
    while (m_cache.size() > kStatementCacheLimit) {
        auto oldest = m_cache.find(m_ages.back());
        sqlite3_finalize(oldest.value().stmt);
        m_cache.erase(oldest);
        m_ages.pop_back();
    }
}

void Database::installGuard() {
    const bool any = m_guard.depth > 0 || m_guard.maintenance > 0;
    sqlite3_set_authorizer(m_db, any ? &Database::authorize : nullptr, any ? this : nullptr);
    if (m_guard.depth > 0)
        sqlite3_progress_handler(m_db, kProgressStep, &Database::progress, this);
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

// Inside a ReadOnlyScope: reading only, hidden columns read as Null.
int Database::authorize(void* self, int action, const char* a, const char* b, const char* dbName,
                        const char* trigger) {
    Guard& guard = static_cast<Database*>(self)->m_guard;
    if (guard.trusted) return SQLITE_OK;
    if (guard.depth == 0) {
        // The length rule's own triggers check every text column they guard.
        if (trigger && qstrncmp(trigger, "kq_length_", 10) == 0) return SQLITE_OK;
        return authorizeMaintenance(guard, action, a, b, dbName);
    }
    switch (action) {
        case SQLITE_READ:
            if (a && b && !guard.hidden.isEmpty() &&
                guard.hidden.contains(
                    (QString::fromUtf8(a) + QLatin1Char('.') + QString::fromUtf8(b)).toUpper()))
                return SQLITE_IGNORE;
            return SQLITE_OK;
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

// Inside a MaintenanceScope: the file's own rows and schema, the shielded
// columns and their tables left alone.
int Database::authorizeMaintenance(Guard& guard, int action, const char* a, const char* b,
                                   const char* dbName) {
    const QString first = a ? QString::fromUtf8(a) : QString();
    const QString second = b ? QString::fromUtf8(b) : QString();
    const auto refuse = [&guard](const QString& what) {
        if (guard.refused.isEmpty()) guard.refused = what;
        return SQLITE_DENY;
    };
    const auto shieldedTable = [&guard](const QString& table) {
        const QString prefix = table.toUpper() + QLatin1Char('.');
        for (const QString& column : std::as_const(guard.shielded))
            if (column.startsWith(prefix)) return true;
        return false;
    };
    const bool inMain = !dbName || qstrcmp(dbName, "main") == 0;
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ:
        case SQLITE_UPDATE:
            if (guard.shielded.contains((first + QLatin1Char('.') + second).toUpper()))
                return refuse(first + QLatin1Char('.') + second);
            if (action == SQLITE_UPDATE && !inMain)
                return refuse(QStringLiteral("写入 %1").arg(QString::fromUtf8(dbName)));
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            if (second.compare(QLatin1String("load_extension"), Qt::CaseInsensitive) == 0)
                return refuse(second);
            return SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_DELETE:
        case SQLITE_DROP_TABLE:
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_INDEX:
        case SQLITE_DROP_INDEX:
        case SQLITE_REINDEX:
        case SQLITE_ANALYZE:
        case SQLITE_ALTER_TABLE: {
            // ALTER names the database first and the table second.
            const QString table = action == SQLITE_ALTER_TABLE ? second : first;
            if (!inMain || (action == SQLITE_ALTER_TABLE && first.compare(QLatin1String("main"))))
                return refuse(
                    QStringLiteral("写入 %1").arg(dbName ? QString::fromUtf8(dbName) : first));
            if (shieldedTable(table)) return refuse(table);
            return SQLITE_OK;
        }
        case SQLITE_ATTACH:
            return refuse(QStringLiteral("ATTACH"));
        case SQLITE_DETACH:
            return refuse(QStringLiteral("DETACH"));
        case SQLITE_PRAGMA:
            return refuse(QStringLiteral("PRAGMA ") + first);
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
            return refuse(first.isEmpty() ? QStringLiteral("TRANSACTION") : first);
        default:
            return refuse(QStringLiteral("SQL %1").arg(action));
    }
}

int Database::progress(void* self) {
    Guard& guard = static_cast<Database*>(self)->m_guard;
    guard.work += kProgressStep;
    return guard.work > guard.workLimit ? 1 : 0;
}

int Database::execute(const QString& jetSql, const SqlParams& params, int options) {
    jet::StatementKind kind;
    auto stmt = prepare(jetSql, options != dbFailOnError, &kind);
    if (kind == jet::StatementKind::Select)
        throw DbError(QStringLiteral("不能执行选择查询：%1").arg(jetSql));
    m_wrote = true;
    stmt->bind(params);
    int rc;
    {
        jet::SkippingRefusedRows skipping(*m_lengths, options != dbFailOnError);
        while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW) {
        }
    }
    if (rc != SQLITE_DONE) stmt->fail(rc);
    int changed = sqlite3_changes(m_db);
    if (isSchemaChange(kind)) {
        ++m_schemaChanges;
        stmt.reset();
        clearCaches();
    }
    return changed;
}

std::unique_ptr<Statement> Database::prepareNative(const QString& sqliteSql) {
    requireOpen();
    const QString key = QStringLiteral("N\n") + sqliteSql;
    auto cached = m_cache.find(key);
    if (cached != m_cache.end()) {
        sqlite3_stmt* stmt = cached.value().stmt;
        const jet::StatementKind kind = cached.value().kind;
        m_ages.erase(cached.value().age);
        m_cache.erase(cached);
        return std::make_unique<Statement>(*this, key, stmt, kind, m_generation);
    }
    const QByteArray sql = sqliteSql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, sql.constData(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) raise(rc);
    if (!stmt) throw DbError(QStringLiteral("SQL 语句是空的。"));
    const jet::StatementKind kind =
        sqlite3_stmt_readonly(stmt) ? jet::StatementKind::Select : jet::StatementKind::Update;
    return std::make_unique<Statement>(*this, key, stmt, kind, m_generation);
}

int Database::executeNative(const QString& sqliteSql, const SqlParams& params) {
    auto stmt = prepareNative(sqliteSql);
    m_wrote = true;
    stmt->bind(params);
    int rc;
    while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) stmt->fail(rc);
    const int changed = sqlite3_changes(m_db);
    const QString head = sqliteSql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (head == QLatin1String("CREATE") || head == QLatin1String("DROP") ||
        head == QLatin1String("ALTER")) {
        ++m_schemaChanges;
        stmt.reset();
        clearCaches();
    }
    return changed;
}

// The outermost level takes the file's write lock at once: a transaction
// that reads first and writes later could otherwise meet another writer
// half-way and be refused without waiting. Taking the lock first, it waits
// for the other writer within the busy timeout like any single write.
void Database::beginTrans() {
    requireOpen();
    const qint64 start = ownChanges();
    if (m_depth == 0) {
        exec("BEGIN IMMEDIATE");
        m_wrote = false;
    } else {
        exec(QStringLiteral("SAVEPOINT kq%1").arg(m_depth).toUtf8().constData());
    }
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
        exec("COMMIT");
    } else
        exec(QStringLiteral("RELEASE kq%1").arg(m_depth - 1).toUtf8().constData());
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
    requireOpen();
    // In a read pass the commits of other connections are asked for once.
    if (t_pass)
        if (const PassOthers* seen = findCacheData<PassOthers>(); seen && seen->pass == t_pass)
            return {ownChanges(), seen->others};
    Trusted trusted(m_guard.trusted);
    if (!m_dataVersion) {
        const int rc = sqlite3_prepare_v3(m_db, "PRAGMA data_version", -1,
                                          SQLITE_PREPARE_PERSISTENT, &m_dataVersion, nullptr);
        if (rc != SQLITE_OK) raise(rc);
    }
    ChangeStamp stamp;
    const int rc = sqlite3_step(m_dataVersion);
    if (rc == SQLITE_ROW) stamp.others = sqlite3_column_int64(m_dataVersion, 0);
    const int reset = sqlite3_reset(m_dataVersion);
    if (rc != SQLITE_ROW) raise(reset != SQLITE_OK ? reset : rc);
    stamp.own = ownChanges();
    if (t_pass) cacheData<PassOthers>() = {t_pass, stamp.others};
    return stamp;
}

QVector<TableDef> Database::tableDefs() {
    requireOpen();
    Trusted trusted(m_guard.trusted);
    QVector<TableDef> tables;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db,
                                "SELECT m.name, l.type FROM sqlite_master m LEFT JOIN "
                                "pragma_table_list l ON l.schema='main' AND l.name=m.name "
                                "WHERE m.type='table' ORDER BY m.rowid",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK) raise(rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        TableDef t;
        t.name = utf8(sqlite3_column_text(stmt, 0));
        const QString type = utf8(sqlite3_column_text(stmt, 1));
        if (t.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
            type == QLatin1String("virtual") || type == QLatin1String("shadow")) {
            t.attributes = dbSystemObject;
            t.updatable = false;
        }
        tables.append(t);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) raise(rc);
    return tables;
}

QVector<FieldDef> Database::readFields(const QString& table) {
    requireOpen();
    Trusted trusted(m_guard.trusted);
    QVector<FieldDef> fields;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT name, type FROM pragma_table_info(?1)", -1, &stmt,
                                nullptr);
    if (rc != SQLITE_OK) raise(rc);
    QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        FieldDef f;
        f.name = utf8(sqlite3_column_text(stmt, 0));
        f.type = jet::fieldTypeOfDeclared(utf8(sqlite3_column_text(stmt, 1)), &f.size);
        fields.append(f);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) raise(rc);
    return fields;
}

QVector<IndexDef> Database::indexDefs(const QString& table) {
    requireOpen();
    auto rows = [this](const char* sql, const QString& argument) {
        QStringList values;
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) raise(rc);
        const QByteArray text = argument.toUtf8();
        sqlite3_bind_text(stmt, 1, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            values << utf8(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) raise(rc);
        return values;
    };
    // Jet statements name an index "ix_<table>_<name>"; the table part keeps
    // the case the statement wrote it in.
    const QString prefix = jet::sqliteIndexName(table, QString());
    QStringList names = rows("SELECT name FROM pragma_index_list(?1) WHERE origin='c'", table);
    names.sort(Qt::CaseInsensitive);
    QVector<IndexDef> indexes;
    for (const QString& name : std::as_const(names)) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        indexes.append({name.mid(prefix.size()),
                        rows("SELECT name FROM pragma_index_info(?1) ORDER BY seqno", name)});
    }
    return indexes;
}

QVector<FieldDef> Database::fields(const QString& table) {
    QVector<FieldDef> f = readFields(table);
    if (f.isEmpty()) throw DbError(QStringLiteral("找不到表“%1”。").arg(table));
    return f;
}

ReadOnlyScope::ReadOnlyScope(Database& db, const QStringList& hiddenColumns, qint64 workLimit)
    : m_db(db) {
    Database::Guard& guard = m_db.m_guard;
    if (guard.depth++ > 0) return;  // an inner scope keeps the outer one's rules
    guard.work = 0;
    guard.workLimit = workLimit;
    guard.hidden.clear();
    for (const QString& column : hiddenColumns) guard.hidden << column.toUpper();
    guard.key = QStringLiteral("R") + guard.hidden.join(QLatin1Char(',')) + QLatin1Char('\n');
    if (m_db.m_db) m_db.installGuard();
}

ReadOnlyScope::~ReadOnlyScope() {
    Database::Guard& guard = m_db.m_guard;
    if (--guard.depth > 0) return;
    if (m_db.m_db) m_db.installGuard();
}

MaintenanceScope::MaintenanceScope(Database& db, const QStringList& shieldedColumns) : m_db(db) {
    Database::Guard& guard = m_db.m_guard;
    guard.refused.clear();
    if (guard.maintenance++ > 0) return;
    guard.shielded.clear();
    for (const QString& column : shieldedColumns) guard.shielded << column.toUpper();
    if (m_db.m_db) m_db.installGuard();
}

MaintenanceScope::~MaintenanceScope() {
    Database::Guard& guard = m_db.m_guard;
    if (--guard.maintenance > 0) return;
    guard.shielded.clear();
    if (m_db.m_db) m_db.installGuard();
}

Statement::Statement(Database& db, QString key, sqlite3_stmt* stmt, jet::StatementKind kind,
                     int generation)
    : m_db(db), m_key(std::move(key)), m_stmt(stmt), m_kind(kind), m_generation(generation) {}

void Statement::bind(const SqlParams& params) {
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (params.size() != expected)
        throw DbError(
            QStringLiteral("SQL 语句需要 %1 个参数值，给出了 %2 个：%3")
                .arg(QString::number(expected), QString::number(params.size()), jetSql()));
    sqlite3_clear_bindings(m_stmt);
    for (int i = 0; i < expected; ++i) {
        const QVariant& v = params.at(i);
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, at);
            if (rc != SQLITE_OK) m_db.raise(rc);
            continue;
        }
        switch (v.typeId()) {
            case QMetaType::QString:
            case QMetaType::QChar: {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, at, text.constData(), int(text.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_stmt, at, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(m_stmt, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob64(m_stmt, at, bytes.constData(), bytes.size(),
                                         SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                // The form the translator gives date literals.
                const QString text =
                    v.typeId() == QMetaType::QDate
                        ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                        : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                const QByteArray utf = text.toUtf8();
                rc = sqlite3_bind_text(m_stmt, at, utf.constData(), int(utf.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default:
                throw DbError(QStringLiteral("第 %1 个参数值的类型 %2 不能用在 SQL 语句中。")
                                  .arg(QString::number(at), QString::fromLatin1(v.typeName())));
        }
        if (rc != SQLITE_OK) m_db.raise(rc);
    }
}

QString Statement::jetSql() const {
    return m_key.mid(m_key.indexOf(QLatin1Char('\n')) + 1);
}

void Statement::fail(int rc) {
    const int code = sqlite3_reset(m_stmt);
    if (code == SQLITE_INTERRUPT && m_db.m_guard.depth > 0)
        throw DbError(QStringLiteral("查询的计算量超出了限度，已经停止：%1").arg(jetSql()), code);
    throw engineError(code ? code : rc,
                      utf8(reinterpret_cast<const unsigned char*>(sqlite3_errmsg(m_db.m_db))));
}

Statement::~Statement() {
    m_db.release(m_key, m_stmt, m_kind, m_generation);
}

}  // namespace fw
