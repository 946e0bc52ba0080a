#pragma once

// What the sources of the data layer's connection share among themselves;
// nothing outside src/platform/db includes this header.

#include <sqlite3.h>

#include <QHash>
#include <QString>

#include "platform/db/database.h"
#include "platform/db/jet/jettranslator.h"
#include "platform/db/writerwait.h"
#include "platform/sys/eventwork.h"

namespace fw {

// The code of a write refused because the file was moved or replaced under
// the connection, which the engine tells only in its extended codes;
// otherwise the code as it is.
int movedOr(sqlite3* db, int code);

inline QString utf8(const unsigned char* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// A flag set for the life of the object (our own reads of the schema, which a
// ReadOnlyScope allows; a rollback that counts itself; engine work that only
// reads).
class Trusted {
public:
    explicit Trusted(bool& flag, bool value = true) : m_flag(flag), m_was(flag) { m_flag = value; }
    ~Trusted() { m_flag = m_was; }

private:
    bool& m_flag;
    bool m_was;
};

template <typename Step>
void Database::waiting(bool reading, Step step) {
    // Work that begins here (a transaction, a statement outside one) is
    // that of the events running now.
    takeWorkLevel();
    const QString& text = reading ? m_readWaitText : m_writeWaitText;
    // Within a wait the step is one of its tries.
    if (text.isEmpty() || m_waitingInTries) {
        step();
        return;
    }
    // An action whose wait was given up or spent tries the file once more,
    // as an action that waits for no other program does.
    WriterWait wait(reading ? m_readPatienceMs : m_busyTimeoutMs, text, WriterWait::OfAction());
    // The wait marks the connection as at work (WaitMark).
    wait.run(*this, step);
}

template <typename Step>
void Database::waitingOutsideTransaction(bool reading, Step step) {
    if (sqlite3_get_autocommit(m_db))
        waiting(reading, step);
    else
        step();
}

// Column kinds of the tables, read from the schema once per table and
// forgotten whenever a statement changes the schema.
class Database::SchemaCache : public jet::Schema {
public:
    explicit SchemaCache(Database& db) : m_db(db) {}

    jet::ValueKind columnKind(const QString& table, const QString& column) const override;
    QStringList columns(const QString& table) const override;

    void clear() { m_tables.clear(); }

private:
    struct Table {
        QVector<FieldDef> fields;
    };

    const Table& lookup(const QString& table) const;

    Database& m_db;
    mutable QHash<QString, Table> m_tables;
};

}  // namespace fw
