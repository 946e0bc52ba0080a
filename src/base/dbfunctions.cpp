/*
 * Answers questions about a database's tables, fields and triggers, copies tables from one
 * database to another, and runs writes that must leave exactly one matching row. CopyDatabase
 * opens both files, picks the tables and hands each to CopyTable inside one transaction on the
 * target; CopyTable turns database errors into 0, which CopyDatabase turns into a message. The
 * list behind AddDerivedTable is shared by the whole process, so a table has to be registered
 * before CopyDatabase runs to be left out. The guarded writes keep or undo their change by
 * counting rows after the write, within the same transaction.
 */
#include "base/dbfunctions.h"

#include <QFileInfo>

#include "base/kqdbset.h"
#include "platform/db/bulkload.h"
#include "platform/db/recordset.h"
#include "platform/db/sqltext.h"
#include "platform/sys/files.h"

// Names keep their field order within each group. At a type outside these three kinds the answer
// is false and groups holds only the fields before it, so it must not be used then.
bool GroupColumns(const QVector<fw::FieldDef>& fields, ColumnGroups& groups) {
    groups = ColumnGroups();
    for (const fw::FieldDef& f : fields) {
        switch (f.type) {
            case fw::FieldType::Integer:
            case fw::FieldType::Long:
                groups.longs << f.name;
                break;
            case fw::FieldType::Double:
                groups.doubles << f.name;
                break;
            case fw::FieldType::Text:
                groups.texts << f.name;
                break;
            default:
                return false;
        }
    }
    return true;
}

bool TableExists(fw::Database* db, const QString& table) {
    // Asked of the engine's schema: listing the tables with their details
    // took a making of the year file's tables, which asks for each, longer
    // than making them.
    return db->hasTable(table);
}

namespace {

// The name of a trigger of its CREATE text: the word after CREATE TRIGGER.
QString TriggerName(const QString& text) {
    // Sections count from 0: "CREATE TRIGGER t1 AFTER ..." gives "t1". The words must be separated
    // by single spaces, since a doubled space counts as an empty section, and the name must be
    // unquoted because TriggersPresent binds it as a plain value.
    return text.section(QLatin1Char(' '), 2, 2);
}

}  // namespace

// True only when each trigger is stored with exactly the given text. Rows are found by name but
// counted by text, so of two triggers with one stored in a different wording, current is 1 against
// a size of 2 and the answer is false. The texts must be distinct: a repeated one raises the size
// but not the number of rows.
bool TriggersPresent(fw::Database* db, const QStringList& texts) {
    fw::Recordset rs(*db);
    fw::SqlParams names;
    for (const QString& text : texts) names << TriggerName(text);
    rs.openNative(QStringLiteral("SELECT name,sql FROM sqlite_master WHERE type='trigger' AND "
                                 "name IN (") +
                      QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                      QLatin1Char(')'),
                  names);
    qsizetype current = 0;
    for (; !rs.isEOF(); rs.moveNext())
        if (texts.contains(rs.getText(1))) ++current;
    return current == texts.size();
}

void DropTriggers(fw::Database* db, const QStringList& texts) {
    for (const QString& text : texts)
        db->executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + TriggerName(text));
}

// A plain CREATE TRIGGER fails when the name is taken, so DropTriggers has to run first where
// triggers may exist.
void CreateTriggers(fw::Database* db, const QStringList& texts) {
    for (const QString& text : texts) db->executeNative(text);
}

