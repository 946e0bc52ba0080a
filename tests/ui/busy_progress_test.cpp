// The busy indicator and the progress box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "platform/sys/application.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqprogressdlg.h"

namespace {

// Checks the two ways of showing that work is going on: an indicator that holds the wait cursor
// and a box for as long as it lives, and a progress box whose steps move a bar. The indicator is
// tested by its scope, the progress box by the order Create, Start, Step and Hide. Both take their
// caption from an owner window. The bar is also tested alone, by its percent texts and by the
// pixels it paints.
TEST(BusyIndicatorTest, HoldsTheWaitCursorAndItsBoxForItsLife) {
    const int before = QApplication::overrideCursor() ? 1 : 0;
    {
        CKqBusyIndicator busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ASSERT_NE(busy.box(), nullptr);
        EXPECT_TRUE(busy.box()->isVisible());
        // Hiding removes only the box. The wait cursor stays until the indicator is destroyed at
        // the end of the scope.
        busy.Hide();
        EXPECT_FALSE(busy.box()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor() ? 1 : 0, before);
}

// A box is titled by the window whose work it shows, never by the program's
// file name.
TEST(BusyIndicatorTest, TheBoxesCarryTheirOwnersCaption) {
    QDialog owner;
    owner.setWindowTitle("数据恢复");
    {
        CKqBusyIndicator busy(&owner);
        EXPECT_EQ(busy.box()->windowTitle(), "数据恢复");
    }
    CKqProgressDlg progress;
    progress.Create(10, &owner);
    EXPECT_EQ(progress.windowTitle(), "数据恢复");
    // An owner without a title gives nothing to show, so the box falls back to a fixed text.
    QWidget untitled;
    CKqBusyIndicator busy(&untitled);
    EXPECT_EQ(busy.box()->windowTitle(), "请稍候");
}

TEST(ProgressDlgTest, PercentTexts) {
    struct Case {
        int step, range;
        const char* text;
    };
    // Percentages are cut off, not rounded: 7 of 8 is 87.5 and shows as 87. A range of 0 counts as
    // complete, which also avoids a division by zero.
    for (const Case& c : {Case{1, 100, "1％"}, Case{1, 3, "33％"}, Case{3, 3, "100％"},
                          Case{7, 8, "87％"}, Case{1, 0, "100％"}})
        EXPECT_EQ(CKqProgressBar::PercentText(c.step, c.range), QString::fromUtf8(c.text))
            << c.step << "/" << c.range;
}

TEST(ProgressDlgTest, StepsAdvanceOnePerCallAndStopAtTheRange) {
    CKqProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(100));
    dlg.Start();
    EXPECT_TRUE(dlg.isVisible());
    dlg.Step();
    EXPECT_EQ(CKqProgressBar::PercentText(dlg.m_bar->step(), dlg.m_bar->range()),
              QStringLiteral("1％"));
    // With the step above this makes 151 calls against a range of 100; both the bar and the
    // dialog's own counter must stop at 100.
    for (int i = 0; i < 150; ++i) dlg.Step();
    EXPECT_EQ(dlg.m_bar->step(), 100);
    EXPECT_EQ(dlg.m_nStep, 100);

    dlg.Start();  // a new run begins at the first step
    dlg.Step();
    EXPECT_EQ(dlg.m_bar->step(), 1);
    dlg.Hide();
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ProgressDlgTest, TheFilledPartEndsAtTheStepsShareOfTheBar) {
    CKqProgressBar bar;
    bar.resize(204, 24);  // a bar area of 200 pixels from x = 2
    // A quarter of 200 pixels is 50, so the fill covers x = 2 to 51 and pixel 52 is the first with
    // the window colour.
    bar.SetProgress(1, 4);
    const QImage image = bar.grab().toImage();
    const QRgb barColour = QColor(0, 0, 128).rgb();
    const QRgb window = bar.palette().color(QPalette::Window).rgb();
    EXPECT_EQ(image.pixel(3, 4), barColour);
    EXPECT_EQ(image.pixel(51, 4), barColour);
    EXPECT_EQ(image.pixel(52, 4), window);
    EXPECT_EQ(image.pixel(200, 4), window);
}

TEST(ProgressDlgTest, SitsCentredNearTheMainWindowsBottom) {
    fw::Application app;
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 800, 600);
    // The main window has to be known before Create, since the box is placed relative to it.
    app.setMainWindow(&mainWindow);
    CKqProgressDlg dlg;
    dlg.Create(10);
    const QRect box = dlg.frameGeometry();
    EXPECT_EQ(box.left(), 100 + (800 - box.width()) / 2);
    // The main window ends at 100 + 600 = 700, and the box starts two of its own heights above
    // that, which leaves one box height free below it.
    EXPECT_EQ(box.top(), 700 - 2 * box.height());
}

}  // namespace
