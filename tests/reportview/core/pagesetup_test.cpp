// The page set-up's values, texts and checks without the dialog: every
// rule of OK in its order, the landscape exchange of the stored page, the
// units, the total lines, the zoom list and the spin limits.

#include <gtest/gtest.h>

#include <functional>

#include "reportview/kqbbpagesetup.h"

namespace {

using P = CKqbbPageSetup;

// A page that passes every check on a sheet of 10 rows and 6 columns.
P::Values goodValues() {
    // Lengths are in tenths of a millimetre. Rows 0, 1 and 9 and columns 0 and 5 are fixed; the
    // page lines at rows 4 and 6 and column 2 lie clear of them and of each other.
    P::Values v;
    v.paperWidth = 2100;
    v.paperLength = 2970;
    v.left = v.right = 200;
    v.top = 250;
    v.bottom = 200;
    v.topRows = 2;
    v.bottomRows = 1;
    v.leftColumns = 1;
    v.rightColumns = 1;
    v.rowLines = {4, 6};
    v.columnLines = {2};
    return v;
}

TEST(PageSetupChecks, EachRuleInItsOrderWithItsControl) {
    struct Case {
        std::function<void(P::Values&)> change;
        const char* message;
        int control;
    };
    // Some changes break more than one rule, and the earliest rule must answer. A paper width of 0
    // also contradicts the margins, yet the width is reported. With 11 top rows the sum with the
    // bottom row is too large as well, yet the top rows are reported. Three left and four right
    // columns make 7 of 6 and also cover the line at column 2, but the sum comes first.
    const QList<Case> cases = {
        {[](P::Values& v) { v.paperWidth = 0; }, "纸张宽度不合理！", P::PaperWidth},
        {[](P::Values& v) { v.paperLength = -1; }, "纸张长度不合理！", P::PaperLength},
        {[](P::Values& v) { v.top = -1; }, "页面上边距不合理！", P::TopMargin},
        {[](P::Values& v) { v.bottom = -1; }, "页面下边距不合理！", P::BottomMargin},
        {[](P::Values& v) { v.left = -1; }, "页面左边距不合理！", P::LeftMargin},
        {[](P::Values& v) { v.right = -1; }, "页面右边距不合理！", P::RightMargin},
        {[](P::Values& v) { v.left = 2000; }, "纸张宽、页面左边距、右边距三个数字互相矛盾！",
         P::PaperWidth},
        {[](P::Values& v) { v.top = 2800; }, "纸张长、页面上边距、下边距三个数字互相矛盾！",
         P::PaperLength},
        {[](P::Values& v) { v.topRows = 11; }, "上边固定行数不合理！", P::TopRows},
        {[](P::Values& v) { v.bottomRows = -1; }, "下边固定行数不合理！", P::BottomRows},
        {[](P::Values& v) { v.topRows = 6, v.bottomRows = 5, v.rowLines.clear(); },
         "上边固定行数、下边固定行数、总行数三个数字互相矛盾！", P::TopRows},
        {[](P::Values& v) { v.leftColumns = 7; }, "左边固定栏数不合理！", P::LeftColumns},
        {[](P::Values& v) { v.rightColumns = -2; }, "右边固定栏数不合理！", P::RightColumns},
        {[](P::Values& v) { v.leftColumns = 3, v.rightColumns = 4; },
         "左边固定栏数、右边固定栏数、总栏数三个数字互相矛盾！", P::LeftColumns},
        {[](P::Values& v) {
             // The lines are neighbours although listed in descending order, so the rule must not
             // depend on the order of the list.
             v.rowLines = {5, 4};
         },
         "行分页线不能连续！", P::RowLines},
        {[](P::Values& v) {
             // Neither 2 nor 3 is a fixed column, so only the neighbour rule can refuse them.
             v.columnLines = {2, 3};
         },
         "栏分页线不能连续！", P::ColumnLines},
        {[](P::Values& v) { v.topRows = 3, v.rowLines = {2}; }, "上边固定参照行不能选为行分页线！",
         P::RowLines},
        {[](P::Values& v) { v.rowLines = {9}; }, "下边固定参照行不能选为行分页线！", P::RowLines},
        {[](P::Values& v) { v.columnLines = {0}; }, "左边固定参照栏不能选为栏分页线！",
         P::ColumnLines},
        {[](P::Values& v) { v.columnLines = {5}; }, "右边固定参照栏不能选为栏分页线！",
         P::ColumnLines},
    };
    // The unchanged page must pass, or a failure below could come from the base values instead of
    // the change.
    EXPECT_FALSE(P::Check(goodValues(), 10, 6).has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new copy for each case keeps one change from reaching the next rule.
        P::Values v = goodValues();
        c.change(v);
        const auto failure = P::Check(v, 10, 6);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
        EXPECT_EQ(failure->control, c.control);
    }
    // With 3 top rows, row 3 (index 2) is refused but row 4 (index 3) passes.
    P::Values v = goodValues();
    v.topRows = 3;
    v.rowLines = {3};
    EXPECT_FALSE(P::Check(v, 10, 6).has_value());
    // Margins that fill the paper exactly pass; the page then has no room.
    v.left = v.right = 1050;
    EXPECT_FALSE(P::Check(v, 10, 6).has_value());
}

TEST(PageSetupValues, LandscapeIsStoredExchangedAndShownInPortrait) {
    CKqbbData sheet;
    sheet.SetDefaults();
    P::Values v = P::FromSheet(sheet);
    EXPECT_EQ(v.paperWidth, 2100);
    EXPECT_EQ(v.orientation, 0);
    v.orientation = 1;
    v.printOrder = 1;
    // Storing landscape swaps the paper's sides. Orientation and print order share the field
    // bIsRowFirst, and both set give 3.
    P::ToSheet(v, sheet);
    EXPECT_EQ(sheet.sizePaper, (CKqbbPair{2970, 2100}));
    EXPECT_EQ(sheet.bIsRowFirst, 3);
    // Reading swaps the sides back. Without that, storing the values again would exchange them
    // once more and turn the page.
    const P::Values again = P::FromSheet(sheet);
    EXPECT_EQ(again, v);
    EXPECT_EQ(P::LengthText(again.paperWidth, P::Millimetres), "210.00");
    EXPECT_EQ(P::LengthText(again.paperLength, P::Millimetres), "297.00");

    // A zoom from a file beyond the list is held to it.
    sheet.nLpFact = 0;
    // The zoom is held to 10 to 400, the first and last entries of the zoom list.
    EXPECT_EQ(P::FromSheet(sheet).zoom, 10);
    sheet.nLpFact = 900;
    EXPECT_EQ(P::FromSheet(sheet).zoom, 400);
}

TEST(PageSetupTexts, UnitsTotalLinesAndZoomList) {
    EXPECT_EQ(P::ConvertText("210.00", P::Millimetres, P::Centimetres), "21.00");
    EXPECT_EQ(P::ConvertText("21.00", P::Centimetres, P::Millimetres), "210.00");
    EXPECT_EQ(P::ConvertText("21.00", P::Centimetres, P::Centimetres), "21.00");
    // Both texts give one stored length: 21.00 x 100 and 210.00 x 10 tenths of a millimetre.
    EXPECT_EQ(P::ReadLength("21.00", P::Centimetres), 2100);
    EXPECT_EQ(P::ReadLength("210.00", P::Millimetres), 2100);
    EXPECT_EQ(P::ReadLength("12.39", P::Millimetres), 123) << "truncated";
    // Text that is no number reads as 0, which Check refuses as a paper width.
    EXPECT_EQ(P::ReadLength("abc", P::Millimetres), 0);

    // The zoom scales the sheet but not the margins: 1800 x 100% + 200 + 200 = 2200, or 22.0 cm.
    // The length line gives 2000 x 50% + 250 + 200 = 1450.
    EXPECT_EQ(P::WidthLine(1800, 100, 200, 200), "表宽+左右边距=22.0(厘米)");
    EXPECT_EQ(P::LengthLine(2000, 50, 250, 200), "表长+上下边距=14.5(厘米)");

    const QStringList zooms = P::ZoomEntries();
    // Steps of 5 from 10 to 400 give 390 / 5 + 1 = 79 entries, and 100 stands at (100 - 10) / 5 =
    // 18.
    ASSERT_EQ(zooms.size(), 79);
    EXPECT_EQ(zooms.first(), " 10％");
    EXPECT_EQ(zooms.last(), "400％");
    EXPECT_EQ(P::ZoomIndex(100), 18);
    EXPECT_EQ(zooms[P::ZoomIndex(100)], "100％");
    // Numbers below 100 carry a leading space, which reading back has to pass over, as it does the
    // percent sign.
    EXPECT_EQ(P::ZoomOfEntry(" 75％"), 75);
}

TEST(PageSetupSpins, LimitsOfEachKind) {
    // The second argument is the direction, true for up, and the third tells whether the paper has
    // room. A margin stops at 9999 going up and at 0 going down.
    EXPECT_TRUE(P::CanStepMargin(20, true, true));
    EXPECT_FALSE(P::CanStepMargin(20, true, false)) << "no room on the paper";
    EXPECT_FALSE(P::CanStepMargin(9999, true, true));
    EXPECT_FALSE(P::CanStepMargin(0, false, true));
    EXPECT_TRUE(P::CanStepPaper(210, true, false));
    // For paper the room matters when stepping down; stepping up is allowed without it.
    EXPECT_FALSE(P::CanStepPaper(210, false, false)) << "the margins fill the paper";
    // A step up needs a row or column that is still free: 2 + 7 is below 10, 3 + 7 is not.
    EXPECT_TRUE(P::CanStepFixed(2, true, 10, 7));
    EXPECT_FALSE(P::CanStepFixed(3, true, 10, 7));
    EXPECT_FALSE(P::CanStepFixed(0, false, 10, 0));
}

}  // namespace
