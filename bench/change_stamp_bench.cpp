// What a cache pays to learn that the data of its connection changed. The
// connection's change stamp (a kept "PRAGMA data_version" statement and the
// connection's own counters) beside the ways it could have been built: the
// pragma compiled anew for every question, and the engine's hooks, which
// cost on every row written (update hook) or every commit (commit hook)
// instead of on every question, and see no commit of another connection.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "platform/db/database.h"

namespace {

struct File {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("stamp.zwd"));
    fw::Database db;
    File() {
        db.create(path);
        db.execute("CREATE TABLE P0(KNO CHAR(25),MY DOUBLE)");
    }
};

File& file() {
    static File f;
    return f;
}

// Argument 1: inside a transaction that read the file already.
void BM_ChangeStamp(benchmark::State& state) {
    fw::Database& db = file().db;
    if (state.range(0)) {
        db.beginTrans();
        db.changeStamp();
    }
    for (auto _ : state) benchmark::DoNotOptimize(db.changeStamp());
    if (state.range(0)) db.commitTrans();
}
BENCHMARK(BM_ChangeStamp)->Arg(0)->Arg(1);

// The pragma compiled, stepped and finalized for each question.
void BM_ChangeStampCompiledEachTime(benchmark::State& state) {
    sqlite3* h = file().db.handle();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0) + sqlite3_total_changes64(h));
        sqlite3_finalize(stmt);
    }
}
BENCHMARK(BM_ChangeStampCompiledEachTime);

int CountCommit(void* count) {
    ++*static_cast<qint64*>(count);
    return 0;
}

void CountRow(void* count, int, const char*, const char*, sqlite3_int64) {
    ++*static_cast<qint64*>(count);
}

// Rows written in transactions of 100 rows by a bare prepared statement;
// argument 0 without hooks, 1 with an update hook, 2 with a commit hook.
void BM_WritesWithHook(benchmark::State& state) {
    sqlite3* h = file().db.handle();
    qint64 count = 0;
    if (state.range(0) == 1) sqlite3_update_hook(h, CountRow, &count);
    if (state.range(0) == 2) sqlite3_commit_hook(h, CountCommit, &count);
    sqlite3_exec(h, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO P0(KNO,MY) VALUES('1001',1.5)", -1, &insert, nullptr);
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < 100; ++i) {
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_update_hook(h, nullptr, nullptr);
    sqlite3_commit_hook(h, nullptr, nullptr);
    sqlite3_exec(h, "DELETE FROM P0; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    state.counters["rows/s"] =
        benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WritesWithHook)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
