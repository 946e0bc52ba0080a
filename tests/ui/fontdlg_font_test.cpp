// The font dialog offscreen: what it shows for mixed attributes, the
// changes and codes it answers, and the colour chooser it opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabBar>
#include <functional>
#include <string>

#include "platform/sys/gbk.h"
#include "platform/ui/fonts.h"
#include "support/scriptedinteraction.h"
#include "ui/kqcolordlg.h"
#include "ui/kqfontdlg.h"

namespace {

// Codes as text for messages, ESC written "^".
std::string Shown(const QString& codes) {
    return QString(codes).replace(QChar(27), u'^').toStdString();
}

// ESC before each letter: Codes("QG") is ESC Q ESC G.
QString Codes(const char* letters) {
    QString codes;
    for (const char* c = letters; *c; ++c) codes += kqfontcode::Code(*c);
    return codes;
}

fw::LogFont PlainFont() {
    fw::LogFont font;
    font.lfHeight = 16;
    font.lfWeight = 400;
    font.lfCharSet = 134;
    font.lfPitchAndFamily = 32;
    font.lfFaceName = QStringLiteral("宋体");
    return font;
}

// The user picks an entry of a list, as a click in the list does.
void Pick(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

void ClickAt(QWidget* widget, const QPoint& pos) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), widget->mapToGlobal(QPointF(pos)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

QColor SwatchColour(CKqFontDlg& d) {
    const QImage image = d.m_swatch->grab().toImage();
    // Near the lower right corner, clear of the text "保持原状".
    return image.pixelColor(image.width() - 4, image.height() - 4);
}

class FontDlgTest : public ::testing::Test {
protected:
    struct Result {
        int code = 0;
        fw::LogFont font;
        unsigned int colour = 0;
        QString codes;
    };

    // Opens the dialog on a font, a colour and the codes of what differs,
    // runs the script on it and takes the changes as a caller does.
    Result Run(const fw::LogFont& font, unsigned int colour, const QString& codes,
               std::function<void(CKqFontDlg&)> script) {
        m_ui.onModal<CKqFontDlg>([script](CKqFontDlg& d) {
            script(d);
            d.pressOk();
        });
        CKqFontDlg dlg(font, colour, codes);
        Result result{dlg.DoModal(), font, colour, QStringLiteral("unchanged")};
        if (result.code == fw::IDOK)
            dlg.GetFontChanges(&result.font, &result.colour, &result.codes);
        return result;
    }

    kqtest::ScriptedInteraction m_ui;
};

TEST_F(FontDlgTest, OkWithoutChangesReportsEveryAttributeThatIsNotKept) {
    fw::LogFont heavy = PlainFont();
    heavy.lfWeight = 700;
    heavy.lfItalic = heavy.lfUnderline = heavy.lfStrikeOut = 1;
    const struct {
        fw::LogFont font;
        const char* mixed;
        const char* answered;
    } cases[] = {
        {PlainFont(), "QG", "BDF"}, {PlainFont(), "", "HBDF"}, {heavy, "", "GACE"},
        {heavy, "OPQHAF", "C"},     {PlainFont(), "GBCE", ""},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.font, 0x123456, Codes(c.mixed), [](CKqFontDlg&) {});
        ASSERT_EQ(r.code, fw::IDOK);
        EXPECT_EQ(Shown(r.codes), Shown(Codes(c.answered))) << c.mixed;
        EXPECT_EQ(r.font, c.font) << c.mixed;  // reported, but nothing changed
        EXPECT_EQ(r.colour, 0x123456u);
    }
}

TEST_F(FontDlgTest, MixedColourAndBoldShowAsKept) {
    Run(PlainFont(), 0, Codes("QG"), [](CKqFontDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("字体"));
        EXPECT_FALSE(d.choice().ColorDefined());
        EXPECT_EQ(SwatchColour(d), QColor(Qt::white));  // white with "保持原状"
        EXPECT_EQ(d.m_tabs->currentIndex(), 0);
        EXPECT_TRUE(d.m_keep->isChecked());
        d.m_tabs->setCurrentIndex(CKqFontChoice::Italic);
        EXPECT_TRUE(d.m_no->isChecked());
    });
}

