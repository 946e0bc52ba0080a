// A report sheet of 1,000 rows and 50 columns on paper: its division into
// pages (the page count and every page's cells), beside the plain reference
// of one pass adding up its column widths and row heights; and every page
// printed into a PDF file through the print job, beside the plain reference
// that draws the same pages' texts and grid lines with QPainter onto
// QPdfWriter.
#include <benchmark/benchmark.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/ui/fonts.h"
#include "printbench.h"
#include "reportview/kqbbpages.h"
#include "reportview/kqbbprintlayout.h"
#include "reportview/kqbbtextcodes.h"
#include "reportview/sheetgen.h"
#include "reportview/ui/kqbbprintjob.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"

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

struct PrintFixture {
    bool applicationReady = (kqbench::PrintBenchApplication(), true);
    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    kqbench::PdfPrinterScope printers{dir.file("report.pdf")};
};

PrintFixture& printFixture() {
    static PrintFixture* f = new PrintFixture;
    return *f;
}

// Every page into a PDF file through the report's print job.
void BM_ReportPrintToPdf(benchmark::State& state) {
    PrintFixture& f = printFixture();
    CKqbbDocState& doc = sheetDoc();
    int pages = 0;
    for (auto _ : state) {
        CKqbbPrintJob job(doc, nullptr);
        job.PrintDirect();
        pages = job.PageCount().columnPages * job.PageCount().rowPages;
    }
    state.counters["pages"] = pages;
    benchmark::DoNotOptimize(f.ui.messageTexts());
}
BENCHMARK(BM_ReportPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The plain reference: the same pages of the same division, each cell's
// plain text and the grid lines drawn with QPainter onto QPdfWriter.
void BM_PlainReportPrintToPdf(benchmark::State& state) {
    PrintFixture& f = printFixture();
    const CKqbbDocState& doc = sheetDoc();
    const CKqbbData& s = doc.m_data;
    const QString path = f.dir.file("plain.pdf");
    const QFont font = fw::toQFont(fw::LogFont{});
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        QFont scaled = font;
        scaled.setPixelSize(16 * 600 / 96);
        painter.setFont(scaled);
        const CKqbbPrintLayout layout(doc, 600 / 254.0, 600 / 254.0, 50, 50);
        const CKqbbGeometry& g = layout.Geometry();
        const CKqbbPages::Count count = layout.CountPages();
        for (int p = 1; p <= count.columnPages * count.rowPages; ++p) {
            if (p > 1) writer.newPage();
            for (const CKqbbPrintLayout::Block& b : layout.PageBlocks(p)) {
                const QPoint shift = b.origin - g.CellOrigin(b.cells.left, b.cells.top);
                for (int r = b.cells.top; r < b.cells.bottom; ++r) {
                    for (int c = b.cells.left; c < b.cells.right; ++c) {
                        const QRect cell = g.CellRect(c, r).translated(shift);
                        painter.drawRect(cell);
                        painter.drawText(cell.adjusted(25, 7, -25, -7), Qt::AlignVCenter,
                                         CKqbbTextCodes::PlainText(s.aText[s.CellIndex(r, c)]));
                    }
                }
            }
        }
    }
}
BENCHMARK(BM_PlainReportPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
