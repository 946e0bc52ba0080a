// A form document printed, previewed and set up through its window: the
// pages of a PDF file with their rows, totals and page numbers, odd pages,
// the printer and layout refusals, the page set-up dialog and its store,
// and the editing commands over a selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <memory>

#include "base/kqdbset.h"
#include "base/ui/kqclipboard.h"
#include "forms/kqcellsearch.h"
#include "forms/ui/forthview.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqfinddlg.h"
#include "forms/ui/kqgridarea.h"
#include "forms/ui/kqpagesetupdlg.h"
#include "platform/print/pagepreview.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/print_pdf.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"
#include "support/openedyearfile.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

using namespace kqgrid;

namespace {

constexpr int kKind = 952;

// A book-like document: a text column, a summed amount, a count and a
// computed share of the two sums; a page-number note in the foot.
class PrintDoc : public CKqDoc {
public:
    explicit PrintDoc(fw::Database* db) {
        m_pDB = db;
        m_nFlag = kKind;
        m_entry.Name = QStringLiteral("打印测试");
        m_bReadOnly = false;
    }
    void InitDefaultFormDef(CKqFormDef& def) override {
        def.sFna = QStringLiteral("现金日记账");
        def.nTopNum = 1;
    }
    void InitDefaultColumns(CKqFormDef& def) override {
        def.m_formulas = {
            CKqFormFormula(101, 1010, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
            CKqFormFormula(102, 1212, 2, 2, QStringLiteral("金额/NUMBER/RIGHT/10/0/")),
            CKqFormFormula(103, 1010, 0, 0, QStringLiteral("笔数/NUMBER/RIGHT/10/0/")),
            CKqFormFormula(104, 1010, 2, 2, QStringLiteral("均额/NUMBER/RIGHT/22/0/#c2/#c3")),
        };
    }
    void InitDefaultHeaderBlocks(CKqFormDef& def) override {
        def.m_topWords = {CKqFormTopWord(1, 1, 1, 1, QStringLiteral("摘要")),
                          CKqFormTopWord(2, 1, 2, 1, QStringLiteral("金额")),
                          CKqFormTopWord(3, 1, 3, 1, QStringLiteral("笔数")),
                          CKqFormTopWord(4, 1, 4, 1, QStringLiteral("均额"))};
    }
    void InitDefaultNotes(CKqFormDef& def) override {
        def.m_notes = {CKqFormNote(1, 0, 80, 1, 0, QStringLiteral("页码"), QString()),
                       CKqFormNote(1, 0, 10, 0, 0, QStringLiteral("套打页码"), QString())};
    }
    bool IsReadOnly() override { return false; }

    void SetRows(int count) {
        m_rows.RemoveAll();
        m_rowStates.clear();
        for (int r = 0; r < count; ++r) {
            AppendEmptyRow();
            CKqStringArray& row = m_rows.ElementAt(r);
            row[0] = QStringLiteral("收款%1号").arg(r + 1);
            row[1] = QStringLiteral("1.5");
            row[2] = QStringLiteral("1");
        }
    }
};

class PrintView : public CForthView {
public:
    PrintView() { m_nTotalRows = 1; }
    using CForthView::m_formDef;
};

// A page's text without blanks: the PDF reader spaces texts as it likes.
QString Squeezed(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

class FormPrint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.OpenParamDatabase());
        year = std::make_unique<kqtest::OpenedYearFile>(app, dir.file("2008.zwd"), 2008);
        doc = std::make_unique<PrintDoc>(app.GetEnvironment().GetDatabase());
        ASSERT_TRUE(doc->RebuildLayout());
        doc->SetRows(45);
        doc->AddView(&view);
        view.OnInitialUpdate();
        view.resize(800, 600);
        view.show();
        ui.onPrint([](fw::PrintChoice&) { return true; });
    }
    void TearDown() override { doc->RemoveView(&view); }

    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    QString pdfPath = dir.file("打印.pdf");
    kqtest::TestApp app{dir.file("korvane")};
    std::unique_ptr<kqtest::OpenedYearFile> year;
    kqtest::PdfPrinterScope printers{pdfPath, 300};
    std::unique_ptr<PrintDoc> doc;
    PrintView view;
};

