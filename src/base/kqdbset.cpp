/*
 * Runs a query and hands its rows to callers as plain typed arrays. Open turns the column names
 * the caller filled in into column indexes, and Exchange then copies the current row into the
 * value arrays; each move repeats that copy. The scalar functions at the end take the same path
 * with one column.
 */
#include "base/kqdbset.h"

namespace {

// Used in the constructor's initializer list, so a null pointer ends in an exception before the
// recset member is built on it.
fw::Database& require(fw::Database* db) {
    if (!db) throw fw::DbError(QStringLiteral("没有数据库。"));
    return *db;
}

// Trailing white space: the engine's fixed-length text columns come back padded.
QString trimRight(QString text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    text.truncate(n);
    return text;
}

}  // namespace

KQ_Dbset::KQ_Dbset(int longCount, int doubleCount, int textCount, fw::Database* db)
    : m_nLongCount(longCount),
      m_nDoubleCount(doubleCount),
      m_nTextCount(textCount),
      m_lValues(longCount, 0),
      m_dValues(doubleCount, 0.0),
      m_rs(require(db)) {
    // The lists get their full length here so that callers can assign to an element by its index
    // before Open.
    for (int i = 0; i < textCount; ++i) m_strValues << QString();
    for (int i = 0; i < longCount; ++i) m_strLongNames << QString();
    for (int i = 0; i < doubleCount; ++i) m_strDoubleNames << QString();
    for (int i = 0; i < textCount; ++i) m_strTextNames << QString();
}

void KQ_Dbset::Open(const fw::BoundSql& query) {
    m_rs.open(query.sql, query.params);
    // Position i ties together name, column index and value: the column called m_strLongNames[i]
    // is read into m_lValues[i].
    auto bind = [this, &query](const QStringList& names, int count, QVector<int>& columns) {
        columns.resize(count);
        for (int i = 0; i < count; ++i) {
            const QString name = i < names.size() ? names.at(i) : QString();
            columns[i] = m_rs.columnIndex(name);
            if (columns[i] < 0) {
                m_rs.close();
                throw fw::DbError(
                    QStringLiteral("查询结果中没有名为“%1”的列：%2").arg(name, query.sql));
            }
        }
    };
    bind(m_strLongNames, m_nLongCount, m_longColumns);
    bind(m_strDoubleNames, m_nDoubleCount, m_doubleColumns);
    bind(m_strTextNames, m_nTextCount, m_textColumns);
    Exchange();
}

void KQ_Dbset::Close() {
    m_rs.close();
}

void KQ_Dbset::MoveNext() {
    m_rs.moveNext();
    Exchange();
}

void KQ_Dbset::MoveFirst() {
    m_rs.moveFirst();
    Exchange();
}

void KQ_Dbset::MoveLast() {
    m_rs.moveLast();
    Exchange();
}

void KQ_Dbset::Exchange() {
    // Past the last row nothing is copied and the arrays keep the values of the row before, so
    // test IsEOF before reading them.
    if (m_rs.isEOF()) return;
    for (int i = 0; i < m_nLongCount; ++i) m_lValues[i] = m_rs.getLong(m_longColumns[i]);
    for (int i = 0; i < m_nDoubleCount; ++i) m_dValues[i] = m_rs.getDouble(m_doubleColumns[i]);
    for (int i = 0; i < m_nTextCount; ++i)
        m_strValues[i] = trimRight(m_rs.getText(m_textColumns[i]));
}

namespace {

// One column named "Expr1000" of the wanted kind (0 long, 1 double, 2 text);
// false when the query returned no row.
bool QueryScalar(const fw::BoundSql& query, int kind, KQ_Dbset& rs) {
    // A reference, so that the name set below lands in the recordset itself; this has to happen
    // before Open looks the names up.
    QStringList& names = kind == 0   ? rs.m_strLongNames
                         : kind == 1 ? rs.m_strDoubleNames
                                     : rs.m_strTextNames;
    names[0] = QStringLiteral("Expr1000");
    rs.Open(query);
    if (rs.IsEOF()) return false;
    // The values were copied by Open, so they can still be read after closing.
    rs.Close();
    return true;
}

}  // namespace

qint32 QueryScalarLong(fw::Database* db, const fw::BoundSql& query) {
    KQ_Dbset rs(1, 0, 0, db);
    return QueryScalar(query, 0, rs) ? rs.m_lValues[0] : 0;
}

double QueryScalarDouble(fw::Database* db, const fw::BoundSql& query) {
    KQ_Dbset rs(0, 1, 0, db);
    return QueryScalar(query, 1, rs) ? rs.m_dValues[0] : 0.0;
}

QString QueryScalarString(fw::Database* db, const fw::BoundSql& query) {
    KQ_Dbset rs(0, 0, 1, db);
    return QueryScalar(query, 2, rs) ? rs.m_strValues[0] : QString();
}
