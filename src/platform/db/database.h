#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <array>
#include <list>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/db/dberror.h"
#include "platform/db/fileuse.h"
#include "platform/db/jet/jetlengthguard.h"
#include "platform/db/jet/jettranslator.h"
#include "platform/db/jet/jettypes.h"
#include "platform/db/sqltext.h"
#include "platform/db/statement.h"

struct sqlite3;

namespace fw {

// SqlParams (platform/db/sqltext.h) are bound in order to the ? placeholders
// of a statement. A QString binds as text, int, qint64, long and the other
// integers as integer, double as real, bool as 0 or 1, a QByteArray as a
// blob, a QDate or QDateTime as the ISO text the Jet translator writes for
// date literals, and a null QVariant as NULL. Any other type is refused with
// DbError.

// Execute options of the system's writes.
enum ExecuteOption {
    dbNoOption = 0,       // a refused row is skipped without an error
    dbDenyWrite = 1,      // the guarded write: a refused row is skipped without an error
    dbFailOnError = 128,  // any failure raises DbError and the statement changes nothing
};

// The DbError code of work that events started on a connection while the
// connection is at work below them (Database::atWorkBelow): the work is
// not done now and is to be asked again once the events have returned.
constexpr int kAtWorkBelowError = 0x4b53;

// Attribute bit of a table that belongs to the engine, not to the system.
constexpr long dbSystemObject = 0x80000002;

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;  // characters of a text column
};

struct TableDef {
    QString name;
    long attributes = 0;
    bool updatable = true;
};

// An index that a Jet statement created on a table: its Jet name and its
// columns in key order.
struct IndexDef {
    QString name;
    QStringList columns;
};

// The longest absolute path, in UTF-8 bytes, of a data file that can be
// written: the engine's path limit less what its rollback journal's name
// ("-journal") adds.
int longestDataFilePath();
// A side file for the suffix (".restore") in the folder of a data file (of
// the file a symbolic link leads to: dataFileTarget), as an absolute path:
// the data file's name with the suffix, or a short name of its own when that
// path would pass longestDataFilePath(). When even the short name would, the
// data file's name with the suffix, which create() refuses naming the limit.
QString sideFilePath(const QString& dataFile, const QString& suffix);

