#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/db/jet/jettranslator.h"

// The syntax tree of the Jet statements the translator takes.
namespace fw::jet::syntax {

struct Select;

struct Expr {
    enum Kind {
        Number,  // text: the literal as written
        String,  // text: the value
        Date,    // text: ISO date
        Null,
        Parameter,  // ? ; text: "?N", N its place in the statement from 1
        Column,     // qualifier (may be empty) . text
        Star,       // * or qualifier.*
        Unary,      // text: "-", "+" or "NOT"; args[0]
        Binary,     // text: operator in upper case; args[0], args[1]
        Like,       // args[0] LIKE args[1]; negated for NOT LIKE
        In,         // args[0] IN (args[1..]) or IN (select); negated for NOT IN
        Between,    // args[0] BETWEEN args[1] AND args[2]; negated for NOT BETWEEN
        IsNull,     // args[0] IS NULL; negated for IS NOT NULL
        Call,       // text: function name as written; args
        SubQuery,   // (select) used as a value
    };
    Kind kind = Null;
    QString text;
    QString qualifier;
    bool negated = false;
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Select> select;
    int pos = 0;
};
using ExprPtr = std::unique_ptr<Expr>;

struct SelectItem {
    ExprPtr expr;
    QString alias;  // empty when none
};

struct FromItem {
    QString table;                   // a table, or
    std::unique_ptr<Select> select;  // a sub-select
    QString alias;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct Select {
    bool distinct = false;
    long long top = -1;  // TOP n; -1 when none
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;
};

struct ColumnDef {
    QString name;
    QString type;   // the Jet type name as written
    int size = -1;  // (n) after the type; -1 when none
    bool notNull = false;
};

struct IndexColumn {
    QString name;
    bool descending = false;
};

struct Statement {
    StatementKind kind = StatementKind::Select;
    QString table;
    std::unique_ptr<Select> select;  // a select, or the source of INSERT ... SELECT
    std::vector<QString> columns;    // INSERT column list
    std::vector<ExprPtr> values;     // INSERT ... VALUES
    std::vector<std::pair<QString, ExprPtr>> assignments;  // UPDATE ... SET
    ExprPtr where;                                         // UPDATE and DELETE
    std::vector<ColumnDef> columnDefs;  // CREATE TABLE; the one column of ALTER TABLE ADD
    QString index;                      // CREATE and DROP INDEX
    bool unique = false;
    std::vector<IndexColumn> indexColumns;
    QString dropColumn;  // ALTER TABLE ... DROP COLUMN
};

}  // namespace fw::jet::syntax
