// The ledger's standard interface text and year carry on the generated book
// of 1,000,000 voucher lines (bench/ledgerbookgen.h), beside their plain
// references: the export and the import of 凭证.txt beside the sqlite3
// tool's own ".import" of the same file's rows into a bare table, and the
// year carry of the 2,240-account chart's closing balances beside the one
// aggregate query over the lines that it needs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <memory>

#include "base/kqdbset.h"
#include "freshprocess.h"
#include "ledger/ledgertext.h"
#include "ledger/vouchertext.h"
#include "ledger/yearcarry.h"
#include "ledgerbookgen.h"
#include "platform/db/database.h"
#include "shell/yeardatafile.h"
#include "support/testapp.h"

namespace {

constexpr int kLines = 1000000;

struct Env {
    Env() {
        static int argc = 1;
        static char name[] = "kq_bench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) core = std::make_unique<QCoreApplication>(argc, argv);
        app = std::make_unique<kqtest::TestApp>();
        app->GetEnvironment().SetFileAndOperator({}, QStringLiteral("102"));
        // The generated book with a header per voucher, as the store keeps it.
        book = dir.filePath(QStringLiteral("2007.zwd"));
        QFile::copy(kqbench::LedgerBook(kLines), book);
        fw::Database db;
        db.open(book);
        db.execute(QStringLiteral(
            "Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Select Min(T),CER,'102',"
            "iif(Min(MK)='4','103',''),0,'0',Min(MK),TT,'0' From P0 Where CER<>'' And CER<>'    ' "
            "Group By TT,CER"));
        folder = dir.filePath(QStringLiteral("text"));
        QDir().mkpath(folder);
    }
    // An empty year file of 2007 as the import finds it.
    QString EmptyYearFile(const QString& name) {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        fw::Database db;
        db.create(path);
        CreateShellTables(&db);
        InsertShellDefaults(&db, 2007, {QStringLiteral("0001")});
        CreateLedgerTables(&db);
        return path;
    }
    std::unique_ptr<QCoreApplication> core;
    std::unique_ptr<kqtest::TestApp> app;
    QTemporaryDir tmp{QDir::tempPath() + QStringLiteral("/exchangebench-XXXXXX")};
    QDir dir{tmp.path()};
    QString book;
    QString folder;
};

Env& env() {
    static Env e;
    return e;
}

const QString kDescriptor = QStringLiteral(
    "[科目]\n科目结构=4,2,2\n[凭证]\n文件名=凭证.txt\n字段数=18\n字段=期间,0,2\n字段=凭证日期,1,2\n"
    "字段=凭证字,2,2\n字段=凭证号,3,2\n字段=摘要,4,2\n字段=科目代码,5,2\n字段=货币代码,6,2\n"
    "字段=汇率,7,2\n字段=原币金额,8,2\n字段=借方金额,9,2\n字段=贷方金额,10,2\n字段=数量,11,2\n"
    "字段=单价,12,2\n字段=制单人,13,2\n字段=审核人,14,2\n字段=过帐人,15,2\n字段=附单据数,16,2\n"
    "字段=是否已过账,17,2\n");

void BM_ExportVouchersText(benchmark::State& state) {
    fw::Database db;
    db.open(env().book);
    for (auto _ : state)
        if (!CVoucherText::ExportVouchersText(&db, env().folder).isEmpty())
            state.SkipWithError("not written");
}
BENCHMARK(BM_ExportVouchersText)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportVouchersText(benchmark::State& state) {
    const QString path = env().EmptyYearFile(QStringLiteral("import.zwd"));
    fw::Database db;
    db.open(path);
    // The connection has written a line, as the import of the whole text has
    // (the opening balances go first): the data layer checks the lengths of
    // the texts it writes into P0 from then on.
    db.execute(QStringLiteral("Insert Into P0(T,CER,KNO,MY) Values('20070101','','1001',1)"));
    db.execute(QStringLiteral("Delete From P0"));
    for (auto _ : state)
        if (!CVoucherText::ImportVouchersText(kDescriptor, &db, env().folder).isEmpty())
            state.SkipWithError("refused");
    state.counters["lines"] = QueryScalarLong(&db, QStringLiteral("Select Count(*) From P0"));
}
BENCHMARK(BM_ImportVouchersText)->Unit(benchmark::kMillisecond)->Iterations(1);

// The plain reference: the sqlite3 tool reads the same file into a table of
// eighteen text columns.
void BM_ImportVouchersTextSqlite3Tool(benchmark::State& state) {
    const QString path = env().dir.filePath(QStringLiteral("plain.db"));
    QFile::remove(path);
    QStringList columns;
    for (int i = 0; i < 18; ++i) columns << QStringLiteral("c%1").arg(i);
    for (auto _ : state) {
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"),
                   {path, QStringLiteral("CREATE TABLE t(%1);").arg(columns.join(u',')),
                    QStringLiteral(".mode tabs"),
                    QStringLiteral(".import '%1' t").arg(QDir(env().folder).filePath("凭证.txt"))});
        if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
            state.SkipWithError("sqlite3 failed");
    }
}
BENCHMARK(BM_ImportVouchersTextSqlite3Tool)->Unit(benchmark::kMillisecond)->Iterations(1);

