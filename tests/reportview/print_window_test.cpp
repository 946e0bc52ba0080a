// The report on paper as a bookkeeper sets it up and prints it: the page
// set-up dialog with its units, spins and checks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolBar>

#include "platform/print/pagepreview.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/print_pdf.h"
#include "report/report_windows.h"
#include "reportview/kqbbpages.h"
#include "reportview/sheetgen.h"
#include "reportview/ui/kqbbchildfrm.h"
#include "reportview/ui/kqbbpagesetupdlg.h"
#include "reportview/ui/kqbbrowcoldlgs.h"
#include "reportview/ui/kqbbspin.h"
#include "reportview/ui/kqbbview.h"
#include "reportview/ui/kqbbwindows.h"

namespace {

using namespace res;
using P = CKqbbPageSetup;
using Dlg = CKqbbPageSetupDlg;

// Sends the page set-up, print and preview commands to the report frame and checks what they leave
// behind. `open` saves a generated sheet to the test database and loads it back, so a test works
// on a report read from storage. Dialogs run inside `sendCommand`, so their handlers must be set
// before the command is sent. Results are then read from the sheet, the messages shown and, in the
// printing tests, the pages of a PDF file.
class PrintWindowTest : public kqtest::ReportWindowTest {
protected:
    void SetUp() override {
        RegisterReportWindows();
        kqtest::ReportWindowTest::SetUp();
        frame->resize(1000, 700);
        frame->show();
    }
    // The bookkeepers' sheet of rows x columns saved as report 1, opened.
    CKqbbDoc* open(int rows, int columns) {
        CKqbbData sheet = kqtest::MakeReportSheet(rows, columns);
        sheet.SaveDataToDb(1, QString(), false, books.db());
        doc = openDb(1);
        if (!doc) return nullptr;
        view = dynamic_cast<CKqbbView*>(doc->views().first());
        QApplication::processEvents();
        return doc;
    }

    CKqbbDoc* doc = nullptr;
    // Set by `open` only; a test that opens its report another way assigns `doc` itself and leaves
    // this null.
    CKqbbView* view = nullptr;
};

// Printing onto a PDF printer that cannot print 5 mm at every side.
class PrintToPdfTest : public PrintWindowTest {
protected:
    void SetUp() override {
        PrintWindowTest::SetUp();
        fw::PdfPrinters::Printer pdf;
        pdf.name = QStringLiteral("文件打印机");
        pdf.dpi = 300;
        printers.addPrinter(pdf);
        // Every print of a test goes to this one path, so the pages of one print must be read
        // before the next is sent.
        printers.setOutputFile(pdfPath);
        // Cleared here and again in `TearDown`, so printer settings kept by one test do not reach
        // another.
        AppPrinterSettings().Clear();
        // Accepts the printer choice unchanged, so a print command runs through without a dialog.
        ui.onPrint([](fw::PrintChoice&) { return true; });
    }
    void TearDown() override {
        AppPrinterSettings().Clear();
        PrintWindowTest::TearDown();
    }

