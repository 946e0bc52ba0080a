#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/database.h"

// One column of a declared table: its name, its Jet type and, for a text,
// its width in characters.
struct CKqColumnDef {
    QString name;
    fw::FieldType type = fw::FieldType::Long;
    int size = 0;

    static CKqColumnDef Long(const QString& name) { return {name, fw::FieldType::Long, 0}; }
    static CKqColumnDef Short(const QString& name) { return {name, fw::FieldType::Integer, 0}; }
    static CKqColumnDef Double(const QString& name) { return {name, fw::FieldType::Double, 0}; }
    static CKqColumnDef Char(const QString& name, int size) {
        return {name, fw::FieldType::Text, size};
    }
    static CKqColumnDef Memo(const QString& name) { return {name, fw::FieldType::Memo, 0}; }
    static CKqColumnDef Date(const QString& name) { return {name, fw::FieldType::Date, 0}; }

    // The column as it stands in a CREATE TABLE: "NA CHAR(40)", "PY LONG".
    QString Definition() const;
};

// An index: its name, its columns in key order and whether its keys are
// unique.
struct CKqIndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
};

// A table of a data file declared once, by the subsystem that owns it: the
// name, the columns in their stored order and the indexes. Creation,
// upgrades and tests build their statements from the declaration, so a
// column's name, type and width are written in one place. Names are the
// program's own constants; nothing from outside enters a declaration.
struct CKqTableDef {
    QString name;
    QVector<CKqColumnDef> columns;
    QVector<CKqIndexDef> indexes;

    // "CREATE TABLE name(c1 T1,c2 T2,...)" in column order.
    QString CreateSql() const;
    // One "CREATE [UNIQUE ]INDEX i ON name(c1,c2)" per index, in order.
    QStringList IndexSql() const;
    // "INSERT INTO name(c1,c2,...) VALUES(?,?,...)": a row of every column,
    // the values bound in column order; for more rows, "VALUES(?,...),(?,...)",
    // each row's values after the row before.
    QString InsertSql(int rows = 1) const;
    // "ALTER TABLE name ADD COLUMN c T".
    QString AddColumnSql(const CKqColumnDef& column) const;
    // The column names in order, joined by commas: "c1,c2,...".
    QString ColumnList() const;
    QStringList ColumnNames() const;
    // The declared column of that name (case does not matter); null when none.
    const CKqColumnDef* Column(const QString& column) const;
    CKqColumnDef* Column(const QString& column);
    // The same columns under another name, without indexes (their names are
    // unique in a file): a work copy.
    CKqTableDef Renamed(const QString& other) const;
};

// Creates the table, then its indexes, each statement with the
// fail-on-error option. Throws fw::DbError (a table that exists already
// included); the statements after a failing one do not run.
void CreateTable(fw::Database* db, const CKqTableDef& table);

// Creates the table with its indexes when it is missing; otherwise adds, at
// the end and in declaration order, each declared column that the stored
// table lacks. Columns are never dropped, narrowed or reordered. Returns
// true when it changed the file. Throws fw::DbError.
bool EnsureTable(fw::Database* db, const CKqTableDef& table);

// Makes the stored indexes of an existing table those of the declaration:
// creates each declared index that is missing and rebuilds one whose
// columns differ, in one transaction. Indexes the declaration does not name
// stay. Returns true when it changed the file. Throws fw::DbError.
bool EnsureIndexes(fw::Database* db, const CKqTableDef& table);