// The generated book of that many lines as a whole standard interface text
// (descriptor, chart, balances, currencies and vouchers), written once by
// the export command's own path and kept beside the book.
QString InterfaceFolder(int lines) {
    const QString folder = QString(kqbench::LedgerBookPath(lines))
                               .replace(QStringLiteral(".zwd"), QStringLiteral("-interface-v1"));
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Format.int")))) return folder;
    QDir(folder).removeRecursively();
    const kqbench::FreshRun run =
        kqbench::RunFresh({QStringLiteral("export-text"), kqbench::LedgerBook(lines),
                           folder + QStringLiteral(".part")});
    if (!run.ok || !QDir().rename(folder + QStringLiteral(".part"), folder)) return QString();
    return folder;
}

// The import of that text as the command runs it after its folder was
// chosen, in a program of its own: the question, the safety copy, the new
// year file and the modules' parts. Timed is the command; beside it the
// process's peak memory and processor time.
// What the plain reference loads of the vouchers' file, as the import must
// store it: its lines, their debit and credit amounts in cents, and every
// line's summary as the source book holds it (the generated summaries,
// 摘要1 to 摘要9999, are GBK bytes that are also well-formed UTF-8).
QMap<QString, double> TextFigures(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("凭证.txt")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    qint64 lines = 0, cents = 0;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().split('\t');
        if (fields.size() < 11) continue;
        ++lines;
        cents += std::llround(fields.at(9).toDouble() * 100) +
                 std::llround(fields.at(10).toDouble() * 100);
    }
    return {{QStringLiteral("voucher_lines"), double(lines)},
            {QStringLiteral("cents"), double(cents)},
            {QStringLiteral("summaries"), double(lines)}};
}

// Both are run on books of 100,000, 1,000,000 and 4,000,000 lines (the
// argument): the book and its text are made at the first run of a size.
void BM_ImportInterfaceTextCommand(benchmark::State& state) {
    const int lines = int(state.range(0));
    const QString folder = InterfaceFolder(lines);
    if (folder.isEmpty()) {
        state.SkipWithError("no interface text");
        return;
    }
    kqbench::TimeFreshRuns(state,
                           {QStringLiteral("import-text"), folder, kqbench::LedgerBook(lines)},
                           "total_ms", QString(), lines, TextFigures(folder));
}
BENCHMARK(BM_ImportInterfaceTextCommand)
    ->Arg(100000)
    ->Arg(kLines)
    ->Arg(4 * kLines)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The plain reference of the same vouchers' file, with the sqlite3 tool's
// own figures.
void BM_ImportInterfaceTextSqlite3Tool(benchmark::State& state) {
    const QString folder = InterfaceFolder(int(state.range(0)));
    const QString path = env().dir.filePath(QStringLiteral("plain-command.db"));
    QStringList columns;
    for (int i = 0; i < 18; ++i) columns << QStringLiteral("c%1").arg(i);
    QFile::remove(path);
    kqbench::TimeFreshRuns(
        state,
        {path, QStringLiteral("CREATE TABLE t(%1);").arg(columns.join(u',')),
         QStringLiteral(".mode tabs"),
         QStringLiteral(".import '%1' t").arg(QDir(folder).filePath(QStringLiteral("凭证.txt")))},
        nullptr, QStringLiteral("sqlite3"));
}
BENCHMARK(BM_ImportInterfaceTextSqlite3Tool)
    ->Arg(100000)
    ->Arg(kLines)
    ->Arg(4 * kLines)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

void BM_CarryClosingBalances(benchmark::State& state) {
    const QString path = env().EmptyYearFile(QStringLiteral("2008.zwd"));
    fw::Database source, target;
    source.open(env().book);
    target.open(path);
    CYearCarry::CarryChartOfAccounts(1, &source, &target);
    for (auto _ : state) CYearCarry::CarryClosingBalances(1, &source, &target);
    state.counters["accounts"] =
        QueryScalarLong(&target, QStringLiteral("Select Count(*) From SUBT"));
    state.counters["lines"] = QueryScalarLong(&target, QStringLiteral("Select Count(*) From P0"));
}
BENCHMARK(BM_CarryClosingBalances)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain reference: the aggregate of the source's reviewed lines.
void BM_CarryClosingBalancesPlainQuery(benchmark::State& state) {
    fw::Database source;
    source.open(env().book);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(source.handle(),
                           "SELECT KNO,SUM(F*MY),SUM(F*NU) FROM P0 WHERE MK='4' GROUP BY KNO", -1,
                           &stmt, nullptr);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_CarryClosingBalancesPlainQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
