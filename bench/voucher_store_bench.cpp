// Voucher saves and reviews through the store on a year file of 100,000
// vouchers of 2 to 6 lines, beside the plain reference: the same header and
// line rows written by bare prepared sqlite3 statements. A save runs the
// voucher document's path: the number looked up in its month, then the
// store's save with the entry-type check and the document's hook.
//
// "durable" saves commit each voucher on its own, as the voucher document
// does; the others run inside one enclosing transaction, so that only the
// last commit reaches the disk. Rates are in the counters (per second).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <ctime>
#include <memory>

#include "ledger/accountmarks.h"
#include "ledger/ledgertables.h"
#include "ledger/linetotals.h"
#include "ledger/voucherhead.h"
#include "platform/db/database.h"
#include "shell/yeardatafile.h"
#include "support/testapp.h"

namespace {

constexpr int kVouchers = 100000;
constexpr int kDurable = 2000;
constexpr int kAccounts = 200;

QString Account(int i) {
    return QStringLiteral("5101-%1").arg(i % kAccounts, 3, 10, QLatin1Char('0'));
}

QString MonthOf(int i) {
    return QString::number(i % 12 + 101).mid(1);
}

// The i-th voucher of the book: 2 to 6 lines, debits on the chart's leaves,
// one credit line that balances them.
CVoucherLineArray LinesOf(int i) {
    CVoucherLineArray lines;
    const int count = 2 + i % 5;
    double total = 0;
    for (int k = 0; k + 1 < count; ++k) {
        CVoucherLine line;
        line.m_strSummary = QStringLiteral("购入材料 %1").arg(i);
        line.m_strAccount = Account(i + k);
        line.m_nDirection = 1;
        line.m_dAmount = 100 + (i * 7 + k) % 900 + 0.25;
        total += line.m_dAmount;
        lines.Add(line);
    }
    CVoucherLine credit;
    credit.m_strSummary = QStringLiteral("付款");
    credit.m_strAccount = QStringLiteral("1002-01");
    credit.m_nDirection = -1;
    credit.m_dAmount = total;
    lines.Add(credit);
    return lines;
}

CVoucherHead HeadOf(int i, int perMonthBase) {
    CVoucherHead head;
    head.m_strMonth = MonthOf(i);
    head.m_strDate = QStringLiteral("2026") + head.m_strMonth + QStringLiteral("15");
    head.m_strNumber = QString::number(perMonthBase + i / 12 + 1).rightJustified(4, '0');
    head.m_strMaker = QStringLiteral("102");
    return head;
}

struct Env {
    Env() {
        static int argc = 1;
        static char name[] = "kq_bench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) core = std::make_unique<QCoreApplication>(argc, argv);
        app = std::make_unique<kqtest::TestApp>();
    }
    void LogIn(const QString& no) { app->GetEnvironment().SetFileAndOperator({}, no); }
    std::unique_ptr<QCoreApplication> core;
    std::unique_ptr<kqtest::TestApp> app;
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/voucherbench-XXXXXX")};
};

Env& env() {
    static Env e;
    return e;
}

QString NewYearFile(const QString& name) {
    const QString path = QDir(env().dir.path()).filePath(name);
    QFile::remove(path);
    fw::Database db;
    db.create(path);
    CreateShellTables(&db);
    InsertShellDefaults(&db, 2026, {QStringLiteral("0001")});
    CreateLedgerTables(&db);
    fw::Transaction t(db);
    for (int i = 0; i < kAccounts; ++i)
        db.execute("INSERT INTO SUBT(KNO,NA,CLAS) VALUES(?,'材料',2)", {Account(i)});
    db.execute("INSERT INTO SUBT(KNO,NA,CLAS) VALUES('1002-01','银行',2)");
    t.commit();
    return path;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The processor time of the program so far, in seconds: beside the wall
// time, what a busy machine disturbs less.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Saves count vouchers numbered from base + 1 in each month; the rate per
// second, and the processor time per save in microseconds in cpuMicros.
double SaveVouchers(fw::Database& db, int count, int base, double* cpuMicros = nullptr) {
    VoucherSaveHooks hooks;
    hooks.headerInserted = [](const CVoucherHead&, const CVoucherLineArray&, fw::Database*) {
        return true;
    };
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    for (int i = 0; i < count; ++i) {
        CVoucherHead head = HeadOf(i, base);
        CVoucherHead existing;
        CEntryType violated;
        if (CVoucherHead::Load(head.m_strMonth, head.m_strNumber, existing, &db) ||
            CVoucherHead::Save(head, LinesOf(i), {}, {}, &db, &violated, hooks) !=
                CVoucherHead::Saved)
            qFatal("voucher %d not saved", i);
    }
    if (cpuMicros) *cpuMicros = (CpuSeconds() - cpuStart) * 1e6 / count;
    return count / Seconds(start);
}

// The book of 100,000 vouchers, saved through the store in one transaction.
const QString& Book(double* rate = nullptr, double* cpuMicros = nullptr) {
    static double saves = 0;
    static double cpu = 0;
    static const QString path = [] {
        const QString p = NewYearFile(QStringLiteral("2026.zwd"));
        env().LogIn("102");
        fw::Database db;
        db.open(p);
        fw::Transaction t(db);
        saves = SaveVouchers(db, kVouchers, 0, &cpu);
        t.commit();
        return p;
    }();
    if (rate) *rate = saves;
    if (cpuMicros) *cpuMicros = cpu;
    return path;
}

void BM_VoucherSaves(benchmark::State& state) {
    for (auto _ : state) {
        double rate = 0, cpu = 0;
        Book(&rate, &cpu);
        state.counters["saves_per_s"] = rate;
        state.counters["cpu_us_per_save"] = cpu;
    }
}

// The same saves into a new file from which drop took the data its triggers
// keep: beside BM_VoucherSaves, what those triggers cost a save.
void SavesWithout(benchmark::State& state, const QString& name, void (*drop)(fw::Database*)) {
    for (auto _ : state) {
        const QString path = NewYearFile(name);
        env().LogIn("102");
        fw::Database db;
        db.open(path);
        drop(&db);
        fw::Transaction t(db);
        double cpu = 0;
        state.counters["saves_per_s"] = SaveVouchers(db, kVouchers, 0, &cpu);
        state.counters["cpu_us_per_save"] = cpu;
        t.commit();
    }
}

// Without the totals of the lines.
void BM_VoucherSavesWithoutTotals(benchmark::State& state) {
    SavesWithout(state, QStringLiteral("nototals.zwd"), CLineTotals::Drop);
}

// Without the change marks of the accounts.
void BM_VoucherSavesWithoutMarks(benchmark::State& state) {
    SavesWithout(state, QStringLiteral("nomarks.zwd"), CAccountMarks::Drop);
}

// Vouchers saved one by one, each committed to the disk on its own as a
// bookkeeper saves them, into a copy of the book from which drop (when given)
// took the data its triggers keep: what those triggers cost the save a
// bookkeeper waits on. Run it from a folder on a disk, not in memory.
void DurableSaves(benchmark::State& state, const QString& name, void (*drop)(fw::Database*)) {
    for (auto _ : state) {
        const QString path = QDir(env().dir.path()).filePath(name);
        QFile::remove(path);
        if (!QFile::copy(Book(), path)) qFatal("the book was not copied");
        env().LogIn("102");
        fw::Database db;
        db.open(path);
        if (drop) drop(&db);
        double cpu = 0;
        const double rate = SaveVouchers(db, kDurable, 9000, &cpu);
        state.counters["saves_per_s"] = rate;
        state.counters["us_per_save"] = 1e6 / rate;
        state.counters["cpu_us_per_save"] = cpu;
        db.close();
        QFile::remove(path);
    }
}

void BM_VoucherSavesDurable(benchmark::State& state) {
    DurableSaves(state, QStringLiteral("durable.zwd"), nullptr);
}

void BM_VoucherSavesDurableWithoutTotals(benchmark::State& state) {
    DurableSaves(state, QStringLiteral("durable-nototals.zwd"), CLineTotals::Drop);
}

void BM_VoucherReviews(benchmark::State& state) {
    for (auto _ : state) {
        const QString path = Book();
        env().LogIn("103");
        fw::Database db;
        db.open(path);
        const auto start = std::chrono::steady_clock::now();
        fw::Transaction t(db);
        QString message;
        for (int i = 0; i < kVouchers; ++i) {
            const CVoucherHead head = HeadOf(i, 0);
            if (!CVoucherHead::Review(message, head.m_strMonth, head.m_strNumber, &db))
                qFatal("%s", qPrintable(message));
        }
        t.commit();
        state.counters["reviews_per_s"] = kVouchers / Seconds(start);
    }
}

// The plain reference: the same rows by bare prepared statements.
void BM_PlainRowsReference(benchmark::State& state) {
    for (auto _ : state) {
        const QString path = NewYearFile(QStringLiteral("plain.zwd"));
        sqlite3* h = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &h);
        sqlite3_stmt* head = nullptr;
        sqlite3_stmt* line = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
                           "VALUES(?1,?2,'102','',0,'0','0',?3,'0')",
                           -1, &head, nullptr);
        sqlite3_prepare_v2(h,
                           "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                           "VALUES(?1,?2,?3,?4,?5,?6,?7,0,'0',?8,'102','0','0')",
                           -1, &line, nullptr);
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kVouchers; ++i) {
            const CVoucherHead v = HeadOf(i, 0);
            const QByteArray t = v.m_strDate.toUtf8(), cer = v.m_strNumber.toUtf8(),
                             tt = v.m_strMonth.toUtf8();
            sqlite3_bind_text(head, 1, t.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(head, 2, cer.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(head, 3, tt.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(head);
            sqlite3_reset(head);
            int rn = 0;
            for (const CVoucherLine& l : LinesOf(i)) {
                const QByteArray mry = l.m_strSummary.toUtf8(), kno = l.m_strAccount.toUtf8();
                sqlite3_bind_text(line, 1, t.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 2, cer.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(line, 3, ++rn);
                sqlite3_bind_text(line, 4, mry.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 5, kno.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(line, 6, l.m_nDirection);
                sqlite3_bind_double(line, 7, l.m_dAmount);
                sqlite3_bind_text(line, 8, tt.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_step(line);
                sqlite3_reset(line);
            }
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.counters["vouchers_per_s"] = kVouchers / Seconds(start);
        sqlite3_finalize(head);
        sqlite3_finalize(line);
        sqlite3_close(h);
    }
}

}  // namespace

BENCHMARK(BM_PlainRowsReference)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VoucherSaves)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VoucherSavesWithoutTotals)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VoucherSavesWithoutMarks)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VoucherSavesDurable)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_VoucherSavesDurableWithoutTotals)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_VoucherReviews)->Iterations(1)->Unit(benchmark::kSecond);
