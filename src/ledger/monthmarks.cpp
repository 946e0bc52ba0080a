#include "ledger/monthmarks.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <QVector>
#include <memory>

#include "base/dbfunctions.h"
#include "ledger/ledgertables.h"
#include "platform/db/recordset.h"
#include "platform/db/statement.h"
#include "platform/db/writerwait.h"

namespace {

const QString kTable = QStringLiteral("P0CHANGE");

// The key's columns in the collations of P0's, so that the key compares and
// the books' reads select its code as they do a line's; V is the rowid.
const QString kCreateTable = QStringLiteral(
    "CREATE TABLE P0CHANGE(V INTEGER PRIMARY KEY,KNO CHAR(25) COLLATE NOCASE,"
    "TT CHAR(2) COLLATE NOCASE,T CHAR(8) COLLATE NOCASE,K INTEGER,R INTEGER)");

// The key of the line r (NEW or OLD), in the table's column order. Only the
// engine's own functions: every program that writes P0 runs these.
QString Key(const QString& r) {
    return QStringLiteral(
               "%1.KNO,ifnull(%1.TT,''),%1.T,iif(trim(%1.CER)<>'',1,0),iif(%1.MK='4',1,0)")
        .arg(r);
}

// A trigger that appends the key of the line r on the event, a line of an
// account only.
QString AppendOn(const char* name, const QString& event, const QString& r) {
    return QStringLiteral(
               "CREATE TRIGGER %1 AFTER %2 ON P0 WHEN %3.KNO IS NOT NULL BEGIN "
               "INSERT INTO P0CHANGE(KNO,TT,T,K,R) VALUES(%4); END")
        .arg(QLatin1String(name), event, r, Key(r));
}

// The columns of a key.
const QStringList kKeyColumns = {QStringLiteral("KNO"), QStringLiteral("TT"), QStringLiteral("T"),
                                 QStringLiteral("CER"), QStringLiteral("MK")};

// The other columns of a line as declared, and its rowid under each of its
// names: an update that sets none of the key's columns leaves the line under
// its key.
QString OtherColumns() {
    QStringList columns;
    for (const QString& column : LedgerTable(QStringLiteral("P0")).ColumnNames())
        if (!kKeyColumns.contains(column, Qt::CaseInsensitive)) columns << column;
    columns << QStringLiteral("rowid") << QStringLiteral("oid") << QStringLiteral("_rowid_");
    return columns.join(u',');
}

// An update of any column counts: a summary, a date, an operator or a
// line's order shows in a book as much as an amount. The engine fires an
// update's triggers by the columns it sets, each trigger a program run for
// every line: most updates (a summary, an amount, a day) set none of the
// key's columns and run the one that appends the line once; one that sets
// them appends the line as it was too when it moved to another key.
const QStringList& Triggers() {
    static const QStringList triggers = {
        AppendOn("P0CHANGE_DELETE", QStringLiteral("DELETE"), QStringLiteral("OLD")),
        AppendOn("P0CHANGE_INSERT", QStringLiteral("INSERT"), QStringLiteral("NEW")),
        AppendOn("P0CHANGE_UPDATE", QStringLiteral("UPDATE OF ") + OtherColumns(),
                 QStringLiteral("NEW")),
        QStringLiteral("CREATE TRIGGER P0CHANGE_MOVE AFTER UPDATE OF ") + kKeyColumns.join(u',') +
            QStringLiteral(
                " ON P0 BEGIN INSERT INTO P0CHANGE(KNO,TT,T,K,R) SELECT %1 WHERE OLD.KNO IS NOT "
                "NULL AND (OLD.KNO IS NOT NEW.KNO OR ifnull(OLD.TT,'') IS NOT ifnull(NEW.TT,'') "
                "OR OLD.T IS NOT NEW.T OR (trim(OLD.CER)<>'') IS NOT (trim(NEW.CER)<>'') OR "
                "(OLD.MK='4') IS NOT (NEW.MK='4')); INSERT INTO P0CHANGE(KNO,TT,T,K,R) SELECT %2 "
                "WHERE NEW.KNO IS NOT NULL; END")
                .arg(Key(QStringLiteral("OLD")), Key(QStringLiteral("NEW"))),
    };
    return triggers;
}

// Copies and archives of a data file leave the marks out.
const bool kDerived = (AddDerivedTable(kTable), true);

// What a connection knows of its folds: the greatest number when it last
// folded (or first asked), and how many rows a step takes.
struct FoldState {
    qint64 seen = -1;
    qint64 rows = 20000;
};

constexpr qint64 kMostRows = 1000000;

// A step that met these leaves the rest of the fold for later: the marks
// are derived data, and a whole log, however long, is a valid one.
bool LeftForLater(const fw::DbError& e) {
    return fw::isDiskFull(e) || fw::isBusy(e) || e.code() == fw::kWaitGivenUpError ||
           e.code() == fw::kAtWorkBelowError;
}

// The key of the mark the statement stands on, from its columns from
// `first` on, into `key`, as the table compares it: the code, the month and
// the date letter case apart (the engine's NOCASE folds ASCII letters alone), each
// value with its storage class and its length, so that no two keys the
// engine tells apart fall together.
void KeyAt(const fw::Statement& row, int first, QByteArray& key) {
    const auto append = [&key](const auto& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    key.resize(0);
    for (int column = first; column < first + 5; ++column) {
        const fw::Statement::Type type = row.columnType(column);
        key += char('0' + int(type));
        // The kind and the review state as the numbers they are written as,
        // without a text made of them.
        if (type == fw::Statement::Type::Integer) {
            append(row.columnInt(column));
            continue;
        }
        const QByteArrayView value = row.columnUtf8(column);
        append(value.size());
        const qsizetype from = key.size();
        key += value;
        if (column < first + 3)
            for (char* c = key.data() + from; c != key.data() + key.size(); ++c)
                if (*c >= 'A' && *c <= 'Z') *c = char(*c - 'A' + 'a');
    }
}

struct StepResult {
    qint64 read = 0;
    qint64 lowest = 0;  // the oldest row read
};

// A fold under way: the newest number when it began, the rows it has still
// to read (those below m_below), and the rows it kept from there up to the
// top, with their keys. A step finds those rows as the step before left
// them, or reads them again: another program's fold may have deleted some
// (a newer row of their key stands above the top then, which keeps the key
// among the newer ones), or something wrote the table otherwise.
class FoldRun {
public:
    qint64 Top() const { return m_top; }

    // One step inside the caller's transaction: of the `rows` newest rows
    // still to read, deletes those whose key has a newer row up to the top,
    // in runs of neighbouring rows.
    StepResult Step(fw::Database* db, qint64 rows) {
        if (m_top < 0) {
            m_top = CMonthMarks::Last(db);
            m_below = m_top + 1;
        } else if (!KeptAsLeft(db)) {
            ReadKept(db);
        }
        StepResult result;
        QVector<std::pair<qint64, qint64>> runs;  // lowest and highest number of each
        {
            const std::unique_ptr<fw::Statement> marks = db->prepareNative(QStringLiteral(
                "SELECT V,KNO,TT,T,K,R FROM P0CHANGE WHERE V<? ORDER BY V DESC LIMIT ?"));
            marks->bind({m_below, rows});
            bool inRun = false;
            while (marks->step()) {
                const qint64 v = marks->columnInt(0);
                ++result.read;
                result.lowest = v;
                KeyAt(*marks, 1, m_key);
                if (m_keys.contains(m_key)) {
                    if (inRun)
                        runs.last().first = v;
                    else
                        runs.append({v, v});
                    inRun = true;
                } else {
                    m_keys.insert(m_key);
                    m_kept.append(v);
                    inRun = false;
                }
            }
        }
        if (!runs.isEmpty()) {
            const std::unique_ptr<fw::Statement> drop =
                db->prepareNative(QStringLiteral("DELETE FROM P0CHANGE WHERE V>=? AND V<=?"));
            for (const auto& [lowest, highest] : std::as_const(runs)) {
                drop->bindInt(1, lowest);
                drop->bindInt(2, highest);
                drop->run();
            }
        }
        if (result.read > 0) m_below = result.lowest;
        return result;
    }

private:
    // Whether the rows from m_below up to the top are those kept.
    bool KeptAsLeft(fw::Database* db) const {
        const std::unique_ptr<fw::Statement> rows = db->prepareNative(
            QStringLiteral("SELECT V FROM P0CHANGE WHERE V>=? AND V<=? ORDER BY V DESC"));
        rows->bind({m_below, m_top});
        qsizetype at = 0;
        while (rows->step())
            if (at == m_kept.size() || rows->columnInt(0) != m_kept.at(at++)) return false;
        return at == m_kept.size();
    }

    void ReadKept(fw::Database* db) {
        m_keys.clear();
        m_kept.clear();
        const std::unique_ptr<fw::Statement> rows = db->prepareNative(QStringLiteral(
            "SELECT V,KNO,TT,T,K,R FROM P0CHANGE WHERE V>=? AND V<=? ORDER BY V DESC"));
        rows->bind({m_below, m_top});
        while (rows->step()) {
            KeyAt(*rows, 1, m_key);
            m_keys.insert(m_key);
            m_kept.append(rows->columnInt(0));
        }
    }

    qint64 m_top = -1;
    qint64 m_below = 0;
    QSet<QByteArray> m_keys;
    QVector<qint64> m_kept;  // newest first
    QByteArray m_key;
};

bool TableOfThisForm(fw::Database* db) {
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"),
                  {kTable});
    return !rs.isEOF() && rs.getText(0) == kCreateTable;
}

}  // namespace

