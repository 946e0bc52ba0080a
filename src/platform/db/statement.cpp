/*
 * Compiles, caches, binds, runs and reads SQLite statements for a Database. prepare translates Jet
 * SQL and prepareNative takes SQLite's own; both hand out a Statement that holds the compiled
 * statement alone until its destructor gives it back through Database::release. The cache
 * therefore holds only idle statements, and a generation number keeps those compiled before a
 * clearCaches from returning to it. A caller binds values, steps and reads columns, in that order;
 * stepping goes through stepOnce, and its errors leave through Statement::fail.
 */
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <array>

#include "platform/db/connectionparts.h"

namespace fw {

namespace {

// Tells execute when compiled statements and remembered schema details must be dropped.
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

// The texts of one ASCII letter, made once: the flags of a coded table ("0",
// "1", "Y") are most of its texts, and each value read shares its letter's
// copy instead of allocating its own.
const QString& oneLetterText(char letter) {
    // A function-local static is initialized once, even if several threads arrive together. The
    // index must stay below 128, which columnText checks before calling.
    static const std::array<QString, 128> texts = [] {
        std::array<QString, 128> made;
        for (int i = 0; i < 128; ++i) made[i] = QString(QChar(i));
        return made;
    }();
    return texts[static_cast<unsigned char>(letter)];
}

}  // namespace

void Database::clearCaches() {
    // Statements still in use are not in m_cache and cannot be finalized here. The new generation
    // makes release finalize them when they come back.
    ++m_generation;
    for (const Cached& c : std::as_const(m_cache)) sqlite3_finalize(c.stmt);
    m_cache.clear();
    m_ages.clear();
    if (m_schema) m_schema->clear();
    if (m_lengths) m_lengths->reset();
}

// Looks in the cache first, then translates, applies the scope's rules and compiles. A new
// statement enters the cache only when its Statement is destroyed. kindOut may be null.
std::unique_ptr<Statement> Database::prepare(const QString& jetSql, bool skipRefusedRows,
                                             jet::StatementKind* kindOut) {
    requireOwnTurn();
    const bool readOnly = m_guard.depth > 0;
    // A read-only scope takes precedence over a maintenance scope. Outside both, the key is the
    // flag, a newline and the SQL, so the same text compiled with and without skipRefusedRows has
    // two entries.
    const bool maintenance = !readOnly && m_guard.maintenance > 0;
    // Statements compiled under a scope's rules are kept apart from the others.
    const QString key =
        (readOnly      ? m_guard.key
         : maintenance ? QStringLiteral("M") + m_guard.shielded.join(QLatin1Char(',')) +
                             QLatin1Char(';') + m_guard.readOnly.join(QLatin1Char(',')) +
                             QLatin1Char(';') + m_guard.keyedByRowid.join(QLatin1Char(',')) +
                             QLatin1Char(';') + m_guard.noUniqueIndex.join(QLatin1Char(',')) +
                             (skipRefusedRows ? QStringLiteral("1\n") : QStringLiteral("0\n"))
         : skipRefusedRows ? QStringLiteral("1\n")
                           : QStringLiteral("0\n")) +
        jetSql;
    auto cached = m_cache.find(key);
    if (cached != m_cache.end()) {
        // A hit leaves the cache while it is in use. A second prepare of the same text meanwhile
        // compiles its own copy, so two users never share one cursor or its bindings.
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
    // The engine's authorizer is not told whether an index it makes is
    // unique: the translation is.
    if (maintenance && t.kind == jet::StatementKind::CreateIndex && t.unique &&
        m_guard.noUniqueIndex.contains(t.table.toUpper())) {
        // Only the first refusal is kept.
        if (m_guard.refused.isEmpty())
            m_guard.refused = QStringLiteral("在 %1 上创建唯一索引").arg(t.table);
        throw DbError(QStringLiteral("不允许在 %1 上创建唯一索引。").arg(t.table), SQLITE_AUTH);
    }
    if (!readOnly) {
        // The length rule reads the table's columns itself, whatever a
        // scope allows the statement; outside a transaction that read waits
        // for another program as the write it prepares would.
        Trusted trusted(m_guard.trusted);
        const auto guard = [&] {
            try {
                m_lengths->prepareFor(t.kind, t.table);
            } catch (const DbError& e) {
                // A busy error is thrown again through engineError, the form in which
                // Statement::fail also reports one inside the same kind of wait.
                if (isBusy(e)) throw engineError(e.code(), e.text());
                throw;
            }
        };
        waitingOutsideTransaction(false, guard);
    }
    QByteArray sql = t.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Compiling reads the schema, as a query's work only reads.
    const bool query = t.kind == jet::StatementKind::Select;
    int rc;
    {
        // The enclosing block ends this mark as soon as compiling is done, before any error is
        // raised.
        Trusted reading(m_reading, query);
        rc = sqlite3_prepare_v3(m_db, sql.constData(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    }
    if (rc != SQLITE_OK) raise(rc, query);
    // SQLite reports success but gives no statement for a text with nothing but white space or
    // comments.
    if (!stmt) throw DbError(QStringLiteral("SQL 语句是空的。"));
    // SQLite's own verdict on the compiled statement decides, not the kind the translator found.
    // No Statement owns it yet, so it is finalized before each throw from here on.
    if (readOnly && !sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("只能执行只读的查询：%1").arg(jetSql));
    }
    // SQLite compiles only the first statement and points tail at what follows. "SELECT 1; "
    // passes, while "SELECT 1; SELECT 2" is refused instead of losing its second half silently.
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

// Takes back a statement from ~Statement, either into the cache or to be finalized. Resetting
// first ends its read or write and frees its locks; clearing the bindings keeps old values from
// reaching the next user.
void Database::release(const QString& key, sqlite3_stmt* stmt, jet::StatementKind kind,
                       int generation) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // The key can already be present when two copies of one text were in use: the first one back
    // is kept, the second finalized.
    if (!m_db || generation != m_generation || m_cache.contains(key)) {
        sqlite3_finalize(stmt);
        return;
    }
    // Newest keys stand in front. The entry keeps its place in m_ages, so that prepare can remove
    // it without a search; both containers must always change together.
    m_ages.push_front(key);
    m_cache.insert(key, Cached{stmt, kind, m_ages.begin()});
    while (m_cache.size() > kStatementCacheLimit) {
        // The back of m_ages is the statement returned longest ago. The key is needed to find the
        // entry, so it is popped last.
        auto oldest = m_cache.find(m_ages.back());
        sqlite3_finalize(oldest.value().stmt);
        m_cache.erase(oldest);
        m_ages.pop_back();
    }
}

// Runs a Jet action query to its end and returns SQLite's count of changed rows. Any options value
// other than dbFailOnError lets refused rows be skipped.
int Database::execute(const QString& jetSql, const SqlParams& params, int options) {
    jet::StatementKind kind;
    auto stmt = prepare(jetSql, options != dbFailOnError, &kind);
    if (kind == jet::StatementKind::Select)
        throw DbError(QStringLiteral("不能执行选择查询：%1").arg(jetSql));
    // Set before binding and running, so an attempt that fails also counts as a write.
    m_wrote = true;
    stmt->bind(params);
    int rc;
    {
        jet::SkippingRefusedRows skipping(*m_lengths, options != dbFailOnError);
        // Names the statement at work during maintenance. The guard clears it on every way out of
        // the block, so it never points to a statement that has been released.
        if (m_guard.maintenance > 0) m_guard.running = stmt->get();
        // A wait given up or spent throws: the statement is no longer running.
        const auto done = qScopeGuard([this] { m_guard.running = nullptr; });
        // Rows an action query may yield are passed over; stepping must go on until SQLite reports
        // something else than a row.
        while ((rc = stmt->stepOnce()) == SQLITE_ROW) {
        }
    }
    if (rc != SQLITE_DONE) stmt->fail(rc);
    int changed = sqlite3_changes(m_db);
    if (isSchemaChange(kind)) {
        ++m_schemaChanges;
        // Destroying the statement returns it to the cache under the old generation, and
        // clearCaches then finalizes it with the others.
        stmt.reset();
        clearCaches();
    }
    return changed;
}

// Like prepare, but without translation or scope rules. The N prefix keeps a native text from
// meeting a Jet statement with the same wording in the shared cache.
std::unique_ptr<Statement> Database::prepareNative(const QString& sqliteSql) {
    requireOwnTurn();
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
    // No translator names the kind here, so it is only told whether the statement reads or writes.
    // executeNative therefore finds schema changes from the first word.
    const jet::StatementKind kind =
        sqlite3_stmt_readonly(stmt) ? jet::StatementKind::Select : jet::StatementKind::Update;
    return std::make_unique<Statement>(*this, key, stmt, kind, m_generation);
}

int Database::executeNative(const QString& sqliteSql, const SqlParams& params) {
    auto stmt = prepareNative(sqliteSql);
    m_wrote = true;
    stmt->bind(params);
    int rc;
    while ((rc = stmt->stepOnce()) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) stmt->fail(rc);
    const int changed = sqlite3_changes(m_db);
    // " create table t(a)" gives CREATE after trimming and upper-casing.
    const QString head = sqliteSql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (head == QLatin1String("CREATE") || head == QLatin1String("DROP") ||
        head == QLatin1String("ALTER")) {
        ++m_schemaChanges;
        stmt.reset();
        clearCaches();
    }
    return changed;
}

// Takes over the compiled statement; the destructor hands it back with the same key and
// generation. The Database is held by reference and must outlive this object.
Statement::Statement(Database& db, QString key, sqlite3_stmt* stmt, jet::StatementKind kind,
                     int generation)
    : m_db(db), m_key(std::move(key)), m_stmt(stmt), m_kind(kind), m_generation(generation) {}

// Binds a full set of values, which must match the placeholders in number. SQLite refuses new
// bindings on a statement in mid-run, so one that has been stepped needs reset first.
void Statement::bind(const SqlParams& params) {
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (params.size() != expected)
        throw DbError(
            QStringLiteral("SQL 语句需要 %1 个参数值，给出了 %2 个：%3")
                .arg(QString::number(expected), QString::number(params.size()), jetSql()));
    sqlite3_clear_bindings(m_stmt);
    for (int i = 0; i < expected; ++i) {
        const QVariant& v = params.at(i);
        // SQLite counts parameters from 1, the list from 0.
        const int at = i + 1;
        int rc = SQLITE_OK;
        // Concerns the variant itself: in Qt 6 a variant holding a null QString is not null, so it
        // goes on to the switch and is bound as an empty text.
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, at);
            if (rc != SQLITE_OK) m_db.raise(rc);
            continue;
        }
        switch (v.typeId()) {
            case QMetaType::QString:
            case QMetaType::QChar: {
                // The UTF-8 bytes die at the end of this case, so SQLITE_TRANSIENT makes SQLite
                // take its own copy. The blob and date cases need the same.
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
            // Dates are stored as text whose alphabetical order is their order in time. Fractions
            // of a second are dropped.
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
            // Other types are refused, not turned into text, so a wrong type shows at once.
            default:
                throw DbError(QStringLiteral("第 %1 个参数值的类型 %2 不能用在 SQL 语句中。")
                                  .arg(QString::number(at), QString::fromLatin1(v.typeName())));
        }
        if (rc != SQLITE_OK) m_db.raise(rc);
    }
}

void Statement::check(int rc) {
    if (rc != SQLITE_OK) m_db.raise(rc);
}

// The single-value setters count positions from 1, as SQLite does, and neither clear other
// bindings nor check that every placeholder has a value.
void Statement::bindNull(int at) {
    check(sqlite3_bind_null(m_stmt, at));
}

void Statement::bindInt(int at, qint64 value) {
    check(sqlite3_bind_int64(m_stmt, at, value));
}

void Statement::bindDouble(int at, double value) {
    check(sqlite3_bind_double(m_stmt, at, value));
}

// SQLite does not copy these bytes: the caller must keep them unchanged until the statement has
// finished or the parameter is bound again.
void Statement::bindUtf8(int at, QByteArrayView utf8) {
    // An empty text is a text, not a NULL.
    check(sqlite3_bind_text(m_stmt, at, utf8.isEmpty() ? "" : utf8.data(), int(utf8.size()),
                            SQLITE_STATIC));
}

// Unlike bindUtf8, the text may go away after the call, since SQLite copies the converted bytes.
void Statement::bindText(int at, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    check(sqlite3_bind_text(m_stmt, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

// Advances by one row and returns SQLite's code. Only a busy result of a first step becomes an
// exception here; other codes are left to the caller.
int Statement::stepOnce() {
    const bool readOnly = sqlite3_stmt_readonly(m_stmt) != 0;
    int rc = SQLITE_OK;
    const auto once = [&] {
        // Marks the connection as reading just while a read-only statement steps, not between its
        // rows.
        Trusted reading(m_db.m_reading, readOnly);
        rc = sqlite3_step(m_stmt);
    };
    // Outside a transaction a statement that has not begun yet may wait for
    // another program and be run again.
    if (sqlite3_stmt_busy(m_stmt))
        once();
    else
        m_db.waitingOutsideTransaction(readOnly, [&] {
            once();
            // The low byte holds the primary code, so extended forms count too:
            // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY. fail resets the
            // statement before throwing, so another try starts from the beginning.
            if ((rc & 0xff) == SQLITE_BUSY) fail(rc);
        });
    return rc;
}

// True while there is a row to read, false at the end; errors throw.
bool Statement::step() {
    const int rc = stepOnce();
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(rc);
    return false;
}

// Drops any rows and leaves the statement ready to be run again. The bindings survive the reset,
// so a loop need only rebind what changes.
void Statement::run() {
    while (step()) {
    }
    sqlite3_reset(m_stmt);
}

// Rewinds but keeps the bindings. The returned code only repeats an error of the last step, so it
// is ignored.
void Statement::reset() {
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const {
    const char* name = sqlite3_column_name(m_stmt, column);
    return name ? QString::fromUtf8(name) : QString();
}

// Ask for the type before reading the value: after SQLite has converted a column, its reported
// type is undefined.
Statement::Type Statement::columnType(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return Type::Integer;
        case SQLITE_FLOAT:
            return Type::Float;
        case SQLITE_TEXT:
            return Type::Text;
        case SQLITE_BLOB:
            return Type::Blob;
        default:
            return Type::Null;
    }
}

qint64 Statement::columnInt(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::columnDouble(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

// The view points into SQLite's memory and ends with the next step, the reset or a conversion of
// the same column. A NULL column gives a null view.
QByteArrayView Statement::columnUtf8(int column) const {
    // One look-up of the column serves the text and its length: the
    // connection is used by one thread at a time, as the value's own calls
    // ask of their caller.
    sqlite3_value* value = sqlite3_column_value(m_stmt, column);
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // The length is asked after the text, because making the text may convert the value and change
    // its size.
    return text ? QByteArrayView(text, sqlite3_value_bytes(value)) : QByteArrayView();
}

QString Statement::columnText(int column) const {
    const QByteArrayView utf8 = columnUtf8(column);
    // A single byte below 0x80 is a whole ASCII character and a valid index into the shared texts.
    if (utf8.size() == 1 && static_cast<unsigned char>(utf8.front()) < 0x80)
        return oneLetterText(utf8.front());
    return QString::fromUtf8(utf8.data(), utf8.size());
}

QByteArray Statement::columnBlob(int column) const {
    // Fetched before the size, which then refers to the same form of the value. An empty blob
    // comes as a null pointer with size 0, which gives an empty array.
    const char* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(bytes, sqlite3_column_bytes(m_stmt, column));
}

// Recovers the statement's text from its cache key by cutting after the first newline; for a
// native statement this is the SQLite text.
QString Statement::jetSql() const {
    return m_key.mid(m_key.indexOf(QLatin1Char('\n')) + 1);
}

// Always throws. The reset comes first: it frees the statement's locks and returns the error of
// the last step again, and rc serves only when that is 0.
void Statement::fail(int rc) {
    const int code = sqlite3_reset(m_stmt);
    // An interrupt inside a read-only scope is reported as a query that exceeded its limit, with
    // its text.
    if (code == SQLITE_INTERRUPT && m_db.m_guard.depth > 0)
        throw DbError(QStringLiteral("查询的计算量超出了限度，已经停止：%1").arg(jetSql()), code);
    throw engineError(movedOr(m_db.m_db, code ? code : rc),
                      utf8(reinterpret_cast<const unsigned char*>(sqlite3_errmsg(m_db.m_db))),
                      sqlite3_stmt_readonly(m_stmt) && !m_db.writing());
}

// Returning the statement here covers exceptions as well: a caller that throws between binding and
// the last row still leaves it reset.
Statement::~Statement() {
    m_db.release(m_key, m_stmt, m_kind, m_generation);
}

}  // namespace fw
