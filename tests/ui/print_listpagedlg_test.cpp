// The page set-up dialog of list printing, offscreen through the seam.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "base/kqparam.h"
#include "platform/sys/gbk.h"
#include "ui/kqcolordlg.h"
#include "ui/kqfontdlg.h"
#include "ui/kqlistpagedlg.h"
#include "ui/print_fixture.h"

namespace {

using Dlg = CKqListPageDlg;
using Settings = CKqListPrintSettings;

// Each Run opens a new dialog on the same data file, so what a later Run shows can only have come
// from what an earlier one saved.
class ListPageDlgTest : public kqtest::PrintTest {
protected:
    // Opens the dialog as a list does and runs the script on it; answers
    // the dialog's result.
    int Run(std::function<void(Dlg&)> script) {
        // The script has to be registered before DoModal, which runs it while the dialog is open.
        m_ui.onModal<Dlg>(script);
        Dlg dlg;
        // Stored reads with the same print id; the two must match for the checks to see what the
        // dialog saved.
        dlg.m_settings.m_nPrintId = 947;
        dlg.m_settings.m_strTitle = "科目表";
        dlg.m_database.open(m_db.path());
        return dlg.DoModal();
    }
    // A code without a row reads as empty text, which the tests use to show that a value was not
    // saved.
    QString Stored(int code) {
        return CKqParam(&m_db).ReadValueByName(Settings::kGroup, 947, QString::number(code));
    }
};

TEST_F(ListPageDlgTest, ShowsTheDefaultsAndSavesTheChosenPaper) {
    const int result = Run([](Dlg& d) {
        EXPECT_EQ(d.m_title->text(), "科目表");
        EXPECT_EQ(d.m_footer->toPlainText(), "   第 %0/%1 页");
        EXPECT_EQ(d.m_rowHeights[Settings::Title]->text(), "120");
        EXPECT_EQ(d.m_margins[Settings::Bottom]->text(), "200");
        EXPECT_EQ(d.m_paper->currentText(), "2100 x 2970 A4纸");
        EXPECT_EQ(d.m_paper->count(), 8);
        EXPECT_TRUE(d.m_portrait->isChecked());
        // The paper is picked by its full text because findText matches the whole entry; the saved
        // width and length below are the numbers in that text.
        d.m_paper->setCurrentIndex(d.m_paper->findText("1840 x 2600 16开"));
        d.m_header->setPlainText("单位：元\n日期");
        EXPECT_EQ(d.press(Dlg::IDC_CONFIRM), fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDOK);
    EXPECT_TRUE(m_ui.messages().isEmpty());
    EXPECT_EQ(Stored(30), "1840");
    EXPECT_EQ(Stored(31), "2600");
    EXPECT_EQ(Stored(10), "科目表");
    // The editor separates lines with "\n" but the stored text has "\r\n". The second Run checks
    // that it is turned back when shown.
    EXPECT_EQ(Stored(11), "单位：元\r\n日期");

    Run([](Dlg& d) {
        EXPECT_EQ(d.m_paper->currentText(), "1840 x 2600 16开");
        EXPECT_EQ(d.m_header->toPlainText(), "单位：元\n日期");
    });
}

TEST_F(ListPageDlgTest, LandscapeKeepsThePaperAsListed) {
    Run([](Dlg& d) {
        d.m_landscape->setChecked(true);
        // A size typed without spaces or name is matched with the known papers, so the next Run
        // shows it as "2100 x 2970 A4纸". A size that matches none, such as 1000 x 1500, comes back
        // marked "自定义".
        d.m_paper->setEditText("2100x2970");
        d.press(Dlg::IDC_CONFIRM);
    });
    EXPECT_EQ(Stored(50), "1");
    EXPECT_EQ(Stored(30), "");  // 2100 is the default width
    Run([](Dlg& d) {
        // Landscape is stored apart from the size, and the box still shows width before length as
        // listed, not as turned for printing.
        EXPECT_TRUE(d.m_landscape->isChecked());
        EXPECT_EQ(d.m_paper->currentText(), "2100 x 2970 A4纸");
        d.m_paper->setEditText("1000 x 1500");
        d.press(Dlg::IDC_CONFIRM);
    });
    Run([](Dlg& d) { EXPECT_EQ(d.m_paper->currentText(), "1000 x 1500 自定义"); });
}

TEST_F(ListPageDlgTest, ImpossibleSizesKeepTheDialogOpen) {
    Run([](Dlg& d) {
        // Left and right together take 999 + 999 = 1998, more than the width of 1480 entered
        // below, so confirming fails. press then answers 0 instead of IDOK, and the focus moves to
        // the left margin.
        d.m_margins[Settings::Left]->setText("999");
        d.m_margins[Settings::Right]->setText("999");
        d.m_paper->setEditText("1480 x 2100 A5纸");
        EXPECT_EQ(d.press(Dlg::IDC_CONFIRM), 0);
        EXPECT_EQ(d.focusWidget(), d.m_margins[Settings::Left]);
        // A text without a leading number is reported as a missing width, although the margins are
        // still the impossible ones.
        d.m_paper->setEditText("A4");
        EXPECT_EQ(d.press(Dlg::IDC_CONFIRM), 0);
    });
    EXPECT_EQ(m_ui.messageTexts(),
              (QStringList{"纸张宽度无法与纸边距匹配！", "未录入有效的纸张宽度！"}));
    EXPECT_EQ(m_ui.messages()[0].icon, fw::MsgIcon::Error);
    // The title is stored by every successful confirm seen in these tests, so its absence shows
    // that neither attempt wrote anything.
    EXPECT_EQ(Stored(10), "");  // nothing saved
}

TEST(ListPageCheck, ReadsThePaperTextAndChecksItAgainstTheMargins) {
    struct Case {
        QString text;
        int margin;  // every margin
        QString message;
        int focus;
        int width;
        int length;
    };
    // Width is checked before length. With margins of 400, a width of 600 cannot hold 400 + 400 =
    // 800 and fails first; a width of 900 passes, and then the length of 600 fails. Focus 0 with
    // an empty message means that the page is accepted.
    const Case cases[] = {
        {"2100 x 2970 A4纸", 200, "", 0, 2100, 2970},
        {" 2100x2970 ", 200, "", 0, 2100, 2970},
        {"2600", 200, "", 0, 2600, 1234},  // no length: it stays
        {"A4", 200, "未录入有效的纸张宽度！", Dlg::IDC_PAPER, 0, 0},
        {"499 x 2970", 200, "纸张术小！", Dlg::IDC_PAPER, 499, 2970},
        {"2100 x 499", 200, "纸张术小！", Dlg::IDC_PAPER, 2100, 499},
        {"600 x 900", 400, "纸张宽度无法与纸边距匹配！", Dlg::IDC_MARGIN_LEFT, 600, 900},
        {"900 x 600", 400, "纸张长度无法与纸边距匹配！", Dlg::IDC_MARGIN_TOP, 900, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Settings settings;
        // An unusual length set beforehand makes it visible when the text gives none and the old
        // one stays.
        settings.m_nPaperLength = 1234;
        settings.m_margins.fill(c.margin);
        const Dlg::PageCheck check = Dlg::CheckPage(c.text, settings);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focusId, c.focus);
        // Width 0 marks the case without a readable size, where the resulting settings are not
        // compared.
        if (c.width) {
            EXPECT_EQ(settings.m_nPaperWidth, c.width);
            EXPECT_EQ(settings.m_nPaperLength, c.length);
        }
    }
}

TEST_F(ListPageDlgTest, InputModesRefuseTypedAndPastedText) {
    Run([](Dlg& d) {
        d.m_title->clear();
        d.m_title->insert("O'Brien");  // the quote is refused
        EXPECT_EQ(d.m_title->text(), "");
        d.m_title->insert("余额表");
        EXPECT_EQ(d.m_title->text(), "余额表");
        QLineEdit* height = d.m_rowHeights[Settings::Body];
        height->clear();
        // The insertion is refused as a whole: "12a" does not leave "12" behind, and the four
        // digits of "1234" do not leave three.
        height->insert("12a");
        EXPECT_EQ(height->text(), "");
        height->insert("1234");
        EXPECT_EQ(height->text(), "");
        height->insert("95");
        EXPECT_EQ(height->text(), "95");
        // 150 characters of two GBK bytes are 300 bytes; the footer keeps 200 of them, that is 100
        // characters.
        d.m_footer->setPlainText(QString(150, QChar(0x4E00)));
        EXPECT_EQ(fw::gbk::byteLength(d.m_footer->toPlainText()), 200);
        d.press(Dlg::IDC_CONFIRM);
    });
    EXPECT_EQ(Stored(3), "95");
}

TEST_F(ListPageDlgTest, FontButtonsSetThePartsFontAndColour) {
    // Both inner dialogs are scripted before Run, because they open while its script is running:
    // the body font button opens the font dialog, whose colour button opens the colour dialog.
    m_ui.onModal<CKqFontDlg>([](CKqFontDlg& f) {
        EXPECT_EQ(f.m_face->currentText(), "宋体");
        EXPECT_EQ(f.m_size->currentText(), "16");  // hundredths of an inch
        const int size = f.m_size->findText("20");
        f.m_size->setCurrentIndex(size);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // test emits it itself.
        Q_EMIT f.m_size->activated(size);
        f.press(CKqFontDlg::IDC_YES);  // bold
        f.press(CKqFontDlg::IDC_COLOR_BUTTON);
        f.pressOk();
    });
    m_ui.onModal<CKqColorDlg>([](CKqColorDlg& c) { c.ClickedAt(c.swatches()[5].center()); });
    Run([](Dlg& d) {
        d.press(Dlg::IDC_BODY_FONT);
        d.press(Dlg::IDC_CONFIRM);
    });
    // Codes from 400 hold the body's font, with the height at 400 and the weight at 404; 43 is the
    // body's colour.
    EXPECT_EQ(Stored(400), "20");
    EXPECT_EQ(Stored(404), "700");
    EXPECT_EQ(Stored(43), "255");  // red, 0x00BBGGRR
    EXPECT_EQ(Stored(300), "");    // the footer's font is untouched
}

}  // namespace
