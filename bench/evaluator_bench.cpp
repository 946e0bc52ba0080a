// Formula evaluation speed: report calculation evaluates thousands of cells,
// each a formula such as A1+B2*3-round(C4,2) whose references are numbers.
#include <benchmark/benchmark.h>

#include <QHash>
#include <QString>

#include "base/caculate.h"

namespace {

void evaluateRepeatedly(benchmark::State& state, CCaculate& calc, const QString& formula) {
    QString result;
    int type = 0;
    for (auto _ : state) {
        calc.Evaluate(formula, result, type);
        benchmark::DoNotOptimize(result);
    }
    state.counters["evaluations/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The cell formula with its references already replaced by their numbers.
void BM_EvaluateCellFormula(benchmark::State& state) {
    CCaculate calc;
    evaluateRepeatedly(state, calc, QStringLiteral("1234.56+78.9*3-round(3.14159,2)"));
}
BENCHMARK(BM_EvaluateCellFormula);

// The same formula with the references resolved by a derived evaluator's
// variables, the way report evaluators hand them over.
class CellCalc : public CCaculate {
public:
    QHash<QString, QString> cells;
    bool GetVariable(const QString& name, QString& value, int& type) override {
        const auto it = cells.constFind(name);
        if (it == cells.constEnd()) return CCaculate::GetVariable(name, value, type);
        value = *it;
        type = TypeNumber;
        return true;
    }
    void CopyTo(CCaculate& child) const override { static_cast<CellCalc&>(child).cells = cells; }

protected:
    CCaculate* CreateObject() const override { return new CellCalc; }
};

void BM_EvaluateWithVariables(benchmark::State& state) {
    CellCalc calc;
    calc.cells.insert(QStringLiteral("#A1"), QStringLiteral("1234.56"));
    calc.cells.insert(QStringLiteral("#B2"), QStringLiteral("78.9"));
    calc.cells.insert(QStringLiteral("#C4"), QStringLiteral("3.14159"));
    evaluateRepeatedly(state, calc, QStringLiteral("#A1+#B2*3-round(#C4,2)"));
}
BENCHMARK(BM_EvaluateWithVariables);

}  // namespace
