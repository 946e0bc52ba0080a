// Report calculation speed: the 4,000 cell formulas of a 200-row x 20-column
// report, whose ledger functions are answered by the ledger stand-in of the
// tests on a year data file with 2,400 entry rows.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "platform/db/database.h"
#include "report/caculatechild.h"
#include "report/core/eval_books.h"

namespace {

// The formula of a cell: ledger amounts by code and months, with the
// arithmetic, variables and built-in functions report cells use around them.
QString cellFormula(int row, int column) {
    // The codes run from 1001 to 1020, the same twenty that the entry rows below are built on; row
    // 3, column 4 gives 1 + 7 % 20 = 8, so "1008".
    const QString code =
        QStringLiteral("10%1").arg(1 + (row + column) % 20, 2, 10, QLatin1Char('0'));
    // Twenty is a multiple of five, so the remainder depends on the column alone: column 7 takes
    // case 2 in every row, and each case makes 800 of the 4,000 formulas.
    switch ((row * 20 + column) % 5) {
        case 0:
            return QStringLiteral("k(\"%1\", #y)").arg(code);
        case 1:
            return QStringLiteral("k(\"%1;1001\", \"1:3\") - t(\"%1\", #y)").arg(code);
        case 2:
            return QStringLiteral("round(k(\"10*\", %1) * 1.17, 2)").arg(1 + column % 12);
        case 3:
            return QStringLiteral("iif(#y>2, k(\"%1\"), 0) + day(2007, %2)")
                .arg(code)
                .arg(1 + row % 12);
        default:
            return QStringLiteral("(k(\"%1\", \"%2\") + 100) / 3 // %3")
                .arg(code)
                .arg(1 + row % 12)
                .arg(QStringLiteral("说明"));
    }
}

void BM_EvaluateReportFormulas(benchmark::State& state) {
    kqtest::EvalBooks books;
    fw::Database* db = books.app.GetEnvironment().GetDatabase();
    {
        fw::Transaction transaction(*db);
        for (int i = 0; i < 2400; ++i) {
            const QString code = QStringLiteral("10%1").arg(1 + i % 20, 2, 10, QLatin1Char('0'));
            // Code, month and suffix repeat together after 60 rows, so each combination occurs 40
            // times. Code 1001 gets month 01 without a suffix at i = 0, "1001-02" in month 09 at i
            // = 20 and "1001-01" in month 05 at i = 40.
            const QString sub = i % 3 ? code + QStringLiteral("-0") + QString::number(i % 3) : code;
            db->execute(
                QStringLiteral("INSERT INTO TESTPZ(KNO,TT,CER,MK,JE) VALUES('%1','%2','%3','4',%4)")
                    .arg(sub)
                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i % 97 + 0.25));
        }
        // Indexing after the inserts builds the index once instead of updating it for 2,400 rows.
        db->execute(QStringLiteral("CREATE INDEX TESTPZ_KNO ON TESTPZ(KNO)"));
        transaction.commit();
    }

    // The texts are built before the loop, so the timing covers evaluation and not string
    // formatting.
    QStringList formulas;
    for (int row = 0; row < 200; ++row)
        for (int column = 0; column < 20; ++column) formulas << cellFormula(row, column);

    CCaculateChild eval;
    eval.m_defaultRef.m_nYear = 2007;
    eval.m_defaultRef.m_nMonth = 3;
    eval.m_defaultRef.m_nDay = 1;
    books.ledger->GetDefaultVariables(eval.m_varList);
    eval.m_bCommentSwitch = true;
    eval.SelectDataFile(books.path);
    eval.Prepare();

    QString value;
    int type = 0;
    int failures = 0;
    for (auto _ : state) {
        for (const QString& formula : formulas) {
            if (!eval.Evaluate(formula, value, type)) ++failures;
            benchmark::DoNotOptimize(value);
        }
    }
    if (failures) state.SkipWithError("a formula failed");
    // The counter is given per iteration and the library multiplies it by the iterations: 10
    // iterations in 2 s show as 20,000 formulas/s.
    state.counters["formulas/s"] =
        benchmark::Counter(double(formulas.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvaluateReportFormulas)->Unit(benchmark::kMillisecond);

}  // namespace