TEST_F(FormPrint, PagesCarryTheirRowsRunningTotalsAndPageNumbers) {
    doc->SetRows(100);
    view.InitLayout();
    view.OnFilePrint();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << qPrintable(ui.messageTexts().join('\n'));
    const int perPage = view.GetRowsPerPage(true);
    ASSERT_GT(perPage, 1);
    const int pages = (100 - 1) / perPage + 1;
    ASSERT_GE(pages, 3);
    const QStringList text = kqtest::pdfPages(pdfPath);
    ASSERT_EQ(text.size(), pages);
    const QString second = text.at(1);
    EXPECT_TRUE(second.contains(QStringLiteral("现金日记账")));
    EXPECT_TRUE(second.contains(QStringLiteral("收款%1号").arg(perPage + 1)));
    EXPECT_TRUE(second.contains(QStringLiteral("收款%1号").arg(2 * perPage)));
    EXPECT_FALSE(second.contains(QStringLiteral("收款%1号").arg(2 * perPage + 1)));
    EXPECT_TRUE(Squeezed(second).contains(QStringLiteral("第2页")));
    // Without the page-total flag the foot runs from the first row; the
    // computed column divides the sums.
    EXPECT_TRUE(second.contains(QStringLiteral("累")));
    EXPECT_TRUE(second.contains(QString::number(1.5 * 2 * perPage, 'f', 2)));
    EXPECT_TRUE(second.contains(QStringLiteral("1.50")));

    doc->m_entry.PageTotals = 1;
    view.OnFilePrint();
    const QString again = kqtest::pdfPages(pdfPath).value(1);
    EXPECT_TRUE(again.contains(QStringLiteral("合")));
    EXPECT_TRUE(again.contains(QString::number(1.5 * perPage, 'f', 2)));
    EXPECT_FALSE(again.contains(QString::number(1.5 * 2 * perPage, 'f', 2)));
}

TEST_F(FormPrint, OddPagesAndPrePrintedForms) {
    doc->SetRows(200);
    view.InitLayout();
    view.OnPrintOddPages();
    view.OnFilePrint();
    const int perPage = view.GetRowsPerPage(true);
    const int pages = (200 - 1) / perPage + 1;
    const QStringList odd = kqtest::pdfPages(pdfPath);
    ASSERT_EQ(odd.size(), (pages + 1) / 2);
    EXPECT_TRUE(Squeezed(odd.value(1)).contains(QStringLiteral("第3页")));
    EXPECT_TRUE(odd.value(1).contains(QStringLiteral("收款%1号").arg(2 * perPage + 1)));
    view.OnPrintOddPages();  // twice: every page again
    EXPECT_EQ(view.PageParity(), 0);

    // A pre-printed form takes the texts only: no title, no column headers,
    // the bare page number of its own field.
    view.OnFormPrint();
    const QString first = kqtest::pdfPages(pdfPath).value(0);
    EXPECT_FALSE(first.contains(QStringLiteral("现金日记账")));
    EXPECT_FALSE(Squeezed(first).contains(QStringLiteral("第1页")));
    EXPECT_TRUE(first.contains(QStringLiteral("收款1号")));
    EXPECT_FALSE(view.IsFormPrint());
}

