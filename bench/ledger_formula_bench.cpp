// Recalculation of a report sheet of 4,000 ledger formulas (opening balance,
// debit and credit of the period and closing balance of 1,000 accounts) over
// a year data file of 1,000,000 voucher lines: answered from the accounts'
// grouped lines, once with the groups read before and once right after a
// change of the data; and the plain query per formula as the reference.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QStringList>

#include "ledger/core/ledgerbook.h"
#include "ledger/ledgerfunctions.h"
#include "shell/kqapp.h"

namespace {

constexpr int kAccounts = 1000;
constexpr int kLines = 1000000;

struct Sheet {
    kqtest::LedgerBook book{kqtest::LedgerBook::Generated{kAccounts, kLines}};
    QStringList formulas;

    Sheet() {
        for (int a = 0; a < kAccounts; ++a) {
            const QString code = kqtest::GeneratedAccount(a);
            for (const char* kind : {"yjc", "fj", "fd", "yjm"})
                formulas << QStringLiteral("%1(%2, #y)").arg(QLatin1String(kind), code);
        }
    }

    // One recalculation: a fresh evaluator over the given formulas.
    int Recalculate(const QStringList& list, QStringList* answers = nullptr) {
        CCaculateChild eval;
        book.Prepare(eval);
        eval.m_defaultRef.m_nMonth = 6;
        int failures = 0;
        QString value;
        int type = 0;
        for (const QString& formula : list) {
            if (!eval.Evaluate(formula, value, type)) ++failures;
            if (answers) *answers << value;
            benchmark::DoNotOptimize(value);
        }
        return failures;
    }
};

Sheet& sheet() {
    static Sheet instance;
    return instance;
}

void Finish(benchmark::State& state, int formulas, int failures) {
    if (failures) state.SkipWithError("a formula failed");
    state.counters["formulas/s"] =
        benchmark::Counter(double(formulas) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_LedgerSheetRecalculate(benchmark::State& state) {
    Sheet& s = sheet();
    CLedgerFunctions::SetFastPath(true);
    int failures = s.Recalculate(s.formulas);
    for (auto _ : state) failures += s.Recalculate(s.formulas);
    Finish(state, int(s.formulas.size()), failures);
}
BENCHMARK(BM_LedgerSheetRecalculate)->Unit(benchmark::kMillisecond)->UseRealTime();

// A voucher line changed before every recalculation: every account's lines
// are grouped again.
void BM_LedgerSheetAfterChange(benchmark::State& state) {
    Sheet& s = sheet();
    CLedgerFunctions::SetFastPath(true);
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GetCurDatabase()->execute(QStringLiteral("UPDATE P0 SET MY=MY WHERE RN=1 AND CER='A001'"));
        state.ResumeTiming();
        failures += s.Recalculate(s.formulas);
    }
    Finish(state, int(s.formulas.size()), failures);
}
BENCHMARK(BM_LedgerSheetAfterChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: every formula queries the data file; a sample of the sheet
// (two accounts, eight formulas), whose answers must equal the fast ones.
void BM_LedgerSheetPlainQuery(benchmark::State& state) {
    Sheet& s = sheet();
    const QStringList sample = s.formulas.mid(0, 4) + s.formulas.mid(s.formulas.size() / 2, 4);
    QStringList fast, plain;
    CLedgerFunctions::SetFastPath(true);
    int failures = s.Recalculate(sample, &fast);
    CLedgerFunctions::SetFastPath(false);
    failures += s.Recalculate(sample, &plain);
    if (fast != plain) state.SkipWithError("the fast answers differ from the plain ones");
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) failures += s.Recalculate(sample);
    const double seconds = timer.nsecsElapsed() / 1e9;
    CLedgerFunctions::SetFastPath(true);
    Finish(state, int(sample.size()), failures);
    // The whole sheet at this speed.
    state.counters["sheet_s"] =
        seconds / double(state.iterations()) * double(s.formulas.size()) / double(sample.size());
}
BENCHMARK(BM_LedgerSheetPlainQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
