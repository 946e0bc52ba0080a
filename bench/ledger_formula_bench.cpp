// Recalculation of a report sheet of 4,000 ledger formulas (opening balance,
// debit and credit of the period and closing balance of 1,000 accounts) over
// a year data file of 1,000,000 voucher lines: answered from the accounts'
// grouped lines, with the groups read before, right after a voucher save, a
// review or a cancelled review through the voucher store, and right after a
// change the groups were not told about; the same sheet calculated as the
// report window does it; and the plain query per formula as the reference.
// The balances one account code at a time (tjm, tdm ...) of the largest
// account, and a sheet of 16 cells of such functions calculated as the
// report window does it, each against the plain reads of the lines in the
// same run.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "base/formularead.h"
#include "ledger/core/ledgerbook.h"
#include "ledger/ledgerbalancecache.h"
#include "ledger/ledgerfunctions.h"
#include "ledger/linetotals.h"
#include "ledger/voucherhead.h"
#include "platform/db/recordset.h"
#include "report/kqbbdocstate.h"
#include "reportview/kqbbcalcrun.h"
#include "reportview/kqbbundo.h"
#include "shell/ui/kqapp.h"

namespace {

constexpr int kAccounts = 1000;
constexpr int kLines = 1000000;

struct Sheet {
    kqtest::LedgerBook book{kqtest::LedgerBook::Generated{kLines}};
    QStringList formulas;

    int vouchers = 0;  // saved through the store in month 06

    Sheet() {
        for (int a = 0; a < kAccounts; ++a) {
            const QString code = kqtest::ChartAccount(a);
            for (const char* kind : {"yjc", "fj", "fd", "yjm"})
                formulas << QStringLiteral("%1(%2, #y)").arg(QLatin1String(kind), code);
        }
    }

    // The lowest-level accounts of the stored vouchers (1001-01-06 and
    // 1009-05-07), and their formulas.
    static QString Debit() { return kqtest::ChartAccount(7); }
    static QString Credit() { return kqtest::ChartAccount(500); }
    QStringList TouchedFormulas() const {
        return formulas.mid(7 * 4, 4) + formulas.mid(500 * 4, 4);
    }

    void LogIn(const char* operatorNo) {
        book.app.GetEnvironment().SetFileAndOperator(book.path, QLatin1String(operatorNo));
    }
    // Numbers above those of the generated vouchers (up to about 9,300 a
    // month): room for 499 vouchers in a run.
    static QString Number(int voucher) {
        if (voucher >= 500) throw std::runtime_error("no voucher number left");
        return QString::number(9500 + voucher);
    }

    // A new voucher of month 06 saved by operator 102, not reviewed; its number.
    int SaveVoucher() {
        LogIn("102");
        CVoucherHead head;
        head.m_strDate = QStringLiteral("20070620");
        head.m_strMonth = QStringLiteral("06");
        head.m_strNumber = Number(++vouchers);
        head.m_strMaker = QStringLiteral("102");
        CVoucherLineArray lines;
        for (int i = 0; i < 2; ++i) {
            CVoucherLine line;
            line.m_strSummary = QStringLiteral("摘要");
            line.m_strAccount = i ? Credit() : Debit();
            line.m_nDirection = i ? -1 : 1;
            line.m_dAmount = 100 + vouchers * 0.25;
            lines.Add(line);
        }
        if (CVoucherHead::Save(head, lines, {}, {}, GetCurDatabase()) != CVoucherHead::Saved)
            throw std::runtime_error("the voucher was not saved");
        return vouchers;
    }
    // Review and its cancellation by operator 103.
    void SetReviewed(int voucher, bool reviewed) {
        LogIn("103");
        QString message;
        const QString month = QStringLiteral("06");
        if (!(reviewed
                  ? CVoucherHead::Review(message, month, Number(voucher), GetCurDatabase())
                  : CVoucherHead::CancelReview(message, month, Number(voucher), GetCurDatabase())))
            throw std::runtime_error(message.toStdString());
    }

