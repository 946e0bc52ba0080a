#include "ledger/linetotals.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <numeric>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/dbfunctions.h"
#include "ledger/batchfeed.h"
#include "platform/db/recordset.h"
#include "platform/db/sqltext.h"

namespace {

// One column of a totals table: a part of its key, the number of lines, or
// a value each line adds to (Sum) or widens (Min, Max). The expression is
// the line's own value; "%1" stands for the line (NEW, OLD or P0).
struct Column {
    enum Role { Key, Count, Sum, Min, Max };
    const char* name;
    const char* type;
    Role role;
    const char* expression = "";
};

struct Totals {
    const char* table;
    QVector<Column> columns;
    const char* lineCondition;  // which lines have a total, "%1" the line
};

// A voucher line, as against an opening row: a voucher number not blank.
#define KQ_MOVEMENT "trim(%1.CER)<>''"
// The value v of a line of the direction (F>0 or F<0) with a voucher
// number, and the value of F*v.
#define KQ_SIDE(side, v) "iif(%1.F" side " AND " KQ_MOVEMENT ",ifnull(%1." v ",0),0)"
#define KQ_BALANCE(v) "ifnull(%1.F*%1." v ",0)"
// The value of a reviewed line, and of one not reviewed.
#define KQ_REVIEWED(value) "iif(%1.MK='4'," value ",0)"
#define KQ_UNREVIEWED(value) "iif(%1.MK='4',0," value ")"

// The rank of each of count items in the order less gives them, items equal
// in that order sharing one.
template <typename Less>
std::vector<int> Ranks(size_t count, Less less) {
    std::vector<size_t> sorted(count);
    std::iota(sorted.begin(), sorted.end(), size_t(0));
    std::sort(sorted.begin(), sorted.end(), less);
    std::vector<int> rank(count);
    int current = -1;
    for (size_t i = 0; i < count; ++i) {
        if (i == 0 || less(sorted[i - 1], sorted[i])) ++current;
        rank[sorted[i]] = current;
    }
    return rank;
}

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

// The totals a statement of Batch::Store adds at most: its values stay well
// below the engine's limit of bound values.
constexpr int kRowsPerStatement = 100;

const char* const kTriggers[] = {"P0SUM_INSERT", "P0SUM_DELETE", "P0SUM_UPDATE"};

QString Of(const char* expression, const QString& line) {
    return QString::fromLatin1(expression).replace(QStringLiteral("%1"), line);
}

// The names of the key columns, or of every column, in the table's order
// (the key's first).
QStringList Names(const Totals& t, bool keysOnly) {
    QStringList names;
    for (const Column& c : t.columns)
        if (!keysOnly || c.role == Column::Key) names << QLatin1String(c.name);
    return names;
}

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
const char* const kPending = "P0PEND";
const char* const kPendingColumns[] = {"KNO", "TT", "CER", "bz", "T", "F", "MK", "MY", "NU"};

QString CreatePendingTable() {
    return QStringLiteral(
        "CREATE TABLE P0PEND(KNO CHAR(25) COLLATE NOCASE,TT CHAR(2) COLLATE NOCASE,"
        "CER CHAR(4) COLLATE NOCASE,bz CHAR(1) COLLATE NOCASE,T CHAR(8) COLLATE NOCASE,"
        "F INTEGER,MK CHAR(1) COLLATE NOCASE,MY DOUBLE,NU DOUBLE,S INTEGER)");
}

// Appends the line (NEW or OLD) with the sign.
QString Append(const QString& line, int sign) {
    QStringList columns, values;
    for (const char* c : kPendingColumns) {
        columns << QLatin1String(c);
        values << line + u'.' + QLatin1String(c);
    }
    return QStringLiteral("INSERT INTO P0PEND(") + columns.join(u',') +
           QStringLiteral(",S) SELECT ") + values.join(u',') + u',' + QString::number(sign) +
           QStringLiteral(" WHERE ") + line + QStringLiteral(".KNO IS NOT NULL;");
}

// The name of the view that shows the waiting lines as rows of the table.
QString PendingView(const Totals& t) {
    return QLatin1String(t.table) + QStringLiteral("PEND");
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

// The totals are written by this program alone, inside a transaction that
// holds a row of P0OWN meanwhile (OwnWrite). A write of the totals tables or
// of the waiting lines by anything else (a hand in the sqlite3 tool, another
// tool), which the guards see as a write without that row, leaves a row in
// P0STALE: the totals no longer follow from the lines, readers count from
// the lines, and the next opening counts the totals again. The waiting
// lines are guarded against updates and deletes only: P0's own triggers
// append to them.
const char* const kOwn = "P0OWN";
const char* const kStale = "P0STALE";

struct Guard {
    const char* name;
    const char* event;
    const char* table;
};
const Guard kGuards[] = {
    {"P0SUM_GUARD_INSERT", "AFTER INSERT", "P0SUM"},
    {"P0SUM_GUARD_UPDATE", "AFTER UPDATE", "P0SUM"},
    {"P0SUM_GUARD_DELETE", "AFTER DELETE", "P0SUM"},
    {"P0BAL_GUARD_INSERT", "AFTER INSERT", "P0BAL"},
    {"P0BAL_GUARD_UPDATE", "AFTER UPDATE", "P0BAL"},
    {"P0BAL_GUARD_DELETE", "AFTER DELETE", "P0BAL"},
    {"P0PEND_GUARD_UPDATE", "AFTER UPDATE", "P0PEND"},
    {"P0PEND_GUARD_DELETE", "AFTER DELETE", "P0PEND"},
};

QString GuardTrigger(const Guard& g) {
    return QStringLiteral("CREATE TRIGGER ") + QLatin1String(g.name) + u' ' +
           QLatin1String(g.event) + QStringLiteral(" ON ") + QLatin1String(g.table) +
           QStringLiteral(
               " WHEN NOT EXISTS (SELECT 1 FROM P0OWN) BEGIN "
               "INSERT OR REPLACE INTO P0STALE(ID) VALUES(1); END");
}

// Every schema object of the totals by name, with the text the file holds
// for it when this program made it.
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

// The program's own write of the totals, which the guards let pass: a
// transaction (or savepoint) that holds a row of P0OWN until it commits.
class OwnWrite {
public:
    explicit OwnWrite(fw::Database* db) : m_db(db), m_transaction(*db) {
        db->executeNative(QStringLiteral("INSERT INTO P0OWN(N) VALUES(1)"));
    }
    void commit() {
        m_db->executeNative(
            QStringLiteral("DELETE FROM P0OWN WHERE rowid=(SELECT max(rowid) FROM P0OWN)"));
        m_transaction.commit();
    }

private:
    fw::Database* m_db;
    fw::Transaction m_transaction;
};

// Each column of the table summed over the rows of a grouped query whose
// columns have the table's names: the keys as they are, the number of lines
// as count gives it, sums, earliest and latest.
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

// The totals of the lines as a query, in the table's column order.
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

// Adds totals counted apart to the table, from the rows of source in the
// table's column order: a new total is made, an existing one of the same key
// (compared as the table compares it) takes it in.
QString AddTotal(const Totals& t, const QString& source) {
    QStringList set;
    for (const Column& c : t.columns) {
        const QString name = QLatin1String(c.name);
        const QString other = QStringLiteral("excluded.") + name;
        switch (c.role) {
            case Column::Key:
                break;
            case Column::Count:
            case Column::Sum:
                set << name + u'=' + name + u'+' + other;
                break;
            case Column::Min:
                set << name + QStringLiteral("=min(") + name + u',' + other + u')';
                break;
            case Column::Max:
                set << name + QStringLiteral("=max(") + name + u',' + other + u')';
                break;
        }
    }
    return QStringLiteral("INSERT INTO ") + QLatin1String(t.table) + u'(' +
           Names(t, false).join(u',') + QStringLiteral(") ") + source +
           QStringLiteral(" ON CONFLICT(") + Names(t, true).join(u',') +
           QStringLiteral(") DO UPDATE SET ") + set.join(u',');
}

// Rows of values to bind, in the table's column order.
QString Placeholders(const Totals& t, int rows = 1) {
    const QString row = u'(' + QStringList(t.columns.size(), QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("VALUES") + QStringList(rows, row).join(u',');
}

// The waiting lines summed per key of the table, in its column order.
QString PendingTotals(const Totals& t) {
    // "WHERE 1" keeps the upsert's ON from reading as a join's.
    return QStringLiteral("SELECT ") + Aggregates(t, QStringLiteral("sum(N)")).join(u',') +
           QStringLiteral(" FROM ") + PendingView(t) + QStringLiteral(" WHERE 1 GROUP BY ") +
           Names(t, true).join(u',');
}

// Compares as NOCASE does: ASCII letters folded, the rest in the order of
// its code points.
int CompareNoCase(QStringView a, QStringView b) {
    const auto fold = [](char16_t c) -> char16_t {
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = fold(a[i].unicode());
        char16_t y = fold(b[i].unicode());
        if (x == y) continue;
        // Surrogates stand for code points above every other unit.
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The first n characters of the text, as substr counts them.
QString FirstCharacters(const QString& text, int n) {
    qsizetype end = 0;
    for (int count = 0; end < text.size() && count < n; ++count)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                       text.at(end + 1).isLowSurrogate()
                   ? 2
                   : 1;
    return text.left(end);
}

// Rows of a native query, each as the table's name and its fields' texts
// joined by "|"; doubles are written with four decimals.
void AddRows(fw::Database* db, const Totals& t, const QString& sql, QStringList& rows) {
    fw::Recordset rs(*db);
    for (rs.openNative(sql); !rs.isEOF(); rs.moveNext()) {
        QStringList fields{QLatin1String(t.table)};
        for (int i = 0; i < rs.columnCount(); ++i) {
            if (rs.isNull(i))
                fields << QStringLiteral("NULL");
            else if (qstrcmp(t.columns.at(i).type, "DOUBLE") == 0)
                fields << QString::number(rs.getDouble(i), 'f', 4);
            else
                fields << rs.getText(i);
        }
        rows << fields.join(u'|');
    }
}

QString OrderByKey(const Totals& t) {
    return QStringLiteral(" ORDER BY ") + Names(t, true).join(u',');
}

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
    if (current != objects.size()) return false;
    rs.openNative(QStringLiteral("SELECT 1 FROM P0STALE LIMIT 1"));
    return rs.isEOF();
}

bool CLineTotals::Ensure(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("P0"))) return false;
    // Many waiting lines (another program wrote a year's lines) are counted
    // again from all lines: quicker than adding them one by one. So are
    // totals something else wrote (Present is false then).
    const bool present = Present(db);
    if (present && Pending(db) < kRecountAt) {
        Fold(db);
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

qint64 CLineTotals::Pending(fw::Database* db) {
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT max(rowid) FROM P0PEND"));
    return rs.isEOF() || rs.isNull(0) ? 0 : rs.getLong(0);
}

void CLineTotals::Fold(fw::Database* db) {
    if (Pending(db) == 0) return;
    OwnWrite transaction(db);
    // Only a line taken away can leave a total without lines.
    fw::Recordset taken(*db);
    taken.openNative(QStringLiteral("SELECT 1 FROM P0PEND WHERE S<0 LIMIT 1"));
    const bool emptied = !taken.isEOF();
    taken.close();
    for (const Totals* t : kTables) {
        db->executeNative(AddTotal(*t, PendingTotals(*t)));
        if (emptied)
            db->executeNative(QStringLiteral("DELETE FROM ") + QLatin1String(t->table) +
                              QStringLiteral(" WHERE N<=0"));
    }
    db->executeNative(QStringLiteral("DELETE FROM P0PEND"));
    transaction.commit();
}

void CLineTotals::FoldWhenLong(fw::Database* db) {
    // A file without the totals (dropped for a write of many lines) has no
    // table of waiting lines. Asked of the engine's schema, not by a query:
    // this runs with every voucher saved.
    if (db->hasTable(QLatin1String(kPending)) && Pending(db) >= kFoldAt) Fold(db);
}

QStringList CLineTotals::Stored(fw::Database* db) {
    // What the tables hold once the waiting lines are added: added here and
    // taken back after the reading.
    fw::Transaction fold(*db);
    Fold(db);
    QStringList rows;
    for (const Totals* t : kTables)
        AddRows(db, *t,
                QStringLiteral("SELECT ") + Names(*t, false).join(u',') + QStringLiteral(" FROM ") +
                    QLatin1String(t->table) + OrderByKey(*t),
                rows);
    fold.rollback();
    return rows;
}

QStringList CLineTotals::Counted(fw::Database* db) {
    QStringList rows;
    for (const Totals* t : kTables) AddRows(db, *t, CountLines(*t) + OrderByKey(*t), rows);
    return rows;
}

void CLineTotals::DropTriggers(fw::Database* db) {
    for (const char* name : kTriggers)
        db->executeNative(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(name));
}

void CLineTotals::CreateTriggers(fw::Database* db) {
    for (const char* trigger : kTriggers)
        db->executeNative(Objects().value(QLatin1String(trigger)));
}

struct CLineTotals::Batch::Data {
    // The header's part of a P0SUM key, its texts folded: month, voucher
    // line or opening row, category, review state.
    struct HeadKey {
        QString month;
        int kind;
        QString fetchMark, state;
        bool operator==(const HeadKey&) const = default;
    };
    struct HeadKeyHash {
        size_t operator()(const HeadKey& k) const {
            return qHashMulti(0, k.month, k.kind, k.fetchMark, k.state);
        }
    };
    // The same as written, of the voucher given now and of each voucher
    // whose line began a sum: a year's vouchers are not kept.
    struct Head {
        QString month;
        int kind;
        QString fetchMark, state;
    };
    std::unordered_map<HeadKey, int, HeadKeyHash> headIds;
    Head current;
    std::vector<Head> heads;

    // Account codes as written, and the folded code each one groups under
    // in P0SUM.
    QHash<QString, int> accountIds;
    QStringList accounts;
    std::vector<int> foldedOf;
    QHash<QString, int> foldedIds;
    std::vector<char> reviewedAccount;
    QList<int> reviewedAccounts;

    QHash<QString, int> monthIds;
    QStringList months;

    // The voucher of the lines given now: its key's number and its texts.
    int headKey = -1;
    int head = -1;
    int month = -1;
    bool movement = false;
    bool reviewed = false;
    QString date;

    struct SumKey {
        int head;
        int account;  // folded
        qint64 direction;
        bool operator==(const SumKey&) const = default;
    };
    struct SumKeyHash {
        size_t operator()(const SumKey& k) const {
            return qHashMulti(0, k.head, k.account, k.direction);
        }
    };
    struct Sum {
        int head;     // the texts of its first line
        int account;  // as first written
        qint64 direction;
        qint64 lines;
        double amount, quantity;
    };
    std::unordered_map<SumKey, int, SumKeyHash> sumIds;  // directions other than -1, 0, 1
    std::vector<Sum> sums;
    // The sum of each folded account and direction -1, 0 or 1 per header
    // key (at account * 3 + direction + 1), -1 for none yet: a line costs
    // two lookups in small arrays rather than one in a table of all sums.
    std::vector<std::vector<int>> sumOf;

    // P0BAL's values after N, T0 and T1, in the table's order.
    using Values = std::array<double, 12>;
    struct Balance {
        int account;  // as written
        int month;
        qint64 lines;
        QString first, last;
        Values values;
    };
    std::vector<Balance> balances;
    // The balance of each account as written, per month; -1 for none yet.
    std::vector<std::vector<int>> balanceOf;

    // The element of the array of that index, the arrays and elements
    // missing till then made.
    static int& Slot(std::vector<std::vector<int>>& arrays, int array, size_t at, size_t size) {
        if (arrays.size() <= size_t(array)) arrays.resize(size_t(array) + 1);
        std::vector<int>& slots = arrays[size_t(array)];
        if (slots.size() <= at) slots.resize(std::max(size, at + 1), -1);
        return slots[at];
    }

    void AddVoucher(const QString& month, const QString& number, const QString& fetchMark,
                    const QString& date, const QString& state);
    void AddLine(const QString& account, qint64 direction, double amount, double quantity);

    // The calls as they were given, counted above by the thread of the feed.
    std::unique_ptr<BatchFeed> feed;

    // The order in which Store adds the totals of each table (indexes of
    // sums and balances), and the texts it binds in UTF-8.
    struct Ordered {
        std::vector<int> sums, balances;
        std::vector<QByteArray> accounts, months;
        std::vector<std::array<QByteArray, 3>> heads;  // month, fetch mark, state
    };
    Ordered MakeOrder() const;
    // Every call counted, then the order: made by OrderAhead's thread, or
    // here when none was begun.
    const Ordered& Order();
    // Begins counting the last calls and ordering on a thread of their own.
    void OrderAhead();
    std::unique_ptr<Ordered> ordered;
    std::thread ordering;
    std::exception_ptr orderFailure;

    template <typename Map>
    static int Intern(Map& ids, QStringList& texts, const QString& text) {
        const auto found = ids.constFind(text);
        if (found != ids.cend()) return found.value();
        const int id = int(texts.size());
        texts.append(text);
        ids.insert(text, id);
        return id;
    }
};

CLineTotals::Batch::Batch() : d(std::make_unique<Data>()) {
    Data* data = d.get();
    d->feed = std::make_unique<BatchFeed>([data](const BatchFeed::Piece& piece) {
        for (const BatchFeed::Call& call : piece.calls) {
            if (call.voucher < 0) {
                data->AddLine(call.account, call.direction, call.amount, call.quantity);
                continue;
            }
            const BatchFeed::VoucherCall& v = piece.vouchers[size_t(call.voucher)];
            data->AddVoucher(v.month, v.number, v.fetchMark, v.date, v.state);
        }
    });
}

CLineTotals::Batch::~Batch() {
    // The threads stop before the totals they count into go.
    if (d->ordering.joinable()) d->ordering.join();
    d->feed.reset();
}

void CLineTotals::Batch::OrderAhead() {
    d->OrderAhead();
}

void CLineTotals::Batch::Voucher(const QString& month, const QString& number,
                                 const QString& fetchMark, const QString& date,
                                 const QString& state) {
    d->feed->Voucher(month, number, fetchMark, date, state);
}

void CLineTotals::Batch::Line(const QString& account, qint64 direction, double amount,
                              double quantity) {
    d->feed->Line(account, direction, amount, quantity);
}

void CLineTotals::Batch::Data::AddVoucher(const QString& month, const QString& number,
                                          const QString& fetchMark, const QString& date,
                                          const QString& state) {
    Data* d = this;
    // A voucher line has a number that is not blank (trim takes spaces).
    d->movement = std::any_of(number.cbegin(), number.cend(), [](QChar c) { return c != u' '; });
    const Data::HeadKey key{fw::noCaseKey(month), d->movement ? 1 : 0, fw::noCaseKey(fetchMark),
                            fw::noCaseKey(state)};
    d->headKey = d->headIds.try_emplace(key, int(d->headIds.size())).first->second;
    d->head = -1;
    d->current = {month, key.kind, fetchMark, state};
    d->month = Data::Intern(d->monthIds, d->months, FirstCharacters(date, 6));
    d->reviewed = state == QLatin1String("4");
    d->date = date;
}

void CLineTotals::Batch::Data::AddLine(const QString& account, qint64 direction, double amount,
                                       double quantity) {
    Data& b = *this;
    const qsizetype known = b.accounts.size();
    const int id = Data::Intern(b.accountIds, b.accounts, account);
    if (id == known) {
        const QString folded = fw::noCaseKey(account);
        auto found = b.foldedIds.find(folded);
        if (found == b.foldedIds.end()) found = b.foldedIds.insert(folded, int(b.foldedIds.size()));
        b.foldedOf.push_back(found.value());
        b.reviewedAccount.push_back(0);
    }
    if (b.reviewed && !b.reviewedAccount[id]) {
        b.reviewedAccount[id] = 1;
        b.reviewedAccounts.append(id);
    }

    const int next = int(b.sums.size());
    int sum;
    if (direction >= -1 && direction <= 1) {
        int& slot =
            Data::Slot(b.sumOf, b.headKey, size_t(b.foldedOf[id]) * 3 + size_t(direction + 1),
                       size_t(b.foldedIds.size()) * 3);
        if (slot < 0) slot = next;
        sum = slot;
    } else {
        sum = b.sumIds.try_emplace(Data::SumKey{b.headKey, b.foldedOf[id], direction}, next)
                  .first->second;
    }
    if (sum == next) {
        if (b.head < 0) {
            b.head = int(b.heads.size());
            b.heads.push_back(b.current);
        }
        b.sums.push_back({b.head, id, direction, 1, amount, quantity});
    } else {
        Data::Sum& s = b.sums[size_t(sum)];
        ++s.lines;
        s.amount += amount;
        s.quantity += quantity;
    }

    // Debits and credits count for voucher lines only; the balance for all.
    const double debit = direction > 0 && b.movement ? amount : 0;
    const double credit = direction < 0 && b.movement ? amount : 0;
    const double debitQuantity = direction > 0 && b.movement ? quantity : 0;
    const double creditQuantity = direction < 0 && b.movement ? quantity : 0;
    const Data::Values own{debit,         credit,         double(direction) * amount,
                           debitQuantity, creditQuantity, double(direction) * quantity};
    Data::Values values{};
    std::copy(own.begin(), own.begin() + 6, values.begin() + (b.reviewed ? 0 : 6));
    int& balance = Data::Slot(b.balanceOf, b.month, size_t(id), size_t(b.accounts.size()));
    if (balance < 0) {
        balance = int(b.balances.size());
        b.balances.push_back({id, b.month, 1, b.date, b.date, values});
        return;
    }
    Data::Balance& t = b.balances[size_t(balance)];
    ++t.lines;
    // As min() and max() of the column's collation choose: an equal date
    // replaces the earliest, not the latest. The date of the line before,
    // shared, is the same date.
    if (t.first.constData() != b.date.constData() && CompareNoCase(t.first, b.date) >= 0)
        t.first = b.date;
    if (t.last.constData() != b.date.constData() && CompareNoCase(t.last, b.date) < 0)
        t.last = b.date;
    for (size_t i = 0; i < values.size(); ++i) t.values[i] += values[i];
}

const CLineTotals::Batch::Data::Ordered& CLineTotals::Batch::Data::Order() {
    if (ordering.joinable()) ordering.join();
    if (orderFailure) std::rethrow_exception(std::exchange(orderFailure, nullptr));
    if (!ordered) {
        feed->Finish();
        ordered = std::make_unique<Ordered>(MakeOrder());
    }
    return *ordered;
}

void CLineTotals::Batch::Data::OrderAhead() {
    if (ordered || ordering.joinable()) return;
    ordering = std::thread([this] {
        try {
            feed->Finish();
            ordered = std::make_unique<Ordered>(MakeOrder());
        } catch (...) {
            orderFailure = std::current_exception();
        }
    });
}

CLineTotals::Batch::Data::Ordered CLineTotals::Batch::Data::MakeOrder() const {
    Ordered o;
    // The totals are added in the order of each table's key, as the table
    // compares it: its pages then fill one after another instead of each
    // total seeking its own, several times faster for a year's totals.
    std::vector<QString> folded(size_t(foldedIds.size()));
    for (auto at = foldedIds.cbegin(); at != foldedIds.cend(); ++at)
        folded[size_t(at.value())] = at.key();
    struct FoldedHead {
        QString month, fetchMark, state;
    };
    std::vector<FoldedHead> foldedHeads;
    foldedHeads.reserve(heads.size());
    for (const Head& h : heads)
        foldedHeads.push_back(
            {fw::noCaseKey(h.month), fw::noCaseKey(h.fetchMark), fw::noCaseKey(h.state)});
    // The texts in UTF-8, each made once for all the totals that bind it.
    const auto utf8 = [](const QStringList& texts) {
        std::vector<QByteArray> bytes;
        bytes.reserve(size_t(texts.size()));
        for (const QString& text : texts) bytes.push_back(text.toUtf8());
        return bytes;
    };
    o.accounts = utf8(accounts);
    o.months = utf8(months);
    o.heads.reserve(heads.size());
    for (const Head& h : heads)
        o.heads.push_back({h.month.toUtf8(), h.fetchMark.toUtf8(), h.state.toUtf8()});
    // Each text ranked once, the totals then sorted by whole numbers.
    const std::vector<int> accountRank =
        Ranks(folded.size(), [&](size_t a, size_t b) { return folded[a] < folded[b]; });
    const std::vector<int> headRank = Ranks(heads.size(), [&](size_t a, size_t b) {
        if (const int c = foldedHeads[a].month.compare(foldedHeads[b].month)) return c < 0;
        if (heads[a].kind != heads[b].kind) return heads[a].kind < heads[b].kind;
        return foldedHeads[a].fetchMark < foldedHeads[b].fetchMark;
    });
    const std::vector<int> stateRank = Ranks(heads.size(), [&](size_t a, size_t b) {
        return foldedHeads[a].state < foldedHeads[b].state;
    });
    struct SumOrder {
        int account, head;
        qint64 direction;
        int state, sum;
        bool operator<(const SumOrder& other) const {
            return std::tie(account, head, direction, state) <
                   std::tie(other.account, other.head, other.direction, other.state);
        }
    };
    std::vector<SumOrder> sumOrder;
    sumOrder.reserve(sums.size());
    for (size_t i = 0; i < sums.size(); ++i) {
        const Sum& sum = sums[i];
        sumOrder.push_back({accountRank[size_t(foldedOf[size_t(sum.account)])],
                            headRank[size_t(sum.head)], sum.direction, stateRank[size_t(sum.head)],
                            int(i)});
    }
    std::sort(sumOrder.begin(), sumOrder.end());
    o.sums.reserve(sumOrder.size());
    for (const SumOrder& at : sumOrder) o.sums.push_back(at.sum);

    const std::vector<int> codeRank = Ranks(size_t(accounts.size()), [&](size_t a, size_t b) {
        return accounts.at(qsizetype(a)) < accounts.at(qsizetype(b));
    });
    const std::vector<int> monthRank = Ranks(size_t(months.size()), [&](size_t a, size_t b) {
        return months.at(qsizetype(a)) < months.at(qsizetype(b));
    });
    std::vector<std::pair<std::pair<int, int>, int>> balanceOrder;
    balanceOrder.reserve(balances.size());
    for (size_t i = 0; i < balances.size(); ++i) {
        const Balance& b = balances[i];
        balanceOrder.push_back({{codeRank[size_t(b.account)], monthRank[size_t(b.month)]}, int(i)});
    }
    std::sort(balanceOrder.begin(), balanceOrder.end());
    o.balances.reserve(balanceOrder.size());
    for (const auto& at : balanceOrder) o.balances.push_back(at.second);
    return o;
}

QStringList CLineTotals::Batch::ReviewedAccounts() const {
    d->Order();
    QStringList codes;
    for (const int id : d->reviewedAccounts) codes << d->accounts.at(id);
    return codes;
}

void CLineTotals::Batch::Store(fw::Database* db) const {
    const Data::Ordered& ordered = d->Order();
    OwnWrite own(db);
    // The guards let this write pass, yet ask for every total whether it
    // may: they are out of the way meanwhile, inside the same transaction.
    const auto totalsGuards = [](const auto& each) {
        for (const Guard& g : kGuards)
            for (const Totals* t : kTables)
                if (qstrcmp(g.table, t->table) == 0) each(g);
    };
    totalsGuards([db](const Guard& g) {
        db->executeNative(QStringLiteral("DROP TRIGGER ") + QLatin1String(g.name));
    });
    // The totals go in many to a statement: each statement of a table with
    // triggers keeps a journal of its own, which cost more than the rows.
    // The statement of a whole group is compiled once. The voucher store
    // writes no NULL category (BN 0).
    const auto store = [db](const Totals& t, qsizetype count,
                            const std::function<void(fw::Statement&, int, qsizetype)>& bind) {
        const int columns = int(t.columns.size());
        std::unique_ptr<fw::Statement> whole;
        for (qsizetype from = 0; from < count; from += kRowsPerStatement) {
            const int rows = int(std::min<qsizetype>(kRowsPerStatement, count - from));
            std::unique_ptr<fw::Statement> rest;
            if (rows == kRowsPerStatement && !whole)
                whole = db->prepareNative(AddTotal(t, Placeholders(t, rows)));
            if (rows < kRowsPerStatement)
                rest = db->prepareNative(AddTotal(t, Placeholders(t, rows)));
            fw::Statement& statement = rest ? *rest : *whole;
            for (int row = 0; row < rows; ++row) bind(statement, row * columns + 1, from + row);
            statement.run();
        }
    };
    const std::vector<QByteArray>& accounts = ordered.accounts;
    store(kSums, qsizetype(ordered.sums.size()), [&](fw::Statement& st, int at, qsizetype i) {
        const Data::Sum& s = d->sums[size_t(ordered.sums[size_t(i)])];
        const std::array<QByteArray, 3>& h = ordered.heads[size_t(s.head)];
        st.bindUtf8(at, accounts[size_t(s.account)]);
        st.bindUtf8(at + 1, h[0]);
        st.bindInt(at + 2, d->heads[size_t(s.head)].kind);
        st.bindUtf8(at + 3, h[1]);
        st.bindInt(at + 4, 0);
        st.bindInt(at + 5, s.direction);
        st.bindUtf8(at + 6, h[2]);
        st.bindInt(at + 7, s.lines);
        st.bindDouble(at + 8, s.amount);
        st.bindDouble(at + 9, s.quantity);
    });
    store(kBalances, qsizetype(ordered.balances.size()),
          [&](fw::Statement& st, int at, qsizetype i) {
              const Data::Balance& t = d->balances[size_t(ordered.balances[size_t(i)])];
              st.bindUtf8(at, accounts[size_t(t.account)]);
              st.bindUtf8(at + 1, ordered.months[size_t(t.month)]);
              st.bindInt(at + 2, t.lines);
              st.bindText(at + 3, t.first);
              st.bindText(at + 4, t.last);
              for (size_t v = 0; v < t.values.size(); ++v)
                  st.bindDouble(at + 5 + int(v), t.values[v]);
          });
    totalsGuards(
        [db](const Guard& g) { db->executeNative(Objects().value(QLatin1String(g.name))); });
    own.commit();
}

namespace {

// The parts of a waiting line that P0BALPEND's values are made of, each
// read once: whether it is dated from the first date on, its review state,
// whether it is a debit or a credit, its voucher number, its sign, its
// amount and quantity and their balances (a NULL read as 0).
enum WaitingPart { Late, State, Debit, Credit, Voucher, Sign, MY, FMY, NU, FNU };

// A voucher number with more than blanks, as trim(CER)<>'' tests it.
bool NotBlank(QByteArrayView text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' '; });
}

}  // namespace

CLineTotals::WaitingBalances::WaitingBalances(fw::Database* db, const QString& fromDate,
                                              const QString& toDate, const fw::BoundSql& accounts) {
    // The accounts' condition selects the waiting lines as the lines' own
    // query selects the lines.
    QString sql = QStringLiteral(
        "Select KNO,iif(T>=?,1,0),MK,iif(F>0,1,0),iif(F<0,1,0),CER,S,MY,F*MY,NU,F*NU From P0PEND "
        "Where KNO Is Not Null And T Is Not Null And T<=?");
    fw::SqlParams params{fromDate, toDate};
    if (!accounts.isEmpty()) {
        sql += QStringLiteral(" And ") + accounts.sql;
        params += accounts.params;
    }
    m_statement = db->prepare(sql);
    m_statement->bind(params);
}

CLineTotals::WaitingBalances::~WaitingBalances() = default;

bool CLineTotals::WaitingBalances::Next() {
    if (!m_statement->step()) return false;
    const fw::Statement& row = *m_statement;
    m_fromDate = row.columnInt(1 + Late) != 0;
    // A line is reviewed (MK='4') or not: its values go to one half, 0
    // times its sign to the other, as the view's columns give them. A NULL
    // voucher number or state is blank.
    const double sign = row.columnDouble(1 + Sign);
    const bool movement = row.columnType(1 + Voucher) != fw::Statement::Type::Null &&
                          NotBlank(row.columnUtf8(1 + Voucher));
    const bool debit = movement && row.columnInt(1 + Debit) != 0;
    const bool credit = movement && row.columnInt(1 + Credit) != 0;
    const bool reviewed = row.columnType(1 + State) != fw::Statement::Type::Null &&
                          row.columnUtf8(1 + State) == QByteArrayView("4");
    const double my = row.columnDouble(1 + MY), nu = row.columnDouble(1 + NU);
    const Values::iterator own = m_values.begin() + (reviewed ? 0 : 6);
    const Values::iterator other = m_values.begin() + (reviewed ? 6 : 0);
    own[0] = sign * (debit ? my : 0);
    own[1] = sign * (credit ? my : 0);
    own[2] = sign * row.columnDouble(1 + FMY);
    own[3] = sign * (debit ? nu : 0);
    own[4] = sign * (credit ? nu : 0);
    own[5] = sign * row.columnDouble(1 + FNU);
    std::fill(other, other + 6, sign * 0);
    return true;
}

QByteArrayView CLineTotals::WaitingBalances::Account() const {
    return m_statement->columnUtf8(0);
}