// One database file, reached through its own connection. Every SQL text given
// to it is in the Jet dialect and is translated before it runs.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file; never creates one. Throws DbError,
    // also when another program holds the file for itself (FileUse).
    void open(const QString& path, bool readOnly = false);
    // Creates a new database file; fails when the file exists or its path is
    // longer than longestDataFilePath(). The locale text of the original
    // engine is accepted and has no effect. Throws DbError.
    void create(const QString& path, const QString& locale = QString());
    void close();
    // For a file built beside the one it is to replace: its commits no
    // longer wait for the disk, which replaceDataFile's sync of the whole
    // file does before it puts the file in place. A file a crash leaves
    // half-written is never put in place. Throws DbError.
    void skipCommitSyncs();
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }
    // The open file's use as the other programs see it; marked from the
    // open to the close.
    const FileUse& fileUse() const { return m_use; }

    // How long work that only reads waits for another program's write
    // before it fails busy: as long as a log-in waits for it in all. A
    // statement that only reads, outside a transaction that writes, and the
    // beginning of a read (beginRead) wait this long; anything else waits
    // the busy timeout. Kept for the later opens of this object.
    static constexpr int kWriterPatienceMs = 10000;
    void setReadPatience(int ms) { m_readPatienceMs = qMax(0, ms); }
    int readPatience() const { return m_readPatienceMs; }
    // How long a statement waits for another connection's lock before it
    // fails busy, in milliseconds: a write waits for another program's
    // reads and writes as long as a read waits for a writer. Kept for the
    // later opens of this object.
    static constexpr int kBusyTimeoutMs = kWriterPatienceMs;
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyTimeoutMs; }
    // What a wait for another program longer than a moment shows, with 取消
    // (fw::WriterWait): `reading` while a read waits for a writer, `writing`
    // while a write waits for another program's reads or writes. A wait is
    // that of the beginning of a read or of a write, of a commit, or of a
    // statement outside a transaction before its first row; the work waits in
    // short tries, so that the box answers, and given up it throws DbError
    // with the code kWaitGivenUpError, the transaction of a commit still
    // open. Empty texts (the default): the engine waits without a box.
    // A wait of an action of the person (fw::PersonAction) that was given up
    // or waited in vain is the last of that action: its later waits try the
    // file once, without a box, and fail busy at once, as the waits of an
    // action that waits for no other program do.
    void setWaitTexts(const QString& reading, const QString& writing);

    // Whether the connection is at work for code below the events that run
    // now (fw::EventsUnderWork: the events a wait box or a progress bar lets
    // run): in a transaction, or a wait for another program, that began
    // before they ran. Every wait for another program on the connection
    // counts, whoever waits (a statement, a commit, a log-in, the check of
    // a whole-file operation): fw::WriterWait marks it. What such events
    // start on it (a statement, a transaction, a read of the schema or of
    // the change stamp) throws DbError with the code kAtWorkBelowError and
    // reads and writes nothing, so that no window shows what another
    // window's transaction holds and may yet roll back; it is asked again
    // once the events have returned.
    bool atWorkBelow() const;

    // Runs one statement with its ? placeholders bound to params in order.
    // With dbFailOnError every failure raises DbError; with dbDenyWrite or
    // dbNoOption rows the engine refuses are skipped silently. A params count
    // that differs from the statement's placeholders raises DbError. Returns
    // the number of rows the statement changed.
    int execute(const QString& jetSql, const SqlParams& params, int options = dbFailOnError);
    // A statement that holds no outside value. (The option is a template so
    // that execute(sql, {n}) binds n instead of taking it for an option.)
    int execute(const QString& jetSql) { return execute(jetSql, SqlParams(), dbFailOnError); }
    template <typename Option>
    requires std::is_integral_v<Option> || std::is_enum_v<Option>
    int execute(const QString& jetSql, Option options) {
        return execute(jetSql, SqlParams(), static_cast<int>(options));
    }

    // A statement in SQLite's own dialect, for what the Jet dialect has no
    // words for: the virtual tables, triggers and full-text queries of the
    // program's own derived indexes. The texts are the program's constants;
    // every outside value is bound to a ? placeholder as in execute(). A
    // CREATE, DROP or ALTER counts as a change of the schema. Throws DbError.
    // Returns the number of rows the statement changed.
    int executeNative(const QString& sqliteSql, const SqlParams& params = {});
    // The compiled statement of such a text, from the cache when the same
    // text ran before. Throws DbError.
    std::unique_ptr<Statement> prepareNative(const QString& sqliteSql);

    // Transactions nest: the outermost begins a transaction, inner ones are
    // savepoints. commit/rollback close the innermost level. The outermost
    // level takes the file's write lock when it begins (waiting for another
    // writer within the busy timeout); when no write statement ran in it, its
    // commit ends it without writing.
    void beginTrans();
    // The outermost level as a read: the file is read as one state, the
    // one it has when this begins, until the level ends; other programs'
    // commits wait for its end within their busy timeout. Inner levels may
    // still write. Throws DbError, also when a transaction is under way.
    void beginRead();
    void commitTrans();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Tables in the order they were created, and the fields of one table in
    // declaration order. The engine's own tables, virtual tables and the
    // tables that hold a virtual table's data are marked dbSystemObject and
    // not updatable: they are no data of the system's to copy or archive.
    // fields() throws DbError for a missing table.
    QVector<TableDef> tableDefs();
    QVector<FieldDef> fields(const QString& table);
    // The indexes of a table that Jet statements created, in the order of
    // their names; empty for a table without them or a missing table.
    QVector<IndexDef> indexDefs(const QString& table);
    // Whether the file holds a table of that name, asked of the engine's
    // schema without a query: cheap enough for every write.
    bool hasTable(const QString& table);

    // What the data this connection sees is at one moment. Two stamps are
    // equal only when no row changed in between: no write of this connection,
    // no rollback that undid one, no change of the schema and no commit of
    // another connection (in a ReadPass: none before it first looked), and
    // the connection was not closed and opened again (on the same file or
    // another put in its place): each opening has a number of its own, which
    // no other opening in this program shares. Caches compare the stamp of
    // what they read with the one of now (a step).
    // Throws DbError when the file cannot be read.
    struct ChangeStamp {
        qint64 own = -1;      // writes, rollbacks of writes and schema changes of this connection
        qint64 others = -1;   // commits of other connections
        qint64 opening = -1;  // which opening of a file the connection is in
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp changeStamp();

    // The object a cache keeps for this connection, one of each type: made on
    // first use, ended when the connection closes (also by another open).
    template <typename T>
    T& cacheData() {
        std::shared_ptr<void>& slot = m_cacheData[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    // That object, or null while there is none.
    template <typename T>
    T* findCacheData() const {
        const auto found = m_cacheData.find(std::type_index(typeid(T)));
        return found == m_cacheData.end() ? nullptr : static_cast<T*>(found->second.get());
    }

    sqlite3* handle() const { return m_db; }

    // Prepared statement of a Jet text, taken from the cache when the same text
    // ran before and its statement is free. Throws DbError.
    std::unique_ptr<Statement> prepare(const QString& jetSql, bool skipRefusedRows = false,
                                       jet::StatementKind* kind = nullptr);

    // Free compiled statements kept for reuse; beyond this many the least
    // recently used one is finalized.
    static constexpr int kStatementCacheLimit = 1024;

private:
    friend class Statement;
    friend class ReadOnlyScope;
    friend class WriterWait;
    friend class MaintenanceScope;
    friend class BulkLoad;
    class SchemaCache;
    struct Cached {
        sqlite3_stmt* stmt;
        jet::StatementKind kind;
        std::list<QString>::iterator age;
    };
    // What a ReadOnlyScope has installed on the connection.
    struct Guard {
        int depth = 0;
        qint64 work = 0;  // virtual machine steps so far
        qint64 workLimit = 0;
        QStringList hidden;         // "TABLE.COLUMN", upper case
        QString key;                // cache key prefix of the statements compiled under it
        bool trusted = false;       // our own reads of the schema
        int maintenance = 0;        // depth of MaintenanceScope
        QStringList shielded;       // "TABLE.COLUMN", upper case, of a MaintenanceScope
        QStringList readOnly;       // "TABLE", upper case, of a MaintenanceScope
        QStringList keyedByRowid;   // "TABLE", upper case, of a MaintenanceScope
        QStringList noUniqueIndex;  // "TABLE", upper case, of a MaintenanceScope
        QString refused;            // what the maintenance rules last refused
        // The statement a MaintenanceScope runs: what compiles while it is
        // busy is the engine's own work for it (the statements of a
        // full-text index it writes), not a text of the person's.
        sqlite3_stmt* running = nullptr;
        QString dropping;  // the table a DROP TABLE being compiled names
    };
    void attach(sqlite3* db, const QString& path);
    // Runs a text of the engine's own; `reading` when it only reads, which
    // waits for another program's write as reads do.
    void exec(const char* sql, bool reading = false);
    // Runs step, the engine work of one wait (see setWaitTexts), in the tries
    // of a WriterWait that shows the box of `reading` or of a write; without
    // a text, or within such a wait, as it is.
    template <typename Step>
    void waiting(bool reading, Step step);
    // As waiting() outside a transaction; inside one, whose lock is held
    // already, step runs as it is.
    template <typename Step>
    void waitingOutsideTransaction(bool reading, Step step);
    // Work that begins now outside a transaction and outside a wait is that
    // of the events running now (atWorkBelow).
    void takeWorkLevel();
    // The connection at work in a wait for another program for the life of
    // the object (WriterWait::run): what the events of the wait's box start
    // on it is refused (atWorkBelow), and a wait begun within it (waiting())
    // runs its step as one of the tries of this one.
    class WaitMark {
    public:
        explicit WaitMark(Database& db) : m_db(db), m_was(db.m_waitingInTries) {
            m_db.takeWorkLevel();
            m_db.m_waitingInTries = true;
        }
        ~WaitMark() { m_db.m_waitingInTries = m_was; }
        WaitMark(const WaitMark&) = delete;
        WaitMark& operator=(const WaitMark&) = delete;

    private:
        Database& m_db;
        bool m_was;
    };
    void stepLevel(bool release);
    void makeDurable();
    void requireOpen() const;
    // requireOpen, and refuses the work of events that run under this
    // connection's work (atWorkBelow).
    void requireOwnTurn() const;
    void clearCaches();
    QVector<FieldDef> readFields(const QString& table);
    void release(const QString& key, sqlite3_stmt* stmt, jet::StatementKind kind, int generation);
    void installGuard();
    // Throws the error of the engine's result code; `reading` for work that
    // only reads, which a busy file refuses with its own words.
    [[noreturn]] void raise(int rc, bool reading = false) const;
    // Whether the connection holds a transaction that writes.
    bool writing() const;
    static int busyWait(void* self, int count);
    qint64 ownChanges() const;
    static void rolledBack(void* self);
    static int authorize(void* self, int action, const char* a, const char* b, const char* dbName,
                         const char* trigger);
    static int authorizeMaintenance(Guard& guard, int action, const char* a, const char* b,
                                    const char* dbName, const char* trigger);
    static int progress(void* self);

    sqlite3* m_db = nullptr;
    QString m_path;
    FileUse m_use;
    int m_busyTimeoutMs = kBusyTimeoutMs;
    int m_readPatienceMs = kWriterPatienceMs;
    bool m_reading = false;         // the engine work under way only reads
    QString m_readWaitText;         // what a read's wait shows; empty: no box
    QString m_writeWaitText;        // what a write's wait shows; empty: no box
    bool m_waitingInTries = false;  // a wait for another program is at work (WaitMark)
    QElapsedTimer m_busySince;      // the present wait for another program's lock
    int m_workLevel = 0;            // EventsUnderWork::level() where the work under way began
    int m_depth = 0;
    bool m_wrote = false;  // a write statement ran in the outermost transaction
    int m_generation = 0;  // advances when the schema changes
    Guard m_guard;
    std::unique_ptr<SchemaCache> m_schema;
    std::unique_ptr<jet::LengthGuard> m_lengths;  // the CHAR(n) length rule of this connection
    QHash<QString, Cached> m_cache;               // free compiled statements by key
    std::list<QString> m_ages;                    // keys of m_cache, most recently released first
    // The change stamp's parts: rollbacks that undid writes, schema changes,
    // the own part at the start of each open transaction level, and the kept
    // statement that reads the commits of other connections.
    qint64 m_undone = 0;
    qint64 m_schemaChanges = 0;
    qint64 m_opening = 0;  // the number of the present opening
    QVector<qint64> m_levelStarts;
    bool m_rollingBack = false;  // rollback() is at work: it counts itself
    sqlite3_stmt* m_dataVersion = nullptr;
    // The compiled SAVEPOINT and RELEASE of each nested level (from 1).
    std::vector<std::array<sqlite3_stmt*, 2>> m_levels;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_cacheData;
};

// Guards queries whose text comes from outside (a formula's own SQL). While
// a scope lives, its database compiles every statement under an authorizer
// that allows only reading (no writes, schema changes, transactions, ATTACH,
// DETACH or pragmas) and refuses any statement that SQLite does not report
// as read-only; prepare() then throws DbError. The hidden columns
// ("TABLE.COLUMN") read as Null. A statement stops with DbError once the
// statements of the scope together have done workLimit steps of SQLite's
// virtual machine, so that no text can keep the program busy for long.
// Statements compiled under a scope are cached apart from all others.
class ReadOnlyScope {
public:
    // About 20 times the steps of the heaviest report query measured on a
    // year of 1,000,000 voucher lines (a full scan with a pattern on the
    // summary, 46 million steps), and some seconds of work on a desktop
    // machine (bench/dbset_bench.cpp measures both).
    static constexpr qint64 kWorkLimit = 1'000'000'000;

    explicit ReadOnlyScope(Database& db, const QStringList& hiddenColumns = {},
                           qint64 workLimit = kWorkLimit);
    ~ReadOnlyScope();
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

private:
    Database& m_db;
};

// Guards a statement that a person types to repair a data file. While a
// scope lives (and no ReadOnlyScope, whose rules are stricter), its database
// compiles every statement under an authorizer that refuses ATTACH, DETACH,
// pragmas, transaction statements of the statement's own, extension
// loading, every write to another database than the file itself (temporary
// tables included) and any use of the shielded columns ("TABLE.COLUMN"): a
// shielded column is neither read nor updated, and the rows and the schema
// of its table are neither inserted, deleted, dropped nor altered. The
// read-only tables are read as any other, but their rows change only through
// the triggers of other tables (and the engine's own statements for them,
// such as those of a full-text index), and their schema and indexes not at
// all. The row ids of the tables keyed by row id (whose rows something else
// follows by row id) are not updated; a table's triggers are neither created
// nor dropped, by themselves or with their table. The tables given to stay
// without a unique index get none ("在 TABLE 上创建唯一索引"): a REPLACE
// conflict on one would remove their rows without firing their delete
// triggers.
// prepare() then throws DbError and refusal() says what was refused
// ("写入 TABLE" for a read-only table). Statements compiled under a scope
// are cached apart from all others.
class MaintenanceScope {
public:
    explicit MaintenanceScope(Database& db, const QStringList& shieldedColumns = {},
                              const QStringList& readOnlyTables = {},
                              const QStringList& tablesKeyedByRowid = {},
                              const QStringList& tablesWithoutUniqueIndex = {});
    ~MaintenanceScope();
    MaintenanceScope(const MaintenanceScope&) = delete;
    MaintenanceScope& operator=(const MaintenanceScope&) = delete;

    // What the rules refused while compiling the last refused statement;
    // empty when they refused nothing.
    QString refusal() const { return m_db.m_guard.refused; }

private:
    Database& m_db;
};

// RAII transaction: rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.beginTrans(); }
    ~Transaction() {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        m_db.commitTrans();
        m_done = true;
    }
    void rollback() {
        m_db.rollback();
        m_done = true;
    }

private:
    Database& m_db;
    bool m_done = false;
};

// One consistent read of a file, ended when the object goes (Database::beginRead).
// It ends as a transaction that wrote nothing ends (commitTrans), which keeps
// the connection's compiled statements, where a rollback would drop them.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db) : m_db(db) { m_db.beginRead(); }
    ~ReadTransaction() {
        try {
            m_db.commitTrans();
        } catch (...) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Database& m_db;
};

// The reads of one answer that takes several statements (kept totals and the
// lines waiting to be added to them, a book's opening row and its lines):
// they see one state of the file that some commit left. Outside a
// transaction it is a read of its own (beginRead), which keeps other
// programs' commits waiting only while its reads run; inside one, that
// transaction already holds the file to one state. Ended when the object
// goes. The constructor throws DbError, also when another program's write
// outlasts a read's patience.
class ConsistentRead {
public:
    explicit ConsistentRead(Database& db) {
        if (db.transactionDepth() == 0) m_own.emplace(db);
    }

private:
    std::optional<ReadTransaction> m_own;
};

}  // namespace fw
