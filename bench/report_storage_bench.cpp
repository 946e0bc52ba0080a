// Loading and saving a report of 200 rows and 20 columns with a formula in
// every cell, as a ".ZRQ" file and in the report tables of a year data file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/db/database.h"
#include "report/kqbbdata.h"
#include "report/kqbbtables.h"
#include "shell/kqvar.h"

namespace {

constexpr int kRows = 200;
constexpr int kCols = 20;

CKqbbData bigReport() {
    CKqbbData s;
    s.Resize(kRows, kCols);
    s.sNa = QStringLiteral("资产负债表");
    for (int r = 0; r < kRows; ++r) {
        s.aRowHeight[r] = 50;
        // The fixed texts are numbered through the sheet from 0 to 3,999 without repeats: row 2,
        // column 4 gets 2 * 20 + 4 = 44.
        for (int c = 0; c < kCols; ++c) {
            // Fixed text, data-fetch formula and audit formula.
            s.aText[s.CellIndex(r, c)] = QStringLiteral("项目%1\x01k(\"1001\",%2)+A%3*2\x01B%3>=0")
                                             .arg(r * kCols + c)
                                             .arg(c + 1)
                                             .arg(r + 1);
            // Columns 0, 3, 6 and so on to 18 get their own number format, so 7 of the 20 columns
            // have one to store.
            if (c % 3 == 0) s.aNumFormat[s.CellIndex(r, c)] = {0, 2};
        }
    }
    for (int c = 0; c < kCols; ++c) s.aColWidth[c] = 250;
    s.aVar.Add(CKqVar("#y", "pzt(1)", 4, QStringLiteral("当前业务月")));
    return s;
}

struct Fixture {
    // The folder comes first because the paths below are made from it. Members are destroyed in
    // reverse order, so the database goes before its folder is removed.
    QTemporaryDir dir;
    QString file = QDir(dir.path()).filePath("big.ZRQ");
    QString dbPath = QDir(dir.path()).filePath("2007.zwd");
    fw::Database db;
    Fixture() {
        db.create(dbPath);
        // The tables must exist before the report is saved into them at the end of the
        // constructor.
        CreateTable(&db, CKqVarList::Table());
        CreateReportTables(&db);
        CKqbbData s = bigReport();
        s.SaveFile(file);
        s.SaveDataToDb(1, QString(), false, &db);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_SaveZrqFile(benchmark::State& state) {
    CKqbbData s = bigReport();
    // A file of its own, so that big.ZRQ stays as the fixture wrote it for the load benchmark.
    const QString path = QDir(fixture().dir.path()).filePath("save.ZRQ");
    for (auto _ : state) benchmark::DoNotOptimize(s.SaveFile(path));
}
BENCHMARK(BM_SaveZrqFile)->Unit(benchmark::kMillisecond);

void BM_LoadZrqFile(benchmark::State& state) {
    // Taking the path here also creates the fixture, if need be, before the timing starts.
    const QString path = fixture().file;
    for (auto _ : state) {
        CKqbbData s;
        benchmark::DoNotOptimize(s.LoadFile(path));
    }
}
BENCHMARK(BM_LoadZrqFile)->Unit(benchmark::kMillisecond);

void BM_SaveToDb(benchmark::State& state) {
    CKqbbData s = bigReport();
    // Saved as report 2, which leaves report 1 as the fixture stored it for BM_LoadFromDb.
    for (auto _ : state) s.SaveDataToDb(2, QString(), false, &fixture().db);
}
BENCHMARK(BM_SaveToDb)->Unit(benchmark::kMillisecond);

void BM_LoadFromDb(benchmark::State& state) {
    for (auto _ : state) {
        CKqbbData s;
        benchmark::DoNotOptimize(s.LoadFromDb(1, QString(), false, &fixture().db));
    }
}
BENCHMARK(BM_LoadFromDb)->Unit(benchmark::kMillisecond);

}  // namespace
