// The data layer's paths a bookkeeper waits on, each beside its plain
// reference: reading rows through KQ_Dbset against the plain sqlite3 loop,
// a report's pass of distinct queries through the statement cache against
// compiling each one, the work of honest report queries on a year of
// 1,000,000 voucher lines (what the bound of formula queries is measured
// against), and the guarded insert of a code with the rollback journal and
// with WAL, both with synchronous FULL, against the plain insert. Every
// benchmark is bounded by time, not by a count of iterations.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <string>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace {

constexpr int kRows = 1000000;
const char* kQuery = "Select RN,MY,KNO From P0";

void execRaw(sqlite3* h, const char* sql) {
    sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
}

// A data file in a temporary folder that lives as long as the program,
// made by the statements and filled with kRows rows in one transaction:
// bindRow binds the values of row i to the insert.
QString bulkFile(const char* name, std::initializer_list<const char*> schema, const char* insert,
                 const std::function<void(sqlite3_stmt*, int)>& bindRow) {
    static QTemporaryDir dir;
    const QString p = QDir(dir.path()).filePath(QString::fromUtf8(name));
    fw::Database db;
    db.create(p);
    for (const char* sql : schema) db.execute(QString::fromUtf8(sql));
    sqlite3* h = db.handle();
    execRaw(h, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(h, insert, -1, &ins, nullptr);
    for (int i = 0; i < kRows; ++i) {
        bindRow(ins, i);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    execRaw(h, "COMMIT");
    return p;
}

// One database of a million (LONG, DOUBLE, CHAR(25)) rows for all runs.
const QString& bigDatabase() {
    static const QString path =
        bulkFile("big.zwd", {"CREATE TABLE P0(RN LONG,MY DOUBLE,KNO CHAR(25))"},
                 "INSERT INTO P0 VALUES(?1,?2,?3)", [](sqlite3_stmt* ins, int i) {
                     std::string kno = "1001-" + std::to_string(i % 5000) + "   ";
                     sqlite3_bind_int(ins, 1, i);
                     sqlite3_bind_double(ins, 2, i * 0.01);
                     sqlite3_bind_text(ins, 3, kno.c_str(), -1, SQLITE_TRANSIENT);
                 });
    return path;
}

void BM_KqDbsetRead(benchmark::State& state) {
    fw::Database db;
    db.open(bigDatabase());
    for (auto _ : state) {
        KQ_Dbset rs(1, 1, 1, &db);
        rs.m_strLongNames[0] = "RN";
        rs.m_strDoubleNames[0] = "MY";
        rs.m_strTextNames[0] = "KNO";
        rs.Open(kQuery);
        double sum = 0;
        qsizetype chars = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            sum += rs.m_lValues[0] + rs.m_dValues[0];
            chars += rs.m_strValues[0].size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_KqDbsetRead)->Unit(benchmark::kMillisecond);

void BM_RawSqliteRead(benchmark::State& state) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(bigDatabase().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT RN,MY,KNO FROM P0", -1, &s, nullptr);
        double sum = 0;
        size_t chars = 0;
        std::string text;
        while (sqlite3_step(s) == SQLITE_ROW) {
            sum += sqlite3_column_int(s, 0) + sqlite3_column_double(s, 1);
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            size_t n = static_cast<size_t>(sqlite3_column_bytes(s, 2));
            while (n > 0 && t[n - 1] == ' ') --n;
            text.assign(t, n);
            chars += text.size();
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    sqlite3_close(h);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond);

// A new data file in the folder with a table SUBT of the columns, indexed
// by its code KNO.
void createCodeTable(fw::Database& db, const QTemporaryDir& dir, const char* columns) {
    db.create(QDir(dir.path()).filePath("codes.zwd"));
    db.execute(QStringLiteral("CREATE TABLE SUBT(%1)").arg(QString::fromUtf8(columns)));
    db.execute("CREATE INDEX SUBT ON SUBT(KNO)");
}

// --- a report's pass of 300 distinct queries

constexpr int kReportQueries = 300;

// Argument 0: through the statement cache, as the program runs them.
// Argument 1, the reference: every text new, so every query is translated
// and compiled again (what a cache that empties itself when full gives).
void BM_ReportPassOfDistinctQueries(benchmark::State& state) {
    QTemporaryDir dir;
    fw::Database db;
    createCodeTable(db, dir, "KNO CHAR(25),NA CHAR(40),F LONG,MY DOUBLE");
    for (int i = 0; i < 100; ++i)
        db.execute("Insert Into SUBT(KNO,NA,F,MY) Values(?,?,?,?)",
                   {QString::number(1001 + i), QStringLiteral("科目"), i, i * 1.5});
    const bool fresh = state.range(0) == 1;
    int pass = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kReportQueries; ++i) {
            QString sql = QStringLiteral(
                              "Select iif(Count(*)>0,Sum(MY),0) From SUBT "
                              "Where RTrim(KNO) Like '%1*' And F>=%2")
                              .arg(1001 + i % 100)
                              .arg(i / 100);
            if (fresh) sql += QStringLiteral(" And %1=%1").arg(pass);
            sum += QueryScalarDouble(&db, sql);
        }
        ++pass;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReportQueries);
}
BENCHMARK(BM_ReportPassOfDistinctQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- the work of honest report queries on a year of voucher lines

// A year of 1,000,000 voucher lines over 500 accounts, indexed by code and
// date as the ledger indexes them.
const QString& voucherBook() {
    static const QString path =
        bulkFile("2007.zwd",
                 {"CREATE TABLE PZ(T CHAR(8),CER CHAR(6),RN LONG,KNO CHAR(25),ZY CHAR(60),"
                  "JD LONG,JE DOUBLE)",
                  "CREATE INDEX PZKNO ON PZ(KNO)", "CREATE INDEX PZT ON PZ(T)"},
                 "INSERT INTO PZ VALUES(?1,?2,?3,?4,?5,?6,?7)", [](sqlite3_stmt* ins, int i) {
                     const int day = i / (kRows / 360);
                     char date[16];
                     snprintf(date, sizeof date, "2007%02d%02d", 1 + day / 30, 1 + day % 30);
                     const int account = (i * 7919) % 500;
                     std::string kno = std::to_string(1001 + account / 50) + "-" +
                                       std::to_string(1 + account % 50 / 10) + "-" +
                                       std::to_string(1 + account % 10);
                     std::string zy = i % 17 == 0 ? "发放工资" : "收到货款";
                     sqlite3_bind_text(ins, 1, date, -1, SQLITE_TRANSIENT);
                     sqlite3_bind_text(ins, 2, std::to_string(i / 4).c_str(), -1, SQLITE_TRANSIENT);
                     sqlite3_bind_int(ins, 3, i % 4 + 1);
                     sqlite3_bind_text(ins, 4, kno.c_str(), -1, SQLITE_TRANSIENT);
                     sqlite3_bind_text(ins, 5, zy.c_str(), -1, SQLITE_TRANSIENT);
                     sqlite3_bind_int(ins, 6, i % 2 + 1);
                     sqlite3_bind_double(ins, 7, (i % 1000) * 1.25);
                 });
    return path;
}

// Heavy queries a report's sql() may honestly run on a whole year: a full
// scan with a function around the code, a grouped sum of every line, and a
// condition that no index answers.
const char* const kHonestQueries[] = {
    "Select Sum(iif(JD=1,JE,-JE)) From PZ Where RTrim(KNO) Like '1001-*' And T<='20071231'",
    "Select Count(*) From (Select KNO, Sum(iif(JD=1,JE,0)) As D, Sum(iif(JD=2,JE,0)) As C "
    "From PZ Group By KNO) As g Where D<>C",
    "Select Max(JE) From PZ Where ZY Like '*工资*' Or Trim(CER)='12'",
};

void BM_HonestFormulaQueryWork(benchmark::State& state) {
    fw::Database db;
    db.open(voucherBook());
    const QString sql = QString::fromUtf8(kHonestQueries[state.range(0)]);
    double steps = 0;
    for (auto _ : state) {
        fw::ReadOnlyScope scope(db);
        fw::Recordset rs(db);
        rs.open(sql);
        benchmark::DoNotOptimize(rs.getDouble(0));
        rs.close();
        auto st = db.prepare(sql);  // the statement just run, from the cache
        steps = sqlite3_stmt_status(st->get(), SQLITE_STMTSTATUS_VM_STEP, 0);
    }
    state.counters["vm_steps"] = steps;
    state.counters["share_of_bound"] = steps / double(fw::ReadOnlyScope::kWorkLimit);
}
BENCHMARK(BM_HonestFormulaQueryWork)
    ->DenseRange(0, int(std::size(kHonestQueries)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// How long a runaway formula query runs before the bound stops it: a
// nine-way cross join of a 13-row table (13^9 rows) under the default bound.
void BM_RunawayFormulaQueryStops(benchmark::State& state) {
    QTemporaryDir dir;
    fw::Database db;
    createCodeTable(db, dir, "KNO CHAR(25),NA CHAR(40)");
    for (int i = 0; i < 13; ++i)
        db.execute("Insert Into SUBT(KNO,NA) Values(?,'科目')", {QString::number(1001 + i)});
    QString join = QStringLiteral("Select Count(*) From SUBT As t0");
    for (int i = 1; i < 9; ++i) join += QStringLiteral(", SUBT As t%1").arg(i);
    bool stopped = false;
    for (auto _ : state) {
        fw::ReadOnlyScope scope(db);
        try {
            QueryScalarLong(&db, join);
        } catch (const fw::DbError&) {
            stopped = true;
        }
    }
    state.counters["stopped"] = stopped ? 1 : 0;
}
BENCHMARK(BM_RunawayFormulaQueryStops)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// --- the guarded insert of a code

// Argument 0: rollback journal; 1: WAL. Both with synchronous FULL, so that
// a committed row survives a power loss.
void setJournal(sqlite3* h, int mode) {
    execRaw(h, mode == 0 ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL");
    execRaw(h, "PRAGMA synchronous=FULL");
}

// Each journal mode for at least two seconds of the wall clock, which
// includes the waits for the disk.
void journalRuns(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
}

void BM_GuardedInsert(benchmark::State& state) {
    QTemporaryDir dir;
    fw::Database db;
    createCodeTable(db, dir, "KNO CHAR(25),NA CHAR(40)");
    setJournal(db.handle(), int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const QString code = QString::number(100000 + i++);
        GuardedWrite(&db, {"Insert Into SUBT(KNO,NA) Values(?,'科目')", {code}},
                     {"Select Count(*) From SUBT Where KNO=?", {code}});
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GuardedInsert)->Apply(journalRuns);

// The reference: the same transaction, insert and count in plain sqlite3.
void BM_RawGuardedInsert(benchmark::State& state) {
    QTemporaryDir dir;
    sqlite3* h = nullptr;
    sqlite3_open(QDir(dir.path()).filePath("codes.db").toUtf8().constData(), &h);
    execRaw(h, "CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(40))");
    execRaw(h, "CREATE INDEX SUBTKNO ON SUBT(KNO)");
    setJournal(h, int(state.range(0)));
    sqlite3_stmt* ins = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO SUBT(KNO,NA) VALUES(?1,'科目')", -1, &ins, nullptr);
    sqlite3_prepare_v2(h, "SELECT count(*) FROM SUBT WHERE KNO=?1", -1, &count, nullptr);
    int i = 0;
    for (auto _ : state) {
        const std::string code = std::to_string(100000 + i++);
        execRaw(h, "BEGIN");
        sqlite3_bind_text(ins, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        sqlite3_bind_text(count, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(count);
        const bool one = sqlite3_column_int(count, 0) == 1;
        sqlite3_reset(count);
        execRaw(h, one ? "COMMIT" : "ROLLBACK");
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(count);
    sqlite3_close(h);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawGuardedInsert)->Apply(journalRuns);

}  // namespace
