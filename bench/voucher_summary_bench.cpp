// The voucher summary of one month's vouchers (about 9,000 vouchers, 83,000
// lines) on the generated book of a million voucher lines, at the first
// level of the chart and below one top-level account, beside the plain
// reference: the same parameter rows inserted and the same grouping run by
// bare prepared sqlite3 statements with native string functions, rolled
// back the same way.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "base/kqdbset.h"
#include "ledger/ui/dulkpzalldoc.h"
#include "ledgerbookgen.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace {

constexpr int kLines = 1000000;

// A copy of the generated book (the summary writes its parameter rows into
// the file, if only inside a transaction) and the chosen list of March.
struct Book {
    QTemporaryDir dir;
    QString path;
    QString chosen;
};

Book& book() {
    static Book b;
    static bool made = [] {
        b.path = b.dir.filePath(QStringLiteral("summary.zwd"));
        QFile::copy(kqbench::LedgerBook(kLines), b.path);
        fw::Database db;
        db.open(b.path);
        fw::Recordset rs(db);
        for (rs.open(QStringLiteral("Select Distinct TT,CER From P0 Where TT='03' And CER<>'' "
                                    "Order By TT,CER"));
             !rs.isEOF(); rs.moveNext())
            b.chosen += rs.getText(0) + QLatin1Char('_') + rs.getText(1);
        return true;
    }();
    (void)made;
    return b;
}

void BM_VoucherSummaryMonth(benchmark::State& state) {
    Book& b = book();
    fw::Database db;
    db.open(b.path);
    const QString level = state.range(0) ? QStringLiteral("1001") : QString();
    int rows = 0;
    for (auto _ : state) {
        CVoucherLineArray lines;
        rows = CDulkpzAllDoc::SumByAccount(b.chosen, level, lines, &db);
    }
    state.counters["vouchers"] = double(b.chosen.size() / 7);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_VoucherSummaryMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_VoucherSummaryMonthPlain(benchmark::State& state) {
    Book& b = book();
    sqlite3* raw = nullptr;
    sqlite3_open_v2(b.path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(2000,0,?,?)", -1,
                       &insert, nullptr);
    const bool below = state.range(0) != 0;
    // The code cut after the first level below the level account (s = 1 or 6).
    const char* sql =
        below ? "SELECT trim(substr(KNO,1,5+iif(instr(substr(KNO,6),'-')>0,"
                "instr(substr(KNO,6),'-')-1,length(substr(KNO,6))))) AS a,F,Sum(MY),Sum(NU) "
                "FROM P0,SysCsTab WHERE KNO LIKE '1001-%' AND TT=CsVal AND CER=CsNa AND Cs=2000 "
                "GROUP BY a,F ORDER BY CAST(substr(a,6) AS REAL),a,-F"
              : "SELECT trim(substr(KNO,1,iif(instr(KNO,'-')>0,instr(KNO,'-')-1,length(KNO)))) "
                "AS a,F,Sum(MY),Sum(NU) FROM P0,SysCsTab WHERE TT=CsVal AND CER=CsNa AND "
                "Cs=2000 GROUP BY a,F ORDER BY CAST(a AS REAL),a,-F";
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &select, nullptr);
    const QByteArray chosen = b.chosen.toLatin1();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        for (qsizetype at = 0; at + 7 <= chosen.size(); at += 7) {
            sqlite3_bind_text(insert, 1, chosen.constData() + at + 3, 4, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, chosen.constData() + at, 2, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(select, 0));
            benchmark::DoNotOptimize(sqlite3_column_double(select, 2));
            ++rows;
        }
        sqlite3_reset(select);
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    sqlite3_close(raw);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_VoucherSummaryMonthPlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
