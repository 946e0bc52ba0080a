#include <sqlite3.h>

#include "platform/db/connectionparts.h"

namespace fw {

namespace {

// Steps of the virtual machine between two calls of the progress handler.
constexpr int kProgressStep = 1000;

// The connection whose DROP TABLE being compiled lets a temporary trigger of
// its table go: the engine then deletes the trigger's rows of the temporary
// schema.
thread_local const void* t_droppedTempTrigger = nullptr;

}  // namespace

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
        return authorizeMaintenance(guard, action, a, b, dbName, trigger);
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
                                   const char* dbName, const char* trigger) {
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
    // The engine compiles its own statements while the person's runs: those
    // of a full-text index that a trigger of the lines writes. A statement
    // compiled again because the schema changed is not running then.
    const bool engine = guard.running && sqlite3_stmt_busy(guard.running);
    // A read-only table's rows change only through the triggers of others
    // and the engine's work for them.
    const auto readOnly = [&guard, trigger, engine](const QString& table, bool rows) {
        return (!rows || (!trigger && !engine)) && guard.readOnly.contains(table.toUpper());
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
            // What follows a row by its row id (an index of the program's)
            // would lose it.
            if (action == SQLITE_UPDATE && second == QLatin1String("ROWID") &&
                guard.keyedByRowid.contains(first.toUpper()))
                return refuse(QStringLiteral("修改 %1 的 rowid").arg(first));
            if (action == SQLITE_UPDATE && !inMain)
                return refuse(QStringLiteral("写入 %1").arg(QString::fromUtf8(dbName)));
            if (action == SQLITE_UPDATE && readOnly(first, true))
                return refuse(QStringLiteral("写入 %1").arg(first));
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
            // A temporary trigger let go leaves the temporary schema.
            if (action == SQLITE_DELETE && t_droppedTempTrigger == &guard &&
                qstrcmp(dbName, "temp") == 0 && table == QLatin1String("sqlite_temp_master"))
                return SQLITE_OK;
            if (!inMain || (action == SQLITE_ALTER_TABLE && first.compare(QLatin1String("main"))))
                return refuse(
                    QStringLiteral("写入 %1").arg(dbName ? QString::fromUtf8(dbName) : first));
            if (shieldedTable(table)) return refuse(table);
            // An index names its table second.
            const bool index = action == SQLITE_CREATE_INDEX || action == SQLITE_DROP_INDEX;
            const QString written = index ? second : table;
            if (readOnly(written, action == SQLITE_INSERT || action == SQLITE_DELETE))
                return refuse(QStringLiteral("写入 %1").arg(written));
            if (action == SQLITE_DROP_TABLE) {
                guard.dropping = table;
                t_droppedTempTrigger = nullptr;
            }
            return SQLITE_OK;
        }
        case SQLITE_DROP_TRIGGER:
            // A dropped table takes its triggers with it: the program's own.
            if (!guard.dropping.isEmpty() &&
                second.compare(guard.dropping, Qt::CaseInsensitive) == 0)
                return refuse(
                    QStringLiteral("删除表 %1（表上有程序自己的触发器 %2）").arg(second, first));
            return refuse(QStringLiteral("删除触发器 %1").arg(first));
        case SQLITE_ATTACH:
            return refuse(QStringLiteral("ATTACH"));
        case SQLITE_DETACH:
            return refuse(QStringLiteral("DETACH"));
        case SQLITE_PRAGMA:
            // A full-text index asks whether the file changed before it writes.
            if (engine && !b && first == QLatin1String("data_version")) return SQLITE_OK;
            return refuse(QStringLiteral("PRAGMA ") + first);
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
            return refuse(first.isEmpty() ? QStringLiteral("TRANSACTION") : first);
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_TEMP_TRIGGER:
            return refuse(QStringLiteral("创建触发器 %1").arg(first));
        case SQLITE_DROP_TEMP_TRIGGER:
            // The length rule's triggers of this connection follow their table.
            if (!guard.dropping.isEmpty() &&
                second.compare(guard.dropping, Qt::CaseInsensitive) == 0 &&
                first.startsWith(QLatin1String("kq_length_"))) {
                t_droppedTempTrigger = &guard;
                return SQLITE_OK;
            }
            return refuse(QStringLiteral("删除触发器 %1").arg(first));
        case SQLITE_CREATE_VIEW:
        case SQLITE_CREATE_TEMP_VIEW:
            return refuse(QStringLiteral("创建视图 %1").arg(first));
        case SQLITE_DROP_VIEW:
        case SQLITE_DROP_TEMP_VIEW:
            return refuse(QStringLiteral("删除视图 %1").arg(first));
        case SQLITE_CREATE_TEMP_TABLE:
            return refuse(QStringLiteral("创建临时表 %1").arg(first));
        case SQLITE_DROP_TEMP_TABLE:
            return refuse(QStringLiteral("删除临时表 %1").arg(first));
        case SQLITE_CREATE_TEMP_INDEX:
            return refuse(QStringLiteral("创建临时索引 %1").arg(first));
        case SQLITE_DROP_TEMP_INDEX:
            return refuse(QStringLiteral("删除临时索引 %1").arg(first));
        case SQLITE_CREATE_VTABLE:
            return refuse(QStringLiteral("创建虚拟表 %1").arg(first));
        case SQLITE_DROP_VTABLE:
            if (readOnly(first, false)) return refuse(QStringLiteral("写入 %1").arg(first));
            return refuse(QStringLiteral("删除虚拟表 %1").arg(first));
        default:
            return refuse(QStringLiteral("SQL %1").arg(action));
    }
}

int Database::progress(void* self) {
    Guard& guard = static_cast<Database*>(self)->m_guard;
    guard.work += kProgressStep;
    return guard.work > guard.workLimit ? 1 : 0;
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

MaintenanceScope::MaintenanceScope(Database& db, const QStringList& shieldedColumns,
                                   const QStringList& readOnlyTables,
                                   const QStringList& tablesKeyedByRowid,
                                   const QStringList& tablesWithoutUniqueIndex)
    : m_db(db) {
    Database::Guard& guard = m_db.m_guard;
    guard.refused.clear();
    guard.dropping.clear();
    t_droppedTempTrigger = nullptr;
    if (guard.maintenance++ > 0) return;
    guard.keyedByRowid.clear();
    for (const QString& table : tablesKeyedByRowid) guard.keyedByRowid << table.toUpper();
    guard.noUniqueIndex.clear();
    for (const QString& table : tablesWithoutUniqueIndex) guard.noUniqueIndex << table.toUpper();
    guard.shielded.clear();
    for (const QString& column : shieldedColumns) guard.shielded << column.toUpper();
    guard.readOnly.clear();
    for (const QString& table : readOnlyTables) guard.readOnly << table.toUpper();
    if (m_db.m_db) m_db.installGuard();
}

MaintenanceScope::~MaintenanceScope() {
    Database::Guard& guard = m_db.m_guard;
    if (--guard.maintenance > 0) return;
    guard.shielded.clear();
    guard.readOnly.clear();
    guard.keyedByRowid.clear();
    guard.noUniqueIndex.clear();
    if (m_db.m_db) m_db.installGuard();
}

}  // namespace fw