TEST_F(FontDlgTest, OnlyFacesAndSizesPickedFromTheListsAreChanged) {
    // Picked: face and size change, their codes go first.
    Result r = Run(PlainFont(), 0, QString(), [](CKqFontDlg& d) {
        EXPECT_EQ(d.m_face->currentText(), QStringLiteral("宋体"));
        EXPECT_EQ(d.m_size->currentText(), QStringLiteral("16"));
        Pick(d.m_face, QStringLiteral("黑体"));
        Pick(d.m_size, QStringLiteral("24"));
        EXPECT_EQ(d.PreviewFont().lfFaceName, QStringLiteral("黑体"));
        EXPECT_EQ(d.PreviewFont().lfHeight, 24);
    });
    EXPECT_EQ(Shown(r.codes), Shown(Codes("OPHBDF")));
    EXPECT_EQ(r.font.lfFaceName, QStringLiteral("黑体"));
    EXPECT_EQ(r.font.lfHeight, 24);

    // Only shown in the lists (as while scrolling through them): nothing.
    r = Run(PlainFont(), 0, QString(), [](CKqFontDlg& d) {
        d.m_face->setCurrentIndex(d.m_face->findText(QStringLiteral("黑体")));
        d.m_size->setCurrentIndex(d.m_size->findText(QStringLiteral("24")));
    });
    EXPECT_EQ(Shown(r.codes), Shown(Codes("HBDF")));
    EXPECT_EQ(r.font, PlainFont());

    // Differing faces and sizes, and a height the list lacks, select nothing.
    fw::LogFont odd = PlainFont();
    odd.lfHeight = 15;
    for (const auto& [font, mixed] :
         {std::pair{PlainFont(), Codes("OP")}, std::pair{odd, QString()}}) {
        r = Run(font, 0, mixed, [&](CKqFontDlg& d) {
            EXPECT_EQ(d.m_size->currentIndex(), -1);
            EXPECT_EQ(d.m_face->currentIndex() == -1, !mixed.isEmpty());
            EXPECT_EQ(d.PreviewFont().lfHeight, fw::toLogFont(d.font()).lfHeight);
        });
        EXPECT_EQ(Shown(r.codes), Shown(Codes("HBDF")));
        EXPECT_EQ(r.font.lfHeight, font.lfHeight);
    }
}

TEST_F(FontDlgTest, FaceListOffersTheSystemsFontNamesSortedAndOnce) {
    const QStringList faces = CKqFontDlg::FaceList();
    for (const char* name : {"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312"})
        EXPECT_EQ(faces.count(QString::fromUtf8(name)), 1) << name;
    for (qsizetype i = 1; i < faces.size(); ++i)
        EXPECT_LE(faces[i - 1].compare(faces[i], Qt::CaseInsensitive), 0);
    EXPECT_EQ(CKqFontDlg::SizeList().size(), 16);
}

