// The voucher list of one month and of the whole year on a year file of
// 119,988 vouchers (9,999 a month, the most a month can number without
// classes, about a million lines at eight lines a voucher): the list filled
// from the headers, with the heap it holds, beside the plain reference, the
// same header rows read by a bare prepared sqlite3 statement.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "ledger/ledgertables.h"
#include "ledger/ui/voucherlistdlg.h"
#include "platform/db/database.h"
#include "shell/yeardatafile.h"
#include "windowbench.h"

namespace {

constexpr int kPerMonth = 9999;

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "voucher_list_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

struct Book {
    QTemporaryDir dir;
    QString path;
    fw::Database db;
};

Book& book() {
    static std::unique_ptr<Book> made = [] {
        auto b = std::make_unique<Book>();
        b->path = b->dir.filePath(QStringLiteral("2026.zwd"));
        b->db.create(b->path);
        CreateShellTables(&b->db);
        InsertShellDefaults(&b->db, 2026, {QStringLiteral("0001")});
        CreateLedgerTables(&b->db);
        fw::Transaction transaction(b->db);
        for (int month = 1; month <= 12; ++month) {
            const QString tt = QString::number(month + 100).mid(1);
            for (int n = 1; n <= kPerMonth; ++n)
                b->db.execute(
                    QStringLiteral("Insert Into CERDIR(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
                                   "Values(?,?,?,'102',?,1,'0',?,'0')"),
                    {QStringLiteral("2026") + tt + QStringLiteral("15"), tt,
                     QString::number(n + 10000).mid(1), n % 3 ? QStringLiteral("103") : QString(),
                     n % 3 ? QStringLiteral("4") : QStringLiteral("0")});
        }
        transaction.commit();
        return b;
    }();
    return *made;
}

// The list of a month ("03") or of every month (empty).
void VoucherList(benchmark::State& state, const QString& month) {
    EnsureApplication();
    fw::Database& db = book().db;
    int rows = 0;
    double held = 0;
    for (auto _ : state) {
        const double before = kqbench::HeapBytes();
        CVoucherListCtrl list(&db);
        list.m_filter.m_strMonth = month;
        rows = list.Query();
        state.PauseTiming();
        held = kqbench::HeapBytes() - before;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["held_MB"] = held / 1e6;
}

void BM_VoucherListMonth(benchmark::State& state) {
    VoucherList(state, QStringLiteral("03"));
}
BENCHMARK(BM_VoucherListMonth)->Unit(benchmark::kMillisecond);

void BM_VoucherListYear(benchmark::State& state) {
    VoucherList(state, QString());
}
BENCHMARK(BM_VoucherListYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VoucherListMonthPlain(benchmark::State& state) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(book().path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT T,TT,CER,OPP,OPN,PN,LY,MK,bz FROM CERDIR WHERE TT=? "
                       "ORDER BY TT,CER",
                       -1, &select, nullptr);
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        sqlite3_bind_text(select, 1, "03", -1, SQLITE_STATIC);
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < 9; ++c) benchmark::DoNotOptimize(sqlite3_column_text(select, c));
            ++rows;
        }
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_close(raw);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_VoucherListMonthPlain)->Unit(benchmark::kMillisecond);

}  // namespace
