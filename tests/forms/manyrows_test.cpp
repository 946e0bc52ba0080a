// A form window of 150,000 rows whose document keeps them as records: it
// opens, scrolls, selects and copies, prints a page and saves as text over
// every row, while a paint writes the texts of the rows it shows only.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <memory>

#include "base/kqutil.h"
#include "forms/ui/forthview.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqgridarea.h"
#include "forms/ui/saveastextsheet.h"
#include "platform/db/recordset.h"
#include "platform/print_pdf.h"
#include "platform/sys/gbk.h"
#include "platform/ui/clipboard.h"
#include "support/openedyearfile.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"
#include "ui/kqedit.h"

using namespace kqgrid;

namespace {

constexpr int kKind = 953;
constexpr int kRows = 150000;

// One line of a cash book: its number and its amount.
struct Line {
    int number = 0;
    double amount = 0;
};
using Lines = QVector<Line>;

// The records with the number of cell texts written from them.
class CountedRows : public CKqRecordRows<Lines> {
public:
    explicit CountedRows(Lines lines)
        : CKqRecordRows(std::move(lines), [](const Line& line, int cell) {
              switch (cell) {
                  case 0:
                      return QStringLiteral("收款%1号").arg(line.number);
                  case 1:
                      return QString::number(line.amount, 'f', 2);
                  default:
                      return QString();
              }
          }) {}
    QString Cell(int row, int cell) const override {
        ++written;
        return CKqRecordRows::Cell(row, cell);
    }
    mutable int written = 0;
};

// A summary, an amount summed in the totals row and a computed double of it.
class LinesDoc : public CKqDoc {
public:
    explicit LinesDoc(fw::Database* db) {
        m_pDB = db;
        m_nFlag = kKind;
        m_entry.Name = QStringLiteral("现金日记账");
    }
    void InitDefaultFormDef(CKqFormDef& def) override {
        def.sFna = QStringLiteral("现金日记账");
        def.nTopNum = 1;
    }
    void InitDefaultColumns(CKqFormDef& def) override {
        def.m_formulas = {
            CKqFormFormula(101, 1212, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
            CKqFormFormula(102, 1212, 2, 2, QStringLiteral("金额/NUMBER/RIGHT/10/0/")),
            CKqFormFormula(100, 1212, 2, 2, QStringLiteral("双倍/NUMBER/RIGHT/02/0/#c2*2")),
        };
    }
    void LoadData() override {
        Lines lines(kRows);
        for (int i = 0; i < kRows; ++i) lines[i] = {i + 1, 1.25};
        auto rows = std::make_unique<CountedRows>(std::move(lines));
        counted = rows.get();
        SetRowSource(std::move(rows));
    }
    CountedRows* counted = nullptr;
};

class LinesView : public CForthView {
public:
    LinesView() { m_nTotalRows = 1; }
    // The body texts the screen drew.
    void DrawFieldText(CKqGridDC& dc, int row, int column, const QString& region,
                       const QString& text, const QString& align) override {
        if (!dc.printing && region == kText) drawn << text;
        CForthView::DrawFieldText(dc, row, column, region, text, align);
    }
    QStringList drawn;
};

class ManyRows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.OpenParamDatabase());
        year = std::make_unique<kqtest::OpenedYearFile>(app, dir.file("2008.zwd"), 2008);
        doc = std::make_unique<LinesDoc>(app.GetEnvironment().GetDatabase());
    }
    void TearDown() override {
        if (doc) doc->RemoveView(&view);
    }
    // Repaints the window now and gives the cell texts it wrote.
    int Repaint() {
        doc->counted->written = 0;
        view.drawn.clear();
        view.area()->viewport()->grab();
        return doc->counted->written;
    }

    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    QString pdfPath = dir.file("账页.pdf");
    kqtest::TestApp app{dir.file("korvane")};
    std::unique_ptr<kqtest::OpenedYearFile> year;
    kqtest::PdfPrinterScope printers{pdfPath, 300};
    std::unique_ptr<LinesDoc> doc;
    LinesView view;
};

