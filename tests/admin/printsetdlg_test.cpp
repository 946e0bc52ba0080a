/*
 * Drives the print settings dialog and its field dialog by script, then checks a printed
 * coordinate chart pixel by pixel. Each dialog test hands its work to the scripted interaction and
 * opens the dialog. The expectations inside the work see the open dialog, while those after it see
 * the messages shown and the rows left in SysCsTab. The fixture's hook supplies the item and its
 * default fields, so the dialog starts from a known list of twelve.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include "admin/adminwindowbook.h"
#include "admin/ui/printsetdlg.h"
#include "admin/ui/specialprint.h"
#include "platform/print/printdc.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

constexpr int kItem = 2001;

class PrintSetDlgTest : public ::testing::Test {
protected:
    // A module's hook: one item whose defaults are the fields 1 to 12.
    CSpecialPrintItems Items() {
        // Item -1 asks which items exist; a real item number asks for its default fields, which go
        // straight into the database and leave both lists empty. The lambda captures the fixture,
        // so it must not outlive the test.
        return [this](int item, QVector<int>& numbers, QStringList& names) {
            numbers.clear();
            names.clear();
            if (item == -1) {
                numbers << kItem;
                names << "支票";
                return;
            }
            // Listing the items returns before this line, so the count covers only requests for
            // defaults.
            ++defaultsAsked;
            for (int n = 1; n <= 12; ++n) {
                CKqPrintField f;
                f.m_nNumber = n;
                f.m_strName = QString("字域%1").arg(n);
                f.Save(item, book.db());
            }
        };
    }
    template <class F>
    void Run(CSpecialPrintItems items, F work) {
        // The work has to be registered before DoModal, which runs it and comes back only when the
        // dialog has ended.
        ui.onModal<CKqPrintSetDlg>(work);
        CKqPrintSetDlg dlg(book.db(), std::move(items));
        dlg.DoModal();
    }

    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
    int defaultsAsked = 0;
};

TEST_F(PrintSetDlgTest, WithoutItemsEverythingIsEmptyAndDisabled) {
    Run(CSpecialPrintItems(), [&](CKqPrintSetDlg& d) {
        EXPECT_EQ(d.windowTitle(), "特殊打印设置");
        EXPECT_EQ(d.itemBox()->count(), 0);
        EXPECT_EQ(d.list()->topLevelItemCount(), 0);
        EXPECT_EQ(d.paperBox()->currentText(), "2100 x 2970 A4纸");
        for (fw::CommandId id :
             {res::ID_KQ_NEW, res::ID_KQ_OPEN, res::ID_KQ_MODIFY, res::ID_KQ_DELETE,
              res::ID_KQ_PRINT_CHART, res::ID_KQ_RESTORE_DEFAULTS})
            EXPECT_FALSE(d.list()->IsCommandAllowed(id));
        // With no item there is no paper to change, so the button does not start editing.
        d.OnPaperButton();
        EXPECT_FALSE(d.editingPaper());
        EXPECT_EQ(d.pressOk(), 0);
    });
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(PrintSetDlgTest, AnItemGetsItsDefaultsAndItsPaperIsEdited) {
    Run(Items(), [&](CKqPrintSetDlg& d) {
        EXPECT_EQ(d.itemBox()->currentText(), "2001 支票");
        EXPECT_EQ(d.list()->topLevelItemCount(), 12);
        EXPECT_EQ(defaultsAsked, 1);
        EXPECT_FALSE(d.paperBox()->isEnabled());
        // The same button starts editing and then confirms it. The field list is disabled in
        // between.
        d.OnPaperButton();
        EXPECT_TRUE(d.editingPaper());
        EXPECT_EQ(d.paperButton()->text(), "确认");
        EXPECT_FALSE(d.list()->isEnabled());
        // A width of 400 is refused with a message and editing goes on, so the next press is
        // another try at confirming.
        d.paperBox()->setEditText("400 x 2970");
        d.OnPaperButton();
        EXPECT_TRUE(d.editingPaper());
        d.paperBox()->setEditText("1000x1500");
        d.OnPaperButton();
        EXPECT_FALSE(d.editingPaper());
        EXPECT_EQ(d.paperBox()->currentText(), "1000 x 1500 自定义");
        // Cancelling drops the typed text without parsing it: "abc" adds no second message and the
        // last accepted paper comes back.
        d.OnPaperButton();
        d.paperBox()->setEditText("abc");
        d.OnCancelPaper();
        EXPECT_EQ(d.paperBox()->currentText(), "1000 x 1500 自定义");
        // Only user fields can be deleted.
        d.list()->topLevelItem(0)->setSelected(true);
        EXPECT_FALSE(d.list()->IsCommandAllowed(res::ID_KQ_DELETE));
        EXPECT_TRUE(d.list()->IsCommandAllowed(res::ID_KQ_MODIFY));
    });
    EXPECT_EQ(ui.messageTexts(), QStringList{"纸张太小！"});
    // The paper shares the table with the fields. It is the item's row number 0, with width and
    // height separated by a blank.
    EXPECT_EQ(book.count("Select Count(*) From SysCsTab Where Cs=? And CsN=0 And "
                         "CsVal='1000 1500'",
                         {kItem}),
              1);
}

TEST_F(PrintSetDlgTest, ABuiltInFieldKeepsItsNumberAndNameANewOneProposesTheNextNumber) {
    // One handler serves every field dialog, so this count tells it which step of the script it is
    // in.
    int shown = 0;
    ui.onModal<CPrintFieldDlg>([&](CPrintFieldDlg& f) {
        ++shown;
        if (shown == 1) {  // modifying field 3
            EXPECT_EQ(f.windowTitle(), "修改打印字域属性");
            EXPECT_TRUE(f.numberEdit()->isReadOnly());
            EXPECT_TRUE(f.nameEdit()->isReadOnly());
            f.xEdit()->setText("150");
            EXPECT_EQ(f.pressOk(), fw::IDOK);
        } else if (shown == 2) {  // adding
            EXPECT_EQ(f.windowTitle(), "增加打印字域");
            // The built-in fields end at 12, yet the proposal is 1000 and not 13, because user
            // numbers have their own range.
            EXPECT_EQ(f.numberEdit()->text(), "1000");
            EXPECT_FALSE(f.numberEdit()->isReadOnly());
            f.nameEdit()->setText("备注");
            EXPECT_EQ(f.pressOk(), fw::IDOK);
        } else if (shown == 3) {  // the next one proposes 1001 with the last values
            EXPECT_EQ(f.numberEdit()->text(), "1001");
            EXPECT_EQ(f.nameEdit()->text(), "备注");
            // 1000 was stored a moment ago, so OK is refused and returns 0 instead of IDOK. The
            // list therefore ends with 13 rows, not 14.
            f.numberEdit()->setText("1000");
            EXPECT_EQ(f.pressOk(), 0);
        }
    });
    Run(Items(), [&](CKqPrintSetDlg& d) {
        // Rows count from 0, so row 2 is field 3. Only x is changed, which leaves y at 0 in
        // "(150,0)".
        d.list()->topLevelItem(2)->setSelected(true);
        d.list()->SendCommand(res::ID_KQ_MODIFY);
        EXPECT_EQ(d.list()->topLevelItem(2)->text(2), "(150,0)");
        // A single command opens both the second and the third dialog: after a field is accepted,
        // the next one is offered at once.
        d.list()->SendCommand(res::ID_KQ_NEW);
        EXPECT_EQ(d.list()->topLevelItemCount(), 13);
    });
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(ui.messageTexts(), QStringList{"字域序号重复！"});
}

// The chart drawn on an image of 100 pixels per centimetre: squares of
// half a centimetre, labels every two centimetres.
TEST(CoordinateChart, SquaresAndLabelsLieWhereTheChartPutsThem) {
    QImage image(2200, 2500, QImage::Format_RGB32);
    // 10000 dots per metre are 10 per millimetre, so one pixel is a tenth of a millimetre and
    // chart coordinates can be used directly as pixel coordinates.
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    // A new QImage holds uninitialized pixels, which could pass for ink without this fill.
    image.fill(Qt::white);
    {
        fw::PrintDC dc(&image);
        ASSERT_TRUE(dc.begin());
        CCoordinateChartPrinter().OnPrint(&dc, nullptr);
        dc.end();
    }
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // QRect's bottom and right are inclusive: QRect(0, 190, 50, 40) covers x 0 to 49 and y 190 to
    // 229.
    const auto darkIn = [&](QRect r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (dark(x, y)) return true;
        return false;
    };
    // A square's corners at 50 and 100 (tenths of a millimetre) ...
    EXPECT_TRUE(dark(50, 75));
    EXPECT_TRUE(dark(75, 50));
    EXPECT_FALSE(dark(75, 75));  // inside a square
    EXPECT_FALSE(dark(25, 25));  // before the first square
    // ... the last squares below 2400 and 2000.
    EXPECT_TRUE(dark(1975, 2350));
    // Starts 10 pixels right of the last grid line at 2000.
    EXPECT_FALSE(darkIn(QRect(2010, 1000, 100, 100)));
    // Labels: "200" down the left edge, "2000" along the top.
    EXPECT_TRUE(darkIn(QRect(0, 190, 50, 40)));
    // Covers y 20 to 49 and so stops just short of the grid line at 50; a dark pixel here comes
    // from the label. The left-hand area stops at x 49 for the same reason.
    EXPECT_TRUE(darkIn(QRect(1980, 20, 60, 30)));
}

}  // namespace
