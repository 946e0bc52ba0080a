/*
 * Enforces CHAR(n) lengths on one connection through TEMP triggers that are made when a table is
 * first written. prepareFor() routes a statement to guard() or unguard(); guard() reads the
 * table's columns, builds one trigger for INSERT and one for UPDATE, and notes the table in
 * m_guarded. The triggers call jet_gbklen and jet_skip_refused, so registerFunctions() must have
 * run on the connection before a guarded write is compiled.
 */
#include "platform/db/jet/jetlengthguard.h"

#include <sqlite3.h>

#include <QStringList>

#include "platform/db/dberror.h"
#include "platform/db/jet/jettypes.h"
#include "platform/db/sqltext.h"

namespace fw::jet {

namespace {

// The flag is read each time a trigger asks, so setSkipping() takes effect without making the
// triggers anew.
void skipRefused(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int(ctx, *static_cast<bool*>(sqlite3_user_data(ctx)) ? 1 : 0);
}

void deleteFlag(void* flag) {
    delete static_cast<bool*>(flag);
}

QString rawTriggerName(const char* event, const QString& table) {
    return QStringLiteral("kq_length_%1_%2").arg(QLatin1String(event), table);
}

// The quoted form for use in SQL. setAside() needs the raw name, because the catalogue stores
// names without quotes.
QString triggerName(const char* event, const QString& table) {
    return sqlName(rawTriggerName(event, table));
}

struct TextColumn {
    QString name;
    int size;
};

}  // namespace

LengthGuard::LengthGuard(sqlite3* db) : m_db(db), m_skipping(new bool(false)) {
    // Not deterministic: the answer changes between statements.
    const int rc = sqlite3_create_function_v2(m_db, "jet_skip_refused", 0, SQLITE_UTF8, m_skipping,
                                              skipRefused, nullptr, nullptr, deleteFlag);
    // When the registration fails SQLite has already called deleteFlag, so the flag must not be
    // deleted here. Otherwise it lives until the connection closes, and setSkipping() must not be
    // called after that.
    if (rc != SQLITE_OK) throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
}

void LengthGuard::prepareFor(StatementKind kind, const QString& table) {
    if (table.isEmpty() || sqlite3_db_readonly(m_db, "main") == 1) return;
    if (kind == StatementKind::Insert || kind == StatementKind::Update)
        guard(table);
    else if (kind == StatementKind::AlterTable)
        unguard(table);
}

void LengthGuard::exec(const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString text = err ? QString::fromUtf8(err) : QString::number(rc);
        sqlite3_free(err);
        throw DbError(text, rc);
    }
}

void LengthGuard::guard(const QString& table) {
    const QString key = table.toLower();
    if (m_guarded.contains(key)) return;

    QVector<TextColumn> columns;
    bool found = false;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT name, type FROM pragma_table_info(?1, 'main')", -1,
                                &stmt, nullptr);
    if (rc != SQLITE_OK) throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        found = true;
        int size = 0;
        const auto text = [&](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        };
        if (fieldTypeOfDeclared(text(1), &size) == FieldType::Text && size > 0)
            columns.append({text(0), size});
    }
    // An error that ended the sqlite3_step loop comes back from sqlite3_finalize, so it is not
    // taken for the end of the rows.
    rc = sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
    if (!found) return;  // no such table (yet): the statement itself will say so

    if (!columns.isEmpty()) {
        QStringList tooLong, refusals, names;
        for (const TextColumn& c : columns) {
            const QString size = QString::number(c.size);
            // For KNO CHAR(25) the test amounts to jet_gbklen(NEW.KNO) > 25. A Null value makes it
            // Null, which does not fire the trigger.
            const QString test =
                QStringLiteral("jet_gbklen(NEW.%1) > %2").arg(sqlName(c.name), size);
            tooLong << test;
            refusals << QStringLiteral(" WHEN %1 THEN RAISE(ABORT, %2)")
                            .arg(test,
                                 sqlQuote(
                                     QStringLiteral("字段 %1 的长度超过 %2").arg(c.name, size)));
            names << sqlName(c.name);
        }
        // The trigger fires only for a row with at least one text too long. Its CASE asks about
        // skipping first; otherwise the first column that is too long gives the error. One arg()
        // call fills all the places at once, so a % inside a name is not expanded.
        const QString body =
            QStringLiteral(
                " ON main.%1 WHEN %2 BEGIN SELECT CASE WHEN "
                "jet_skip_refused() THEN RAISE(IGNORE)%3 END; END")
                .arg(sqlName(table), tooLong.join(QLatin1String(" OR ")), refusals.join(QString()));
        // IF NOT EXISTS matters after reset(), when the table is forgotten but its triggers may
        // still be there.
        exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 BEFORE INSERT")
                 .arg(triggerName("insert", table)) +
             body);
        // UPDATE OF keeps the check away from statements that set none of these columns.
        exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 BEFORE UPDATE OF %2")
                 .arg(triggerName("update", table), names.join(QLatin1Char(','))) +
             body);
    }
    // Noted only once both triggers exist, so a failure leads to a new attempt at the next write.
    // A table without limited columns is noted too, which saves reading it again.
    m_guarded.insert(key);
}

bool LengthGuard::setAside(const QString& table) {
    // Asked of the schema: a change of the schema makes the guard forget
    // which tables it guards, while their triggers stay.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db,
                                "SELECT 1 FROM sqlite_temp_master WHERE type = 'trigger' AND "
                                "name = ?1 COLLATE NOCASE",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK) throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
    const QByteArray name = rawTriggerName("insert", table).toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const bool made = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    unguard(table);
    return made;
}

void LengthGuard::unguard(const QString& table) {
    exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(triggerName("insert", table)));
    exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(triggerName("update", table)));
    m_guarded.remove(table.toLower());
}

}  // namespace fw::jet
