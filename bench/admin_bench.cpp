// Backup, restore and compacting of a year data file of about 1 GB (the
// generated ledger with the full schema of the shell and the ledger),
// beside their plain references: SQLite's own VACUUM INTO of the same file
// for the backup, and the same rows copied table by table through one
// prepared INSERT in one transaction into a new file of the same schema for
// the restore. Compacting runs on a year of 1,000,000 lines as well. Each
// runs once; "peak_rss_MB" is the process's peak memory so far, so run one
// benchmark per process to read it for that one:
//
//   kq_bench --benchmark_filter=BM_Admin_Backup$
//
// The year file is made once and kept: $KQ_BENCH_DIR (else the temporary
// folder)/admin-<lines>-v2.zwd; its size is in the counters.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <memory>

#include "admin/backuprestore.h"
#include "admin/compactor.h"
#include "base/kqdbset.h"
#include "ledger/core/generatedbook.h"
#include "ledger/ui/zwdatatype.h"
#include "platform/db/database.h"
#include "support/testapp.h"

namespace {

// Voucher lines that give a year file of about 1 GB.
constexpr int kLines = 7'400'000;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

QString BenchFolder() {
    QString folder = qEnvironmentVariable("KQ_BENCH_DIR");
    if (folder.isEmpty()) folder = QDir::temp().filePath(QStringLiteral("korvane-bench"));
    QDir().mkpath(folder);
    return folder;
}

struct Env {
    Env() {
        static int argc = 1;
        static char name[] = "kq_bench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) core = std::make_unique<QCoreApplication>(argc, argv);
        app = std::make_unique<kqtest::TestApp>();
        app->ListModule<CZwDataType>();
    }
    // The kept year file of that many lines, made when missing.
    QString Book(int lines = kLines) {
        const QString path =
            QDir(BenchFolder()).filePath(QStringLiteral("admin-%1-v2.zwd").arg(lines));
        if (QFileInfo(path).size() > 0) return path;
        const QString building = path + QStringLiteral(".part");
        QFile::remove(building);
        {
            fw::Database db;
            db.create(building);
            app->CreateDataFileSchema(&db);
            app->InsertDefaults(&db, 2007);
            kqtest::GenerateLedgerBook(db, lines);
        }
        QFile::rename(building, path);
        return path;
    }
    // A copy of the year file to work on, opened as the application's year file.
    QString WorkCopy(int lines = kLines) {
        const QString work = QDir(BenchFolder()).filePath(QStringLiteral("2007.zwd"));
        app->GetEnvironment().CloseDatabase();
        QFile::remove(work);
        if (!QFile::copy(Book(lines), work)) qFatal("no work copy");
        if (!app->GetEnvironment().Open(work, QStringLiteral("101"), false, QStringLiteral("zwd")))
            qFatal("the year file does not open");
        return work;
    }
    std::unique_ptr<QCoreApplication> core;
    std::unique_ptr<kqtest::TestApp> app;
};

Env& env() {
    static Env e;
    return e;
}

void Finish(benchmark::State& state, double seconds, const QString& file) {
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
    state.counters["file_MB"] = QFileInfo(file).size() / 1048576.0;
    state.counters["peak_rss_MB"] = PeakMegabytes();
}

// The archive of the year file and one copy of it into another folder.
void BM_Admin_Backup(benchmark::State& state) {
    const QString work = env().WorkCopy();
    const QString folder = QDir(BenchFolder()).filePath(QStringLiteral("media"));
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/bench_2007_zwd.bak");
    for (auto _ : state) {
        QFile::remove(target);
        const auto start = std::chrono::steady_clock::now();
        CYearFileBackup backup(env().app->GetEnvironment().GetDatabase(), env().app.get());
        if (!backup.WriteArchive()) state.SkipWithError("no archive");
        if (backup.CopyArchive(folder, target) != CYearFileBackup::Copy::Copied)
            state.SkipWithError("no copy");
        Finish(state, Seconds(start), work);
        state.counters["archive_MB"] = QFileInfo(target).size() / 1048576.0;
    }
}
BENCHMARK(BM_Admin_Backup)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// SQLite's own copy of the whole file.
void BM_Admin_VacuumInto(benchmark::State& state) {
    const QString work = env().WorkCopy();
    env().app->GetEnvironment().CloseDatabase();
    const QString target = work + QStringLiteral(".vacuum");
    for (auto _ : state) {
        QFile::remove(target);
        const auto start = std::chrono::steady_clock::now();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(work).constData(), &db);
        const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(target) + "'";
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        Finish(state, Seconds(start), work);
    }
    QFile::remove(target);
}
BENCHMARK(BM_Admin_VacuumInto)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The restore from the archive: the safety copy and the rebuild.
void BM_Admin_Restore(benchmark::State& state) {
    const QString work = env().WorkCopy();
    const QString archive = work + QStringLiteral(".bak");
    CYearFileBackup backup(env().app->GetEnvironment().GetDatabase(), env().app.get());
    if (!QFileInfo::exists(archive) && !backup.WriteArchive()) state.SkipWithError("no archive");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CYearFileRestore restore(env().app->GetEnvironment(), env().app.get());
        if (restore.Restore(archive) != CYearFileRestore::Result::Restored)
            state.SkipWithError("not restored");
        Finish(state, Seconds(start), work);
        QFile::remove(restore.SafetyCopyPath());
    }
    QFile::remove(archive);
}
BENCHMARK(BM_Admin_Restore)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The plain reference of the restore: every row of every table inserted
// through one prepared statement per table, in one transaction, into a new
// file with the year file's schema.
void BM_Admin_PlainInsert(benchmark::State& state) {
    const QString work = env().WorkCopy();
    const QStringList tables = [] {
        QStringList names;
        for (const fw::TableDef& def : env().app->GetEnvironment().GetDatabase()->tableDefs())
            names << def.name;
        return names;
    }();
    env().app->GetEnvironment().CloseDatabase();
    const QString target = work + QStringLiteral(".plain");
    for (auto _ : state) {
        QFile::remove(target);
        {
            fw::Database schema;
            schema.create(target);
            env().app->CreateDataFileSchema(&schema);
        }
        const auto start = std::chrono::steady_clock::now();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(target).constData(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        const QByteArray attach = "ATTACH '" + QFile::encodeName(work) + "' AS src";
        sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const QString& table : tables) {
            const QByteArray name = table.toUtf8();
            sqlite3_stmt* read = nullptr;
            sqlite3_prepare_v2(db, "SELECT * FROM src.\"" + name + "\"", -1, &read, nullptr);
            const int columns = sqlite3_column_count(read);
            QByteArray marks;
            for (int i = 0; i < columns; ++i) marks += i ? ",?" : "?";
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO main.\"" + name + "\" VALUES(" + marks + ")", -1,
                               &insert, nullptr);
            while (sqlite3_step(read) == SQLITE_ROW) {
                for (int i = 0; i < columns; ++i)
                    sqlite3_bind_value(insert, i + 1, sqlite3_column_value(read, i));
                if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
            sqlite3_finalize(read);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        Finish(state, Seconds(start), work);
    }
    QFile::remove(target);
}
BENCHMARK(BM_Admin_PlainInsert)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Compacting: every table copied into a new file, which takes the file's place.
void Compact(benchmark::State& state, int lines) {
    const QString work = env().WorkCopy(lines);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CDatabaseCompactor compactor(*env().app->GetEnvironment().GetDatabase(),
                                     [](fw::Database* db) { env().app->CreateDataFileSchema(db); });
        const CDatabaseCompactor::Result result = compactor.Run();
        if (!result.ok()) state.SkipWithError(result.failure.toStdString().c_str());
        Finish(state, Seconds(start), work);
        state.counters["saved_MB"] = result.saved() / 1048576.0;
    }
}
void BM_Admin_Compact(benchmark::State& state) {
    Compact(state, kLines);
}
BENCHMARK(BM_Admin_Compact)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_Admin_CompactMillion(benchmark::State& state) {
    Compact(state, 1000000);
}
BENCHMARK(BM_Admin_CompactMillion)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
