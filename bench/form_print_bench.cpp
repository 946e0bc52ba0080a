// A form document of 100,000 rows printed through its window: the preview
// up to its first page, and every page into a PDF file; beside them the
// plain reference that draws the same texts and lines page by page with
// QPainter onto QPdfWriter.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <memory>

#include "forms/ui/forthview.h"
#include "forms/ui/kqdoc.h"
#include "platform/db/database.h"
#include "platform/print/pagepreview.h"
#include "platform/ui/fonts.h"
#include "printbench.h"
#include "shell/yeardatafile.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"

namespace {

// Printing is timed on a single document of generated rows that every benchmark here shares. The
// fixture, built on first use, ties together a database, the document, its view and a printer
// scope that names a PDF file. The preview and the print job go through the view's own commands,
// while the plain reference takes its texts, fonts and rows per page from the same document and
// view, so that both draw comparable pages. Rows are put in with AddRow instead of being loaded
// from a table.
constexpr int kRows = 100000;

QApplication& app() {
    return kqbench::PrintBenchApplication();
}

// The texts depend only on the row and column. Row 29 gives day 02, voucher 记-30, summary 收到材料款29
// and, in column 3, 29 * 1.25 + 3 = 39.25; columns 4 and 5 are one and two higher.
QString cellText(int row, int column) {
    switch (column) {
        case 0:
            return QStringLiteral("%1").arg(row % 28 + 1, 2, 10, QLatin1Char('0'));
        case 1:
            return QStringLiteral("记-%1").arg(row % 9000 + 1);
        case 2:
            return QStringLiteral("收到材料款%1").arg(row % 300);
        default:
            return QString::number((row % 1000) * 1.25 + column, 'f', 2);
    }
}

class BenchDoc : public CKqDoc {
public:
    explicit BenchDoc(fw::Database* db) {
        m_pDB = db;
        m_nFlag = 953;
        m_entry.Name = QStringLiteral("现金日记账");
    }
    void InitDefaultFormDef(CKqFormDef& def) override {
        def.sFna = QStringLiteral("现金日记账");
        def.nTopNum = 1;
    }
    void InitDefaultColumns(CKqFormDef& def) override {
        // Six columns, in the order of the cases of cellText; none carries a formula, so no
        // compute step is needed after the rows are added.
        def.m_formulas = {
            CKqFormFormula(101, 404, 0, 0, QStringLiteral("日/STRING/MID/00/0/")),
            CKqFormFormula(102, 808, 0, 0, QStringLiteral("凭证号/STRING/LEFT/00/0/")),
            CKqFormFormula(103, 2020, 0, 0, QStringLiteral("摘要/STRING/LEFT/00/0/")),
            CKqFormFormula(104, 1414, 2, 2, QStringLiteral("借方/NUMBER/RIGHT/10/0/")),
            CKqFormFormula(105, 1414, 2, 2, QStringLiteral("贷方/NUMBER/RIGHT/10/0/")),
            CKqFormFormula(106, 1414, 2, 2, QStringLiteral("余额/NUMBER/RIGHT/00/0/")),
        };
    }
};

class BenchView : public CForthView {
public:
    // One totals row, which the plain reference matches with the sums it draws at the foot of its
    // pages.
    BenchView() { m_nTotalRows = 1; }
};

struct Fixture {
    Fixture() {
        db.create(dir.file("2008.zwd"));
        CreateShellTables(&db);
        doc = std::make_unique<BenchDoc>(&db);
        // The layout is set up before the first row is added, and the view is attached only once
        // all rows are in, so filling the document does not involve it.
        doc->RebuildLayout();
        for (int r = 0; r < kRows; ++r) {
            CKqStringArray row;
            for (int c = 0; c < 6; ++c) row << cellText(r, c);
            doc->AddRow(row, QStringLiteral("000000"));
        }
        doc->AddView(&view);
        view.OnInitialUpdate();
        view.resize(1000, 700);
    }
    // The view is declared after the document and so would be destroyed first; it is detached here
    // while both still exist.
    ~Fixture() { doc->RemoveView(&view); }