    QString pdfPath = books.dir.file("报表.pdf");
    fw::PdfPrinters printers;
    // Holds a pointer to `printers` and so must stay declared after it: members are destroyed in
    // reverse order, and this one has to go first.
    fw::ScopedPrinters scoped{&printers};
};

TEST_F(PrintWindowTest, PageSetUpConvertsUnitsRefusesInOrderAndStoresLandscapeExchanged) {
    ASSERT_NE(open(10, 6), nullptr);
    // Filled inside the dialog handler and checked after the command returns; its size of three
    // also proves that the handler ran.
    QStringList seen;
    ui.onModal<Dlg>([&](Dlg& d) {
        EXPECT_EQ(d.Field(P::PaperWidth)->text(), "210.00");
        EXPECT_EQ(d.Field(P::PaperLength)->text(), "297.00");
        EXPECT_EQ(d.Field(P::TopRows)->text(), "2");
        EXPECT_EQ(d.ZoomBox()->count(), 79);
        EXPECT_EQ(d.ZoomBox()->currentText(), "100％");
        EXPECT_EQ(d.RowLines()->count(), 10);
        EXPECT_EQ(d.ColumnLines()->item(5)->text(), "F");
        seen << d.TotalLine(Dlg::IDC_WIDTH_LINE) << d.TotalLine(Dlg::IDC_LENGTH_LINE);

        // Centimetres rewrite the lengths; the zoom rewrites the totals.
        d.OnUnits(P::Centimetres);
        EXPECT_EQ(d.Field(P::PaperWidth)->text(), "21.00");
        EXPECT_EQ(d.Field(P::LeftMargin)->text(), "2.00");
        d.ZoomBox()->setCurrentIndex(8);  // 50％
        seen << d.TotalLine(Dlg::IDC_WIDTH_LINE);

        // The top margin rises by spin until top and bottom fill the paper.
        d.Field(P::TopMargin)->setText("27.60");
        // One step is 0.10 centimetres. The paper is 29.70 long and the bottom margin 2.00, so
        // 27.70 is still reached and only the step beyond it is refused.
        EXPECT_TRUE(d.Spin(Dlg::IDC_TOP_SPIN)->Step(1));
        EXPECT_EQ(d.Field(P::TopMargin)->text(), "27.70");
        EXPECT_FALSE(d.Spin(Dlg::IDC_TOP_SPIN)->Step(1)) << "27.70 + 2.00 fill 29.70";
        EXPECT_TRUE(d.Spin(Dlg::IDC_TOP_SPIN)->Step(-1));
        // Fixed counts stop short of the rows the other side keeps.
        d.Field(P::TopRows)->setText("9");
        // The sheet has ten rows, so a tenth fixed row would leave none over.
        EXPECT_FALSE(d.Spin(Dlg::IDC_TOP_ROWS_SPIN)->Step(1));
        d.Field(P::TopRows)->setText("2");

        // OK names the first broken rule and stays open.
        d.Field(P::TopMargin)->setText("28.00");
        // 28.00 + 2.00 = 30.00 is more than the 29.70 of paper, which gives the first message.
        EXPECT_EQ(d.pressOk(), 0);
        d.Field(P::TopMargin)->setText("2.50");
        // Item 1 is the second row, one of the two fixed top rows, so a page break there is
        // refused with the second message. It is deselected again before the valid break at item
        // 4.
        d.RowLines()->item(1)->setSelected(true);
        EXPECT_EQ(d.pressOk(), 0);
        d.RowLines()->item(1)->setSelected(false);
        d.RowLines()->item(4)->setSelected(true);
        qobject_cast<QRadioButton*>(d.control(Dlg::IDC_LANDSCAPE))->click();
        qobject_cast<QRadioButton*>(d.control(Dlg::IDC_COLUMNS_FIRST))->click();
        d.pressOk();
    });
    EXPECT_TRUE(frame->sendCommand(ID_FILE_PAGE_SETUP));
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], "表宽+左右边距=19.2(厘米)") << "15.2 of columns and 4.0 of margins";
    EXPECT_EQ(seen[1], "表长+上下边距=11.3(厘米)");
    // The zoom shrinks the columns but not the margins: 15.2 * 50% + 4.0 = 11.6.
    EXPECT_EQ(seen[2], "表宽+左右边距=11.6(厘米)");
    EXPECT_EQ(ui.messageTexts(), QStringList({"纸张长、页面上边距、下边距三个数字互相矛盾！",
                                              "上边固定参照行不能选为行分页线！"}));

    const CKqbbData& s = doc->m_data;
    // Stored in tenths of a millimetre with the sides exchanged for landscape: 210 x 297 in the
    // dialog becomes 2970 x 2100 here.
    EXPECT_EQ(s.sizePaper, (CKqbbPair{2970, 2100})) << "the page as printed";
    // Not a plain flag, whatever its name says: with landscape and columns first both chosen it
    // holds 3.
    EXPECT_EQ(s.bIsRowFirst, 3);
    EXPECT_EQ(s.nLpFact, 50);
    // Breaks are stored as row indexes from zero, so list item 4, the fifth row, is kept as 4.
    EXPECT_EQ(s.aRowBreak, QVector<qint32>({4}));
    EXPECT_EQ(s.rectBound.top, 250);
    EXPECT_TRUE(doc->IsModified());

    // Reopened: the paper shows in portrait order again with 横向 chosen;
    // Cancel changes nothing.
    const CKqbbData before = s;
    ui.onModal<Dlg>([](Dlg& d) {
        EXPECT_EQ(d.Field(P::PaperWidth)->text(), "210.00");
        EXPECT_EQ(d.Field(P::PaperLength)->text(), "297.00");
        EXPECT_TRUE(qobject_cast<QRadioButton*>(d.control(Dlg::IDC_LANDSCAPE))->isChecked());
        EXPECT_TRUE(d.RowLines()->item(4)->isSelected());
        d.grab();  // paints the preview
        EXPECT_GT(d.PreviewPaper().width(), d.PreviewPaper().height()) << "landscape";
    });
    EXPECT_TRUE(frame->sendCommand(ID_FILE_PAGE_SETUP));
    // `s` refers to the live sheet and would only be compared with itself, hence the copy taken
    // before the dialog.
    EXPECT_EQ(doc->m_data.sizePaper, before.sizePaper);
    // The 1 comes from the first OK; the second handler returns without pressing OK and must not
    // raise it.
    EXPECT_EQ(doc->m_aChanged[CKqbbDocState::kSettingsCounter], 1);
}

