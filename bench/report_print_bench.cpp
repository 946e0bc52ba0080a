// A report sheet of 1,000 rows and 50 columns on paper: its division into
// pages (the page count and every page's cells), beside the plain reference
// of one pass adding up its column widths and row heights.
#include <benchmark/benchmark.h>

#include "reportview/kqbbpages.h"
#include "reportview/sheetgen.h"

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 50;

CKqbbDocState& sheetDoc() {
    static CKqbbDocState* doc = [] {
        auto* d = new CKqbbDocState;
        d->m_data = kqtest::MakeReportSheet(kRows, kColumns);
        d->m_data.rectStatic = {1, 2, 0, 1};
        d->m_data.aRowBreak = {99, 399, 699};
        return d;
    }();
    return *doc;
}

// Every page's body cells, as a print job asks for them.
void BM_ReportPageDivision(benchmark::State& state) {
    const CKqbbPages pages(sheetDoc());
    int count = 0;
    for (auto _ : state) {
        const CKqbbPages::Count n = pages.CountPages(100);
        count = n.columnPages * n.rowPages;
        for (int c = 0; c < n.columnPages; ++c)
            for (int r = 0; r < n.rowPages; ++r)
                benchmark::DoNotOptimize(pages.GetPageRange(c, r, 100));
    }
    state.counters["pages"] = count;
}
BENCHMARK(BM_ReportPageDivision)->Unit(benchmark::kMillisecond);

// The plain reference: one walk over the widths and heights.
void BM_PlainSizeSums(benchmark::State& state) {
    const CKqbbData& s = sheetDoc().m_data;
    for (auto _ : state) {
        qint64 sum = 0;
        for (int c = 0; c < s.nColNum; ++c) sum += s.aColWidth[c];
        for (int r = 0; r < s.nRowNum; ++r) sum += s.aRowHeight[r];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainSizeSums)->Unit(benchmark::kMillisecond);

}  // namespace
