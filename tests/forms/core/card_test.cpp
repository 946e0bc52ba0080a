// Cards: the print set-up's stored items and its checks, and the card's
// geometry on the screen and on paper.
#include <gtest/gtest.h>

#include "base/kqparam.h"
#include "base/kqtabledef.h"
#include "forms/kqcardlayout.h"
#include "forms/kqcardprintsetup.h"
#include "platform/db/database.h"
#include "support/tempdir.h"

namespace {

// Gives each test an empty parameter table in a database of its own, so the row lists can be
// compared exactly.
class CardSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file(QStringLiteral("参数.PST")));
        CreateTable(&db, CKqParam::Table());
    }
    // The stored items of the key as "item=value", in item order.
    QStringList Stored(int key) {
        CKqParamArray rows;
        CKqParam(&db).ReadItem(CKqCardPrintSetup::kParamGroup, key, rows, &db);
        QStringList items;
        for (const CKqParam& row : rows) items << row.CsNa + u'=' + row.CsVal;
        // The sort is by text, not by number, and the expected lists follow it: "200=16" comes
        // before "20=150" because the character 0 sorts before the equals sign.
        items.sort();
        return items;
    }

    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(CardSetupTest, DefaultsStoreTitleAndScreenOnly) {
    CKqCardPrintSetup setup;
    setup.key = 1020;
    setup.title = QStringLiteral("固定资产卡片");
    setup.screenWidth = 790;
    setup.screenHeight = 470;
    setup.Save(&db);
    // Margins, paper, fonts and colours still at their defaults leave no rows; the title and the
    // two screen sizes are written regardless.
    EXPECT_EQ(Stored(1020), QStringList({QStringLiteral("10=固定资产卡片"), "60=790", "61=470"}));
    // Saving again replaces the rows.
    setup.Save(&db);
    // Three rows and not six: the second save did not add to the first.
    EXPECT_EQ(Stored(1020).size(), 3);
}

TEST_F(CardSetupTest, LandscapeAndFontsRoundTrip) {
    CKqCardPrintSetup setup;
    setup.key = 7;
    setup.orientation = 1;
    // Only the face differs from the title font's default, so one row is expected for it and none
    // for the height, which comes back as 24 on loading.
    setup.titleFont.lfFaceName = QStringLiteral("宋体");  // the default font's face
    setup.bodyFont.lfHeight = 16;                         // the default font's height
    setup.bodyColour = 0x0000FF;
    setup.marginLeft = 150;
    setup.Save(&db);
    // The title and screen size appear even though they are empty and zero. The colour is stored
    // in decimal, so 0x0000FF reads 255.
    EXPECT_EQ(Stored(7), QStringList({"10=", "113=" + QStringLiteral("宋体"), "200=16", "20=150",
                                      "41=255", "50=1", "60=0", "61=0"}));

    CKqCardPrintSetup loaded;
    loaded.key = 7;
    loaded.Load(&db);
    EXPECT_EQ(loaded.orientation, 1);
    // No paper size was stored, so loading starts from A4, 2100 x 2970, and the stored orientation
    // of 1 swaps the sides.
    EXPECT_EQ(loaded.paperWidth, 2970);  // the page as it lies
    EXPECT_EQ(loaded.paperHeight, 2100);
    EXPECT_EQ(loaded.titleFont.lfFaceName, QStringLiteral("宋体"));
    EXPECT_EQ(loaded.titleFont.lfHeight, 24);
    EXPECT_EQ(loaded.bodyFont.lfHeight, 16);
    EXPECT_EQ(loaded.bodyFont.lfFaceName, QStringLiteral("宋体"));
    EXPECT_EQ(loaded.bodyColour, 0x0000FFu);
    EXPECT_EQ(loaded.marginLeft, 150);
    EXPECT_EQ(loaded.marginRight, 200);
}

