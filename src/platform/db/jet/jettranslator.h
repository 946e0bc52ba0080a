#pragma once

#include <QString>
#include <QStringList>

namespace fw::jet {

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    CreateTable,
    CreateIndex,
    DropTable,
    DropIndex,
    AlterTable,
};

enum class ValueKind { Unknown, Number, Text };

// What the translator needs to know of the tables of the database it translates for.
class Schema {
public:
    virtual ~Schema() = default;
    // Kind of a column's values; Unknown when the table or the column is not known.
    virtual ValueKind columnKind(const QString& table, const QString& column) const = 0;
    // Column names of a table in declaration order; empty when the table is not known.
    virtual QStringList columns(const QString& table) const = 0;
};

struct Options {
    // Execute options 0 and 1: a row the engine refuses (a text longer than its
    // column) is skipped without an error instead of failing the statement.
    bool skipRefusedRows = false;
    // A condition on a text cut from a column (RTrim(KNO) Like '10*',
    // Trim(KNO)='1001', Left(KNO,4)=?) gets the column's range beside it, so
    // that the column's index answers it. False writes every condition as it
    // stands: the reference that tests and benchmarks measure against.
    bool keyRanges = true;
};

struct Translation {
    QString sql;  // exactly one SQLite statement
    StatementKind kind = StatementKind::Select;
    QString table;        // the table a write or schema statement names; empty for a select
    bool unique = false;  // a CREATE UNIQUE INDEX
};

// Turns one Jet-dialect statement into SQLite SQL. Throws fw::DbError with a
// message naming the construct when the text cannot be translated, also when
// it holds more than one statement.
Translation translate(const QString& jetSql, const Schema* schema = nullptr,
                      const Options& options = {});

// The name under which a Jet index lives in SQLite (Jet keeps index names per
// table, SQLite shares one namespace between tables and indexes).
QString sqliteIndexName(const QString& table, const QString& index);

}  // namespace fw::jet
