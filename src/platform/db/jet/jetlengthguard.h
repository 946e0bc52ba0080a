#pragma once

#include <QSet>
#include <QString>

#include "platform/db/jet/jettranslator.h"

struct sqlite3;

namespace fw::jet {

// Jet refuses a text longer than its CHAR(n) column, counted in GBK bytes (one
// for an ASCII character, two for any other). The data files stay plain
// SQLite that any tool can check and write, so the rule does not live in
// their schema: the guard puts it on the connection, as TEMP triggers that
// last as long as the connection. A refused row fails its statement with
// "字段 KNO 的长度超过 25", or is left out while refused rows are skipped.
// Rows written by other programs are not checked.
//
// Every call may throw DbError with the engine's text.
class LengthGuard {
public:
    // Registers the connection's jet_skip_refused(), which the triggers read.
    explicit LengthGuard(sqlite3* db);
    LengthGuard(const LengthGuard&) = delete;
    LengthGuard& operator=(const LengthGuard&) = delete;

    // Called before a statement of the kind is compiled for the table: an
    // INSERT or UPDATE needs the table's triggers; an ALTER TABLE drops them,
    // as they name the table's columns (the next write makes them anew).
    void prepareFor(StatementKind kind, const QString& table);

    // For a writer that checks the length of every text of the table itself:
    // drops the table's triggers and answers whether there were any. The
    // next statement that writes the table through the connection makes them
    // again, and so does restore().
    bool setAside(const QString& table);
    void restore(const QString& table) { guard(table); }

    // Forgets which tables are guarded, after the schema changed or a
    // rollback may have undone triggers made inside it.
    void reset() { m_guarded.clear(); }

    // While set, a refused row is skipped instead of failing its statement.
    void setSkipping(bool skipping) { *m_skipping = skipping; }

private:
    void guard(const QString& table);
    void unguard(const QString& table);
    void exec(const QString& sql);

    sqlite3* m_db;
    bool* m_skipping;         // owned by the connection's function
    QSet<QString> m_guarded;  // tables whose triggers exist, by lower-case name
};

// Skips refused rows for the life of the scope.
class SkippingRefusedRows {
public:
    SkippingRefusedRows(LengthGuard& guard, bool skip) : m_guard(guard) {
        m_guard.setSkipping(skip);
    }
    ~SkippingRefusedRows() { m_guard.setSkipping(false); }
    SkippingRefusedRows(const SkippingRefusedRows&) = delete;
    SkippingRefusedRows& operator=(const SkippingRefusedRows&) = delete;

private:
    LengthGuard& m_guard;
};

}  // namespace fw::jet
