#include "ledger/linetotals.h"

#include <QMap>

#include "base/dbfunctions.h"
#include "ledger/linetotalsparts.h"
#include "platform/db/recordset.h"

using namespace linetotals;

namespace {

// A voucher line, as against an opening row: a voucher number not blank.
#define KQ_MOVEMENT "trim(%1.CER)<>''"
// The value v of a line of the direction (F>0 or F<0) with a voucher
// number, and the value of F*v.
#define KQ_SIDE(side, v) "iif(%1.F" side " AND " KQ_MOVEMENT ",ifnull(%1." v ",0),0)"
#define KQ_BALANCE(v) "ifnull(%1.F*%1." v ",0)"
// The value of a reviewed line, and of one not reviewed.
#define KQ_REVIEWED(value) "iif(%1.MK='4'," value ",0)"
#define KQ_UNREVIEWED(value) "iif(%1.MK='4',0," value ")"

const char* const kTriggers[] = {"P0SUM_INSERT", "P0SUM_DELETE", "P0SUM_UPDATE"};

QString CreateTable(const Totals& t) {
    QStringList definitions;
    for (const Column& c : t.columns)
        definitions << QLatin1String(c.name) + u' ' + QLatin1String(c.type);
    return QStringLiteral("CREATE TABLE ") + QLatin1String(t.table) + u'(' +
           definitions.join(u',') + QStringLiteral(",PRIMARY KEY(") + Names(t, true).join(u',') +
           QStringLiteral(")) WITHOUT ROWID");
}

// The lines waiting to be added to the totals: every insert, delete or
// update of a line in P0 appends the line's values (OLD taken away with S -1,
// NEW added with S 1), in the columns and collations of P0, so that the
// totals' own expressions read them as they read P0. A write then costs one
// row at the end of a table instead of changing a total in each table at
// its place; Fold adds the waiting lines to the totals and empties the table.
// Readers add the waiting lines to what the totals hold, through the views
// that show them as rows of each totals table.
//
// L is the rowid of the line in P0. An insert that gives none is refused:
// P0's triggers always give it, and another program that appends a waiting
// line of its own, or writes one again over another (INSERT OR REPLACE, which
// fires no delete trigger), names the columns it knows of the table. A check
// costs the append nothing, where a trigger on P0PEND would have cost every
// write of a line a second program run.
const char* const kPendingColumns[] = {"KNO", "TT", "CER", "bz", "T", "F", "MK", "MY", "NU"};

QString CreatePendingTable() {
    return QStringLiteral(
        "CREATE TABLE P0PEND(KNO CHAR(25) COLLATE NOCASE,TT CHAR(2) COLLATE NOCASE,"
        "CER CHAR(4) COLLATE NOCASE,bz CHAR(1) COLLATE NOCASE,T CHAR(8) COLLATE NOCASE,"
        "F INTEGER,MK CHAR(1) COLLATE NOCASE,MY DOUBLE,NU DOUBLE,S INTEGER,"
        "L INTEGER CONSTRAINT \"P0PEND 的等待行只能由 P0 的触发器写入\" CHECK(L IS NOT NULL))");
}

// Appends the line (NEW or OLD) with the sign.
QString Append(const QString& line, int sign) {
    QStringList columns, values;
    for (const char* c : kPendingColumns) {
        columns << QLatin1String(c);
        values << line + u'.' + QLatin1String(c);
    }
    return QStringLiteral("INSERT INTO P0PEND(") + columns.join(u',') +
           QStringLiteral(",S,L) SELECT ") + values.join(u',') + u',' + QString::number(sign) +
           u',' + line + QStringLiteral(".rowid WHERE ") + line +
           QStringLiteral(".KNO IS NOT NULL;");
}

// The waiting lines as rows of the totals table, one per line: its key, N
// the line's sign, its values times the sign and its date as both bounds.
QString CreatePendingView(const Totals& t) {
    const QString line = QLatin1String(kPending);
    QStringList columns;
    for (const Column& c : t.columns) {
        const QString name = QLatin1String(c.name);
        switch (c.role) {
            case Column::Key:
            case Column::Min:
            case Column::Max:
                columns << Of(c.expression, line) + QStringLiteral(" AS ") + name;
                break;
            case Column::Count:
                columns << QStringLiteral("S AS ") + name;
                break;
            case Column::Sum:
                columns << QStringLiteral("S*(") + Of(c.expression, line) +
                               QStringLiteral(") AS ") + name;
                break;
        }
    }
    return QStringLiteral("CREATE VIEW ") + PendingView(t) + QStringLiteral(" AS SELECT ") +
           columns.join(u',') + QStringLiteral(" FROM P0PEND WHERE ") + Of(t.lineCondition, line);
}

QString Trigger(const char* name, const char* event, const QStringList& statements) {
    return QStringLiteral("CREATE TRIGGER ") + QLatin1String(name) + u' ' + QLatin1String(event) +
           QStringLiteral(" ON P0 BEGIN ") + statements.join(u' ') + QStringLiteral(" END");
}

QString GuardTrigger(const Guard& g) {
    return QStringLiteral("CREATE TRIGGER ") + QLatin1String(g.name) + u' ' +
           QLatin1String(g.event) + QStringLiteral(" ON ") + QLatin1String(g.table) +
           QStringLiteral(
               " WHEN NOT EXISTS (SELECT 1 FROM P0OWN) BEGIN "
               "INSERT OR REPLACE INTO P0STALE(ID) VALUES(1); END");
}

}  // namespace

