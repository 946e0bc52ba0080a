// A card window: the card printed whole and onto a pre-printed form, its
// print set-up dialog (970) with its refusals and its store, and the grid's
// editing commands that a card does not offer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <memory>

#include "base/kqdbset.h"
#include "forms/kqcardprintsetup.h"
#include "forms/ui/kqcarddoc.h"
#include "forms/ui/kqcardprintsetupdlg.h"
#include "forms/ui/kqcardview.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"
#include "shell/operatorhost.h"
#include "support/openedyearfile.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

constexpr int kKind = 95;

// An asset card of three cells; the note under the value is not printed
// onto the pre-printed form.
class AssetCard : public CKqCardDoc {
public:
    // The cells' corners span 0 to 300 across and 0 to 80 down. The 300 matters later: it is the
    // divisor in the screen scale the set-up test expects.
    AssetCard() {
        m_nFlag = kKind;
        m_entry.Name = QStringLiteral("固定资产卡片");
        CKqCardCell cell;
        cell.Set(QStringLiteral("编号：甲001"), 0, 0, 100, 40, 1, 1, 0, 0, 1, 1, 1, 0, 0, 2, 2, 1);
        m_layout.cells << cell;
        // The literal holds a single backslash, which splits the cell's text into two lines, so
        // the print test looks for 名称 and 办公楼 as separate words.
        cell.Set(QStringLiteral("名称\\办公楼"), 100, 0, 300, 40, 1, 1, 2, 0, 1, 1, 1, 6, 0, 2, 2,
                 1);
        m_layout.cells << cell;
        cell.Set(QStringLiteral("备注：手填"), 0, 40, 300, 80, 1, 1, 2, 2, 0, 1, 1, 2, 0, 2, 2, 1);
        m_layout.cells << cell;
    }
};

// Returns the PDF's text with all white space removed, because the layout mode pads with blanks
// and line breaks that could fall inside a phrase. Texts searched for must therefore contain no
// blanks. A converter that does not start or finish within 30 seconds gives an empty string, on
// which a "does not contain" check would pass by itself.
QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput()).remove(QRegularExpression("\\s"));
}

class CardView : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp and keeps the test body from running without its
        // database.
        ASSERT_TRUE(app.OpenParamDatabase());
        year = std::make_unique<kqtest::OpenedYearFile>(app, dir.file("2008.zwd"), 2008);
        fw::PdfPrinters::Printer pdf;
        pdf.name = QStringLiteral("文件打印机");
        pdf.dpi = 300;
        printers.addPrinter(pdf);
        printers.setOutputFile(pdfPath);
        // These settings are reached through a global function and outlive the fixture, so they
        // are cleared here and in TearDown to keep one test's choices out of the next.
        AppPrinterSettings().Clear();
        // The view is attached to its document before OnInitialUpdate, and the printer is in place
        // by then too.
        doc.AddView(&view);
        view.resize(800, 500);
        view.show();
        view.OnInitialUpdate();
        // Accepts the print choice unchanged, so printing goes ahead without anyone at the dialog.
        ui.onPrint([](fw::PrintChoice&) { return true; });
    }
    void TearDown() override {
        doc.RemoveView(&view);
        AppPrinterSettings().Clear();
    }

    kqtest::ScriptedInteraction ui;
    // Members are built in this order and destroyed in reverse: the directory comes before the
    // path and the application that use it, and the printers before the scope that holds their
    // address.
    kqtest::TempDir dir;
    QString pdfPath = dir.file("卡片.pdf");
    kqtest::TestApp app{dir.file("korvane")};
    std::unique_ptr<kqtest::OpenedYearFile> year;
    fw::PdfPrinters printers;
    fw::ScopedPrinters scoped{&printers};
    AssetCard doc;
    CKqCardView view;
};

TEST_F(CardView, PrintsTheWholeCardAndOnAFormOnlyTheMarkedTexts) {
    ASSERT_EQ(view.Layout(), &doc.m_layout);
    EXPECT_EQ(doc.m_layout.title.text, QStringLiteral("固定资产卡片"));
    view.OnFilePrint();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << qPrintable(ui.messageTexts().join('\n'));
    // Both prints go to the same output file, so this text has to be read before the form print
    // replaces it.
    const QString whole = PdfText(pdfPath);
    for (const char* text : {"固定资产卡片", "编号：甲001", "名称", "办公楼", "备注：手填"})
        EXPECT_TRUE(whole.contains(QString::fromUtf8(text))) << text;

    view.OnFormPrint();
    const QString form = PdfText(pdfPath);
    // These two hits also prove that the file has readable text, which gives the two absences
    // below their meaning.
    EXPECT_TRUE(form.contains(QStringLiteral("编号：甲001")));
    EXPECT_TRUE(form.contains(QStringLiteral("办公楼")));
    EXPECT_FALSE(form.contains(QStringLiteral("固定资产卡片")));
    EXPECT_FALSE(form.contains(QStringLiteral("备注")));
    // Form mode ends with its print, so an ordinary print afterwards would again be of the whole
    // card.
    EXPECT_FALSE(view.IsFormPrint());
}