TEST_F(ManyRows, OpensScrollsSelectsPrintsAPageAndSavesAsText) {
    // Opening: the rows stay records, the computed column is computed for
    // every row, and the screen writes the texts of what it shows.
    ASSERT_TRUE(doc->RebuildLayout());
    doc->LoadData();
    doc->ComputeFormulaColumns();
    doc->ApplyScaleFactors();
    doc->AddView(&view);
    view.OnInitialUpdate();
    view.resize(800, 600);
    view.show();
    ASSERT_EQ(doc->GetRowCount(), kRows);
    EXPECT_EQ(doc->m_rows.GetSize(), 0) << "no row is held as texts";
    EXPECT_EQ(doc->CellText(kRows - 1, 2), "2.5");
    const int perScreen = view.GetRowsPerPage(false);
    ASSERT_GT(perScreen, 5);
    // The screen's totals row sums the amount of every row once; a repaint
    // writes the texts of the rows it shows.
    EXPECT_GE(Repaint(), kRows);
    EXPECT_TRUE(view.drawn.contains(QStringLiteral("收款1号")));
    EXPECT_FALSE(view.drawn.contains(QStringLiteral("收款%1号").arg(perScreen + 2)));
    EXPECT_DOUBLE_EQ(view.SumColumn(view.ScreenDC(), 1), 1.25 * kRows);
    EXPECT_LT(Repaint(), 10 * perScreen);

    // Scrolling to the end shows the last rows.
    view.OnVScroll(CKqFormView::SB_BOTTOM);
    EXPECT_EQ(view.ScrollRow(), kRows - perScreen);
    Repaint();
    EXPECT_TRUE(view.drawn.contains(QStringLiteral("收款%1号").arg(kRows)));
    EXPECT_FALSE(view.drawn.contains(QStringLiteral("收款1号")));

    // Select all and copy: every row goes to the clipboard.
    view.SelectWholeRowOrColumn(0, 0, QStringLiteral("FORMHEADL"));
    ASSERT_TRUE(view.OnEditCopy());
    QString clip;
    ASSERT_TRUE(fw::clipboard::text(fw::CF_TEXT, clip));
    const QStringList copied = clip.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), kRows);
    EXPECT_EQ(copied.last().split(QLatin1Char('\t')).value(0),
              QStringLiteral("收款%1号").arg(kRows));

    // One page of the middle printed: its rows and the running total up to
    // its last row.
    constexpr int page = 1000;
    ui.onPrint([](fw::PrintChoice& choice) {
        choice.printer->setPrintRange(QPrinter::PageRange);
        choice.printer->setFromTo(page, page);
        return true;
    });
    view.OnFilePrint();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << qPrintable(ui.messageTexts().join('\n'));
    const int perPage = view.GetRowsPerPage(true);
    ASSERT_GT(perPage, 1);
    const QStringList pages = kqtest::pdfPages(pdfPath);
    ASSERT_EQ(pages.size(), 1);
    const int first = (page - 1) * perPage + 1;
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("收款%1号").arg(first)));
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("收款%1号").arg(first + perPage - 1)));
    EXPECT_FALSE(pages.at(0).contains(QStringLiteral("收款%1号").arg(first + perPage)));
    EXPECT_TRUE(pages.at(0).contains(FormatNumber(1.25 * (first + perPage - 1), 0, 2, 2)))
        << "the running total of the rows up to the page's last";

    // Save as text through its wizard: a line for every row, with the
    // computed column.
    const QString text = dir.file(QStringLiteral("日记账.TXT"));
    ui.onModal<CSaveAsTextSheet>([&text](CSaveAsTextSheet& d) {
        for (int c = 0; c < 3; ++c) d.columnList()->SetCheck(c, true);
        d.OnNext();
        EXPECT_EQ(d.preview()->blockCount(), kRows + 1);
        d.OnNext();
        d.pathEdit()->setText(text);
        EXPECT_TRUE(d.OnWizardFinish());
    });
    doc->SaveAsText();
    EXPECT_EQ(ui.messageTexts().value(0), QStringLiteral("保存完毕！"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count('\n'), kRows);
    EXPECT_TRUE(bytes.startsWith(fw::gbk::encode(QStringLiteral("收款1号\t1.25\t2.5\r\n"))));
    EXPECT_TRUE(
        bytes.endsWith(fw::gbk::encode(QStringLiteral("收款%1号\t1.25\t2.5\r\n").arg(kRows))));
}

// A cell typed into a document of records makes its rows texts of its own:
// the change stays and the other rows keep their texts.
TEST_F(ManyRows, AChangeToTheRowsHoldsThemAsTexts) {
    ASSERT_TRUE(doc->RebuildLayout());
    doc->LoadData();
    doc->ComputeFormulaColumns();
    doc->SetCellValue(7, 0, kText, QStringLiteral("现金支票"));
    EXPECT_EQ(doc->m_rows.GetSize(), kRows);
    EXPECT_EQ(doc->RowSource(), nullptr);
    EXPECT_EQ(doc->CellText(7, 0), QStringLiteral("现金支票"));
    EXPECT_EQ(doc->CellText(8, 0), QStringLiteral("收款9号"));
    EXPECT_EQ(doc->CellText(8, 2), "2.5");
    doc.reset();
}

}  // namespace