    // A sub-table of the formulas in rows of that many cells, with the
    // ledger's variables.
    CKqbbDocState Document(const QStringList& list, int columns) const {
        CKqbbDocState doc;
        doc.m_data.Resize(int(list.size()) / columns, columns);
        for (int i = 0; i < list.size(); ++i)
            doc.m_data.aText[i] = QStringLiteral("\x01") + list[i] + QStringLiteral("\x01\x01");
        doc.m_bSubTable = true;
        book.ledger->GetDefaultVariables(doc.m_data.aVar);
        return doc;
    }

    // One recalculation: a fresh evaluator over the given formulas, in one
    // read of the file as the report window's calculation run.
    int Recalculate(const QStringList& list, QStringList* answers = nullptr) {
        const CFormulaRead read;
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

// Twelve voucher lines (one per month) changed by another program before
// every recalculation: the accounts whose marks moved are read again.
void BM_LedgerSheetAfterChange(benchmark::State& state) {
    Sheet& s = sheet();
    CLedgerFunctions::SetFastPath(true);
    int failures = s.Recalculate(s.formulas);
    qint64 reads = 0, accounts = 0;
    fw::Database other;
    other.open(s.book.path);
    for (auto _ : state) {
        state.PauseTiming();
        other.executeNative(QStringLiteral("UPDATE P0 SET MY=MY+0.01 WHERE RN=1 AND CER='0001'"));
        const qint64 before = CLedgerBalanceCache::FullReads();
        const qint64 accountsBefore = CLedgerBalanceCache::AccountReads();
        state.ResumeTiming();
        failures += s.Recalculate(s.formulas);
        reads += CLedgerBalanceCache::FullReads() - before;
        accounts += CLedgerBalanceCache::AccountReads() - accountsBefore;
    }
    // The accounts of the changed lines answer as the plain queries do.
    QStringList fast, plain, changed;
    fw::Recordset rs(other);
    for (rs.openNative(QStringLiteral("SELECT DISTINCT KNO FROM P0 WHERE RN=1 AND CER='0001'"));
         !rs.isEOF(); rs.moveNext())
        for (const char* kind : {"yjc", "fj", "fd", "yjm"})
            changed << QStringLiteral("%1(%2, #y)").arg(QLatin1String(kind), rs.getText(0));
    failures += s.Recalculate(changed, &fast);
    CLedgerFunctions::SetFastPath(false);
    failures += s.Recalculate(changed, &plain);
    CLedgerFunctions::SetFastPath(true);
    if (fast != plain) state.SkipWithError("the fast answers differ from the plain ones");
    state.counters["full_reads"] = double(reads);
    state.counters["account_reads"] =
        benchmark::Counter(double(accounts), benchmark::Counter::kAvgIterations);
    Finish(state, int(s.formulas.size()), failures);
}
BENCHMARK(BM_LedgerSheetAfterChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first recalculation after a write of the voucher store (a save of a
// voucher not reviewed, a review, or a cancelled review), which the groups
// follow without reading the file again; the answers of the accounts written
// are checked against the plain queries at the end.
void RecalculateAfterStoreWrites(benchmark::State& state, int steps) {
    Sheet& s = sheet();
    CLedgerFunctions::SetFastPath(true);
    int failures = s.Recalculate(s.formulas);
    qint64 reads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int voucher = s.SaveVoucher();
        if (steps > 1) {
            failures += s.Recalculate(s.formulas);
            s.SetReviewed(voucher, true);
        }
        if (steps > 2) {
            failures += s.Recalculate(s.formulas);
            s.SetReviewed(voucher, false);
        }
        const qint64 before = CLedgerBalanceCache::FullReads();
        state.ResumeTiming();
        failures += s.Recalculate(s.formulas);
        reads += CLedgerBalanceCache::FullReads() - before;
    }
    QStringList fast, plain;
    failures += s.Recalculate(s.TouchedFormulas(), &fast);
    CLedgerFunctions::SetFastPath(false);
    failures += s.Recalculate(s.TouchedFormulas(), &plain);
    CLedgerFunctions::SetFastPath(true);
    if (fast != plain) state.SkipWithError("the fast answers differ from the plain ones");
    state.counters["full_reads"] = double(reads);
    Finish(state, int(s.formulas.size()), failures);
}

void BM_LedgerSheetAfterSave(benchmark::State& state) {
    RecalculateAfterStoreWrites(state, 1);
}
BENCHMARK(BM_LedgerSheetAfterSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_LedgerSheetAfterReview(benchmark::State& state) {
    RecalculateAfterStoreWrites(state, 2);
}
BENCHMARK(BM_LedgerSheetAfterReview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_LedgerSheetAfterCancelledReview(benchmark::State& state) {
    RecalculateAfterStoreWrites(state, 3);
}
BENCHMARK(BM_LedgerSheetAfterCancelledReview)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// What a voucher save and its review pay for telling the groups what they
// wrote: with the groups current (argument 1), the save and the review read
// the voucher's reviewed lines before and after; with the groups out of date
// (argument 0, after a change they were not told about) they do not.
void BM_LedgerVoucherSaveAndReview(benchmark::State& state) {
    Sheet& s = sheet();
    CLedgerFunctions::SetFastPath(true);
    int failures = s.Recalculate(s.formulas.mid(0, 4));
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(0) == 0)
            GetCurDatabase()->execute(
                QStringLiteral("UPDATE P0 SET MY=MY WHERE RN=1 AND CER='0001'"));
        else
            failures += s.Recalculate(s.formulas.mid(0, 4));
        state.ResumeTiming();
        s.SetReviewed(s.SaveVoucher(), true);
    }
    if (failures) state.SkipWithError("a formula failed");
}
BENCHMARK(BM_LedgerVoucherSaveAndReview)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(50);

// The same sheet calculated as the report window's F5 does it: a calculation
// run over the whole sheet (labels and passes on, every result written
// with its cell's decimals), then the values stored into the sub-table and
// the change kept as one undo step.
void BM_LedgerSheetCalculationRun(benchmark::State& state) {
    Sheet& s = sheet();
    CLedgerFunctions::SetFastPath(true);
    CKqbbDocState doc = s.Document(s.formulas, 4);
    // The accounts' groups are read before, as for the evaluator alone.
    s.Recalculate(s.formulas.mid(0, 4));
    int failures = 0;
    for (auto _ : state) {
        CKqbbCalcRun run(doc, CKqbbCalcRun::Calculation, QStringLiteral("资产负债表"));
        run.Prepare();
        run.RunToEnd(false);
        if (run.m_strHint != QStringLiteral("正确!")) ++failures;
        const CKqbbData before = doc.m_data;
        doc.SetAllText(run.Values(), CKqbbDocState::SubTableValue);
        CKqbbRect block;
        const QString text = doc.m_data.GetChangedRange(before, block);
        if (!text.isEmpty())
            CKqbbUndo(doc).PushUndo({0, block.left, block.top, 0, CKqbbUndo::Calculation, text},
                                    false, true, true);
        // The next round starts from empty values again.
        state.PauseTiming();
        QStringList empty;
        for (int i = 0; i < s.formulas.size(); ++i) empty << QString();
        doc.SetAllText(empty, CKqbbDocState::SubTableValue);
        doc.m_undo.clear();
        state.ResumeTiming();
    }
    Finish(state, int(s.formulas.size()), failures);
}
BENCHMARK(BM_LedgerSheetCalculationRun)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The top-level account with the most reviewed lines, and their number.
struct LargestAccount {
    QString code;
    int lines = 0;
};

const LargestAccount& Largest() {
    static const LargestAccount largest = [] {
        sheet();
        LargestAccount found;
        fw::Recordset rs(*GetCurDatabase());
        rs.openNative(
            QStringLiteral("SELECT substr(KNO,1,4),count(*) FROM P0 WHERE MK='4' "
                           "GROUP BY 1 ORDER BY 2 DESC LIMIT 1"));
        found.code = rs.getText(0);
        found.lines = rs.getLong(1);
        return found;
    }();
    return largest;
}

QStringList OfAccount(const QStringList& formulas, const QString& account) {
    QStringList out;
    for (const QString& formula : formulas) out << QString(formula).replace(u'A', account);
    return out;
}

// The milliseconds of one run of the work, the median of that many.
double MedianMs(int runs, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Times the loop of the benchmark against the reference: the fast run's
// milliseconds, the reference's and their ratio as counters.
template <typename Run>
void TimeAgainst(benchmark::State& state, double referenceMs, Run run) {
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) run();
    const double ms = timer.nsecsElapsed() / 1e6 / double(qMax<qint64>(1, state.iterations()));
    state.counters["fast_ms"] = ms;
    state.counters["plain_ms"] = referenceMs;
    state.counters["ratio"] = ms > 0 ? referenceMs / ms : 0;
}

// The balances one account code at a time of the largest account (about
// 25,000 lines under 50 lowest-level accounts) from the kept totals, against
// the plain reads of its lines in the same run.
void BM_LedgerBalancesOfLargestAccount(benchmark::State& state) {
    Sheet& s = sheet();
    const LargestAccount& largest = Largest();
    const QStringList formulas = OfAccount(
        {"tjm(A, 12)", "tdm(A, 12)", "tjm(A, 11)", "tdc(A, 6)", "TJM(A, 12)"}, largest.code);
    QStringList fast, plain;
    CLedgerFunctions::SetFastPath(false);
    int failures = 0;
    const double plainMs = MedianMs(3, [&] {
        plain.clear();
        failures += s.Recalculate(formulas, &plain);
    });
    CLedgerFunctions::SetFastPath(true);
    failures += s.Recalculate(formulas, &fast);
    if (fast != plain) state.SkipWithError("the fast answers differ from the plain ones");
    TimeAgainst(state, plainMs, [&] { failures += s.Recalculate(formulas); });
    state.counters["account_lines"] = largest.lines;
    Finish(state, int(formulas.size()), failures);
}
BENCHMARK(BM_LedgerBalancesOfLargestAccount)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Sixteen cells of two to eight ledger functions each (75 in all), the
// balances one code at a time of the largest account among them, calculated
// as the report window does it: right after the file is opened (the kept
// totals read first), again, and with the plain reads of the lines as the
// reference.
void BM_LedgerSheetOf16Cells(benchmark::State& state) {
    Sheet& s = sheet();
    const QStringList functions =
        OfAccount({"tjm(A, 12)", "tdm(A, 12)", "tjm(A, 11)", "yjm(A, 12)", "fj(A, \"1:12\")",
                   "tdc(A, 6)", "fd(1005, \"1:12\")", "tdm(1005-02, 12)", "nj(A, 3)", "tjm1(A, 12)",
                   "TJM(1039, 12)", "yjc(A, 6)"},
                  Largest().code);
    QStringList cells;
    int next = 0;
    for (int c = 0; c < 16; ++c) {
        QStringList terms;
        for (int i = 0; i < 2 + c % 7; ++i) terms << functions[next++ % functions.size()];
        cells << terms.join(QLatin1Char('+'));
    }
    const CKqbbDocState doc = s.Document(cells, 4);
    int failures = 0;
    const auto calculate = [&](QStringList* values) {
        CKqbbCalcRun run(doc, CKqbbCalcRun::Calculation, QStringLiteral("资产负债表"));
        run.Prepare();
        run.RunToEnd(false);
        if (run.m_strHint != QStringLiteral("正确!")) ++failures;
        if (values) *values = run.Values();
    };
    QStringList fast, plain;
    CLedgerFunctions::SetFastPath(false);
    const double plainMs = MedianMs(1, [&] { calculate(&plain); });
    CLedgerFunctions::SetFastPath(true);
    // The file as a log-in leaves it (the waiting lines added to the kept
    // totals), opened again: a connection whose kept totals are read first.
    CLineTotals::Ensure(GetCurDatabase());
    s.book.Open();
    state.counters["first_ms"] = MedianMs(1, [&] { calculate(&fast); });
    if (fast != plain) state.SkipWithError("the fast answers differ from the plain ones");
    TimeAgainst(state, plainMs, [&] { calculate(nullptr); });
    Finish(state, int(cells.size()), failures);
}
BENCHMARK(BM_LedgerSheetOf16Cells)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
