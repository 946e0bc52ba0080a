// The account-book queries on a year of 1,000,000 voucher lines and 2,000
// lowest-level accounts under 40 top-level accounts, each beside its plain
// reference: the same rows asked of SQLite directly, without the Jet
// translation, the recordset or the book's walk. The first run of each
// engine query prints the SQLite text it ran with SQLite's query plan.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/kqdata.h"
#include "books/accountbookform.h"
#include "books/accountbookrows.h"
#include "books/balancetable.h"
#include "books/ledgerdetailreader.h"
#include "books/ledgerrow.h"
#include "freshprocess.h"
#include "ledger/linetotals.h"
#include "ledger/monthmarks.h"
#include "ledger/zwsubt.h"
#include "ledgerbookgen.h"
#include "support/filepeer.h"

namespace {

constexpr int kLines = 1000000;

fw::Database& Book() {
    static fw::Database db;
    if (!db.isOpen()) {
        db.open(kqbench::LedgerBook(kLines));
        // A book made before the file kept its lines' totals gets them.
        CLineTotals::Ensure(&db);
    }
    return db;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

int Trace(unsigned, void* context, void* statement, void*) {
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
        static_cast<std::vector<std::string>*>(context)->push_back(sql);
    return 0;
}

// Runs the call once and prints the plan of every statement it ran on P0.
void PrintPlans(const char* title, const std::function<void()>& call) {
    static std::set<std::string> printed;
    if (!printed.insert(title).second) return;
    sqlite3* h = Book().handle();
    std::vector<std::string> texts;
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, Trace, &texts);
    call();
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    std::fprintf(stderr, "== %s\n", title);
    for (const std::string& sql : texts) {
        if (sql.find("P0") == std::string::npos) continue;
        std::fprintf(stderr, "%s\n", sql.c_str());
        sqlite3_stmt* plan = nullptr;
        if (sqlite3_prepare_v2(h, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(plan) == SQLITE_ROW)
                std::fprintf(stderr, "  %s\n",
                             reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
        }
        sqlite3_finalize(plan);
    }
}

// Steps through a plain SQLite query with text parameters; returns the rows.
int PlainQuery(const char* sql, std::initializer_list<const char*> params, double* sum) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(Book().handle(), sql, -1, &statement, nullptr);
    int i = 0;
    for (const char* p : params) sqlite3_bind_text(statement, ++i, p, -1, SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        *sum += sqlite3_column_double(statement, 1);
    }
    sqlite3_finalize(statement);
    return rows;
}

CKqDataArray Chart() {
    CZwSubt all(1);
    CKqDataArray list;
    all.ReadList(&Book(), list, 1);
    return list;
}

// The trial balance: the six sums of every account of the chart (2,240
// accounts), the whole year, reviewed lines only.
void BM_TrialBalance(benchmark::State& state) {
    const CKqDataArray chart = Chart();
    const CLedgerRow query(QStringLiteral("P0"));
    auto run = [&] {
        CKqDataArray accounts = chart;
        CLedgerAmounts amounts;
        int kinds = 0;
        return query.QueryBalances(0, 0, false, false, QString(), "20070101", "20071231", "P0",
                                   &Book(), kinds, accounts, amounts);
    };
    PrintPlans("trial balance", run);
    for (auto _ : state) benchmark::DoNotOptimize(run());
    state.counters["accounts"] = double(chart.size());
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_TrialBalance)->Unit(benchmark::kMillisecond)->MinTime(2);

// The reference of the trial balance asked again: the least query over the
// kept totals (the year's balance sums per lowest-level code), asked of
// SQLite on the program's own connection.
void BM_TrialBalanceLeastQuery(benchmark::State& state) {
    const char* sql = "SELECT KNO,sum(DMY),sum(CMY),sum(BMY) FROM P0BAL WHERE T0<=?1 GROUP BY KNO";
    int rows = 0;
    for (auto _ : state) {
        double sum = 0;
        rows = PlainQuery(sql, {"20071231"}, &sum);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["accounts"] = rows;
}
BENCHMARK(BM_TrialBalanceLeastQuery)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same sums per lowest-level account in one aggregate query on SQLite.
void BM_TrialBalancePlain(benchmark::State& state) {
    const char* sql =
        "SELECT KNO,SUM(CASE WHEN F>0 AND T>=?1 AND trim(CER)<>'' THEN MY ELSE 0 END),"
        "SUM(CASE WHEN F>0 AND T>=?1 AND trim(CER)<>'' THEN NU ELSE 0 END),"
        "SUM(CASE WHEN F<0 AND T>=?1 AND trim(CER)<>'' THEN MY ELSE 0 END),"
        "SUM(CASE WHEN F<0 AND T>=?1 AND trim(CER)<>'' THEN NU ELSE 0 END),"
        "SUM(F*MY),SUM(F*NU) FROM P0 WHERE T<=?2 AND MK='4' GROUP BY KNO";
    for (auto _ : state) {
        double sum = 0;
        benchmark::DoNotOptimize(PlainQuery(sql, {"20070101", "20071231"}, &sum));
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_TrialBalancePlain)->Unit(benchmark::kMillisecond)->MinTime(2);

// The trial balance as the first read of a program just started, the file
// in the system's cache: its opening, the chart and the balances, timed in
// the fresh program itself (its start-up apart). Each run is followed by one
// of the least query's (BM_TrialBalanceFreshProgramLeastQuery), whose ratio
// to it is the counter vs_beside.
void BM_TrialBalanceFreshProgram(benchmark::State& state) {
    Book();  // the book and its totals exist
    const QString path = kqbench::LedgerBookPath(kLines);
    kqbench::TimeFreshRuns(state, {QStringLiteral("trial-balance"), path}, "total_ms", QString(), 0,
                           {}, {QStringLiteral("least-query"), path});
}
BENCHMARK(BM_TrialBalanceFreshProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9);

// The plain reference: the least query over the kept totals, asked of
// SQLite by a fresh program.
void BM_TrialBalanceFreshProgramLeastQuery(benchmark::State& state) {
    Book();
    const QString path = kqbench::LedgerBookPath(kLines);
    kqbench::TimeFreshRuns(state, {QStringLiteral("least-query"), path});
}
BENCHMARK(BM_TrialBalanceFreshProgramLeastQuery)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9);

// The lines' totals made again from all 1,000,000 lines, as a file without
// them gets them when it opens and a large voucher import after it loaded.
void BM_LineTotalsBuild(benchmark::State& state) {
    for (auto _ : state) {
        CLineTotals::Drop(&Book());
        CLineTotals::Ensure(&Book());
    }
}
BENCHMARK(BM_LineTotalsBuild)->Unit(benchmark::kMillisecond)->Iterations(1);

// One lowest-level account's detail book for one month: its opening row
// from every earlier line, then its lines of June.
void BM_DetailBookMonth(benchmark::State& state) {
    const CLedgerRow query(QStringLiteral("P0"));
    const QString code = QString::fromStdString(kqbench::LeafCode(777));
    auto run = [&] {
        CLedgerRowArray rows;
        return query.QueryDetail(0, 0, code, "06", "06", rows, &Book());
    };
    PrintPlans("detail book, one account, one month", run);
    int rows = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rows = run());
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_DetailBookMonth)->Unit(benchmark::kMillisecond);

// The account's lines of the month straight from SQLite.
void BM_DetailBookMonthPlain(benchmark::State& state) {
    const std::string code = kqbench::LeafCode(777);
    const char* sql =
        "SELECT T,MY,CER,MRY,F FROM P0 WHERE KNO=?1 AND TT=?2 AND MK='4' AND trim(CER)<>'' "
        "ORDER BY T,CER,RN";
    for (auto _ : state) {
        double sum = 0;
        benchmark::DoNotOptimize(PlainQuery(sql, {code.c_str(), "06"}, &sum));
    }
}
BENCHMARK(BM_DetailBookMonthPlain)->Unit(benchmark::kMillisecond);

// A top-level account (50 lowest-level accounts) by month over the year.
void BM_MonthlyBookTopAccount(benchmark::State& state) {
    const CLedgerRow query(QStringLiteral("P0"));
    auto run = [&] {
        CLedgerRowArray rows;
        return query.QueryMonthly(0, 0, "1020", "01", "12", rows, &Book());
    };
    PrintPlans("monthly book, top-level account", run);
    for (auto _ : state) benchmark::DoNotOptimize(run());
}
BENCHMARK(BM_MonthlyBookTopAccount)->Unit(benchmark::kMillisecond);

void BM_MonthlyBookTopAccountPlain(benchmark::State& state) {
    const char* sql =
        "SELECT TT,SUM(F*MY) FROM P0 WHERE (KNO='1020' OR (KNO>='1020-' AND KNO<'1020.')) "
        "AND MK='4' AND trim(CER)<>'' GROUP BY TT ORDER BY TT";
    for (auto _ : state) {
        double sum = 0;
        benchmark::DoNotOptimize(PlainQuery(sql, {}, &sum));
    }
}
BENCHMARK(BM_MonthlyBookTopAccountPlain)->Unit(benchmark::kMillisecond);

// The balance table of every account of the chart for the year: the
// accounts in depth-first order, their sums and the rows the window shows.
// The plain reference is BM_TrialBalancePlain. Asked again on one
// connection, the balances come from its last read while nothing changed;
// `afterAChange` has a line's summary written before each table (untimed),
// so that every table reads the totals again.
void BalanceTableAllAccounts(benchmark::State& state, bool afterAChange) {
    CKqFormDef def;
    balancetable::InitColumns(def, balancetable::FormNumber(true, 0));
    QVector<int> fields;
    for (const CKqFormFormula& f : def.m_formulas)
        if (f.IsShown()) fields << f.FieldNo();
    int rows = 0;
    for (auto _ : state) {
        if (afterAChange) {
            state.PauseTiming();
            Book().executeNative(
                QStringLiteral("UPDATE P0 SET MRY=MRY WHERE rowid=(SELECT max(rowid) FROM P0)"));
            state.ResumeTiming();
        }
        CKqDataArray accounts;
        balancetable::ReadAccounts(true, QString(), "0", &Book(), accounts);
        CLedgerAmounts amounts;
        int kinds = 0;
        CLedgerRow().QueryBalances(0, 1, false, false, QString(), "20070101", "20071231", "P0",
                                   &Book(), kinds, accounts, amounts);
        QStringList codes, names;
        for (const CKqData& a : accounts) {
            codes << a.m_strValues.value(CZwSubt::KNO);
            names << a.m_strValues.value(CZwSubt::NA);
        }
        rows = int(balancetable::BalanceRows(codes, names, amounts, fields).size());
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = PeakMegabytes();
}
void BM_BalanceTableAllAccounts(benchmark::State& state) {
    BalanceTableAllAccounts(state, false);
}
BENCHMARK(BM_BalanceTableAllAccounts)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same table with lines waiting to be added to the totals, written by
// another program in a transaction taken back afterwards: just fewer than
// the voucher store lets wait (CLineTotals::kFoldAt), and twice that many,
// which a reader reads where they wait as well.
void BM_BalanceTableAllAccountsWithWaitingLines(benchmark::State& state) {
    fw::Transaction waiting(Book());
    Book().executeNative(
        QStringLiteral("INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                       "SELECT T,'W'||substr(CER,2),RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz "
                       "FROM P0 WHERE rowid%50=7 LIMIT ?"),
        {qlonglong(state.range(0))});
    state.counters["waiting"] = double(CLineTotals::Pending(&Book()));
    BalanceTableAllAccounts(state, true);
    waiting.rollback();
}
BENCHMARK(BM_BalanceTableAllAccountsWithWaitingLines)
    ->Arg(CLineTotals::kFoldAt - 1)
    ->Arg(2 * CLineTotals::kFoldAt)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The account book of a top-level account over the year, line by line: its
// query and its rows (the records, whose texts a window writes for the rows
// it shows).
void BM_AccountBookTopAccountYear(benchmark::State& state) {
    CKqFormDef def;
    accountbook::InitColumns(def, accountbook::kThreeColumn, true);
    const accountbook::CBookColumns columns(def);
    accountbook::CarryRule carry;
    carry.lastMonth = "12";
    carry.lastDayOfYear = "20071231";
    int rows = 0;
    for (auto _ : state) {
        CLedgerRowArray records;
        CLedgerRow(QStringLiteral("P0")).QueryDetail(0, 0, "1020", "01", "12", records, &Book());
        rows = accountbook::ThreeColumnRows(records, columns, carry)->RowCount();
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_AccountBookTopAccountYear)->Unit(benchmark::kMillisecond);

// What the window waits on before it shows that book: its opening row and
// the lines of the first days that fill a screen page. The rest loads while
// the window is shown. The plain reference is
// BM_AccountBookTopAccountYearPlain.
void BM_AccountBookTopAccountYearFirstPage(benchmark::State& state) {
    CKqFormDef def;
    accountbook::InitColumns(def, accountbook::kThreeColumn, true);
    const accountbook::CBookColumns columns(def);
    int rows = 0;
    for (auto _ : state) {
        CLedgerRowArray records;
        CLedgerDetailReader reader(QStringLiteral("P0"), 0, 0, "1020", "01", "12", &Book());
        reader.Start(records);
        reader.ReadFirstPage(records, 60);
        rows = accountbook::ThreeColumnRows(records, columns, {})->RowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AccountBookTopAccountYearFirstPage)->Unit(benchmark::kMillisecond);

// The same lines in book order straight from SQLite.
void BM_AccountBookTopAccountYearPlain(benchmark::State& state) {
    const char* sql =
        "SELECT T,trim(CER),rtrim(MRY),0.5*(1+F)*MY,0.5*(1-F)*MY,TT,OPNO FROM P0 "
        "WHERE (KNO='1020' OR (KNO>='1020-' AND KNO<'1020.')) AND MK='4' AND trim(CER)<>'' "
        "ORDER BY T,CER,RN";
    int rows = 0;
    for (auto _ : state) {
        double sum = 0;
        benchmark::DoNotOptimize(rows = PlainQuery(sql, {}, &sum));
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AccountBookTopAccountYearPlain)->Unit(benchmark::kMillisecond);

// The book of all 40 top-level accounts (the 1,000,000 lines) as a window
// reads its rest and as a book is read whole: a part at a time, each a read
// of its own that ends with the day it reads once it has held the file for
// 200 ms, beside its reference, the same book in one read, timed in the same
// run. The counters give the book in one read, the ratio, the parts and how
// long a part held the file at the median and at the longest.
void BM_WholeBookInParts(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    Book();
    std::vector<double> holds;
    double inParts = 0, oneRead = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        CLedgerRowArray whole;
        {
            fw::ConsistentRead read(Book());
            CLedgerDetailReader reader(QStringLiteral("P0"), 0, 0, "1*", "01", "12", &Book());
            reader.Start(whole);
            reader.ReadRest(whole);
        }
        oneRead += ms(start);
        start = Clock::now();
        CLedgerRowArray parts;
        CLedgerDetailReader reader(QStringLiteral("P0"), 0, 0, "1*", "01", "12", &Book());
        reader.Start(parts);
        for (bool more = true; more;) {
            const auto part = Clock::now();
            more = reader.ReadPart(parts);
            holds.push_back(ms(part));
        }
        const double took = ms(start);
        inParts += took;
        state.SetIterationTime(took / 1000);
        rows = parts.size();
        if (rows != whole.size() || parts.last().m_dBalance != whole.last().m_dBalance) {
            state.SkipWithError("the parts differ from the book read in one read");
            break;
        }
    }
    std::sort(holds.begin(), holds.end());
    const double runs = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["one_read_ms"] = oneRead / runs;
    state.counters["vs_one_read"] = inParts / oneRead;
    state.counters["parts"] = double(holds.size()) / runs;
    state.counters["hold_median_ms"] = holds.empty() ? 0 : holds[holds.size() / 2];
    state.counters["hold_max_ms"] = holds.empty() ? 0 : holds.back();
}
BENCHMARK(BM_WholeBookInParts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The year of 300,000 voucher lines of one account (kqbench::OneAccountBook).
fw::Database& OneAccount() {
    static fw::Database db;
    if (!db.isOpen()) {
        db.open(kqbench::OneAccountBook(300000));
        CLineTotals::Ensure(&db);
    }
    return db;
}

// A book read again and again, a part at a time as the window reads it,
// beside a colleague's program (kq_filepeer colleague) that saves a voucher
// every <pause> ms, each save waiting for the book's parts as long as a save
// waits: arguments <book> <pause ms> <months>. Book 0 is the book of
// BM_WholeBookInParts (the 40 top-level accounts, 1,000,000 lines), the
// colleague's vouchers of five lines into the first lowest-level accounts
// of 1001 to 1004; book 1 the book of one account of 300,000 lines
// (OneAccount), the colleague's vouchers into that account. Months 0: the
// colleague saves month after month; 1: into January and December by turns.
// Books of all lines, as 包含未核凭证 asks (the colleague's vouchers are not
// reviewed yet). The reference is the same book read alone in the same run,
// before the colleague starts. The counters say what the colleague met
// (saves, saves refused, the longest a save took, the saves that took a
// second or more) and what the books did (ended, stopped because the
// colleague kept changing what they read, failed otherwise, begun again
// from a month, months read again in place, the longest a read held the
// file, the most time a part had, the mean and longest time of a book
// beside the colleague against the book alone). It runs for
// $KQ_BENCH_BESIDE_SECONDS seconds (60).
void BM_WholeBookInPartsBesideSaves(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    const bool oneAccount = state.range(0) == 1;
    fw::Database& db = oneAccount ? OneAccount() : Book();
    const QString codes = oneAccount ? QStringLiteral("1001-01-01") : QStringLiteral("1*");
    // As a log-in leaves the file: it keeps the change marks of its lines.
    CMonthMarks::Ensure(&db);
    const int seconds = qEnvironmentVariableIntValue("KQ_BENCH_BESIDE_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("KQ_BENCH_BESIDE_SECONDS")
                            : 60;
    int ended = 0, stopped = 0, failed = 0, restarts = 0, readAgain = 0;
    double holdMax = 0, bookSum = 0, bookMax = 0;
    qint64 partTimeMax = 0;
    QString failure;
    // One book read in parts; its time, -1 when it did not end.
    const auto read = [&](bool beside) -> double {
        const auto began = Clock::now();
        CLedgerDetailReader reader(QStringLiteral("P0"), 1, 0, codes, "01", "12", &db);
        try {
            CLedgerRowArray rows;
            auto part = Clock::now();
            reader.Start(rows);
            for (bool more = true; more;) {
                if (beside) holdMax = std::max(holdMax, ms(part));
                part = Clock::now();
                more = reader.ReadPart(rows);
                if (beside) partTimeMax = std::max(partTimeMax, reader.PartTimeMs());
            }
            if (beside) holdMax = std::max(holdMax, ms(part));
        } catch (const fw::DbError& e) {
            if (e.text() == QStringLiteral("其他程序不断修改账页中的凭证行，账页无法读完。")) {
                ++stopped;
            } else {
                ++failed;
                failure = e.text();
            }
            return -1;
        }
        if (beside) {
            restarts += reader.Restarts();
            readAgain += reader.MonthsReadAgain();
        }
        return ms(began);
    };
    const double alone = read(false);
    QStringList arguments = {QStringLiteral("colleague"), db.path(),
                             QString::number(state.range(1))};
    if (oneAccount)
        arguments << QStringLiteral("1001-01-01");
    else
        arguments << QStringLiteral("1001-01-01") << QStringLiteral("1002-01-01")
                  << QStringLiteral("1003-01-01") << QStringLiteral("1004-01-01");
    if (state.range(2) == 1) arguments << QStringLiteral("months") << QStringLiteral("01,12");
    kqtest::FilePeer colleague(arguments);
    if (colleague.nextLine() != QLatin1String("start")) {
        state.SkipWithError("the colleague's program did not start");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        while (ms(start) < seconds * 1000.0) {
            const double took = read(true);
            if (took < 0) continue;
            ++ended;
            bookSum += took;
            bookMax = std::max(bookMax, took);
        }
    }
    int saves = 0, refused = 0, overASecond = 0;
    double saveMax = 0;
    for (const QString& line : colleague.rest()) {
        const QStringList words = line.split(u' ');
        const bool saved = words.value(0) == QLatin1String("saved");
        if (!saved && words.value(0) != QLatin1String("failed")) continue;
        (saved ? saves : refused) += 1;
        const double took = words.value(saved ? 2 : 1).toDouble();
        saveMax = std::max(saveMax, took);
        overASecond += took >= 1000;
    }
    if (!failure.isEmpty()) std::fprintf(stderr, "a book failed: %s\n", qPrintable(failure));
    state.counters["saves"] = saves;
    state.counters["saves_refused"] = refused;
    state.counters["save_max_ms"] = saveMax;
    state.counters["saves_over_1s"] = overASecond;
    state.counters["books_ended"] = ended;
    state.counters["books_stopped"] = stopped;
    state.counters["books_failed"] = failed;
    state.counters["restarts"] = restarts;
    state.counters["months_read_again"] = readAgain;
    state.counters["hold_max_ms"] = holdMax;
    state.counters["part_time_max_ms"] = double(partTimeMax);
    state.counters["alone_ms"] = alone;
    state.counters["book_mean_ms"] = ended > 0 ? bookSum / ended : 0;
    state.counters["book_max_ms"] = bookMax;
    state.counters["mean_vs_alone"] = ended > 0 && alone > 0 ? bookSum / ended / alone : 0;
}
BENCHMARK(BM_WholeBookInPartsBesideSaves)
    ->Args({0, 100, 0})
    ->Args({0, 1000, 0})
    ->Args({0, 500, 1})
    ->Args({1, 100, 0})
    ->Args({1, 500, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
