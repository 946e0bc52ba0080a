// The voucher list of one month and of the whole year on a year file of
// 119,988 vouchers (9,999 a month, the most a month can number without
// classes, about a million lines at eight lines a voucher): the list filled
// from the headers, with the heap it holds, beside two plain references: the
// same header rows read as text by a bare prepared sqlite3 statement (Plain),
// and the least read of what the list shows, its columns alone read so
// (LeastRead), which the list is held against.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// The plain reference: the same header rows by a bare prepared sqlite3
// statement, every column read as text.
struct PlainHead {
    std::string columns[9];
};

class PlainHeads {
public:
    // Every column of the headers.
    static constexpr const char* kEveryColumn = "T,TT,CER,OPP,OPN,PN,LY,MK,bz";
    // The columns the list shows: all but the source and the state.
    static constexpr const char* kShownColumns = "T,TT,CER,OPP,OPN,PN,bz";

    // The headers of a month ("03"), or of the year (empty).
    explicit PlainHeads(const char* month, const char* columns = kEveryColumn)
        : m_month(month), m_columns(1 + int(std::count(columns, columns + strlen(columns), ','))) {
        sqlite3_open_v2(book().path.toUtf8().constData(), &m_raw, SQLITE_OPEN_READONLY, nullptr);
        const std::string sql = std::string("SELECT ") + columns + " FROM CERDIR " +
                                (*month ? "WHERE TT=?1 " : "") + "ORDER BY TT,CER";
        sqlite3_prepare_v2(m_raw, sql.c_str(), -1, &m_select, nullptr);
    }
    ~PlainHeads() {
        sqlite3_finalize(m_select);
        sqlite3_close(m_raw);
    }
    // Every column of every row as text; the number of rows.
    int Read() {
        return Walk([](int, const char*) {});
    }
    // The same, each row kept.
    std::vector<PlainHead> Kept() {
        std::vector<PlainHead> kept;
        Walk([&kept](int column, const char* text) {
            if (column == 0) kept.emplace_back();
            kept.back().columns[column] = text ? text : "";
        });
        return kept;
    }

private:
    template <class Take>
    int Walk(Take take) {
        int rows = 0;
        if (*m_month) sqlite3_bind_text(m_select, 1, m_month, -1, SQLITE_STATIC);
        for (; sqlite3_step(m_select) == SQLITE_ROW; ++rows)
            for (int c = 0; c < m_columns; ++c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_select, c));
                benchmark::DoNotOptimize(t);
                take(c, t);
            }
        sqlite3_reset(m_select);
        return rows;
    }

    const char* m_month;
    int m_columns;
    sqlite3* m_raw = nullptr;
    sqlite3_stmt* m_select = nullptr;
};

// Whether the list shows the plain rows: 凭证号, 制作日期, 制作员, 复核员,
// 附件 and 取数标志 of each header, in order.
bool ListEqualsPlainRows(const CVoucherListCtrl& list, const char* month) {
    const std::vector<PlainHead> plain = PlainHeads(month).Kept();
    if (size_t(list.RowCount()) != plain.size()) return false;
    for (int r = 0; r < list.RowCount(); ++r) {
        const auto column = [&](int c) {
            return QString::fromStdString(plain.at(size_t(r)).columns[c]).trimmed();
        };
        const QString t = column(0);
        const QString expected[] = {column(1) + '_' + column(2),
                                    t.left(4) + '.' + t.mid(4, 2) + '.' + t.mid(6, 2),
                                    column(3),
                                    column(4),
                                    column(5),
                                    column(8)};
        for (int c = 0; c < 6; ++c)
            if (list.CellText(r, c) != expected[c]) {
                std::fprintf(stderr, "row %d column %d: %s, plain %s\n", r, c,
                             qPrintable(list.CellText(r, c)), qPrintable(expected[c]));
                return false;
            }
    }
    return true;
}

// The list of a month ("03") or of every month (empty), checked once
// against the plain rows.
void VoucherList(benchmark::State& state, const char* month) {
    EnsureApplication();
    fw::Database& db = book().db;
    int rows = 0;
    double held = 0;
    bool checked = false;
    for (auto _ : state) {
        // The heap's count walks its free blocks: no part of the list's time.
        state.PauseTiming();
        const double before = kqbench::HeapBytes();
        state.ResumeTiming();
        CVoucherListCtrl list(&db);
        list.m_filter.m_strMonth = QString::fromLatin1(month);
        rows = list.Query();
        state.PauseTiming();
        held = kqbench::HeapBytes() - before;
        if (!checked && !ListEqualsPlainRows(list, month)) {
            state.ResumeTiming();
            state.SkipWithError("the list's rows differ from the plain rows");
            break;
        }
        checked = true;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["held_MB"] = held / 1e6;
}

void PlainList(benchmark::State& state, const char* month,
               const char* columns = PlainHeads::kEveryColumn) {
    PlainHeads plain(month, columns);
    int rows = 0;
    for (auto _ : state) rows = plain.Read();
    state.counters["rows"] = rows;
}

void BM_VoucherListMonth(benchmark::State& state) {
    VoucherList(state, "03");
}
BENCHMARK(BM_VoucherListMonth)->Unit(benchmark::kMillisecond);

void BM_VoucherListMonthPlain(benchmark::State& state) {
    PlainList(state, "03");
}
BENCHMARK(BM_VoucherListMonthPlain)->Unit(benchmark::kMillisecond);

// The least read of what the month's list shows: its columns alone.
void BM_VoucherListMonthLeastRead(benchmark::State& state) {
    PlainList(state, "03", PlainHeads::kShownColumns);
}
BENCHMARK(BM_VoucherListMonthLeastRead)->Unit(benchmark::kMillisecond);

void BM_VoucherListYear(benchmark::State& state) {
    VoucherList(state, "");
}
BENCHMARK(BM_VoucherListYear)->Unit(benchmark::kMillisecond);

void BM_VoucherListYearPlain(benchmark::State& state) {
    PlainList(state, "");
}
BENCHMARK(BM_VoucherListYearPlain)->Unit(benchmark::kMillisecond);

void BM_VoucherListYearLeastRead(benchmark::State& state) {
    PlainList(state, "", PlainHeads::kShownColumns);
}
BENCHMARK(BM_VoucherListYearLeastRead)->Unit(benchmark::kMillisecond);

}  // namespace
