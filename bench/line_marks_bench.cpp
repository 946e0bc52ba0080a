// Another program's update of every voucher line of a year of 1,000,000
// lines through a plain SQLite connection (the sqlite3 tool, a script),
// beside the same update of the same file without the triggers of the
// lines' change marks (P0CHANGE): what the marks cost such an update. The
// columns are the summary (MRY), which the summary index follows, and the
// line number (RN), which no other trigger follows. Each run updates a
// fresh copy of the book with its summary index, as the program keeps a
// year file, and commits; the copy is made outside the time.
//
//   kq_bench --benchmark_filter=BM_UpdateEveryLine
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <chrono>

#include "books/booktables.h"
#include "ledger/ledgertables.h"
#include "ledger/monthmarks.h"
#include "ledgerbookgen.h"
#include "platform/db/database.h"

namespace {

constexpr int kLines = 1000000;

// Updates the column of every line of a copy of the book; with marks false,
// on a copy whose marks' triggers are dropped.
void UpdateEveryLine(benchmark::State& state, const char* update, bool marks) {
    const QString book = kqbench::LedgerBook(kLines);
    const QString copy = book + QStringLiteral(".update");
    for (auto _ : state) {
        QFile::remove(copy);
        if (!QFile::copy(book, copy)) state.SkipWithError("no copy");
        {
            fw::Database db;
            db.open(copy);
            // Opened as the program opens it: the waiting lines and the
            // marks folded, the summary index there.
            CreateLedgerTables(&db);
            EnsureBookTables(&db);
            if (!marks) CMonthMarks::DropTriggers(&db);
        }
        sqlite3* other = nullptr;
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &other, SQLITE_OPEN_READWRITE,
                        nullptr);
        const auto start = std::chrono::steady_clock::now();
        if (sqlite3_exec(other, update, nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(other));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["seconds"] = seconds;
        state.counters["lines"] = sqlite3_changes(other);
        sqlite3_close(other);
    }
    QFile::remove(copy);
}

void BM_UpdateEveryLineSummary(benchmark::State& state) {
    UpdateEveryLine(state, "UPDATE P0 SET MRY=MRY||''", true);
}
void BM_UpdateEveryLineSummaryWithoutMarks(benchmark::State& state) {
    UpdateEveryLine(state, "UPDATE P0 SET MRY=MRY||''", false);
}
void BM_UpdateEveryLineNumber(benchmark::State& state) {
    UpdateEveryLine(state, "UPDATE P0 SET RN=RN+0", true);
}
void BM_UpdateEveryLineNumberWithoutMarks(benchmark::State& state) {
    UpdateEveryLine(state, "UPDATE P0 SET RN=RN+0", false);
}

}  // namespace

BENCHMARK(BM_UpdateEveryLineSummary)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_UpdateEveryLineSummaryWithoutMarks)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_UpdateEveryLineNumber)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_UpdateEveryLineNumberWithoutMarks)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
