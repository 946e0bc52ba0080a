// The account directory on a chart of 10,000 accounts (the generated book's
// 2,240 and 23 further top-level accounts with four sub-accounts per level
// down to the fifth level) beside 1,000,000 voucher lines, with an opening
// line on every lowest-level account: one level of the chart as the
// directory lists it, and the opening-balance summary of a level, each
// beside its plain reference, the same rows asked of SQLite directly.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "ledger/accountdirectory.h"
#include "ledgerbookgen.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kExtraTops = 23;
constexpr int kBranches = 4;

void Exec(sqlite3* h, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error ? error : "?");
        sqlite3_free(error);
        std::abort();
    }
}

// The benchmark book: a copy of the ledger book with the deeper chart.
QString DirectoryBook() {
    const QString source = kqbench::LedgerBook(kLines);
    const QString path =
        source.left(source.lastIndexOf(u'/') + 1) + QStringLiteral("accounts-10000-v1.zwd");
    if (QFile::exists(path)) return path;
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    QFile::copy(source, building);
    {
        fw::Database db;
        db.open(building);
        sqlite3* h = db.handle();
        Exec(h, "BEGIN");
        sqlite3_stmt* account = nullptr;
        sqlite3_stmt* line = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                           "VALUES(?1,'科目'||?1,?2,'0','0','','0',0,0,'','','')",
                           -1, &account, nullptr);
        sqlite3_prepare_v2(h,
                           "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                           "VALUES('20070101','    ',0,'期 初 余 额',?1,?2,?3,0,'4','01','101',"
                           "'0','0')",
                           -1, &line, nullptr);
        int n = 0;
        const std::function<void(const std::string&, int)> add = [&](const std::string& code,
                                                                     int level) {
            sqlite3_bind_text(account, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(account, 2, level);
            sqlite3_step(account);
            sqlite3_reset(account);
            if (level == 5) {
                sqlite3_bind_text(line, 1, code.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(line, 2, ++n % 3 == 0 ? -1 : 1);
                sqlite3_bind_double(line, 3, 100.0 + n % 97);
                sqlite3_step(line);
                sqlite3_reset(line);
                return;
            }
            for (int i = 1; i <= kBranches; ++i) add(code + "-" + std::to_string(i), level + 1);
        };
        for (int top = 0; top < kExtraTops; ++top) add(std::to_string(3001 + top), 1);
        sqlite3_finalize(account);
        sqlite3_finalize(line);
        Exec(h, "COMMIT");
    }
    QFile::rename(building, path);
    return path;
}

fw::Database& Book() {
    static fw::Database db;
    if (!db.isOpen()) db.open(DirectoryBook());
    return db;
}

const char* const kLevels[] = {"", "3001", "3001-1", "3001-1-1", "3001-1-1-1"};

// One level of the chart as the directory lists it (range 0: the top level
// ... 4: a fourth-level account's sub-accounts).
void BM_DirectoryLevel(benchmark::State& state) {
    CAccountDirectory dir(1, &Book(), 0, false, false);
    const QString level = QString::fromLatin1(kLevels[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(dir.ReadLevel(level).rows.size());
}
BENCHMARK(BM_DirectoryLevel)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The reference: the level's rows read from SQLite directly.
void BM_DirectoryLevelPlain(benchmark::State& state) {
    sqlite3* h = Book().handle();
    const std::string level = kLevels[state.range(0)];
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h,
                       level.empty() ? "SELECT KNO,NA,FZ,FZN,DL,DLF,DLW FROM SUBT WHERE CLAS=?1 "
                                       "AND ?2='' ORDER BY KNO"
                                     : "SELECT KNO,NA,FZ,FZN,DL,DLF,DLW FROM SUBT WHERE CLAS=?1 "
                                       "AND KNO>?2||'-' AND KNO<?2||'.' ORDER BY KNO",
                       -1, &stmt, nullptr);
    const int clas = level.empty() ? 1 : int(std::count(level.begin(), level.end(), '-')) + 2;
    for (auto _ : state) {
        sqlite3_bind_int(stmt, 1, clas);
        sqlite3_bind_text(stmt, 2, level.c_str(), -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_DirectoryLevelPlain)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A level with its opening balances and the level's totals.
void BM_OpeningBalanceLevel(benchmark::State& state) {
    CAccountDirectory dir(1, &Book(), 0, false, true);
    const QString level = QString::fromLatin1(kLevels[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(dir.ReadLevel(level).debit);
}
BENCHMARK(BM_OpeningBalanceLevel)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The reference: the opening lines' sums per account of the level's tree,
// asked of SQLite directly.
void BM_OpeningBalanceLevelPlain(benchmark::State& state) {
    sqlite3* h = Book().handle();
    const std::string level = kLevels[state.range(0)];
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h,
                       level.empty() ? "SELECT KNO,Sum(F*MY),Sum(F*NU) FROM P0 WHERE (CER IS "
                                       "NULL OR trim(CER)='') AND ?1='' GROUP BY KNO"
                                     : "SELECT KNO,Sum(F*MY),Sum(F*NU) FROM P0 WHERE (CER IS "
                                       "NULL OR trim(CER)='') AND (KNO=?1 OR (KNO>?1||'-' AND "
                                       "KNO<?1||'.')) GROUP BY KNO",
                       -1, &stmt, nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(stmt, 1, level.c_str(), -1, SQLITE_STATIC);
        double sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) sum += sqlite3_column_double(stmt, 1);
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_OpeningBalanceLevelPlain)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