namespace linetotals {

const Totals kSums{
    "P0SUM",
    {{"KNO", "CHAR(25) COLLATE NOCASE", Column::Key, "%1.KNO"},
     {"TT", "CHAR(2) COLLATE NOCASE", Column::Key, "%1.TT"},
     {"K", "INTEGER", Column::Key, "iif(" KQ_MOVEMENT ",1,0)"},
     {"bz", "CHAR(1) COLLATE NOCASE", Column::Key, "ifnull(%1.bz,'') COLLATE NOCASE"},
     {"BN", "INTEGER", Column::Key, "%1.bz IS NULL"},
     {"F", "INTEGER", Column::Key, "ifnull(%1.F,0)"},
     {"MK", "CHAR(1) COLLATE NOCASE", Column::Key, "ifnull(%1.MK,'') COLLATE NOCASE"},
     {"N", "INTEGER", Column::Count},
     {"MY", "DOUBLE", Column::Sum, "ifnull(%1.MY,0)"},
     {"NU", "DOUBLE", Column::Sum, "ifnull(%1.NU,0)"}},
    "%1.KNO IS NOT NULL AND %1.TT IS NOT NULL"};

const Totals kBalances{"P0BAL",
                       // Codes and months are kept as written: a code in other letter case
                       // has a total of its own, which the balance table adds to the same
                       // account, and seeking binary keys is cheaper.
                       {{"KNO", "CHAR(25)", Column::Key, "%1.KNO COLLATE BINARY"},
                        {"M", "CHAR(6)", Column::Key, "substr(%1.T,1,6)"},
                        {"N", "INTEGER", Column::Count},
                        {"T0", "CHAR(8) COLLATE NOCASE", Column::Min, "%1.T"},
                        {"T1", "CHAR(8) COLLATE NOCASE", Column::Max, "%1.T"},
                        {"DMY", "DOUBLE", Column::Sum, KQ_REVIEWED(KQ_SIDE(">0", "MY"))},
                        {"CMY", "DOUBLE", Column::Sum, KQ_REVIEWED(KQ_SIDE("<0", "MY"))},
                        {"BMY", "DOUBLE", Column::Sum, KQ_REVIEWED(KQ_BALANCE("MY"))},
                        {"DNU", "DOUBLE", Column::Sum, KQ_REVIEWED(KQ_SIDE(">0", "NU"))},
                        {"CNU", "DOUBLE", Column::Sum, KQ_REVIEWED(KQ_SIDE("<0", "NU"))},
                        {"BNU", "DOUBLE", Column::Sum, KQ_REVIEWED(KQ_BALANCE("NU"))},
                        {"UDMY", "DOUBLE", Column::Sum, KQ_UNREVIEWED(KQ_SIDE(">0", "MY"))},
                        {"UCMY", "DOUBLE", Column::Sum, KQ_UNREVIEWED(KQ_SIDE("<0", "MY"))},
                        {"UBMY", "DOUBLE", Column::Sum, KQ_UNREVIEWED(KQ_BALANCE("MY"))},
                        {"UDNU", "DOUBLE", Column::Sum, KQ_UNREVIEWED(KQ_SIDE(">0", "NU"))},
                        {"UCNU", "DOUBLE", Column::Sum, KQ_UNREVIEWED(KQ_SIDE("<0", "NU"))},
                        {"UBNU", "DOUBLE", Column::Sum, KQ_UNREVIEWED(KQ_BALANCE("NU"))}},
                       "%1.KNO IS NOT NULL AND %1.T IS NOT NULL"};

const Totals* const kTables[] = {&kSums, &kBalances};

QString Of(const char* expression, const QString& line) {
    return QString::fromLatin1(expression).replace(QStringLiteral("%1"), line);
}
QStringList Names(const Totals& t, bool keysOnly) {
    QStringList names;
    for (const Column& c : t.columns)
        if (!keysOnly || c.role == Column::Key) names << QLatin1String(c.name);
    return names;
}

QString PendingView(const Totals& t) {
    return QLatin1String(t.table) + QStringLiteral("PEND");
}

const QMap<QString, QString>& Objects() {
    static const QMap<QString, QString> objects = [] {
        const QStringList add{Append(QStringLiteral("NEW"), 1)};
        const QStringList take{Append(QStringLiteral("OLD"), -1)};
        QMap<QString, QString> o;
        for (const Totals* t : kTables) {
            o.insert(QLatin1String(t->table), CreateTable(*t));
            o.insert(PendingView(*t), CreatePendingView(*t));
        }
        o.insert(QLatin1String(kPending), CreatePendingTable());
        o.insert(QLatin1String(kTriggers[0]), Trigger(kTriggers[0], "AFTER INSERT", add));
        o.insert(QLatin1String(kTriggers[1]), Trigger(kTriggers[1], "AFTER DELETE", take));
        o.insert(QLatin1String(kTriggers[2]),
                 Trigger(kTriggers[2], "AFTER UPDATE OF KNO,TT,CER,bz,T,F,MK,MY,NU", take + add));
        o.insert(QLatin1String(kOwn), QStringLiteral("CREATE TABLE P0OWN(N INTEGER)"));
        o.insert(QLatin1String(kStale),
                 QStringLiteral("CREATE TABLE P0STALE(ID INTEGER PRIMARY KEY)"));
        for (const Guard& g : kGuards) o.insert(QLatin1String(g.name), GuardTrigger(g));
        return o;
    }();
    return objects;
}

QStringList Aggregates(const Totals& t, const QString& count) {
    QStringList totals;
    for (const Column& c : t.columns) {
        const QString name = QLatin1String(c.name);
        switch (c.role) {
            case Column::Key:
                totals << name;
                break;
            case Column::Count:
                totals << count;
                break;
            case Column::Sum:
                totals << QStringLiteral("total(") + name + u')';
                break;
            case Column::Min:
                totals << QStringLiteral("min(") + name + u')';
                break;
            case Column::Max:
                totals << QStringLiteral("max(") + name + u')';
                break;
        }
    }
    return totals;
}
QString CountLines(const Totals& t) {
    QStringList lines;
    for (const Column& c : t.columns)
        if (c.role != Column::Count)
            lines << Of(c.expression, QStringLiteral("P0")) + QStringLiteral(" AS ") +
                         QLatin1String(c.name);
    return QStringLiteral("SELECT ") + Aggregates(t, QStringLiteral("count(*)")).join(u',') +
           QStringLiteral(" FROM (SELECT ") + lines.join(u',') + QStringLiteral(" FROM P0 WHERE ") +
           Of(t.lineCondition, QStringLiteral("P0")) + QStringLiteral(") GROUP BY ") +
           Names(t, true).join(u',');
}

}  // namespace linetotals

