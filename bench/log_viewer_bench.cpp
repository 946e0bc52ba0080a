// The operation-log viewer on a log of 1,000,000 entries in 2,000 work
// periods of 500 entries over a year, and one long period of 150,000
// entries: the query dialog's list of one month's periods under the
// common-part filter, the first page, the rows of one period with their
// texts, read alone and into the viewer's document, and the viewer's window
// opening on the long period with the heap it holds; beside the plain
// references, the same reads by bare prepared sqlite3 statements over the
// index.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "forms/kqlogquery.h"
#include "forms/ui/kqlogdoc.h"
#include "platform/db/database.h"
#include "printbench.h"
#include "shell/operatorhost.h"
#include "support/testapp.h"
#include "windowbench.h"

namespace {

constexpr int kTasks = 2000;
constexpr int kPerTask = 500;
// The long period after the others.
constexpr int kLongTask = kTasks + 1;
// At one entry a second this is more than the 86,400 seconds of a day, and Stamp keeps the date
// fixed, so stamps repeat within the long period and their order then depends on nTaskID.
constexpr int kLongTaskEntries = 150000;

// Members are destroyed in reverse order, so the database goes before the temporary folder that
// holds its file.
struct Log {
    QTemporaryDir dir;
    QString path;
    fw::Database db;
};

// Builds a yyyyMMddHHmmss stamp, with second 0 at 08:00:00. The month is the task's share of
// kTasks: tasks 834 to 999 give 5 + 1, June, while 2000 and the long period's 2001 would give 13
// and are held at 12. The day stays within 1 to 28, which exists in every month. The hour wraps at
// 24 without moving the date, so second 150000 of task 2001 gives 20261214014000.
QString Stamp(int task, int second) {
    const int month = std::min(task * 12 / kTasks + 1, 12);
    const int day = task % 28 + 1;
    return QString::asprintf("2026%02d%02d%02d%02d%02d", month, day, (8 + second / 3600) % 24,
                             second / 60 % 60, second % 60);
}

Log& log() {
    // Built on the first call and shared by the benchmarks after that, so they must leave the log
    // unchanged.
    static std::unique_ptr<Log> made = [] {
        auto l = std::make_unique<Log>();
        l->path = l->dir.filePath(QStringLiteral("2026_zwd.vrt"));
        l->db.create(l->path);
        CKqLogTask::CreateLogTables(&l->db);
        // The tables come from the program's own code, but the rows are written through a bare
        // connection; the database is closed here and opened again once that connection is done.
        l->db.close();
        sqlite3* raw = nullptr;
        sqlite3_open(l->path.toUtf8().constData(), &raw);
        // One transaction around more than a million inserts; without it SQLite would commit each
        // row by itself.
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
        for (int t = 1; t <= kLongTask; ++t) {
            const int entries = t == kLongTask ? kLongTaskEntries : kPerTask;
            const QByteArray start = Stamp(t, 0).toUtf8();
            // One second past the last entry, whose stamp is that of entries - 1.
            const QByteArray end = Stamp(t, entries).toUtf8();
            sqlite3_bind_int(task, 1, t);
            sqlite3_bind_int(task, 2, 4000 + t);
            // Bindings outlive sqlite3_reset, and this buffer is gone after the pass, so SQLite
            // takes a copy; the texts bound as SQLITE_STATIC live until both statements are
            // finalized.
            sqlite3_bind_text(task, 3, start.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(task, 4, end.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(task, 5, computer.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(task, 6, computer.constData(), -1, SQLITE_STATIC);
            sqlite3_step(task);
            sqlite3_reset(task);
            // Entries 49, 99, 149 and so on get nTaskID 13, ten in a period of 500; the rest cycle
            // through 101 to 120. Every period therefore holds entries below 100, the range the
            // plain query's probe looks for, the first of them at its fiftieth entry.
            for (int e = 0; e < entries; ++e) {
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
    // The month is padded with blanks to eight characters. Stamp puts periods 834 to 999 in it,
    // 166 in all; the plain reference selects the same month by the first six characters of sT1.
    CKqLogFilter filter{QStringLiteral("202606  "), {}, {}, {}, 0};
    for (auto _ : state) {
        const CKqLogTaskArray tasks = CKqLogQuery::ListTasks(filter, &l.db);
        benchmark::DoNotOptimize(tasks.size());
        if (tasks.isEmpty()) state.SkipWithError("no period listed");
    }
}
BENCHMARK(BM_LogQueryListsAMonthsPeriods)->Unit(benchmark::kMillisecond);

// Lists the month's periods with one statement and asks for each, with a second one, whether it
// has an entry with nTaskID from 0 to 99. LIMIT 1 ends that probe at the first match.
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
            // A statement that has been stepped must be reset before it can be bound again,
            // whether or not it found a row.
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
        // Summing the lengths makes the four texts of each row part of the measured work, which
        // the compiler then cannot drop.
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
    // The order matters: the year file is created and closed before the environment opens it, the
    // log database is pointed at the generated log, and the document gets its database and flag
    // before its layout is built. Setting the task number loads nothing; the benchmarks call
    // LoadEntries themselves.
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
    // Static, so the setup runs once and outside the timed loop, even when the library calls this
    // function again to settle the iteration count.
    static Viewer viewer;
    for (auto _ : state) {
        viewer.doc->LoadEntries();
        // Also shows that loading again replaces the rows: were they added, the second pass would
        // count 1,000.
        if (viewer.doc->GetRowCount() != kPerTask) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_LogViewerLoadsAPeriod)->Unit(benchmark::kMillisecond);

// The viewer's window on the long period: its rows read into the document
// and its first screen painted; the heap the open window holds.
void BM_LogViewerWindowOnALongPeriod(benchmark::State& state) {
    static Viewer viewer;
    double held = 0;
    for (auto _ : state) {
        // From the second pass on, the document already holds the short period's 500 rows here, so
        // they are part of the baseline.
        const double before = kqbench::HeapBytes();
        viewer.doc->m_task.nTask = kLongTask;
        viewer.doc->LoadEntries();
        CKqLogView view;
        viewer.doc->AddView(&view);
        kqbench::PaintFirstScreen(view);
        state.PauseTiming();
        // Read while the view and the long period's rows are still alive; the counter reports the
        // last pass.
        held = kqbench::HeapBytes() - before;
        // The view is local to the pass, so the document, which outlives it, must let go of it
        // first. Going back to the short period drops the long rows before the next baseline, with
        // the timer stopped.
        viewer.doc->RemoveView(&view);
        viewer.doc->m_task.nTask = kTasks / 2;
        viewer.doc->LoadEntries();
        state.ResumeTiming();
        if (viewer.doc->GetRowCount() != kPerTask) state.SkipWithError("wrong row count");
    }
    state.counters["rows"] = kLongTaskEntries;
    state.counters["held_MB"] = held / 1e6;
}
BENCHMARK(BM_LogViewerWindowOnALongPeriod)->Unit(benchmark::kMillisecond)->Iterations(3);

// The entries of a period in the viewer's order by a bare prepared
// statement on the log opened read-only.
struct PlainEntries {
    PlainEntries() {
        sqlite3_open_v2(log().path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(raw,
                           "SELECT rtrim(sOp),rtrim(sT),rtrim(sNote),nTaskID FROM KqLog "
                           "WHERE nTask=? ORDER BY sT,-1*nTaskID",
                           -1, &entries, nullptr);
    }
    ~PlainEntries() {
        // The statement goes first, since sqlite3_close refuses a connection that still has
        // unfinalized statements.
        sqlite3_finalize(entries);
        sqlite3_close(raw);
    }
    sqlite3* raw = nullptr;
    sqlite3_stmt* entries = nullptr;
};

// The plain reference: the long period's entries, each kept as a record of
// its texts.
void BM_LogLongPeriodPlainSqlite(benchmark::State& state) {
    PlainEntries plain;
    sqlite3_stmt* entries = plain.entries;
    double held = 0;
    for (auto _ : state) {
        const double before = kqbench::HeapBytes();
        struct Entry {
            std::string op, time, note;
            int category;
        };
        std::vector<Entry> kept;
        sqlite3_bind_int(entries, 1, kLongTask);
        // Copies the text, because SQLite's pointer is valid only until the next step, and turns a
        // NULL column into an empty string, as std::string cannot be built from a null pointer.
        const auto text = [entries](int c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(entries, c));
            return std::string(t ? t : "");
        };
        while (sqlite3_step(entries) == SQLITE_ROW)
            kept.push_back({text(0), text(1), text(2), sqlite3_column_int(entries, 3)});
        // Resetting before the heap is read releases what the running query held, so the figure is
        // mainly the kept records.
        sqlite3_reset(entries);
        held = kqbench::HeapBytes() - before;
        if (kept.size() != kLongTaskEntries) state.SkipWithError("wrong entry count");
    }
    state.counters["held_MB"] = held / 1e6;
}
BENCHMARK(BM_LogLongPeriodPlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LogFirstPagePlainSqlite(benchmark::State& state) {
    PlainEntries plain;
    for (auto _ : state) {
        // Only steps through the rows and fetches no column, so no texts are copied out here,
        // unlike in the long period's reference.
        int rows = 0;
        sqlite3_bind_int(plain.entries, 1, kTasks / 2);
        while (sqlite3_step(plain.entries) == SQLITE_ROW) ++rows;
        sqlite3_reset(plain.entries);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_LogFirstPagePlainSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