TEST_F(CardSetupTest, AnotherKeyIsUntouchedAndAQuoteIsStoredAsTyped) {
    CKqCardPrintSetup other;
    // Key 8 is saved first, so that a save under key 7 reaching too far would show in its rows.
    other.key = 8;
    other.title = QStringLiteral("别的卡片");
    other.Save(&db);
    CKqCardPrintSetup setup;
    setup.key = 7;
    // The apostrophes would end a quoted SQL literal if the title were pasted in unescaped; the
    // text must come back character for character.
    setup.title = QStringLiteral("张'三' Or 1=1");
    setup.Save(&db);
    CKqCardPrintSetup loaded;
    loaded.key = 7;
    loaded.Load(&db);
    EXPECT_EQ(loaded.title, setup.title);
    EXPECT_EQ(Stored(8).first(), QStringLiteral("10=别的卡片"));
}

// Check reads the paper size out of the combo text and then tests the limits, giving back the
// first refusal's message and the control to focus, or nothing when the set-up is accepted.
TEST(CardSetupCheck, PaperTextAndLimits) {
    struct Case {
        const char* paper;
        int left, right, top, bottom, screenW, screenH;
        const char* message;  // empty: accepted
        int focus;
        int width, height;
    };
    // Leading blanks are skipped, but a leading zero counts as no valid width. Margins are judged
    // by their sum: 1100 + 1100 exceeds 2100, and 1500 + 1500 exceeds 2970. A text with a width
    // alone leaves the height at 0 and is refused as too small.
    const Case cases[] = {
        {"2100 x 2970 A4纸", 200, 200, 200, 200, 790, 470, "", 0, 2100, 2970},
        {"  2500 x 3000 自定义", 200, 200, 200, 200, 790, 470, "", 0, 2500, 3000},
        {"A4纸", 200, 200, 200, 200, 790, 470, "未录入有效的纸张宽度！", 1019, 0, 0},
        {"0210 x 2970", 200, 200, 200, 200, 790, 470, "未录入有效的纸张宽度！", 1019, 0, 0},
        {"400 x 2970", 200, 200, 200, 200, 790, 470, "纸张太小！", 1019, 400, 2970},
        {"2100", 200, 200, 200, 200, 790, 470, "纸张太小！", 1019, 2100, 0},
        {"2100 x 2970", 1100, 1100, 200, 200, 790, 470, "纸张宽度无法与纸边距匹配！", 1023, 2100,
         2970},
        {"2100 x 2970", 200, 200, 1500, 1500, 790, 470, "纸张长度无法与纸边距匹配！", 1024, 2100,
         2970},
        {"2100 x 2970", 200, 200, 200, 200, 49, 470, "屏幕尺寸太小！", 1029, 2100, 2970},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        CKqCardPrintSetup setup;
        setup.marginLeft = c.left;
        setup.marginRight = c.right;
        setup.marginTop = c.top;
        setup.marginBottom = c.bottom;
        setup.screenWidth = c.screenW;
        setup.screenHeight = c.screenH;
        const auto failure = setup.Check(QString::fromUtf8(c.paper));
        // A null QString equals an empty one, so an accepted case matches its empty message.
        EXPECT_EQ(failure ? failure->message : QString(), QString::fromUtf8(c.message));
        if (failure) {
            EXPECT_EQ(failure->controlId, c.focus);
        }
        // A refused size can still have been written to the set-up: "400 x 2970" leaves 400 and
        // 2970 there. A width of 0 in the table marks the cases where no number could be read, and
        // their size is not compared.
        if (c.width) {
            EXPECT_EQ(setup.paperWidth, c.width);
        }
        if (c.width) {
            EXPECT_EQ(setup.paperHeight, c.height);
        }
    }
    // The text made here has the form Check reads: the sizes come first, and the name after them
    // is A4 for 2100 x 2970 and the custom label for 2500 x 3000.
    EXPECT_EQ(CKqCardPrintSetup::PaperText(2100, 2970), QStringLiteral("2100 x 2970 A4纸"));
    EXPECT_EQ(CKqCardPrintSetup::PaperText(2500, 3000), QStringLiteral("2500 x 3000 自定义"));
}