bool FieldExists(fw::Database* db, const QString& table, const QString& column) {
    for (const fw::FieldDef& f : db->fields(table))
        if (f.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

namespace {

// Text of a copied value: trailing blanks dropped as every read does.
QString trimmedText(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.left(n);
}

}  // namespace

// Gives 1 when the source was read to its end, and 0 for a table missing on either side, an
// unsupported column type or a database error. It opens no transaction itself, so undoing the rows
// written before a failure is up to the caller. The target needs every column of the source table.
int CopyTable(fw::Database* source, fw::Database* target, const QString& table,
              const CopyProgress& progress, const QStringList& keyColumns) {
    try {
        if (!TableExists(source, table) || !TableExists(target, table)) return 0;

        ColumnGroups groups;
        if (!GroupColumns(source->fields(table), groups)) return 0;
        const QStringList& longs = groups.longs;
        const QStringList& doubles = groups.doubles;
        const QStringList& texts = groups.texts;
        // The insert binds by position. Values are appended below as longs, doubles, then texts,
        // so all() must give the names in that order.
        const QStringList columns = groups.all();
        const QString tableName = fw::sqlName(table);
        QStringList names;
        for (const QString& c : columns) names << fw::sqlName(c);
        auto isKey = [&keyColumns](const QString& name) {
            return keyColumns.contains(name, Qt::CaseInsensitive);
        };

        KQ_Dbset rs(longs.size(), doubles.size(), texts.size(), source);
        rs.m_strLongNames = longs;
        rs.m_strDoubleNames = doubles;
        rs.m_strTextNames = texts;
        rs.Open(QStringLiteral("Select %1 From %2").arg(names.join(QLatin1Char(',')), tableName));

        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        const QString insert =
            QStringLiteral("Insert Into %1(%2) Values(%3)")
                .arg(tableName, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        // Conditions follow the order of columns, not of keyColumns, and keyValues is filled by
        // the same walk, so each mark meets its value. For columns year, amount, code and keys
        // code, year, both run year, code. Without keys the count statement ends after "Where" and
        // is never run.
        QStringList keyConditions;
        for (int i = 0; i < columns.size(); ++i)
            if (isKey(columns[i])) keyConditions << names[i] + QStringLiteral("=?");
        const QString count = QStringLiteral("Select Count(*) From %1 Where %2")
                                  .arg(tableName, keyConditions.join(QStringLiteral(" And ")));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            fw::SqlParams values;
            values.reserve(columns.size());
            for (qint32 v : std::as_const(rs.m_lValues)) values << v;
            // Doubles keep every digit: a copy must not round amounts.
            for (double v : std::as_const(rs.m_dValues)) values << v;
            for (const QString& v : std::as_const(rs.m_strValues)) values << trimmedText(v);

            if (!keyConditions.isEmpty() || progress) {
                QString keyText;
                fw::SqlParams keyValues;
                for (int i = 0; i < columns.size(); ++i) {
                    if (!isKey(columns[i])) continue;
                    keyText += fw::sqlLiteral(values.at(i)) + QStringLiteral("  ");
                    keyValues << values.at(i);
                }
                if (progress) progress(keyText);
                // The count looks at the target as it stands now, including rows inserted by this
                // loop, so of several source rows with the same key only the first is written.
                // Progress has already been told of the skipped row.
                if (!keyValues.isEmpty() && QueryScalarLong(target, {count, keyValues}) >= 1)
                    continue;
            }
            target->execute(insert, values, fw::dbFailOnError);
        }
        return 1;
    } catch (const fw::DbError&) {
        return 0;
    }
}

namespace {

QStringList& Derived() {
    static QStringList tables;
    return tables;
}

}  // namespace

void AddDerivedTable(const QString& table) {
    // Names differing only in case count as one table; the first spelling stays.
    if (!IsDerivedTable(table)) Derived() << table;
}

bool IsDerivedTable(const QString& table) {
    return Derived().contains(table, Qt::CaseInsensitive);
}

// Registered names are listed whether or not this database has such a table, and one that is also
// not updatable appears twice.
QStringList DerivedTables(fw::Database* db) {
    QStringList tables = Derived();
    for (const fw::TableDef& t : db->tableDefs())
        if (!t.updatable || (t.attributes & fw::dbSystemObject)) tables << t.name;
    return tables;
}

// Gives an empty text on success, otherwise a message to show. The target must already hold the
// tables, because CopyTable creates none.
QString CopyDatabase(const QString& sourcePath, const QString& targetPath,
                     const fw::Progress& progress) {
    fw::Database source;
    try {
        source.open(sourcePath);
    } catch (const fw::DbError&) {
        return QStringLiteral("打开 “%1” 失败！").arg(sourcePath);
    }
    if (!QFileInfo::exists(targetPath)) return QStringLiteral("“%1” 不存在！").arg(targetPath);
    fw::Database target;
    try {
        target.open(targetPath);
    } catch (const fw::DbError&) {
        return QStringLiteral("打开 “%1” 失败！").arg(targetPath);
    }
    QVector<fw::TableDef> tables;
    try {
        tables = source.tableDefs();
    } catch (const fw::DbError&) {
        return QStringLiteral("打开 “%1” 失败！").arg(sourcePath);
    }
    QStringList copied;
    qint64 total = 0;
    try {
        for (const fw::TableDef& t : tables) {
            // Skipped tables stay out of total as well, so that the row count can reach it.
            if (!t.updatable || (t.attributes & fw::dbSystemObject) || IsDerivedTable(t.name))
                continue;
            copied << t.name;
            total += QueryScalarLong(&source,
                                     QStringLiteral("Select Count(*) From ") + fw::sqlName(t.name));
        }
    } catch (const fw::DbError&) {
        return QStringLiteral("打开 “%1” 失败！").arg(sourcePath);
    }
    qint64 done = 0;
    constexpr qint64 kRowsBetween = 4096;
    // The count runs on across tables. With 10000 rows in all, progress gets 0, 4096, 8192 and
    // finally 10000 from the call after the commit.
    const CopyProgress rows = [&](const QString&) {
        if (++done % kRowsBetween == 0) progress(done, total);
    };
    try {
        fw::Transaction transaction(target);
        fw::BulkLoad load(target);
        if (progress) progress(0, total);
        for (const QString& table : std::as_const(copied))
            if (!CopyTable(&source, &target, table, progress ? rows : CopyProgress()))
                return QStringLiteral("拷贝表 “%1” 失败！").arg(table) +
                       fw::fullDiskNote(targetPath);
        // The bulk load ends before the commit, so an error it raises still leaves the transaction
        // uncommitted.
        load.finish();
        transaction.commit();
        if (progress) progress(total, total);
    } catch (const fw::DbError& e) {
        return QStringLiteral("“%1” 写入失败！\n").arg(targetPath) + e.text();
    }
    return {};
}

// The count must select the rows sharing the written code. If that code was already there, the
// count after an insert is 2, the write is rolled back and 2 is returned; 0 means nothing was
// written or found.
int GuardedWrite(fw::Database* db, const fw::BoundSql& write, const fw::BoundSql& count) {
    fw::Transaction trans(*db);
    const int found = WriteAndCount(db, write, count);
    if (found == 1)
        trans.commit();
    else
        trans.rollback();
    return found;
}

// Leaves the transaction to the caller, who must undo the write when the result is not 1.
int WriteAndCount(fw::Database* db, const fw::BoundSql& write, const fw::BoundSql& count) {
    // A refused row writes nothing: the code may still occur once, from
    // before, and that is no success.
    return db->execute(write.sql, write.params, fw::dbDenyWrite) > 0 ? QueryScalarLong(db, count)
                                                                     : 0;
}

// Unlike GuardedWrite, an empty count statement waives the uniqueness test, and any changed row is
// then enough.
bool GuardedWriteWith(fw::Database* db, const fw::BoundSql& write, const fw::BoundSql& count,
                      const std::function<void()>& alongside) {
    fw::Transaction trans(*db);
    const int changed = db->execute(write.sql, write.params, fw::dbDenyWrite);
    const bool unique = changed > 0 && (count.isEmpty() || QueryScalarLong(db, count) == 1);
    if (!unique) {
        trans.rollback();
        return false;
    }
    // Runs before the commit so that its writes to this database stand or fall with the main one;
    // an exception from it skips the commit and reaches the caller.
    if (alongside) alongside();
    trans.commit();
    return true;
}

// Trim of Null is Null, and comparing that with '' is not true, hence the separate Null test. The
// brackets keep the Or together when the condition is joined to others with And.
QString BlankTextCondition(const QString& column) {
    return QStringLiteral("(%1 Is Null Or Trim(%1)='')").arg(column);
}

// Null rows drop out without a test of their own, since Null<>'' is not true either.
QString NotBlankTextCondition(const QString& column) {
    return QStringLiteral("Trim(%1)<>''").arg(column);
}
