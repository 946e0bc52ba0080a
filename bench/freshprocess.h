#pragma once

// A run of the benchmarks' fresh program (bench/fresh/freshrun.cpp) in a
// process of its own, as a bookkeeper starts the program: its wall time,
// processor time and peak memory as the system counts them for that
// process alone, and the figures it prints itself ("name=value" words on
// one line).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kqbench {

struct FreshRun {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0;       // its resident memory's high-water mark
    QMap<QString, double> figures;  // what the program printed
    QString output;
};

// The program beside the benchmark program.
inline QString FreshProgram() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() +
           QStringLiteral("/kq_bench_fresh");
}

// The high-water mark of the resident memory of the process, in kilobytes,
// once it runs the program named comm (the system's short name of it); 0
// before. The count the system gives a parent that waits for a child also
// holds what the parent itself had in memory when it started the child.
inline double ResidentPeakKilobytes(pid_t pid, const std::string& comm) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key, value;
    bool named = false;
    while (status >> key) {
        if (key == "Name:") {
            std::getline(status >> std::ws, value);
            named = value == comm;
        } else if (key == "VmHWM:") {
            double kilobytes = 0;
            status >> kilobytes;
            return named ? kilobytes : 0;
        } else {
            std::getline(status, value);
        }
    }
    return 0;
}

// Runs the program (or another, when program is given) with the arguments
// and waits for it.
inline FreshRun RunFresh(const QStringList& arguments, const QString& program = QString()) {
    FreshRun run;
    const QByteArray path = (program.isEmpty() ? FreshProgram() : program).toLocal8Bit();
    std::vector<QByteArray> args{path};
    for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned =
        program.isEmpty() || program.startsWith(QLatin1Char('/'))
            ? posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ)
            : posix_spawnp(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    // Its peak memory, watched while it runs.
    std::atomic<bool> ended{false};
    double peakKilobytes = 0;
    std::thread watch([&] {
        const std::string comm =
            QFileInfo(QString::fromLocal8Bit(path)).fileName().left(15).toStdString();
        while (!ended) {
            peakKilobytes = std::max(peakKilobytes, ResidentPeakKilobytes(pid, comm));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    QByteArray printed;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
    close(out[0]);
    ended = true;
    watch.join();
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    run.peakMegabytes = peakKilobytes / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.output = QString::fromUtf8(printed);
    for (const QString& word :
         run.output.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        bool number = false;
        const double value = word.mid(equals + 1).toDouble(&number);
        if (equals > 0 && number) run.figures.insert(word.left(equals), value);
    }
    return run;
}

// Runs the program once per iteration of a manually timed benchmark: the
// iteration's time is the figure `timed` it printed, in milliseconds, or the
// process's wall time when timed is null; the other figures it printed, its
// peak memory, processor time and wall time are the counters. A run that
// fails, or prints fewer "lines" than leastLines, ends the benchmark with an
// error, as does one that prints another value of a figure than expected
// gives. With besideArguments, the fresh program also runs with them right
// after each run, untimed, and the counter "vs_beside" is the ratio of the
// two runs' `timed` figures: the two meet the machine alike, also where its
// speed changes between one benchmark and the next.
inline void TimeFreshRuns(benchmark::State& state, const QStringList& arguments,
                          const char* timed = "total_ms", const QString& program = QString(),
                          double leastLines = 0, const QMap<QString, double>& expected = {},
                          const QStringList& besideArguments = {}) {
    for (auto _ : state) {
        const FreshRun run = RunFresh(arguments, program);
        if (!run.ok || run.figures.value(QStringLiteral("lines"), leastLines) < leastLines) {
            state.SkipWithError("the fresh program failed");
            break;
        }
        bool equal = true;
        for (auto figure = expected.begin(); figure != expected.end(); ++figure)
            equal = equal && run.figures.value(figure.key(), -1) == figure.value();
        if (!equal) {
            state.SkipWithError("the fresh program's result differs from the reference's");
            break;
        }
        state.SetIterationTime(timed ? run.figures.value(QLatin1String(timed)) / 1000
                                     : run.wallSeconds);
        for (auto figure = run.figures.begin(); figure != run.figures.end(); ++figure)
            if (!timed || figure.key() != QLatin1String(timed))
                state.counters[figure.key().toStdString()] = figure.value();
        state.counters["peak_MB"] = run.peakMegabytes;
        state.counters["cpu_s"] = run.cpuSeconds;
        state.counters["process_s"] = run.wallSeconds;
        if (!besideArguments.isEmpty()) {
            state.PauseTiming();
            const FreshRun beside = RunFresh(besideArguments, program);
            state.ResumeTiming();
            const double ours = timed ? run.figures.value(QLatin1String(timed)) : run.wallSeconds;
            const double theirs =
                timed ? beside.figures.value(QLatin1String(timed)) : beside.wallSeconds;
            if (!beside.ok || theirs <= 0) {
                state.SkipWithError("the fresh program failed beside");
                break;
            }
            state.counters["vs_beside"] = ours / theirs;
        }
    }
}

}  // namespace kqbench
