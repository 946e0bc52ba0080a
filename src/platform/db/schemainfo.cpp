#include <sqlite3.h>

#include "platform/db/connectionparts.h"

namespace fw {

namespace {

// Dates, currency and Booleans count as numbers. Binary columns give Unknown, the same answer as a
// column that does not exist.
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

}  // namespace

jet::ValueKind Database::SchemaCache::columnKind(const QString& table,
                                                 const QString& column) const {
    // An unknown table has an empty field list, so it ends at Unknown below without a check of its
    // own.
    const Table& t = lookup(table);
    for (const FieldDef& f : t.fields)
        if (f.name.compare(column, Qt::CaseInsensitive) == 0) return kindOf(f.type);
    return jet::ValueKind::Unknown;
}

QStringList Database::SchemaCache::columns(const QString& table) const {
    QStringList names;
    for (const FieldDef& f : lookup(table).fields) names << f.name;
    return names;
}

// Reads a table's columns on first use and keeps them under the lower-cased name, so that
// different spellings share one entry. An unknown table is kept too, with an empty list, and stays
// unknown until its entry is dropped. The result refers into m_tables; the callers here finish
// with it before they look up another table.
const Database::SchemaCache::Table& Database::SchemaCache::lookup(const QString& table) const {
    const QString key = table.toLower();
    auto it = m_tables.find(key);
    if (it == m_tables.end()) it = m_tables.insert(key, Table{m_db.readFields(table)});
    return *it;
}

QVector<TableDef> Database::tableDefs() {
    requireOwnTurn();
    // Database::authorize passes every action while m_guard.trusted is set, so this query is not
    // held to the rules of an open scope.
    Trusted trusted(m_guard.trusted);
    Trusted reading(m_reading);
    QVector<TableDef> tables;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db,
                                "SELECT m.name, l.type FROM sqlite_master m LEFT JOIN "
                                "pragma_table_list l ON l.schema='main' AND l.name=m.name "
                                "WHERE m.type='table' ORDER BY m.rowid",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK) raise(rc, true);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        TableDef t;
        t.name = utf8(sqlite3_column_text(stmt, 0));
        const QString type = utf8(sqlite3_column_text(stmt, 1));
        // SQLite's internal tables, virtual tables and the shadow tables behind them stay in the
        // list, but marked as system objects that cannot be updated.
        if (t.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
            type == QLatin1String("virtual") || type == QLatin1String("shadow")) {
            t.attributes = dbSystemObject;
            t.updatable = false;
        }
        tables.append(t);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) raise(rc, true);
    return tables;
}

// A table that does not exist yields no rows and no error, so callers must take an empty list to
// mean an unknown table.
QVector<FieldDef> Database::readFields(const QString& table) {
    requireOwnTurn();
    Trusted trusted(m_guard.trusted);
    QVector<FieldDef> fields;
    // Compiling a statement reads its tables' columns: outside a transaction
    // that read may wait for another program as a query does.
    const auto read = [&] {
        Trusted reading(m_reading);
        // Each run starts from an empty list, so that running the read again cannot list a column
        // twice.
        fields.clear();
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, "SELECT name, type FROM pragma_table_info(?1)", -1, &stmt,
                                    nullptr);
        if (rc != SQLITE_OK) raise(rc, true);
        QByteArray name = table.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), static_cast<int>(name.size()),
                          SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            FieldDef f;
            f.name = utf8(sqlite3_column_text(stmt, 0));
            // One call fills both type and size: "CHAR(20)" gives Text and 20, "DOUBLE" gives
            // Double and 0.
            f.type = jet::fieldTypeOfDeclared(utf8(sqlite3_column_text(stmt, 1)), &f.size);
            fields.append(f);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) raise(rc, true);
    };
    waitingOutsideTransaction(true, read);
    return fields;
}

QVector<IndexDef> Database::indexDefs(const QString& table) {
    requireOwnTurn();
    // Serves both queries below: binds one text and collects the first result column.
    auto rows = [this](const char* sql, const QString& argument) {
        Trusted reading(m_reading);
        QStringList values;
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) raise(rc, true);
        const QByteArray text = argument.toUtf8();
        sqlite3_bind_text(stmt, 1, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            values << utf8(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) raise(rc, true);
        return values;
    };
    // Jet statements name an index "ix_<table>_<name>"; the table part keeps
    // the case the statement wrote it in.
    const QString prefix = jet::sqliteIndexName(table, QString());
    // Origin "c" keeps the indexes made by CREATE INDEX and leaves out those SQLite makes for
    // UNIQUE and PRIMARY KEY constraints.
    QStringList names = rows("SELECT name FROM pragma_index_list(?1) WHERE origin='c'", table);
    names.sort(Qt::CaseInsensitive);
    QVector<IndexDef> indexes;
    for (const QString& name : std::as_const(names)) {
        // For table "orders" the prefix is "ix_orders_": "ix_Orders_ByDate" matches it and is
        // reported as "ByDate", while an index named in another way is left out.
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        indexes.append({name.mid(prefix.size()),
                        rows("SELECT name FROM pragma_index_info(?1) ORDER BY seqno", name)});
    }
    return indexes;
}

bool Database::hasTable(const QString& table) {
    requireOwnTurn();
    Trusted trusted(m_guard.trusted);
    const QByteArray name = table.toUtf8();
    // With no column name the call only checks that the table exists. "main" leaves temporary
    // tables out, and a view gives an error code and so counts as no table.
    return sqlite3_table_column_metadata(m_db, "main", name.constData(), nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr) == SQLITE_OK;
}

QVector<FieldDef> Database::fields(const QString& table) {
    QVector<FieldDef> f = readFields(table);
    // An SQLite table has at least one column, so an empty list can only mean that the table is
    // missing.
    if (f.isEmpty()) throw DbError(QStringLiteral("找不到表“%1”。").arg(table));
    return f;
}

}  // namespace fw