TEST_F(FormPrint, APrePrintedPreviewPrintsAsShownAndLeavesOrdinaryPrintingAfterIt) {
    // The preview's 打印 prints the pre-printed form it showed.
    bool print = true;
    ui.onModal<fw::PagePreviewDialog>([&](fw::PagePreviewDialog& preview) {
        if (print) preview.pressOk();
    });
    view.OnFormPrintPreview();
    const QString form = kqtest::pdfPages(pdfPath).value(0);
    EXPECT_TRUE(form.contains(QStringLiteral("收款1号")));
    EXPECT_FALSE(form.contains(QStringLiteral("现金日记账")));
    EXPECT_FALSE(view.IsFormPrint());

    // Closed with 关闭, then 打印: an ordinary page with its title, its
    // column headers and its page number.
    QFile::remove(pdfPath);
    print = false;
    view.OnFormPrintPreview();
    EXPECT_FALSE(QFile::exists(pdfPath));
    EXPECT_FALSE(view.IsFormPrint());
    view.OnFilePrint();
    const QString page = kqtest::pdfPages(pdfPath).value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("现金日记账")));
    EXPECT_TRUE(page.contains(QStringLiteral("均额")));
    EXPECT_TRUE(Squeezed(page).contains(QStringLiteral("第1页")));
}

TEST_F(FormPrint, RefusesWithoutPrinterOrRoomForOneRowAndPreviewsLazily) {
    // Line spacing too large for the paper: the message and no file.
    view.PrintFormat().m_nPageRow = 3000;
    view.OnFilePrint();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("行距太大，或纸张太小！")});
    EXPECT_FALSE(QFile::exists(pdfPath));
    view.PrintFormat().m_nPageRow = 25;

    int shown = 0;
    QImage firstPage;
    ui.onModal<fw::PagePreviewDialog>([&](fw::PagePreviewDialog& preview) {
        shown = preview.pageCount();
        firstPage = preview.renderPage(200);
    });
    view.OnFilePrintPreview();
    EXPECT_EQ(shown, (45 - 1) / view.GetRowsPerPage(true) + 1);
    EXPECT_FALSE(firstPage.isNull());
    EXPECT_FALSE(QFile::exists(pdfPath));

    fw::PdfPrinters none;
    fw::ScopedPrinters noPrinter(&none);
    AppPrinterSettings().Clear();
    ui.messages();
    view.OnFilePrint();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("未安装打印机！"));
}

TEST_F(FormPrint, PageSetupIsCheckedStoredAndLogged) {
    // A width that is refused keeps the dialog open with its message; a
    // landscape A4 is stored upright as 2970 by 2100.
    ui.onModal<CKqPageSetupDlg>([](CKqPageSetupDlg& d) {
        d.field(CKqPageSetupRules::Width)->setText(QStringLiteral("9.9"));
        d.pressOk();
        EXPECT_FALSE(d.hasEnded());
        d.field(CKqPageSetupRules::Width)->setText(QStringLiteral("210"));
        d.field(CKqPageSetupRules::Length)->setText(QStringLiteral("297"));
        d.field(CKqPageSetupRules::Left)->setText(QStringLiteral("12.34"));
        d.landscapeButton()->setChecked(true);
        d.pressOk();
    });
    view.OnPageSetup();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("无效的页面宽度，\r\r输入另一个数。")});
    EXPECT_EQ(view.PrintFormat().m_nPageWidth, 2970);
    EXPECT_EQ(view.PrintFormat().m_nPageLeft, 123);
    CKqPrintFormat stored;
    stored.ReadFromDatabase(app.GetEnvironment().GetDatabase(), view.FormNo(),
                            view.PrintFormat().m_strFieldMode);
    EXPECT_EQ(stored.m_nPageWidth, 2970);
    EXPECT_EQ(stored.m_nPageCopies, 0);
    EXPECT_EQ(year->logNotes(QStringLiteral("nTaskID=16")),
              QStringList{QStringLiteral("设置了“打印测试”的页面属性")});

    // An operator without the special print settings right keeps the
    // change in the window only, and is told so.
    app.GetEnvironment().SetFileAndOperator(app.GetEnvironment().GetDataFilePath(),
                                            QStringLiteral("188"));
    app.GetEnvironment().LoadRights();
    ui.onModal<CKqPageSetupDlg>([](CKqPageSetupDlg& d) {
        d.field(CKqPageSetupRules::Top)->setText(QStringLiteral("30"));
        d.pressOk();
    });
    view.OnPageSetup();
    EXPECT_EQ(view.PrintFormat().m_nPageTop, 300);
    stored.ReadFromDatabase(app.GetEnvironment().GetDatabase(), view.FormNo(),
                            view.PrintFormat().m_strFieldMode);
    EXPECT_NE(stored.m_nPageTop, 300);
    EXPECT_EQ(year->logNotes(QStringLiteral("nTaskID=16")).size(), 1);
}