TEST_F(FontDlgTest, TheRadioButtonsSetTheStateOfTheCurrentTab) {
    const Result r = Run(PlainFont(), 0, QString(), [](CKqFontDlg& d) {
        d.m_tabs->setCurrentIndex(CKqFontChoice::Underline);
        EXPECT_TRUE(d.m_no->isChecked());
        d.press(CKqFontDlg::IDC_YES);
        EXPECT_TRUE(d.m_yes->isChecked());
        d.m_tabs->setCurrentIndex(CKqFontChoice::Bold);
        EXPECT_TRUE(d.m_no->isChecked());
        d.press(CKqFontDlg::IDC_KEEP);
        d.m_tabs->setCurrentIndex(CKqFontChoice::StrikeOut);
        d.press(CKqFontDlg::IDC_YES);
        d.press(CKqFontDlg::IDC_NO);
        EXPECT_TRUE(d.m_no->isChecked());
        EXPECT_FALSE(d.m_yes->isChecked());
        d.m_tabs->setCurrentIndex(CKqFontChoice::Bold);
        EXPECT_TRUE(d.m_keep->isChecked());

        // The sample: a kept attribute stays as in the dialog's own font.
        const fw::LogFont sample = d.PreviewFont();
        EXPECT_EQ(sample.lfWeight, fw::toLogFont(d.font()).lfWeight);
        EXPECT_EQ(sample.lfUnderline, 1);
        EXPECT_EQ(sample.lfStrikeOut, 0);
    });
    EXPECT_EQ(Shown(r.codes), Shown(Codes("BCF")));
    EXPECT_EQ(r.font.lfUnderline, 1);
    EXPECT_EQ(r.font.lfWeight, 400);
}

TEST_F(FontDlgTest, TheColourChooserPicksKeepsOrLeavesTheColour) {
    const unsigned int darkRed = 0x000080;  // RGB(128,0,0), index 4
    const unsigned int blue = 0xFF0000;     // RGB(0,0,255), index 13

    // Each run of the chooser: the colour it starts on, then the user's
    // answer in turn: a click on blue, "保持原状", "取消选择".
    QList<int> starts;
    m_ui.onModal<CKqColorDlg>([&](CKqColorDlg& c) {
        starts.append(c.Highlighted());
        switch (starts.size() % 3) {
            case 1:
                ClickAt(c.control(CKqColorDlg::IDC_COLORS), c.swatches()[13].center());
                break;
            case 2:
                c.press(CKqColorDlg::IDC_KEEP);
                break;
            default:
                c.press(fw::IDCANCEL);
        }
    });

    // Blue picked: shown in the swatch and reported.
    Result r = Run(PlainFont(), darkRed, QString(), [](CKqFontDlg& d) {
        d.press(CKqFontDlg::IDC_COLOR_BUTTON);
        EXPECT_EQ(SwatchColour(d), QColor(0, 0, 255));
    });
    EXPECT_EQ(Shown(r.codes), Shown(Codes("QHBDF")));
    EXPECT_EQ(r.colour, blue);

    // Picked, then kept after all: no colour code; cancelling changes nothing.
    starts.clear();
    r = Run(PlainFont(), darkRed, QString(), [&](CKqFontDlg& d) {
        d.press(CKqFontDlg::IDC_COLOR_BUTTON);
        d.press(CKqFontDlg::IDC_COLOR_BUTTON);
        EXPECT_FALSE(d.choice().ColorDefined());
        EXPECT_EQ(SwatchColour(d), QColor(Qt::white));
        EXPECT_EQ(d.choice().ShownColor(), darkRed);  // the sample's colour
        d.press(CKqFontDlg::IDC_COLOR_BUTTON);
        EXPECT_FALSE(d.choice().ColorDefined());
    });
    EXPECT_EQ(starts, (QList<int>{4, 13, -1}));
    EXPECT_EQ(Shown(r.codes), Shown(Codes("HBDF")));
    EXPECT_EQ(r.colour, darkRed);
}

TEST(FontChoice, AFaceTooLongForTheFontDescriptionIsCut) {
    CKqFontChoice choice(PlainFont(), 0, Codes("GAEC"));
    choice.FaceChosen();
    const QString face = QString(20, QChar(0x5B8B));  // 40 bytes
    choice.SetResults(face, QStringLiteral("12"));    // the size was not picked
    fw::LogFont font = PlainFont();
    unsigned int colour = 7;
    QString codes;
    choice.GetFontChanges(&font, &colour, &codes);
    EXPECT_EQ(Shown(codes), "^O");
    EXPECT_EQ(font.lfFaceName, QString(15, QChar(0x5B8B)));  // no half character
    EXPECT_EQ(font.lfHeight, 16);
}

}  // namespace
