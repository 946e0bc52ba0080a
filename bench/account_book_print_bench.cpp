// The account book of a top-level account over a year (about 25,000 line
// rows with month and year totals) printed into a PDF file through its
// window, with the carry rows at every page break and the red rules; beside
// it the plain reference that draws the same texts and lines page by page
// with QPainter onto QPdfWriter.
#include <benchmark/benchmark.h>

#include <memory>

#include "books/accountbookform.h"
#include "books/accountbookrows.h"
#include "books/ui/zwsanldoc.h"
#include "books/ui/zwsanlview.h"
#include "platform/db/database.h"
#include "platform/ui/fonts.h"
#include "printbench.h"
#include "shell/yeardatafile.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"

namespace {

constexpr int kLinesPerMonth = 2080;

// The book's records: an opening row, then each month's lines with their
// month and year-to-date totals, as the ledger's detail query gives them.
CLedgerRowArray Records() {
    CLedgerRowArray rows;
    CLedgerRow row, month, year;
    row.SetDate("20070101");
    row.m_strSummary = QStringLiteral("期 初 余 额 汇 总");
    row.m_dBalance = 100000;
    rows.append(row);
    year = row;
    for (int m = 1; m <= 12; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        month = CLedgerRow();
        for (int i = 0; i < kLinesPerMonth; ++i) {
            row.SetDate(QStringLiteral("2007") + mm +
                        QStringLiteral("%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            row.m_strVoucher = QStringLiteral("记%1").arg(i % 99 + 1, 2, 10, QLatin1Char('0'));
            row.m_strSummary = QStringLiteral("收到材料款%1").arg(i % 300);
            row.m_strOperator = QStringLiteral("101");
            row.m_dDebit = i % 2 ? 125.5 : 0;
            row.m_dCredit = i % 2 ? 0 : 80.25;
            row.m_dBalance += row.m_dDebit - row.m_dCredit;
            month.Accumulate(row);
            rows.append(row);
        }
        month.ClearTexts();
        month.SetDate(QStringLiteral("2007") + mm + QStringLiteral("28"));
        month.m_strSummary = QStringLiteral("  本 月 合 计");
        rows.append(month);
        year.Accumulate(month);
        year.SetDate(month.m_strYear + month.m_strMonth + month.m_strDay);
        year.m_strSummary = QStringLiteral("  本 年 累 计");
        if (m > 1) rows.append(year);
    }
    return rows;
}

struct Fixture {
    Fixture() {
        db.create(dir.file("2007.zwd"));
        CreateShellTables(&db);
        doc = std::make_unique<CZwSanLDoc>();
        doc->m_pDB = &db;
        doc->m_nModuleNo = 1;
        doc->m_nFlag = accountbook::kKind;
        doc->m_entry.Name = QStringLiteral("会计账簿");
        doc->m_nExtraCells = accountbook::kExtraCells;
        doc->m_strYear = QStringLiteral("2007");
        doc->m_strAccount = QStringLiteral("1020");
        doc->m_nDetail = 1;
        doc->RebuildLayout();
        doc->SetBookTitle(accountbook::kThreeColumn);
        doc->SetRowSource(accountbook::ThreeColumnRows(
            Records(), accountbook::CBookColumns(doc->m_formDef), accountbook::CarryRule()));
        doc->AddView(&view);
        view.OnInitialUpdate();
        view.resize(1000, 700);
    }
    ~Fixture() { doc->RemoveView(&view); }

    bool applicationReady = (kqbench::PrintBenchApplication(), true);
    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    fw::Database db;
    kqbench::PdfPrinterScope printers{dir.file("book.pdf")};
    std::unique_ptr<CZwSanLDoc> doc;
    CZwSanLView view;
};

Fixture& fixture() {
    static Fixture* f = new Fixture;
    return *f;
}

// Every page into a PDF file through the print job, carry rows and rules
// included.
void BM_AccountBookPrintToPdf(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.view.OnFilePrintDirect();
    const int perPage = f.view.GetRowsPerPage(true);
    state.counters["rows"] = f.doc->GetRowCount();
    state.counters["rows_per_page"] = perPage;
    state.counters["pages"] = perPage > 0 ? (f.doc->GetRowCount() - 1) / perPage + 1 : 0;
}
BENCHMARK(BM_AccountBookPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The plain reference: the same rows in pages of lines and texts with a
// title, drawn with QPainter onto QPdfWriter.
void BM_AccountBookPlainPrintToPdf(benchmark::State& state) {
    Fixture& f = fixture();
    const int perPage = std::max(1, f.view.GetRowsPerPage(true));
    const int rows = f.doc->GetRowCount();
    const int shown = f.doc->GetColumnCount();
    const QString path = f.dir.file("plain.pdf");
    const QFont font = fw::toQFont(f.view.GetRegionFont(kqgrid::kText, true));
    const QFont title = fw::toQFont(f.view.GetRegionFont(kqgrid::kTopic, true));
    for (auto _ : state)
        kqbench::PlainPrintPages(
            path, QStringLiteral("总 分 类 账"), title, font, rows, perPage,
            [shown](int width) {
                QVector<int> columns;
                for (int c = 0; c <= shown; ++c) columns << c * (width - 100) / shown;
                return columns;
            },
            [&f](int r, int c) { return f.doc->CellText(r, c); }, [](int) { return false; }, {});
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AccountBookPlainPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
