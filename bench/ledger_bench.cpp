// The ledger's queries on the generated book of a million voucher lines,
// each beside its plain reference: the trial balance and an account's sums
// through the data layer against a plain scan of P0 in SQLite, and the
// save of a voucher's lines with the ledger's indexes against a P0 without
// indexes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/kqdbset.h"
#include "ledgerbookgen.h"
#include "platform/db/database.h"

namespace {

constexpr int kLines = 1000000;

const QString& Book() {
    static const QString path = kqbench::LedgerBook(kLines);
    return path;
}

// Runs a SQLite text to its end; the number of rows.
int PlainRows(sqlite3* h, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
    sqlite3_finalize(stmt);
    return rows;
}

void BM_AccountSumsToMonth(benchmark::State& state) {
    fw::Database db;
    db.open(Book());
    for (auto _ : state) {
        KQ_Dbset set(0, 1, 1, &db);
        set.m_strTextNames = QStringList{"KNO"};
        set.m_strDoubleNames = QStringList{"S"};
        set.Open({"Select KNO,Sum(F*MY) As S From P0 Where MK='4' And TT<=? Group By KNO", {"06"}});
        int rows = 0;
        for (; !set.IsEOF(); set.MoveNext()) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_AccountSumsToMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AccountSumsToMonthPlainScan(benchmark::State& state) {
    fw::Database db;
    db.open(Book());
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainRows(
            db.handle(),
            "SELECT KNO,SUM(F*MY) FROM P0 NOT INDEXED WHERE MK='4' AND TT<='06' GROUP BY KNO"));
}
BENCHMARK(BM_AccountSumsToMonthPlainScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AccountSums(benchmark::State& state) {
    fw::Database db;
    db.open(Book());
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryScalarDouble(
            &db,
            "Select Sum(F*MY) From P0 Where MK='4' And (KNO='1011' Or KNO Like '1011-*') "
            "And TT>='01' And TT<='06'"));
}
BENCHMARK(BM_AccountSums)->Unit(benchmark::kMillisecond);

void BM_AccountSumsPlainScan(benchmark::State& state) {
    fw::Database db;
    db.open(Book());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PlainRows(db.handle(),
                      "SELECT SUM(F*MY) FROM P0 NOT INDEXED WHERE MK='4' AND (KNO='1011' OR "
                      "(KNO>='1011-' AND KNO<'1011.')) AND TT>='01' AND TT<='06'"));
}
BENCHMARK(BM_AccountSumsPlainScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// One voucher of five lines written in its transaction; state.range(0) 1
// keeps the ledger's indexes, 0 drops them in a copy of the book.
void BM_VoucherSave(benchmark::State& state) {
    static QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QString("save%1.zwd").arg(state.range(0)));
    if (!QFile::exists(path)) {
        QFile::copy(Book(), path);
        if (state.range(0) == 0) {
            fw::Database db;
            db.open(path);
            for (const fw::IndexDef& index : db.indexDefs("P0"))
                db.execute("DROP INDEX " + index.name + " ON P0");
        }
    }
    fw::Database db;
    db.open(path);
    int n = 0;
    for (auto _ : state) {
        fw::Transaction transaction(db);
        for (int rn = 1; rn <= 5; ++rn)
            db.execute(
                "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "Values('20081201',?,?,'b',?,1,1.5,0,'0','12','102','0','0')",
                {QString("Z%1").arg(n % 1000, 3, 10, QChar('0')), rn,
                 QString::fromStdString(kqbench::LeafCode((n * 5 + rn) % 2000))});
        transaction.commit();
        ++n;
    }
}
BENCHMARK(BM_VoucherSave)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