TEST_F(FormPrint, EditingCommandsWorkOverTheSelection) {
    // Find over a selected block starts at its top-left cell and never
    // examines its bottom-right one.
    doc->m_rows.ElementAt(3)[0] = QStringLiteral("现金支票");
    doc->m_rows.ElementAt(5)[0] = QStringLiteral("现金");
    view.SetCurrentCell(2, 0, 0, kText);
    view.SetCurrentCell(5, 0, 0, kText, 0, 0, true);
    ui.onModal<CKqFindDlg>([](CKqFindDlg& d) {
        d.findBox()->setEditText(QStringLiteral("现金"));
        d.pressOk();
    });
    // Shift extends the selection: anchor (2, 0), current (5, 0).
    view.SetCurrentCell(2, 0, 0, kText);
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    for (int i = 0; i < 3; ++i) QCoreApplication::sendEvent(view.area(), &shiftDown);
    ASSERT_EQ(view.CurrentCell().row, 5);
    view.OnEditFind();
    EXPECT_EQ(view.CurrentCell().row, 3);
    // Find next goes on from the current cell over the same block.
    view.OnEditFindNext();
    EXPECT_EQ(view.CurrentCell().row, 5);
    view.OnEditFindNext();
    EXPECT_EQ(view.CurrentCell().row, 3);
    EXPECT_EQ(CKqSearchHistory(app.GetEnvironment().GetDatabase()).Texts(1000),
              QStringList{QStringLiteral("现金")});

    // Replace over the body with the whole-cell flag touches equal cells only.
    view.SetCurrentCell(0, 0, 0, kText);
    ui.onModal<CKqFindDlg>([](CKqFindDlg& d) {
        d.findBox()->setEditText(QStringLiteral("现金"));
        d.replaceBox()->setEditText(QStringLiteral("银行"));
        d.wholeCellBox()->setChecked(true);
        d.pressOk();
    });
    view.OnEditReplace();
    EXPECT_EQ(doc->m_rows.GetAt(5).at(0), QStringLiteral("银行"));
    EXPECT_EQ(doc->m_rows.GetAt(3).at(0), QStringLiteral("现金支票"));

    // One word pasted into a block: the numeric column refuses it.
    fw::clipboard::setText(QStringLiteral("备用金"), fw::CF_TEXT);
    view.SetCurrentCell(0, 0, 0, kText);
    QKeyEvent shiftRight(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    QCoreApplication::sendEvent(view.area(), &shiftRight);
    QCoreApplication::sendEvent(view.area(), &shiftDown);
    view.OnEditPasteMany();
    EXPECT_EQ(doc->m_rows.GetAt(1).at(0), QStringLiteral("备用金"));
    EXPECT_EQ(doc->m_rows.GetAt(1).at(1), QStringLiteral("1.5"));

    // A blank row after the last row becomes the last one.
    view.SetCurrentCell(44, 0, 0, kText);
    view.OnInsertRowAfter();
    EXPECT_EQ(doc->GetRowCount(), 46);
    EXPECT_TRUE(doc->m_rows.GetAt(45).join(QString()).isEmpty());
    EXPECT_EQ(view.CurrentCell().row, 44);
}

}  // namespace
