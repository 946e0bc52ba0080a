#include "books/booktables.h"

#include <QHash>
#include <QVector>

#include "base/dbfunctions.h"
#include "ledger/ledgertables.h"
#include "platform/db/bulkload.h"
#include "platform/db/recordset.h"

namespace booktables {

namespace {

// The indexed text of a line: its summary and the two marks.
#define KQ_INDEXED(row) "coalesce(" row ".MRY,'')||char(1,1)"
// Takes an indexed line's old summary out of the index; a new line, not
// indexed yet, has nothing there.
#define KQ_UNINDEX                                                                    \
    "INSERT INTO P0_MRY(P0_MRY, rowid, MRY) SELECT 'delete', old.rowid, " KQ_INDEXED( \
        "old") " WHERE NOT EXISTS (SELECT 1 FROM P0_MRY_new WHERE id=old.rowid); "

// The lines saved since the index was last brought up to date wait in
// P0_MRY_new: a save then writes one small row per line instead of a piece
// of the index, and the search takes the waiting lines with its candidates.
// Copies and archives leave the waiting lines out, as they leave the index.
const bool kDerived = (AddDerivedTable(QStringLiteral("P0_MRY_new")), true);

struct IndexObject {
    QString name;
    QString create;  // as the file's schema keeps it
};

// The index's table and triggers, each with the statement that makes it.
const QVector<IndexObject>& IndexObjects() {
    static const QVector<IndexObject> objects = {
        {QStringLiteral("P0_MRY"),
         QStringLiteral("CREATE VIRTUAL TABLE P0_MRY USING fts5(MRY, content='', "
                        "tokenize='trigram case_sensitive 1', detail='none', columnsize=0)")},
        {QStringLiteral("P0_MRY_new"),
         QStringLiteral("CREATE TABLE P0_MRY_new(id INTEGER PRIMARY KEY)")},
        {QStringLiteral("P0_MRY_insert"),
         QStringLiteral("CREATE TRIGGER P0_MRY_insert AFTER INSERT ON P0 BEGIN "
                        "INSERT OR IGNORE INTO P0_MRY_new(id) VALUES(new.rowid); END")},
        {QStringLiteral("P0_MRY_delete"),
         QStringLiteral("CREATE TRIGGER P0_MRY_delete AFTER DELETE ON P0 BEGIN " KQ_UNINDEX
                        "DELETE FROM P0_MRY_new WHERE id=old.rowid; END")},
        // A line moved to another rowid (under any of its names: the engine
        // picks an update's triggers by the names it sets) leaves its old
        // place and waits at its new one, as a changed summary does.
        {QStringLiteral("P0_MRY_update"),
         QStringLiteral("CREATE TRIGGER P0_MRY_update AFTER UPDATE OF MRY,rowid,oid,_rowid_ ON P0 "
                        "BEGIN " KQ_UNINDEX
                        "INSERT OR IGNORE INTO P0_MRY_new(id) VALUES(new.rowid); END")},
    };
    return objects;
}

}  // namespace

const QStringList& SummaryIndexSql() {
    static const QStringList sql = [] {
        const QVector<IndexObject>& objects = IndexObjects();
        QStringList statements = {
            objects.at(0).create,
            QStringLiteral(
                "INSERT INTO P0_MRY(rowid, MRY) SELECT rowid, " KQ_INDEXED("P0") " FROM P0"),
            // One segment: else the saves that follow pay for merging the
            // pieces of a large filling, some milliseconds each for thousands
            // of saves.
            QStringLiteral("INSERT INTO P0_MRY(P0_MRY) VALUES('optimize')"),
        };
        for (const IndexObject& object : objects.mid(1)) statements << object.create;
        return statements;
    }();
    return sql;
}

const QStringList& SummaryIndexObjects() {
    static const QStringList names = [] {
        QStringList list;
        for (const IndexObject& object : IndexObjects()) list << object.name;
        return list;
    }();
    return names;
}

}  // namespace booktables

namespace {

// The statements that made the schema objects of the file among the given
// ones and P0, by name.
QHash<QString, QString> PresentObjects(fw::Database* db, const QStringList& names) {
    fw::Recordset set(*db);
    fw::SqlParams params;
    for (const QString& name : names) params << name;
    params << QStringLiteral("P0");
    set.openNative(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name IN (?") +
                       QStringLiteral(",?").repeated(names.size()) + QLatin1Char(')'),
                   params);
    QHash<QString, QString> present;
    for (; !set.isEOF(); set.moveNext()) present.insert(set.getText(0), set.getText(1));
    return present;
}

// Whether every object of the index is there as this program makes it: an
// index of an older form is made again.
bool Whole(const QHash<QString, QString>& present) {
    for (const booktables::IndexObject& object : booktables::IndexObjects())
        if (present.value(object.name) != object.create) return false;
    return true;
}

}  // namespace

bool HasSummaryIndex(fw::Database* db) {
    return Whole(PresentObjects(db, booktables::SummaryIndexObjects()));
}

bool EnsureBookTables(fw::Database* db) {
    const QStringList& objects = booktables::SummaryIndexObjects();
    const QHash<QString, QString> present = PresentObjects(db, objects);
    if (!present.contains(QStringLiteral("P0")) || Whole(present)) return false;
    // The filling reads every line, and the index's merge all it wrote.
    const fw::UnmappedReads unmapped(*db);
    fw::Transaction transaction(*db);
    for (const QString& name : objects)
        if (present.value(name).startsWith(QStringLiteral("CREATE TRIGGER")))
            db->executeNative(QStringLiteral("DROP TRIGGER ") + name);
    for (const QString& name : objects)
        if (present.contains(name) &&
            !present.value(name).startsWith(QStringLiteral("CREATE TRIGGER")))
            db->executeNative(QStringLiteral("DROP TABLE ") + name);
    for (const QString& sql : booktables::SummaryIndexSql()) db->executeNative(sql);
    transaction.commit();
    return true;
}

int WaitingSummaryLines(fw::Database* db) {
    fw::Recordset set(*db);
    set.openNative(QStringLiteral("SELECT count(*) FROM P0_MRY_new"));
    return set.getLong(0);
}

void IndexWaitingSummaryLines(fw::Database* db) {
    fw::Transaction transaction(*db);
    db->executeNative(QStringLiteral("INSERT INTO P0_MRY(rowid, MRY) SELECT rowid, " KQ_INDEXED(
        "P0") " FROM P0 WHERE rowid IN (SELECT id FROM P0_MRY_new)"));
    db->executeNative(QStringLiteral("DELETE FROM P0_MRY_new"));
    transaction.commit();
}

void RegisterBookTables() {
    AddLedgerTableStep([](fw::Database* db) { EnsureBookTables(db); });
}
