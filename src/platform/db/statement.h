#pragma once

#include <QByteArrayView>
#include <QString>

#include "platform/db/jet/jettranslator.h"
#include "platform/db/sqltext.h"

struct sqlite3_stmt;

namespace fw {

class Database;

// A compiled statement of a Database (prepare, prepareNative); returned to
// its database's cache when destroyed.
//
// Besides bind() of a whole SqlParams list, the fast paths bind, step and
// read one value at a time, without a QVariant or a text copy per value:
// a batch that writes many rows through one statement, a query that reads
// many rows. Placeholders and columns count as the engine counts them:
// placeholders from 1, columns from 0. The binds and step() throw DbError
// (a failed step resets the statement first); the column reads throw
// nothing and are valid on the row step() has just returned.
class Statement {
public:
    Statement(Database& db, QString key, sqlite3_stmt* stmt, jet::StatementKind kind,
              int generation);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds params to the placeholders in order; throws DbError when their
    // number differs or a value has a type that cannot be bound.
    void bind(const SqlParams& params);

    void bindNull(int at);
    void bindInt(int at, qint64 value);
    void bindDouble(int at, double value);
    // UTF-8 bytes bound where they lie: they must stay unchanged until the
    // statement has run (the next bind of the placeholder, reset or step to
    // the end).
    void bindUtf8(int at, QByteArrayView utf8);
    // A text, copied by the engine.
    void bindText(int at, const QString& text);

    // The next row: true when there is one, false when the statement has
    // run to its end. On an error the statement is reset and DbError thrown.
    bool step();
    // One step, answered with the engine's result code and without a throw,
    // except for a busy engine at the statement's first step, which throws
    // DbError (outside a transaction after a wait for another program as
    // Database::setWaitTexts says, given up or in vain).
    int stepOnce();
    // Runs a write to its end and makes the statement ready to run again
    // with other values; the values bound stay bound. Throws DbError.
    void run();
    // Makes the statement ready to run again from its start; the values
    // bound stay bound.
    void reset();

    // The columns of the current row.
    enum class Type { Null, Integer, Float, Text, Blob };
    int columnCount() const;
    QString columnName(int column) const;
    // The column's storage class in this row, as stored: read it before
    // reading the value as another type converts it.
    Type columnType(int column) const;
    qint64 columnInt(int column) const;
    double columnDouble(int column) const;
    // The value as UTF-8 text, a NULL as no bytes; valid until the next
    // step, reset or read of the column as another type.
    QByteArrayView columnUtf8(int column) const;
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;

    // After a step that returned rc, neither a row nor done: resets the
    // statement and throws DbError with the engine's text.
    [[noreturn]] void fail(int rc);
    Database& database() const { return m_db; }
    QString jetSql() const;
    jet::StatementKind kind() const { return m_kind; }
    // The engine's statement, for tests of the data layer that ask the
    // engine about it (how often it ran, its steps).
    sqlite3_stmt* get() const { return m_stmt; }

private:
    void check(int rc);

    Database& m_db;
    QString m_key;
    sqlite3_stmt* m_stmt;
    jet::StatementKind m_kind;
    int m_generation;
};

}  // namespace fw