bool CMonthMarks::Present(fw::Database* db) {
    return TriggersPresent(db, Triggers()) && TableOfThisForm(db);
}

bool CMonthMarks::Ensure(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("P0"))) return false;
    if (Present(db)) {
        Fold(db);
        return false;
    }
    fw::Transaction transaction(*db);
    Drop(db);
    db->executeNative(kCreateTable);
    CreateTriggers(db);
    transaction.commit();
    return true;
}

void CMonthMarks::Drop(fw::Database* db) {
    fw::Transaction transaction(*db);
    DropTriggers(db);
    db->executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
    transaction.commit();
}

void CMonthMarks::DropTriggers(fw::Database* db) {
    ::DropTriggers(db, Triggers());
}

void CMonthMarks::CreateTriggers(fw::Database* db) {
    ::CreateTriggers(db, Triggers());
}

bool CMonthMarks::Fold(fw::Database* db, const Pace& pace) {
    // Marks of another form are made anew at the next opening instead.
    if (!db->hasTable(kTable) || !TableOfThisForm(db)) return true;
    if (db->transactionDepth() > 0) return false;
    FoldState& state = db->cacheData<FoldState>();
    // A pace of the caller's own teaches the connection nothing.
    const bool learns = pace.firstRows <= 0;
    qint64 rows = learns ? state.rows : qMin(pace.firstRows, kMostRows);
    FoldRun run;
    for (int step = 0; pace.steps <= 0 || step < pace.steps; ++step) {
        // Another program that waits for the file tries it again within
        // the pause.
        if (step > 0) QThread::msleep(ulong(pace.pauseMs));
        QElapsedTimer took;
        took.start();
        StepResult done;
        try {
            fw::Transaction transaction(*db);
            done = run.Step(db, rows);
            transaction.commit();
        } catch (const fw::DbError& e) {
            if (run.Top() >= 0) state.seen = run.Top();
            if (LeftForLater(e)) return false;
            throw;
        }
        state.seen = run.Top();
        if (done.read < rows) return true;
        // The next step as long as this one was meant to be, within half
        // and twice its rows.
        const qint64 ms = qMax<qint64>(1, took.elapsed());
        rows =
            qBound(qMax<qint64>(1, rows / 2), rows * pace.stepMs / ms, qMin(kMostRows, rows * 2));
        if (learns) state.rows = rows;
    }
    return false;
}

void CMonthMarks::FoldWhenLong(fw::Database* db) {
    if (db->transactionDepth() > 0 || !db->hasTable(kTable)) return;
    FoldState& state = db->cacheData<FoldState>();
    try {
        const qint64 last = Last(db);
        if (state.seen < 0) state.seen = last;
        if (last - state.seen < kFoldAt) return;
        Pace once;
        once.steps = 1;
        Fold(db, once);
    } catch (const fw::DbError& e) {
        if (!LeftForLater(e)) throw;
    }
}

qint64 CMonthMarks::Last(fw::Database* db) {
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT ifnull(max(V),0) FROM P0CHANGE"));
    return rs.isEOF() ? 0 : rs.value(0).toLongLong();
}
