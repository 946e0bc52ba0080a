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
//
// The log-in after another program's updates of every summary of that year,
// one or six (the marks of six, 6,000,000 rows and more), which folds the
// marks in short writes, beside another program's write begun 0.3 s into
// it and a colleague's program (kq_filepeer colleague) that saves a voucher
// of five lines through the voucher store every 100 ms; the reference is the
// same log-in on the file with its marks folded. The counters: the log-in's
// seconds, the marks before and after it, how long the other program's
// write took from its beginning to its commit, and what the colleague met
// while the log-in ran (saves, saves refused, the longest a save took).
//
//   kq_bench --benchmark_filter=BM_LogIn
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <thread>

#include "books/booktables.h"
#include "ledger/ledgertables.h"
#include "ledger/monthmarks.h"
#include "ledgerbookgen.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "support/filepeer.h"

namespace {

constexpr int kLines = 1000000;

// Opens the file as the program's log-in does: the waiting lines and the
// marks folded, the summary index there.
void LogIn(const QString& file) {
    fw::Database db;
    db.open(file);
    CreateLedgerTables(&db);
    EnsureBookTables(&db);
}

// A copy of the book as a log-in leaves it, made anew.
bool FreshCopy(const QString& book, const QString& copy) {
    QFile::remove(copy);
    if (!QFile::copy(book, copy)) return false;
    LogIn(copy);
    return true;
}

// Updates the column of every line of a copy of the book; with marks false,
// on a copy whose marks' triggers are dropped.
void UpdateEveryLine(benchmark::State& state, const char* update, bool marks) {
    const QString book = kqbench::LedgerBook(kLines);
    const QString copy = book + QStringLiteral(".update");
    for (auto _ : state) {
        if (!FreshCopy(book, copy)) state.SkipWithError("no copy");
        if (!marks) {
            fw::Database db;
            db.open(copy);
            CMonthMarks::DropTriggers(&db);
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

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

qint64 Marks(const QString& file) {
    fw::Database db;
    db.open(file);
    const std::unique_ptr<fw::Statement> count =
        db.prepareNative(QStringLiteral("SELECT count(*) FROM P0CHANGE"));
    return count->step() ? count->columnInt(0) : -1;
}

// The log-in on a copy of the book whose every summary another program
// updated `updates` times since the last log-in.
void LogInAfterUpdates(benchmark::State& state, int updates) {
    const QString book = kqbench::LedgerBook(kLines);
    const QString copy = book + QStringLiteral(".login");
    for (auto _ : state) {
        if (!FreshCopy(book, copy)) state.SkipWithError("no copy");
        sqlite3* other = nullptr;
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &other, SQLITE_OPEN_READWRITE,
                        nullptr);
        for (int i = 0; i < updates; ++i)
            if (sqlite3_exec(other, "UPDATE P0 SET MRY=MRY||''", nullptr, nullptr, nullptr) !=
                SQLITE_OK)
                state.SkipWithError(sqlite3_errmsg(other));
        sqlite3_busy_timeout(other, 10000);
        const qint64 before = Marks(copy);

        kqtest::FilePeer colleague({QStringLiteral("colleague"), copy, QStringLiteral("100"),
                                    QStringLiteral("1001-01-01"), QStringLiteral("1002-01-01"),
                                    QStringLiteral("1003-01-01"), QStringLiteral("1004-01-01")});
        if (colleague.nextLine() != QLatin1String("start") ||
            !colleague.nextLine().startsWith(QLatin1String("saved"))) {
            state.SkipWithError("the colleague's program did not start");
            break;
        }
        const Clock::time_point start = Clock::now();
        double waited = -1;
        std::thread write([&] {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(300));
            const Clock::time_point begun = Clock::now();
            if (sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE SYSTAB SET NA=NA; COMMIT", nullptr,
                             nullptr, nullptr) == SQLITE_OK)
                waited = MsSince(begun);
        });
        LogIn(copy);
        const double seconds = MsSince(start) / 1000;
        write.join();
        sqlite3_close(other);
        colleague.process().waitForReadyRead(0);
        int saves = 0, refused = 0;
        double saveMax = 0;
        while (colleague.process().canReadLine()) {
            const QStringList words =
                QString::fromUtf8(colleague.process().readLine()).trimmed().split(u' ');
            const bool saved = words.value(0) == QLatin1String("saved");
            if (!saved && words.value(0) != QLatin1String("failed")) continue;
            (saved ? saves : refused) += 1;
            saveMax = std::max(saveMax, words.value(saved ? 2 : 1).toDouble());
        }
        colleague.end();
        state.SetIterationTime(seconds);
        state.counters["seconds"] = seconds;
        state.counters["marks_before"] = double(before);
        state.counters["marks_after"] = double(Marks(copy));
        state.counters["other_write_ms"] = waited;
        state.counters["saves"] = saves;
        state.counters["saves_refused"] = refused;
        state.counters["save_max_ms"] = saveMax;
    }
    QFile::remove(copy);
}

void BM_LogInAfterSummaryUpdates(benchmark::State& state) {
    LogInAfterUpdates(state, int(state.range(0)));
}
void BM_LogInWithTheMarksFolded(benchmark::State& state) {
    LogInAfterUpdates(state, 0);
}

}  // namespace

BENCHMARK(BM_LogInAfterSummaryUpdates)
    ->Arg(1)
    ->Arg(6)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_LogInWithTheMarksFolded)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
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