// A card of two rows of cells in units of its own: 0..400 wide, 0..170 high
// under a title of 30.
CKqCardLayout TwoRowCard() {
    CKqCardLayout layout;
    layout.title.SetLabel(30, QStringLiteral("固定资产卡片"));
    CKqCardCell cell;
    cell.Set(QStringLiteral("资产编号"), 0, 0, 100, 50, 1, 1, 0, 0, 1, 1, 1, 6, 0, 2, 2, 1);
    layout.cells << cell;
    cell.Set(QStringLiteral("名称\\规格"), 100, 0, 400, 50, 1, 1, 2, 0, 1, 1, 1, 0, 0, 2, 2, 1);
    layout.cells << cell;
    cell.Set(QStringLiteral("原值"), 0, 50, 400, 170, 1, 1, 2, 2, 0, 1, 1, 2, 0, 2, 2, 1);
    layout.cells << cell;
    return layout;
}

TEST(CardLayout, ScreenPlacesTitleAndCellsInsideTheMargins) {
    CKqCardLayout layout = TwoRowCard();
    layout.ComputeScreenScale();
    EXPECT_EQ(layout.maxRight, 400);
    EXPECT_EQ(layout.maxBottom, 170);
    // The default screen of 790 x 470 keeps 10 free on every side, leaving 770 x 450. The height
    // is shared by the title's 30 and the cells' 170, hence the 200.
    EXPECT_DOUBLE_EQ(layout.screenScaleX, 770.0 / 400);
    EXPECT_DOUBLE_EQ(layout.screenScaleY, 450.0 / 200);
    // With true as the second argument the rectangle is the title's and not that of cell 0.
    const QRect title = layout.GetCellRect(0, true);
    EXPECT_EQ(title.left(), 10);
    EXPECT_EQ(title.top(), 10);
    EXPECT_EQ(title.right(), 780);
    EXPECT_EQ(title.bottom(), 10 + 67);  // 30 x 2.25 truncated
    const QRect second = layout.GetCellRect(1, false);
    EXPECT_EQ(second.left(), 10 + 192);  // 100 x 1.925 truncated
    // Cell coordinates start below the title, so the first row's top is the title's bottom, 10 +
    // 67.
    EXPECT_EQ(second.top(), 77);
    EXPECT_EQ(second.right(), 780);
    EXPECT_EQ(layout.GetCellRect(2, false).bottom(), 77 + 382);  // 170 x 2.25 truncated
    // The card has cells 0 to 2; an index past the end gives a null rectangle.
    EXPECT_TRUE(layout.GetCellRect(3, false).isNull());
    EXPECT_EQ(layout.cells.at(1).Lines(), QStringList({"名称", "规格"}));
}

TEST(CardLayout, PaperFillsThePrintableAreaInEitherOrientation) {
    struct Case {
        int orientation;
        double width, height;  // tenths of a millimetre the card covers
    };
    // The margins of 200 take 400 off each side of the sheet: 2100 leaves 1700 and 2970 leaves
    // 2570, exchanged when the page lies across.
    for (const Case c : {Case{0, 1700, 2570}, Case{1, 2570, 1700}}) {
        SCOPED_TRACE(c.orientation);
        CKqCardLayout layout = TwoRowCard();
        CKqCardPrintSetup setup;  // A4 upright, margins 200, as the dialog holds it
        setup.orientation = c.orientation;
        setup.screenWidth = 790;
        setup.screenHeight = 470;
        layout.ApplyPrintSetup(setup);
        EXPECT_EQ(layout.paperWidth, c.orientation ? 2970 : 2100);
        // An empty string means that no margin was found too small. The two resolutions differ on
        // purpose, so that mixing up the axes would show.
        EXPECT_EQ(layout.PreparePaper(600, 300, 0, 0), QString());
        EXPECT_NEAR(layout.PaperScaleTenthsX() * 400, c.width, 1e-9);
        EXPECT_NEAR(layout.PaperScaleTenthsY() * 200, c.height, 1e-9);
        // Device units: the pixels per inch of the page's own axes.
        const double across = c.orientation ? 300 : 600;
        // A page lying across exchanges the axes, so the printer's 600 then counts down the page
        // and its 300 across. The font factor follows the downward one: 3 upright, 6 across.
        const double down = c.orientation ? 600 : 300;
        EXPECT_DOUBLE_EQ(layout.printUnitX, across * 0.003937824);
        EXPECT_DOUBLE_EQ(layout.printUnitY, down * 0.003937824);
        EXPECT_DOUBLE_EQ(layout.printFontFactor, down * 0.01);
        const QRect title = layout.TitleRect(true);
        EXPECT_EQ(title.left(), int(200 * layout.printUnitX));
        // The left and right edges are each truncated to whole device units, so their distance can
        // miss the exact width by up to one unit.
        EXPECT_NEAR(title.right() - title.left(), c.width * layout.printUnitX, 1.0);
    }
}