TEST_F(PrintToPdfTest, PagesCarryTheFixedRowsThePageNumbersAndTheMarginWarning) {
    ASSERT_NE(open(60, 4), nullptr);
    CKqbbData& s = doc->m_data;
    // Characters 20 and 21 inside a cell text are replaced on paper by the page number and the
    // page count.
    const QString pageNumber(QChar(20)), pageCount(QChar(21));
    s.aText[s.CellIndex(0, 0)] = QStringLiteral("资产负债表第") + pageNumber +
                                 QStringLiteral("页共") + pageCount + QStringLiteral("页");
    s.aText[s.CellIndex(59, 0)] = QStringLiteral("合计行");
    s.aText[s.CellIndex(59, 3)] = QStringLiteral("本年累计");
    // Left, top, right, bottom: one fixed column at the left, the first row as title and the last
    // row, index 59, as total.
    s.rectStatic = {1, 1, 0, 1};
    s.rectBound.top = s.rectBound.bottom = 30;  // 3 mm: below the printer's 5 mm
    // Counted after the margins and fixed rows are set, since both change how many rows fit on a
    // page.
    const CKqbbPages::Count count = CKqbbPages(*doc).CountPages(s.nLpFact);
    // The checks below expect one printed page for each row page, which holds only when the
    // columns fit on one page.
    ASSERT_EQ(count.columnPages, 1);
    ASSERT_GE(count.rowPages, 2);

    EXPECT_TRUE(frame->sendCommand(ID_FILE_PRINT));
    EXPECT_EQ(ui.messageTexts(), QStringList({"上下边纸边距太小！"})) << "both sides, then printed";
    EXPECT_EQ(kqtest::pdfPageSizesMm(pdfPath).size(), count.rowPages);
    const QString text = kqtest::pdfTextWithoutSpaces(pdfPath);
    const QString total = QString::number(count.rowPages);
    for (int p = 1; p <= count.rowPages; ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("资产负债表第%1页共%2页").arg(p).arg(total)))
            << "the fixed title row on page " << p;
    EXPECT_EQ(text.count(QStringLiteral("合计行")), count.rowPages) << "the fixed bottom row";
    EXPECT_EQ(text.count(QStringLiteral("本年累计")), count.rowPages);
    EXPECT_TRUE(text.contains(QStringLiteral("项目30应收账款")));

    // A landscape page prints on landscape paper.
    CKqbbPageSetup::Values v = CKqbbPageSetup::FromSheet(s);
    // Going through `Values` and `ToSheet` turns the page without the test having to know how the
    // sheet stores it.
    v.orientation = 1;
    CKqbbPageSetup::ToSheet(v, s);
    // Back to 20 mm at each side, above the printer's 5 mm, so the margin warning does not come up
    // again.
    s.rectBound = {200, 200, 200, 200};
    EXPECT_TRUE(frame->sendCommand(ID_FILE_PRINT));
    const QList<QSizeF> sizes = kqtest::pdfPageSizesMm(pdfPath);
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_TRUE(kqtest::sameSizeMm(sizes.first(), 297, 210));
}

