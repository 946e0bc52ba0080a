#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/database.h"
#include "platform/sys/progress.h"

// The columns of a table sorted into the three kinds that rows are copied
// and archived by: longs (16- and 32-bit), doubles and texts, each in the
// table's order. False when a column has any other type (Date, Currency,
// Memo ...).
struct ColumnGroups {
    QStringList longs;
    QStringList doubles;
    QStringList texts;
    QStringList all() const { return longs + doubles + texts; }
};
bool GroupColumns(const QVector<fw::FieldDef>& fields, ColumnGroups& groups);

// TRUE when the database has a table of that name (case does not matter).
bool TableExists(fw::Database* db, const QString& table);

// A text column that holds nothing: NULL, empty or only blanks. Its negation,
// NotBlankTextCondition, is true only for a text with a non-blank character.
QString BlankTextCondition(const QString& column);
QString NotBlankTextCondition(const QString& column);

// The triggers a table kept by triggers stands on, given as their CREATE
// texts ("CREATE TRIGGER name ..."): whether the file holds each of them
// with that very text (one of another text is of an older form); dropping
// them where they are; creating them.
bool TriggersPresent(fw::Database* db, const QStringList& texts);
void DropTriggers(fw::Database* db, const QStringList& texts);
void CreateTriggers(fw::Database* db, const QStringList& texts);

// TRUE when the table has a column of that name (case does not matter).
// Throws fw::DbError when the table does not exist.
bool FieldExists(fw::Database* db, const QString& table, const QString& column);

// Called for every copied row with the row's key values ("v1  v2  "), empty
// without key columns; lets a progress window show where the copy stands.
using CopyProgress = std::function<void(const QString& keyText)>;

// Copies the rows of one table into the same table of another database.
// A row whose key columns already occur in the target is skipped. Returns 1
// when the rows were copied, 0 otherwise (a missing table, a column of a type
// that cannot be copied, an engine error; rows inserted before stay).
int CopyTable(fw::Database* source, fw::Database* target, const QString& table,
              const CopyProgress& progress = {}, const QStringList& keyColumns = {});

// Tables whose rows a data file derives from its other tables by triggers of
// its own (the subsystem that keeps one names it once, before files are
// copied): a copy or an archive leaves them out, since the rows it copies
// build them again in the target, and copying them too would count twice.
void AddDerivedTable(const QString& table);
bool IsDerivedTable(const QString& table);
// Those tables, as named, and the engine's own tables of the file (those of
// its virtual tables): the tables nobody writes but the file's triggers.
QStringList DerivedTables(fw::Database* db);

// Copies the rows of every user table of one data file (derived tables left
// out) into the same tables of another, existing one, in one transaction of the target: all rows or
// none. Progress counts the rows copied of all tables. Returns an empty
// text, or the error text.
QString CopyDatabase(const QString& sourcePath, const QString& targetPath,
                     const fw::Progress& progress = {});

// The guarded write that keeps a code unique: runs the write with the
// deny-write option inside a transaction, counts the rows that carry the code
// and commits only when the write changed a row and the count is then
// exactly 1. Returns that count (0: the write failed or changed nothing, 2 or
// more: a duplicate code); nests inside a larger transaction.
// Both statements take ? placeholders bound to their own values. Throws
// fw::DbError when a statement fails (the transaction is rolled back).
int GuardedWrite(fw::Database* db, const fw::BoundSql& write, const fw::BoundSql& count);
// The same write and count inside the caller's transaction, which is to undo
// the write unless the count is exactly 1. Throws fw::DbError.
int WriteAndCount(fw::Database* db, const fw::BoundSql& write, const fw::BoundSql& count);

// The guarded write with what goes with it, in one transaction: the write
// (deny-write option), the count of the key, then, when the write changed a
// row and the count is exactly 1, the alongside step (further statements
// that carry the change, which may throw). Commits only when all of it
// succeeded and returns whether it did. An empty count is not run: the write
// changing a row is then enough. Nests inside a larger transaction. Throws
// fw::DbError (the transaction is rolled back).
bool GuardedWriteWith(fw::Database* db, const fw::BoundSql& write, const fw::BoundSql& count,
                      const std::function<void()>& alongside = {});
