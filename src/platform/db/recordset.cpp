/*
 * Walks the rows of one prepared select by stepping a single statement. open and openNative differ
 * only in the dialect they prepare; both go through start, which binds the parameters and moves to
 * the first row. m_pos is the zero-based row, m_eof says that there is no current row, and m_count
 * is the furthest row count reached. The value getters call requireRow first, so reading without a
 * current row throws.
 */
#include "platform/db/recordset.h"

#include <cmath>

#include "platform/db/sqltext.h"

namespace fw {

void Recordset::open(const QString& jetSql, const SqlParams& params) {
    // The old query goes first, so that a failure below leaves the recordset closed rather than on
    // its former rows.
    close();
    auto stmt = m_db.prepare(jetSql);
    // The check comes before the first step, so a statement that writes is refused without having
    // run.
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
    // Binding works on the local statement: if it throws, m_stmt is still empty and the recordset
    // stays closed.
    stmt->bind(params);
    m_stmt = std::move(stmt);
    m_pos = -1;
    m_count = 0;
    try {
        // m_pos is -1 here, which lets this first move pass the end check in moveNext although
        // close() has set m_eof.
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
    return m_stmt->step();
}

void Recordset::moveNext() {
    if (!m_stmt) throw DbError(QStringLiteral("记录集没有打开。"));
    // A move from the last row onto the end is allowed; a further one throws.
    if (m_eof && m_pos >= 0) throw DbError(QStringLiteral("没有当前记录。"));
    if (step()) {
        m_eof = false;
        ++m_pos;
        // Grows only beyond the furthest row: after moveLast over five rows and moveFirst, the
        // count stays 5 while moving on.
        if (m_pos + 1 > m_count) m_count = m_pos + 1;
    } else {
        m_eof = true;
        // For an empty result this turns -1 into 0, so that another moveNext throws instead of
        // stepping the finished statement again.
        m_pos = std::max(m_pos, 0);
    }
}

void Recordset::moveFirst() {
    if (!m_stmt) throw DbError(QStringLiteral("记录集没有打开。"));
    m_stmt->reset();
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
    m_stmt->reset();
    int rows = 0;
    while (step()) ++rows;
    m_count = rows;
    m_stmt->reset();
    m_eof = true;
    m_pos = -1;
    // Steps exactly as often as there were rows. With three rows the third step ends the loop at
    // m_pos 2, and the statement still stands on a row that the getters can read.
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
    // A closed recordset has no columns, so columnIndex answers -1 for it instead of throwing.
    return m_stmt ? m_stmt->columnCount() : 0;
}

QString Recordset::columnName(int column) const {
    return m_stmt ? m_stmt->columnName(column) : QString();
}

int Recordset::columnIndex(const QString& name) const {
    int n = columnCount();
    // When two result columns share a name, the first one wins.
    for (int i = 0; i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool Recordset::isNull(int column) const {
    requireRow();
    return m_stmt->columnType(column) == Statement::Type::Null;
}

qint32 Recordset::getLong(int column) const {
    requireRow();
    switch (m_stmt->columnType(column)) {
        case Statement::Type::Null:
            return 0;
        case Statement::Type::Float:
            // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5
            // gives -3.
            return static_cast<qint32>(std::llround(m_stmt->columnDouble(column)));
        default:
            return static_cast<qint32>(m_stmt->columnInt(column));
    }
}

double Recordset::getDouble(int column) const {
    requireRow();
    return m_stmt->columnDouble(column);
}

QString Recordset::getText(int column) const {
    requireRow();
    switch (m_stmt->columnType(column)) {
        case Statement::Type::Null:
            return {};
        case Statement::Type::Float:
            // Floating values go through numberText, so their text does not depend on how the
            // engine would write them.
            return numberText(m_stmt->columnDouble(column));
        default:
            return m_stmt->columnText(column);
    }
}

QVariant Recordset::value(int column) const {
    requireRow();
    switch (m_stmt->columnType(column)) {
        case Statement::Type::Null:
            return {};
        case Statement::Type::Integer:
            // Keeps all 64 bits, where getLong narrows to 32.
            return QVariant(static_cast<qlonglong>(m_stmt->columnInt(column)));
        case Statement::Type::Float:
            return QVariant(m_stmt->columnDouble(column));
        case Statement::Type::Blob:
            return QVariant(m_stmt->columnBlob(column));
        default:
            return getText(column);
    }
}

}  // namespace fw