// A new report's rows and columns are all data: each prints once, on its
// own page, until page set-up makes some of them titles.
TEST_F(PrintToPdfTest, ANewReportPrintsEveryRowOnceUntilTitlesAreChosen) {
    doc = openFile(QString());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_data.rectStatic, (CKqbbRect{0, 0, 0, 0}));
    ui.onModal<CKqbbRowColDlg>([](CKqbbRowColDlg& dlg) {
        dlg.Field(CKqbbRowColDlg::IDC_ROW_COUNT)->setText("80");
        dlg.Field(CKqbbRowColDlg::IDC_COLUMN_COUNT)->setText("3");
        dlg.pressOk();
    });
    EXPECT_TRUE(frame->sendCommand(ID_BB_INSERT_ROWCOL));
    CKqbbData& s = doc->m_data;
    // Stops here if the dialog did not give eighty rows, because the cell names searched for below
    // depend on them.
    ASSERT_EQ(s.nRowNum, 80);
    for (int r = 0; r < s.nRowNum; ++r)
        for (int c = 0; c < s.nColNum; ++c)
            s.aText[s.CellIndex(r, c)] = QStringLiteral("数%1栏%2").arg(r + 1).arg(c + 1);

    EXPECT_TRUE(frame->sendCommand(ID_FILE_PRINT));
    QStringList pages = kqtest::pdfPages(pdfPath);
    ASSERT_GE(pages.size(), 2);
    const QString all = pages.join(QString());
    // 栏 follows the row number directly, so 数1栏1 is not found inside 数11栏1, and a count of one
    // means the cell was printed once.
    for (const char* cell : {"数1栏1", "数2栏2", "数80栏3", "数40栏1"})
        EXPECT_EQ(all.count(QString::fromUtf8(cell)), 1) << cell;
    EXPECT_FALSE(pages.at(1).contains(QStringLiteral("数1栏")));

    // Two title rows chosen in page set-up head every page.
    ui.onModal<Dlg>([](Dlg& d) {
        EXPECT_EQ(d.Field(P::TopRows)->text(), "0");
        d.Field(P::TopRows)->setText("2");
        d.pressOk();
    });
    EXPECT_TRUE(frame->sendCommand(ID_FILE_PAGE_SETUP));
    EXPECT_TRUE(frame->sendCommand(ID_FILE_PRINT));
    pages = kqtest::pdfPages(pdfPath);
    ASSERT_GE(pages.size(), 2);
    // Looks for the second title row in its last column, so a page headed by the first row alone
    // would fail.
    for (const QString& page : pages) EXPECT_TRUE(page.contains(QStringLiteral("数2栏3")));
}

TEST_F(PrintToPdfTest, PreviewShowsEveryPageAndHidesTheToolBarMeanwhile) {
    ASSERT_NE(open(60, 4), nullptr);
    auto* child = dynamic_cast<CKqbbChildFrm*>(view->frame());
    ASSERT_NE(child, nullptr);
    const CKqbbPages::Count count = CKqbbPages(*doc).CountPages(doc->m_data.nLpFact);
    // Both start with values the checks below reject, so a preview that never opens fails the
    // test.
    int pages = 0;
    bool barShown = true;
    ui.onModal<fw::PagePreviewDialog>([&](fw::PagePreviewDialog& preview) {
        pages = preview.pageCount();
        // Read while the dialog is open, because the tool bar is back as soon as the command
        // returns.
        barShown = child->MainBar()->isVisible();
        preview.setCurrentPage(1);
        EXPECT_FALSE(preview.renderPage(300).isNull());
    });
    EXPECT_TRUE(frame->sendCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(pages, count.columnPages * count.rowPages);
    EXPECT_FALSE(barShown);
    EXPECT_TRUE(child->MainBar()->isVisible());

    // A sheet whose margins leave no paper has no pages: nothing is shown.
    doc->m_data.rectBound = {1050, 200, 1050, 200};
    // Left and right margins of 1050 tenths of a millimetre add up to 2100, the whole width of the
    // paper. The count of one dialog below is the earlier preview.
    EXPECT_TRUE(frame->sendCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(ui.modals().size(), 1);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

}  // namespace
