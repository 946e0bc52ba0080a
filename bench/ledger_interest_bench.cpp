// The interest table of one top-level account over the year 2007 on a year of
// 1,000,000 voucher lines (2,000 lowest-level accounts under 40 top-level
// ones, so one top-level account holds some 25,000 lines): its next level (5
// sub-accounts) and all its levels (55 accounts), by both methods of
// counting days. Beside them the plain reference: the lines' grouped query of
// each sub-account asked of SQLite directly (sum of F×MY per date, opening
// lines apart), without the Jet translation, the recordset or the days.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "books/interestcalc.h"
#include "ledgerbookgen.h"

namespace {

constexpr int kLines = 1000000;

fw::Database& Book() {
    static fw::Database db;
    if (!db.isOpen()) db.open(kqbench::LedgerBook(kLines), true);
    return db;
}

CInterestQuery YearOf(const char* account, bool allLevels, bool equalMonths) {
    CInterestQuery q;
    q.account = QString::fromLatin1(account);
    q.startDate = QStringLiteral("20070101");
    q.endDate = QStringLiteral("20071231");
    q.allLevels = allLevels ? 1 : 0;
    q.equalMonths = equalMonths ? 1 : 0;
    return q;
}

// range(0): 1 all levels, 0 the next level; range(1): 1 equal months.
void BM_InterestTableOfOneAccount(benchmark::State& state) {
    const CInterestQuery q = YearOf("1005", state.range(0) != 0, state.range(1) != 0);
    fw::Database& db = Book();
    int items = 0;
    for (auto _ : state) {
        CInterestItemArray result;
        items = ComputeInterestItems(q, result, &db, QStringLiteral("P0"));
        benchmark::DoNotOptimize(result);
    }
    state.counters["accounts"] = items;
}

// The same lines of the next level's five sub-accounts, grouped by date.
void BM_InterestPlainGroupedLines(benchmark::State& state) {
    sqlite3* h = Book().handle();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h,
                           "SELECT T, trim(ifnull(CER,''))='' AS O, sum(F*MY) FROM P0 "
                           "WHERE (KNO=?1 OR KNO LIKE ?2) AND (trim(ifnull(CER,''))='' "
                           "OR (T<=?3 AND MK='4')) GROUP BY T, O",
                           -1, &stmt, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(h));
    int rows = 0;
    for (auto _ : state) {
        double total = 0;
        rows = 0;
        for (int sub = 1; sub <= 5; ++sub) {
            const std::string code = "1005-0" + std::to_string(sub);
            const std::string below = code + "-%";
            sqlite3_bind_text(stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, below.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 3, "20071231", -1, SQLITE_STATIC);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                total += sqlite3_column_double(stmt, 2);
                ++rows;
            }
            sqlite3_reset(stmt);
        }
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(stmt);
    state.counters["date_rows"] = rows;
}

}  // namespace

BENCHMARK(BM_InterestTableOfOneAccount)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterestPlainGroupedLines)->Unit(benchmark::kMillisecond);
