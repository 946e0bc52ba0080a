#include "books/booktables.h"

#include "ledger/ledgertables.h"
#include "platform/db/recordset.h"

namespace booktables {

namespace {

// The indexed text of a line: its summary and the two marks.
#define KQ_INDEXED(row) "coalesce(" row ".MRY,'')||char(1,1)"

}  // namespace

const QStringList& SummaryIndexSql() {
    static const QStringList sql = {
        QStringLiteral("CREATE VIRTUAL TABLE P0_MRY USING fts5(MRY, content='', "
                       "tokenize='trigram case_sensitive 1', detail='none')"),
        QStringLiteral("INSERT INTO P0_MRY(rowid, MRY) SELECT rowid, " KQ_INDEXED("P0") " FROM P0"),
        QStringLiteral("CREATE TRIGGER P0_MRY_insert AFTER INSERT ON P0 BEGIN "
                       "INSERT INTO P0_MRY(rowid, MRY) VALUES(new.rowid, " KQ_INDEXED("new") "); "
                                                                                             "END"),
        QStringLiteral("CREATE TRIGGER P0_MRY_delete AFTER DELETE ON P0 BEGIN "
                       "INSERT INTO P0_MRY(P0_MRY, rowid, MRY) "
                       "VALUES('delete', old.rowid, " KQ_INDEXED("old") "); END"),
        QStringLiteral(
            "CREATE TRIGGER P0_MRY_update AFTER UPDATE OF MRY ON P0 BEGIN "
            "INSERT INTO P0_MRY(P0_MRY, rowid, MRY) "
            "VALUES('delete', old.rowid, " KQ_INDEXED(
                "old") "); "
                       "INSERT INTO P0_MRY(rowid, MRY) VALUES(new.rowid, " KQ_INDEXED("new") "); "
                                                                                             "END"),
    };
    return sql;
}

const QStringList& SummaryIndexObjects() {
    static const QStringList names = {QStringLiteral("P0_MRY"), QStringLiteral("P0_MRY_insert"),
                                      QStringLiteral("P0_MRY_delete"),
                                      QStringLiteral("P0_MRY_update")};
    return names;
}

}  // namespace booktables

namespace {

// The names of the schema objects of the file among the given ones.
QStringList PresentObjects(fw::Database* db, const QStringList& names) {
    fw::Recordset set(*db);
    set.openNative(
        QStringLiteral("SELECT name FROM sqlite_master WHERE name IN (?,?,?,?,?)"),
        {names.value(0), names.value(1), names.value(2), names.value(3), QStringLiteral("P0")});
    QStringList present;
    for (; !set.isEOF(); set.moveNext()) present << set.getText(0);
    return present;
}

}  // namespace

bool HasSummaryIndex(fw::Database* db) {
    const QStringList& objects = booktables::SummaryIndexObjects();
    const QStringList present = PresentObjects(db, objects);
    for (const QString& name : objects)
        if (!present.contains(name)) return false;
    return true;
}

bool EnsureBookTables(fw::Database* db) {
    const QStringList& objects = booktables::SummaryIndexObjects();
    const QStringList present = PresentObjects(db, objects);
    if (!present.contains(QStringLiteral("P0"))) return false;
    bool whole = true;
    for (const QString& name : objects)
        if (!present.contains(name)) whole = false;
    if (whole) return false;
    fw::Transaction transaction(*db);
    for (const QString& name : objects.mid(1))
        if (present.contains(name)) db->executeNative(QStringLiteral("DROP TRIGGER ") + name);
    if (present.contains(objects.first())) db->executeNative(QStringLiteral("DROP TABLE P0_MRY"));
    for (const QString& sql : booktables::SummaryIndexSql()) db->executeNative(sql);
    transaction.commit();
    return true;
}

void RegisterBookTables() {
    AddLedgerTableStep([](fw::Database* db) { EnsureBookTables(db); });
}
