#pragma once

#include <QString>
#include <QVariant>
#include <memory>

#include "platform/db/database.h"

namespace fw {

// Forward-reading rows of one Jet query. Opening positions on the first row;
// moveLast() walks to the last row and makes recordCount() exact.
class Recordset {
public:
    explicit Recordset(Database& db) : m_db(db) {}
    ~Recordset() { close(); }
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens a select with its ? placeholders bound to params in order.
    // Throws DbError, also when the number of params differs.
    void open(const QString& jetSql, const SqlParams& params = {});
    // The same for a query in SQLite's own dialect (Database::executeNative).
    void openNative(const QString& sqliteSql, const SqlParams& params = {});
    void close();
    bool isOpen() const { return m_stmt != nullptr; }

    bool isEOF() const { return m_eof; }
    void moveNext();
    void moveFirst();
    void moveLast();
    // Rows reached so far, as the original engine counts them: exact after moveLast().
    int recordCount() const { return m_count; }

    int columnCount() const;
    QString columnName(int column) const;
    // Index of a result column, names compared without regard to case; -1 when none.
    int columnIndex(const QString& name) const;

    // Values of the current row; a Null reads as 0 or an empty text.
    bool isNull(int column) const;
    qint32 getLong(int column) const;
    double getDouble(int column) const;
    QString getText(int column) const;
    QVariant value(int column) const;

private:
    void start(std::unique_ptr<Statement> stmt, const SqlParams& params);
    bool step();  // true on a row
    void requireRow() const;

    Database& m_db;
    std::unique_ptr<Statement> m_stmt;
    bool m_eof = true;
    int m_pos = -1;
    int m_count = 0;
};

}  // namespace fw