TEST_F(CardView, PrintSetupRefusesThenStoresAndRedraws) {
    const QStringList refusals = {QStringLiteral("未录入有效的纸张宽度！"),
                                  QStringLiteral("纸张宽度无法与纸边距匹配！")};
    // The handler is registered before the command runs, since the command opens the dialog
    // modally. It presses OK three times on the same dialog: a refusal returns 0 and leaves it
    // open for correction.
    ui.onModal<CKqCardPrintSetupDlg>([](CKqCardPrintSetupDlg& d) {
        auto* paper = qobject_cast<QComboBox*>(d.control(CKqCardPrintSetupDlg::IDC_PAPER));
        // A new key shows the caller's title and screen size and A4 upright.
        EXPECT_EQ(paper->currentText(), QStringLiteral("2100 x 2970 A4纸"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.control(CKqCardPrintSetupDlg::IDC_TITLE))->text(),
                  QStringLiteral("固定资产卡片"));
        EXPECT_TRUE(qobject_cast<QRadioButton*>(d.control(CKqCardPrintSetupDlg::IDC_PORTRAIT))
                        ->isChecked());
        // Without a leading number there is no width to read, which brings the first refusal.
        paper->setEditText(QStringLiteral("A4"));
        EXPECT_EQ(d.pressOk(), 0);
        paper->setEditText(QStringLiteral("2100 x 2970 A4纸"));
        // The side margins add up to 2200 on paper 2100 wide, which brings the second refusal.
        qobject_cast<QLineEdit*>(d.control(CKqCardPrintSetupDlg::IDC_LEFT))->setText("1100");
        qobject_cast<QLineEdit*>(d.control(CKqCardPrintSetupDlg::IDC_RIGHT))->setText("1100");
        EXPECT_EQ(d.pressOk(), 0);
        qobject_cast<QLineEdit*>(d.control(CKqCardPrintSetupDlg::IDC_LEFT))->setText("150");
        qobject_cast<QLineEdit*>(d.control(CKqCardPrintSetupDlg::IDC_RIGHT))->setText("200");
        qobject_cast<QLineEdit*>(d.control(CKqCardPrintSetupDlg::IDC_TITLE))
            ->setText(QStringLiteral("资产卡"));
        qobject_cast<QLineEdit*>(d.control(CKqCardPrintSetupDlg::IDC_SCREEN_WIDTH))->setText("600");
        qobject_cast<QRadioButton*>(d.control(CKqCardPrintSetupDlg::IDC_LANDSCAPE))
            ->setChecked(true);
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    fw::runCommand(view, res::ID_FILE_PAGE_SETUP);
    // Comparing the whole list also checks the order of the refusals and that the accepted OK
    // added no message.
    EXPECT_EQ(ui.messageTexts(), refusals);
    // The card takes the set-up at once: the page lies across.
    EXPECT_EQ(doc.m_layout.title.text, QStringLiteral("资产卡"));
    EXPECT_EQ(doc.m_layout.screenWidth, 600);
    // The dialog still held 2100 x 2970; landscape swaps the sides, so the width becomes 2970.
    EXPECT_EQ(doc.m_layout.paperWidth, 2970);
    EXPECT_EQ(doc.m_layout.paperMarginLeft, 150);
    // The screen width of 600 loses 10 on each side, and the remaining 580 is spread over the
    // card's 300 units.
    EXPECT_DOUBLE_EQ(doc.m_layout.screenScaleX, 580.0 / 300);

    // The next card window of the kind starts from the stored set-up.
    AssetCard second;
    CKqCardView again;
    second.AddView(&again);
    again.OnInitialUpdate();
    EXPECT_EQ(second.m_layout.title.text, QStringLiteral("资产卡"));
    EXPECT_EQ(second.m_layout.paperWidth, 2970);
    EXPECT_EQ(second.m_layout.orientation, 1);
    // Detached by hand because these locals are outside the fixture's TearDown.
    second.RemoveView(&again);
}

TEST_F(CardView, TheGridsEditingCommandsAreDisabled) {
    for (fw::CommandId id : {res::ID_EDIT_COPY, res::ID_EDIT_PASTE, res::ID_EDIT_UNDO,
                             res::ID_KQ_DELETE, res::ID_KQ_INSERT_ROW_AT, res::ID_EDIT_FIND}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(fw::queryCommand(view, id).enabled());
    }
    // Printing stays enabled, which shows that the refusals above belong to those commands and not
    // to the view as a whole.
    EXPECT_TRUE(fw::queryCommand(view, res::ID_FILE_PRINT).enabled());
    EXPECT_FALSE(fw::queryCommand(view, res::ID_KQ_SAVE_AS_TEXT).enabled());
}

}  // namespace
