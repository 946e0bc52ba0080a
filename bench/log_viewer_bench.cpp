// The operation-log viewer on a log of 1,000,000 entries in 2,000 work
// periods of 500 entries over a year: the query dialog's list of one
// month's periods under the common-part filter, and the first page, the
// rows of one period with their texts, read alone and into the viewer's
// document; beside the plain references, the same reads by bare prepared
// sqlite3 statements over the index.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <memory>

#include "forms/kqlogquery.h"
#include "forms/ui/kqlogdoc.h"
#include "platform/db/database.h"
#include "printbench.h"
#include "shell/operatorhost.h"
#include "support/testapp.h"

namespace {

constexpr int kTasks = 2000;
constexpr int kPerTask = 500;

struct Log {
    QTemporaryDir dir;
    QString path;
    fw::Database db;
};

QString Stamp(int task, int second) {
    const int month = task * 12 / kTasks + 1;
    const int day = task % 28 + 1;
    return QString::asprintf("2026%02d%02d%02d%02d%02d", month, day, 8 + second / 3600,
                             second / 60 % 60, second % 60);
}

Log& log() {
    static std::unique_ptr<Log> made = [] {
        auto l = std::make_unique<Log>();
        l->path = l->dir.filePath(QStringLiteral("2026_zwd.vrt"));
        l->db.create(l->path);
        CKqLogTask::CreateLogTables(&l->db);
        l->db.close();
        sqlite3* raw = nullptr;
        sqlite3_open(l->path.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* task = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO KqTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) "
                           "VALUES(?,?,?,?,?,?)",
                           -1, &task, nullptr);
        sqlite3_stmt* entry = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO KqLog(nTask,sOp,sT,nTaskID,sNote) VALUES(?,?,?,?,?)",
                           -1, &entry, nullptr);
        const QByteArray op = QStringLiteral("王会计(102)").toUtf8();
        const QByteArray computer = QStringLiteral("财务室").toUtf8();
        const QByteArray note = QStringLiteral("新增凭证：记-0001").toUtf8();
        for (int t = 1; t <= kTasks; ++t) {
            const QByteArray start = Stamp(t, 0).toUtf8();
            const QByteArray end = Stamp(t, kPerTask).toUtf8();
            sqlite3_bind_int(task, 1, t);
            sqlite3_bind_int(task, 2, 4000 + t);
            sqlite3_bind_text(task, 3, start.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(task, 4, end.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(task, 5, computer.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(task, 6, computer.constData(), -1, SQLITE_STATIC);
            sqlite3_step(task);
            sqlite3_reset(task);
            for (int e = 0; e < kPerTask; ++e) {
                const QByteArray time = Stamp(t, e).toUtf8();
                sqlite3_bind_int(entry, 1, t);
                sqlite3_bind_text(entry, 2, op.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_text(entry, 3, time.constData(), -1, SQLITE_TRANSIENT);
                // The ledger's entries, and now and then one of the common part.
                sqlite3_bind_int(entry, 4, e % 50 == 49 ? 13 : 101 + e % 20);
                sqlite3_bind_text(entry, 5, note.constData(), -1, SQLITE_STATIC);
                sqlite3_step(entry);
                sqlite3_reset(entry);
            }
        }
        sqlite3_finalize(task);
        sqlite3_finalize(entry);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        l->db.open(l->path);
        return l;
    }();
    return *made;
}

void BM_LogQueryListsAMonthsPeriods(benchmark::State& state) {
    Log& l = log();
    CKqLogFilter filter{QStringLiteral("202606  "), {}, {}, {}, 0};
    for (auto _ : state) {
        const CKqLogTaskArray tasks = CKqLogQuery::ListTasks(filter, &l.db);
        benchmark::DoNotOptimize(tasks.size());
        if (tasks.isEmpty()) state.SkipWithError("no period listed");
    }
}
BENCHMARK(BM_LogQueryListsAMonthsPeriods)->Unit(benchmark::kMillisecond);

void BM_LogQueryListPlainSqlite(benchmark::State& state) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(log().path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* tasks = nullptr;
    sqlite3_prepare_v2(raw, "SELECT nTask FROM KqTask WHERE substr(sT1,1,6)=? ORDER BY nTask", -1,
                       &tasks, nullptr);
    sqlite3_stmt* probe = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT 1 FROM KqLog WHERE nTask=? AND nTaskID>=0 AND nTaskID<100 LIMIT 1",
                       -1, &probe, nullptr);
    for (auto _ : state) {
        int listed = 0;
        sqlite3_bind_text(tasks, 1, "202606", -1, SQLITE_STATIC);
        while (sqlite3_step(tasks) == SQLITE_ROW) {
            sqlite3_bind_int(probe, 1, sqlite3_column_int(tasks, 0));
            if (sqlite3_step(probe) == SQLITE_ROW) ++listed;
            sqlite3_reset(probe);
        }
        sqlite3_reset(tasks);
        benchmark::DoNotOptimize(listed);
    }
    sqlite3_finalize(tasks);
    sqlite3_finalize(probe);
    sqlite3_close(raw);
}
BENCHMARK(BM_LogQueryListPlainSqlite)->Unit(benchmark::kMillisecond);

void BM_LogFirstPageOfAPeriod(benchmark::State& state) {
    Log& l = log();
    static const int fields[] = {7, 20, 22, 23};
    for (auto _ : state) {
        CKqLogRowArray rows;
        CKqLogTask::ListEntries(kTasks / 2, rows, &l.db);
        int length = 0;
        for (const CKqLogRow& row : rows)
            for (int field : fields) length += int(CKqLogQuery::EntryText(field, row).size());
        benchmark::DoNotOptimize(length);
        if (rows.size() != kPerTask) state.SkipWithError("wrong entry count");
    }
}
BENCHMARK(BM_LogFirstPageOfAPeriod)->Unit(benchmark::kMillisecond);

// The viewer's own path: the period's entries read into the document's rows
// under the log's default columns, as its window shows them.
struct Viewer {
    Viewer() {
        kqbench::PrintBenchApplication();
        app = std::make_unique<kqtest::TestApp>(dir.filePath(QStringLiteral("korvane")));
        const QString year = dir.filePath(QStringLiteral("2026.zwd"));
        {
            fw::Database db;
            db.create(year);
            app->CreateDataFileSchema(&db);
            app->InsertDefaults(&db, 2026);
        }
        if (!app->GetEnvironment().Open(year, QStringLiteral("101"), false, QStringLiteral("zwd")))
            qFatal("the year file does not open");
        app->GetLogDatabase().open(log().path);
        doc = std::make_unique<CKqLogDoc>();
        doc->m_pDB = GetCurDatabase();
        doc->m_nFlag = 990;
        if (!doc->RebuildLayout()) qFatal("the log's layout is not built");
        doc->m_task.nTask = kTasks / 2;
    }
    QTemporaryDir dir;
    std::unique_ptr<kqtest::TestApp> app;
    std::unique_ptr<CKqLogDoc> doc;
};

void BM_LogViewerLoadsAPeriod(benchmark::State& state) {
    static Viewer viewer;
    for (auto _ : state) {
        viewer.doc->LoadEntries();
        if (viewer.doc->GetRowCount() != kPerTask) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_LogViewerLoadsAPeriod)->Unit(benchmark::kMillisecond);

void BM_LogFirstPagePlainSqlite(benchmark::State& state) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(log().path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* entries = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT rtrim(sOp),rtrim(sT),rtrim(sNote),nTaskID FROM KqLog WHERE nTask=? "
                       "ORDER BY sT,-1*nTaskID",
                       -1, &entries, nullptr);
    for (auto _ : state) {
        int rows = 0;
        sqlite3_bind_int(entries, 1, kTasks / 2);
        while (sqlite3_step(entries) == SQLITE_ROW) ++rows;
        sqlite3_reset(entries);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(entries);
    sqlite3_close(raw);
}
BENCHMARK(BM_LogFirstPagePlainSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
