#include "platform/db/recordset.h"

#include <sqlite3.h>

#include <cmath>

#include "platform/db/sqltext.h"

namespace fw {

void Recordset::open(const QString& jetSql, const SqlParams& params) {
    close();
    auto stmt = m_db.prepare(jetSql);
    if (stmt->kind() != jet::StatementKind::Select)
        throw DbError(QStringLiteral("只能在选择查询上打开记录集：%1").arg(jetSql));
    start(std::move(stmt), params);
}

void Recordset::openNative(const QString& sqliteSql, const SqlParams& params) {
    close();
    auto stmt = m_db.prepareNative(sqliteSql);
    if (stmt->kind() != jet::StatementKind::Select)
        throw DbError(QStringLiteral("只能在选择查询上打开记录集：%1").arg(sqliteSql));
    start(std::move(stmt), params);
}

void Recordset::start(std::unique_ptr<Statement> stmt, const SqlParams& params) {
    stmt->bind(params);
    m_stmt = std::move(stmt);
    m_pos = -1;
    m_count = 0;
    try {
        moveNext();
    } catch (...) {
        m_stmt.reset();
        throw;
    }
}

void Recordset::close() {
    m_stmt.reset();
    m_eof = true;
}

bool Recordset::step() {
    int rc = sqlite3_step(m_stmt->get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    m_stmt->fail(rc);
}

void Recordset::moveNext() {
    if (!m_stmt) throw DbError(QStringLiteral("记录集没有打开。"));
    if (m_eof && m_pos >= 0) throw DbError(QStringLiteral("没有当前记录。"));
    if (step()) {
        m_eof = false;
        ++m_pos;
        if (m_pos + 1 > m_count) m_count = m_pos + 1;
    } else {
        m_eof = true;
        m_pos = std::max(m_pos, 0);
    }
}

void Recordset::moveFirst() {
    if (!m_stmt) throw DbError(QStringLiteral("记录集没有打开。"));
    sqlite3_reset(m_stmt->get());
    m_pos = -1;
    m_eof = true;
    if (step()) {
        m_eof = false;
        m_pos = 0;
        m_count = std::max(m_count, 1);
    }
}

void Recordset::moveLast() {
    if (!m_stmt) throw DbError(QStringLiteral("记录集没有打开。"));
    // Count the rows, then come back to the last one: a statement cannot step back.
    sqlite3_reset(m_stmt->get());
    int rows = 0;
    while (step()) ++rows;
    m_count = rows;
    sqlite3_reset(m_stmt->get());
    m_eof = true;
    m_pos = -1;
    for (int i = 0; i < rows; ++i) {
        if (!step()) break;
        m_pos = i;
        m_eof = false;
    }
}

void Recordset::requireRow() const {
    if (!m_stmt || m_eof) throw DbError(QStringLiteral("没有当前记录。"));
}

int Recordset::columnCount() const {
    return m_stmt ? sqlite3_column_count(m_stmt->get()) : 0;
}

QString Recordset::columnName(int column) const {
    if (!m_stmt) return {};
    const char* name = sqlite3_column_name(m_stmt->get(), column);
    return name ? QString::fromUtf8(name) : QString();
}

int Recordset::columnIndex(const QString& name) const {
    int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool Recordset::isNull(int column) const {
    requireRow();
    return sqlite3_column_type(m_stmt->get(), column) == SQLITE_NULL;
}

qint32 Recordset::getLong(int column) const {
    requireRow();
    sqlite3_stmt* s = m_stmt->get();
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_FLOAT:
            return static_cast<qint32>(std::llround(sqlite3_column_double(s, column)));
        default:
            return static_cast<qint32>(sqlite3_column_int64(s, column));
    }
}

double Recordset::getDouble(int column) const {
    requireRow();
    return sqlite3_column_double(m_stmt->get(), column);
}

QString Recordset::getText(int column) const {
    requireRow();
    sqlite3_stmt* s = m_stmt->get();
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_FLOAT:
            return numberText(sqlite3_column_double(s, column));
        default: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
            return QString::fromUtf8(text, sqlite3_column_bytes(s, column));
        }
    }
}

QVariant Recordset::value(int column) const {
    requireRow();
    sqlite3_stmt* s = m_stmt->get();
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(s, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(s, column));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)),
                                       sqlite3_column_bytes(s, column)));
        default:
            return getText(column);
    }
}

}  // namespace fw