    // The application comes first: the view below is a widget.
    bool applicationReady = (app(), true);
    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    fw::Database db;
    // Uses dir, so it must stay declared below it: members are initialised in the order of
    // declaration, not in that of use.
    kqbench::PdfPrinterScope printers{dir.file("book.pdf")};
    std::unique_ptr<BenchDoc> doc;
    BenchView view;
};

Fixture& fixture() {
    // Held by a pointer that is never deleted, so the view is not torn down among the static
    // objects at program exit.
    static Fixture* f = new Fixture;
    return *f;
}

// The preview until its first page is drawn, the dialog then closed.
void BM_FormPreviewFirstPage(benchmark::State& state) {
    Fixture& f = fixture();
    int pages = 0;
    // The handler is registered before the loop because OnFilePrintPreview opens the dialog
    // itself; page count and first drawing are taken while it is open.
    f.ui.onModal<fw::PagePreviewDialog>([&](fw::PagePreviewDialog& preview) {
        pages = preview.pageCount();
        benchmark::DoNotOptimize(preview.renderPage(600).constBits());
    });
    for (auto _ : state) f.view.OnFilePrintPreview();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_FormPreviewFirstPage)->Unit(benchmark::kMillisecond);

// Every page into a PDF file through the print job.
void BM_FormPrintToPdf(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.view.OnFilePrintDirect();
    // Rounds up: with 30 rows on a page, 99999 / 30 + 1 gives 3334 pages, the last one partly
    // filled.
    state.counters["pages"] = (kRows - 1) / f.view.GetRowsPerPage(true) + 1;
    state.counters["rows_per_page"] = f.view.GetRowsPerPage(true);
}
BENCHMARK(BM_FormPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The plain reference: the same pages of lines and texts, with a title and
// a totals row, drawn with QPainter onto QPdfWriter.
void BM_PlainPrintToPdf(benchmark::State& state) {
    Fixture& f = fixture();
    // At least one row a page, so that the paging can advance.
    const int perPage = std::max(1, f.view.GetRowsPerPage(true));
    const QString path = f.dir.file("plain.pdf");
    const QFont font = fw::toQFont(f.view.GetRegionFont(kqgrid::kText, true));
    const QFont title = fw::toQFont(f.view.GetRegionFont(kqgrid::kTopic, true));
    for (auto _ : state) {
        // Set to zero for each iteration but kept across its pages, so each foot shows the running
        // total from row 0, not the sum of its page alone. The first three rows add 3.00, 4.25 and
        // 5.50 to the debit, making 12.75.
        double sums[3] = {0, 0, 0};
        kqbench::PlainPrintPages(
            path, QStringLiteral("现金日记账"), title, font, kRows, perPage,
            [](int width) { return QVector<int>{0, 300, 900, 2300, 3100, 3900, width - 100}; },
            [&f](int r, int c) { return f.doc->m_rows.GetAt(r).at(c); },
            [](int c) { return c >= 3; },
            [&f, &sums](kqbench::PlainPage& page, int first, int last) {
                const QVector<int>& columns = page.columns;
                // last is exclusive. The totals are right only if the pages come in order and each
                // row is passed once.
                for (int r = first; r < last; ++r)
                    for (int c = 3; c < 6; ++c)
                        sums[c - 3] += f.doc->m_rows.GetAt(r).at(c).toDouble();
                // The text keeps 10 units from both edges: the column from 2300 to 3100 gets a box
                // starting at 2310 and 780 wide.
                for (int c = 3; c < 6; ++c)
                    page.painter.drawText(QRect(columns[c] + 10, page.footY,
                                                columns[c + 1] - columns[c] - 20, page.rowHeight),
                                          Qt::AlignRight, QString::number(sums[c - 3], 'f', 2));
                // Drawn at a point, not in a box, so the y given is the text's baseline; half a
                // row is added to bring it down into the totals row.
                page.painter.drawText(columns[2] + 10, page.footY + page.rowHeight / 2,
                                      QStringLiteral("合    计"));
            });
    }
}
BENCHMARK(BM_PlainPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
