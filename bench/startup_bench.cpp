// Start-up to the main window: the program's own start (main() as the
// program runs it, with its parameter database, modules, main frame and
// menus) against a bare Qt main window, each a fresh process ended at the
// first paint of its main window. A second reference is the same bare
// window showing a line of Chinese text: what fonts cost any such window.
// The three run in turn, so that all see the same load; the counters are
// the medians of the runs and the program's ratios to the two references.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

double RunOnce(const char* program) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program), nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartUpToMainWindow(benchmark::State& state) {
    // The program's settings and parameter database start fresh once; the
    // runs measured are the ones after, as a user's every start but the first.
    QTemporaryDir settings;
    setenv("KQ_SETTINGS_DIR", settings.path().toLocal8Bit().constData(), 1);
    if (RunOnce(KQ_PROBE_PROGRAM) < 0 || RunOnce(KQ_PROBE_BARE) < 0 || RunOnce(KQ_PROBE_TEXT) < 0) {
        state.SkipWithError("a probe did not reach its first paint");
        return;
    }
    std::vector<double> program, bare, text;
    for (auto _ : state) {
        const double p = RunOnce(KQ_PROBE_PROGRAM);
        const double b = RunOnce(KQ_PROBE_BARE);
        const double t = RunOnce(KQ_PROBE_TEXT);
        if (p < 0 || b < 0 || t < 0) {
            state.SkipWithError("a probe did not reach its first paint");
            return;
        }
        program.push_back(p);
        bare.push_back(b);
        text.push_back(t);
    }
    const double p = Median(program), b = Median(bare), t = Median(text);
    state.counters["program_ms"] = p;
    state.counters["bare_ms"] = b;
    state.counters["text_ms"] = t;
    state.counters["ratio"] = b > 0 ? p / b : 0;
    state.counters["ratio_to_text"] = t > 0 ? p / t : 0;
}
BENCHMARK(BM_StartUpToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);

}  // namespace