namespace {

// Copies and archives of a data file leave the totals out: the copied lines
// build them again through the triggers of the target.
const bool kDerived = [] {
    for (const Totals* t : kTables) AddDerivedTable(QLatin1String(t->table));
    AddDerivedTable(QLatin1String(kPending));
    AddDerivedTable(QLatin1String(kOwn));
    AddDerivedTable(QLatin1String(kStale));
    return true;
}();

}  // namespace

bool CLineTotals::Present(fw::Database* db) {
    const QMap<QString, QString>& objects = Objects();
    fw::SqlParams names;
    for (const QString& name : objects.keys()) names << name;
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT name,sql FROM sqlite_master WHERE name IN (") +
                      QStringList(names.size(), QStringLiteral("?")).join(u',') + u')',
                  names);
    int current = 0;
    for (; !rs.isEOF(); rs.moveNext())
        if (objects.value(rs.getText(0)) == rs.getText(1)) ++current;
    return current == objects.size() && !Stale(db);
}

bool CLineTotals::Stale(fw::Database* db) {
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT 1 FROM P0STALE LIMIT 1"));
    return !rs.isEOF();
}

bool CLineTotals::Ensure(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("P0"))) return false;
    // Many waiting lines (another program wrote a year's lines) are counted
    // again from all lines: quicker than adding them one by one. So are
    // totals something else wrote (Present is false then).
    const bool present = Present(db);
    if (present && Pending(db) < kRecountAt) {
        FoldWithRoom(db);
        return false;
    }
    fw::Transaction transaction(*db);
    Drop(db);
    const QMap<QString, QString>& objects = Objects();
    db->executeNative(objects.value(QLatin1String(kPending)));
    for (const Totals* t : kTables) {
        db->executeNative(objects.value(QLatin1String(t->table)));
        db->executeNative(objects.value(PendingView(*t)));
        db->executeNative(QStringLiteral("INSERT INTO ") + QLatin1String(t->table) + u'(' +
                          Names(*t, false).join(u',') + QStringLiteral(") ") + CountLines(*t));
    }
    CreateTriggers(db);
    db->executeNative(objects.value(QLatin1String(kOwn)));
    db->executeNative(objects.value(QLatin1String(kStale)));
    for (const Guard& g : kGuards) db->executeNative(objects.value(QLatin1String(g.name)));
    transaction.commit();
    return !present;
}

void CLineTotals::Drop(fw::Database* db) {
    fw::Transaction transaction(*db);
    DropTriggers(db);
    for (const Totals* t : kTables) {
        db->executeNative(QStringLiteral("DROP VIEW IF EXISTS ") + PendingView(*t));
        db->executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(t->table));
    }
    // The guards go with their tables.
    for (const char* table : {kPending, kOwn, kStale})
        db->executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
    transaction.commit();
}

void CLineTotals::DropTriggers(fw::Database* db) {
    for (const char* name : kTriggers)
        db->executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(name));
}

void CLineTotals::CreateTriggers(fw::Database* db) {
    for (const char* trigger : kTriggers)
        db->executeNative(Objects().value(QLatin1String(trigger)));
}
