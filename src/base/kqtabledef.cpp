/*
 * Turns a table declaration into SQL text and brings a database file up to that declaration. The
 * builders only assemble strings; the three functions at the end run them. Creating a table runs
 * its own statement first, since the index statements name that table. An existing table is
 * compared with what the file stores, and just the differences are run, inside one transaction.
 * For such a table columns and indexes are separate steps, so an index over a newly declared
 * column needs EnsureTable to run before EnsureIndexes.
 */
#include "base/kqtabledef.h"

#include "base/dbfunctions.h"

namespace {

// The size takes part only for Text: a width of 40 gives CHAR(40), while the other types ignore
// it.
QString JetTypeName(const CKqColumnDef& column) {
    switch (column.type) {
        case fw::FieldType::Boolean:
            return QStringLiteral("BIT");
        case fw::FieldType::Byte:
            return QStringLiteral("BYTE");
        case fw::FieldType::Integer:
            return QStringLiteral("SHORT");
        case fw::FieldType::Long:
            return QStringLiteral("LONG");
        case fw::FieldType::Currency:
            return QStringLiteral("CURRENCY");
        case fw::FieldType::Single:
            return QStringLiteral("SINGLE");
        case fw::FieldType::Double:
            return QStringLiteral("DOUBLE");
        case fw::FieldType::Date:
            return QStringLiteral("DATETIME");
        case fw::FieldType::Binary:
            return QStringLiteral("BINARY");
        case fw::FieldType::Text:
            return QStringLiteral("CHAR(%1)").arg(column.size);
        case fw::FieldType::LongBinary:
            return QStringLiteral("LONGBINARY");
        case fw::FieldType::Memo:
            return QStringLiteral("MEMO");
    }
    return QStringLiteral("LONG");
}

}  // namespace

QString CKqColumnDef::Definition() const {
    return name + QLatin1Char(' ') + JetTypeName(*this);
}

QString CKqTableDef::CreateSql() const {
    QStringList definitions;
    for (const CKqColumnDef& column : columns) definitions << column.Definition();
    return QStringLiteral("CREATE TABLE ") + name + QLatin1Char('(') +
           definitions.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Statement i belongs to indexes[i]; EnsureIndexes picks its creates by that position, so nothing
// may be skipped or reordered here.
QStringList CKqTableDef::IndexSql() const {
    QStringList statements;
    for (const CKqIndexDef& index : indexes)
        statements << QString::fromLatin1(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                          index.name + QStringLiteral(" ON ") + name + QLatin1Char('(') +
                          index.columns.join(QLatin1Char(',')) + QLatin1Char(')');
    return statements;
}

QString CKqTableDef::InsertSql(int rows) const {
    // For two columns and rows = 2, marks joins to ?,? and row is (?,?), so the statement ends in
    // VALUES(?,?),(?,?) and takes four bound values. rows must be at least 1, or nothing follows
    // VALUES.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList values;
    for (int i = 0; i < rows; ++i) values << row;
    return QStringLiteral("INSERT INTO ") + name + QLatin1Char('(') + ColumnList() +
           QStringLiteral(") VALUES") + values.join(QLatin1Char(','));
}

QString CKqTableDef::AddColumnSql(const CKqColumnDef& column) const {
    return QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ADD COLUMN ") +
           column.Definition();
}

QStringList CKqTableDef::ColumnNames() const {
    QStringList names;
    for (const CKqColumnDef& column : columns) names << column.name;
    return names;
}

QString CKqTableDef::ColumnList() const {
    return ColumnNames().join(QLatin1Char(','));
}

// The pointer leads into columns, so it holds only while this table lives and the list is neither
// resized nor reassigned.
const CKqColumnDef* CKqTableDef::Column(const QString& column) const {
    for (const CKqColumnDef& c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

CKqColumnDef* CKqTableDef::Column(const QString& column) {
    // Non-const access: a copy of a declaration detaches from the original.
    for (CKqColumnDef& c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

CKqTableDef CKqTableDef::Renamed(const QString& other) const {
    CKqTableDef copy = *this;
    copy.name = other;
    copy.indexes.clear();
    return copy;
}

// Opens no transaction itself; EnsureTable wraps the call so that the table and its indexes are
// committed together.
void CreateTable(fw::Database* db, const CKqTableDef& table) {
    db->execute(table.CreateSql(), fw::dbFailOnError);
    for (const QString& sql : table.IndexSql()) db->execute(sql, fw::dbFailOnError);
}

bool EnsureTable(fw::Database* db, const CKqTableDef& table) {
    if (!TableExists(db, table.name)) {
        fw::Transaction transaction(*db);
        CreateTable(db, table);
        transaction.commit();
        return true;
    }
    QStringList stored;
    for (const fw::FieldDef& field : db->fields(table.name)) stored << field.name;
    QVector<const CKqColumnDef*> missing;
    for (const CKqColumnDef& column : table.columns)
        if (!stored.contains(column.name, Qt::CaseInsensitive)) missing << &column;
    // Leaves before a transaction is opened; a column with the right name counts as present,
    // whatever its type or width.
    if (missing.isEmpty()) return false;
    fw::Transaction transaction(*db);
    for (const CKqColumnDef* column : missing)
        db->execute(table.AddColumnSql(*column), fw::dbFailOnError);
    transaction.commit();
    return true;
}

bool EnsureIndexes(fw::Database* db, const CKqTableDef& table) {
    const QVector<fw::IndexDef> stored = db->indexDefs(table.name);
    // Position matters, since it is the key order: A,B and B,A count as different, while a and A
    // match.
    auto sameColumns = [](const QStringList& a, const QStringList& b) {
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0) return false;
        return true;
    };
    QStringList statements;
    const QStringList creates = table.IndexSql();
    for (qsizetype i = 0; i < table.indexes.size(); ++i) {
        const CKqIndexDef& index = table.indexes.at(i);
        const fw::IndexDef* found = nullptr;
        for (const fw::IndexDef& s : stored)
            if (s.name.compare(index.name, Qt::CaseInsensitive) == 0) found = &s;
        if (found && sameColumns(found->columns, index.columns)) continue;
        // The drop has to come before the create, because both use the same index name. A stored
        // IX(A) declared as IX(A,B) gives DROP INDEX IX ON T, then CREATE INDEX IX ON T(A,B).
        if (found)
            statements << QStringLiteral("DROP INDEX ") + found->name + QStringLiteral(" ON ") +
                              table.name;
        statements << creates.at(i);
    }
    if (statements.isEmpty()) return false;
    fw::Transaction transaction(*db);
    for (const QString& sql : std::as_const(statements)) db->execute(sql, fw::dbFailOnError);
    transaction.commit();
    return true;
}
