// Reading rows through KQ_Dbset against the plain sqlite3 loop over the same
// query, and the rate of guarded inserts of codes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "platform/db/database.h"

namespace {

constexpr int kRows = 1000000;
const char* kQuery = "Select RN,MY,KNO From P0";

// One database of a million (LONG, DOUBLE, CHAR(25)) rows for all runs.
const QString& bigDatabase() {
    static QTemporaryDir dir;
    static QString path = [] {
        QString p = QDir(dir.path()).filePath("big.zwd");
        fw::Database db;
        db.create(p);
        db.execute("CREATE TABLE P0(RN LONG,MY DOUBLE,KNO CHAR(25))");
        sqlite3* h = db.handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO P0 VALUES(?1,?2,?3)", -1, &ins, nullptr);
        for (int i = 0; i < kRows; ++i) {
            std::string kno = "1001-" + std::to_string(i % 5000) + "   ";
            sqlite3_bind_int(ins, 1, i);
            sqlite3_bind_double(ins, 2, i * 0.01);
            sqlite3_bind_text(ins, 3, kno.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        return p;
    }();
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

void BM_GuardedInsert(benchmark::State& state) {
    QTemporaryDir dir;
    fw::Database db;
    db.create(QDir(dir.path()).filePath("codes.zwd"));
    db.execute("CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(40))");
    db.execute("CREATE INDEX SUBT ON SUBT(KNO)");
    int i = 0;
    for (auto _ : state) {
        const QString code = QString::number(100000 + i++);
        GuardedWrite(&db, "Insert Into SUBT(KNO,NA) Values('" + code + "','科目')",
                     "Select Count(*) From SUBT Where KNO='" + code + "'");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GuardedInsert)->Iterations(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