TEST(CardLayout, MarginsBelowThePrinterOffsetsAreNamed) {
    CKqCardLayout layout = TwoRowCard();
    layout.paperMarginLeft = 50;
    layout.paperMarginBottom = 80;
    // The left margin of 50 is below the offset of 60 and the bottom one of 80 below 100, so the
    // two names come back joined in one string. The top margin is large enough and is not named.
    EXPECT_EQ(layout.PreparePaper(300, 300, 60, 100), QStringLiteral("左下"));
    // On paper the margins count from the printable corner.
    EXPECT_EQ(layout.TitleRect(true, 60, 100).top(), int(100 * layout.printUnitY));
}

TEST(CardLayout, ACardWithoutCellsDrawsItsTitleAlone) {
    CKqCardLayout layout;
    layout.title.SetLabel(30, QStringLiteral("空卡片"));
    layout.ComputeScreenScale();
    // Without cells the card's width is 0, and the scale stays 0 where a division by that width
    // would have no usable result.
    EXPECT_EQ(layout.screenScaleX, 0.0);
    EXPECT_EQ(layout.PreparePaper(300, 300, 0, 0), QString());
    EXPECT_EQ(layout.paperScaleX, 0.0);
    // QRect counts both edges, so equal left and right give a width of 1 and not 0.
    EXPECT_EQ(layout.GetCellRect(0, true).width(), 1);  // left == right
}

TEST(CardLayout, StoredSetupReplacesTheCaptionAndScreenSize) {
    kqtest::TempDir dir;
    fw::Database db;
    db.create(dir.file(QStringLiteral("参数.PST")));
    CreateTable(&db, CKqParam::Table());
    CKqCardLayout layout;
    // Nothing is stored under key 15 yet, so the caption and the title height of 40 passed here
    // stand, with the default screen size and title font.
    layout.LoadPrintSetup(&db, 15, 40, QStringLiteral("卡片"));
    EXPECT_EQ(layout.title.text, QStringLiteral("卡片"));
    EXPECT_EQ(layout.TitleHeight(), 40);
    EXPECT_EQ(layout.screenWidth, 790);
    EXPECT_EQ(layout.titleFont.lfFaceName, QStringLiteral("黑体"));

    // The record already carries the key the layout was loaded with, so it can be saved without
    // setting one.
    CKqCardPrintSetup setup = layout.SetupRecord();
    setup.title = QStringLiteral("我的卡片");
    setup.screenWidth = 600;
    setup.screenHeight = 400;
    setup.Save(&db);
    CKqCardLayout again;
    // The same caption is passed again, yet the stored title wins over it.
    again.LoadPrintSetup(&db, 15, 40, QStringLiteral("卡片"));
    EXPECT_EQ(again.title.text, QStringLiteral("我的卡片"));
    EXPECT_EQ(again.screenWidth, 600);
    EXPECT_EQ(again.setupKey, 15);
}

}  // namespace
