// The colour chooser offscreen: where it opens, the swatches under the
// mouse and what a click picks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "platform/print/printdc.h"
#include "support/scriptedinteraction.h"
#include "ui/kqcolordlg.h"

namespace {

// Runs the colour chooser modally under scripts that read its geometry, move and click a simulated
// mouse or press its buttons, then checks what the dialog holds after DoModal. Positions are in
// the coordinates of the widget that gets the event, the same ones the swatch rectangles use. A
// move carries no button, a press the left one. Colours are numbers with red in the lowest byte,
// so 0x0000FF is red.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST(ColorDlg, OpensBelowItsAnchorUnlessThatPassesTheScreensBottom) {
    // A chooser of height 200 at 568 ends exactly at 768 and still opens below. One pixel lower it
    // moves up by its height and 25 more, to 344, which clears the anchor of 20.
    const struct {
        int y, anchor, height, bottom, expected;
    } cases[] = {
        {100, 20, 200, 768, 100},
        {568, 20, 200, 768, 568},             // just fits
        {569, 20, 200, 768, 569 - 25 - 200},  // above the anchor
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKqColorDlg::PlaceY(c.y, c.anchor, c.height, c.bottom), c.expected) << c.y;

    // On the screen: near its bottom the chooser opens above the button.
    kqtest::ScriptedInteraction ui;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const int y : {screen.top() + 40, screen.bottom() - 10}) {
        QRect placed;
        // The position is read while the chooser is open, after it has placed itself.
        ui.onModal<CKqColorDlg>([&](CKqColorDlg& c) { placed = c.geometry(); });
        CKqColorDlg dlg(CKqColorDlg::kNoColor, 30, y, 24, nullptr);
        dlg.DoModal();
        EXPECT_EQ(placed.left(), 30);
        if (y < screen.center().y()) {
            EXPECT_EQ(placed.top(), y);
        } else {
            // The distance is 30 for an anchor of 24, as it is 25 for 20 in the table: five
            // quarters of the anchor both times.
            EXPECT_EQ(placed.top(), y - 30 - placed.height());
            EXPECT_LE(placed.bottom(), screen.bottom());
        }
    }
}

TEST(ColorDlg, PointingHighlightsAndAClickOnASwatchPicksItsColour) {
    kqtest::ScriptedInteraction ui;
    QImage painted;
    ui.onModal<CKqColorDlg>([&](CKqColorDlg& c) {
        QWidget* area = c.control(CKqColorDlg::IDC_COLORS);
        const auto& rects = c.swatches();
        EXPECT_EQ(c.Highlighted(), 5);  // the current colour, red
        for (int i = 0; i < CKqColorDlg::kColorCount; ++i)
            EXPECT_EQ(c.SwatchAt(rects[i].center()), i);
        // Colours 0-7 run down the left column, 8-15 down the right one.
        EXPECT_LT(rects[0].right(), rects[8].left());
        EXPECT_EQ(rects[0].top(), rects[8].top());
        EXPECT_LT(rects[6].bottom(), rects[7].top());

        SendMouse(area, QEvent::MouseMove, rects[9].center());
        EXPECT_EQ(c.Highlighted(), 9);
        // Swatch 9 is in the right column, so three pixels to its left lies between the columns.
        const QPoint gap(rects[9].left() - 3, rects[9].center().y());
        SendMouse(area, QEvent::MouseMove, gap);  // between swatches: it stays
        EXPECT_EQ(c.Highlighted(), 9);
        // Must be taken before the click on swatch 14 closes the chooser: the pixel checks below
        // expect the highlight on 9.
        painted = area->grab().toImage();
        SendMouse(area, QEvent::MouseButtonPress, gap);  // nothing there
        EXPECT_FALSE(c.hasEnded());
        SendMouse(area, QEvent::MouseButtonPress, rects[14].center());
    });
    CKqColorDlg dlg(0x0000FF, 10, 10, 20);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_TRUE(dlg.m_bChosen);
    EXPECT_EQ(dlg.m_crChosen, 0x800080u);  // RGB(128,0,128) "深红"
    EXPECT_EQ(CKqColorDlg::ColorLabel(14), QStringLiteral("深红"));

    // Each swatch in its colour; the highlighted one framed in black.
    for (int i = 0; i < CKqColorDlg::kColorCount; ++i) {
        const QRect& rect = dlg.swatches()[i];
        EXPECT_EQ(painted.pixelColor(rect.center()), fw::colorFromRef(CKqColorDlg::Color(i))) << i;
        // The frame lies just outside the swatch, so one pixel left of it is tested. Comparing
        // with i == 9 also proves that no other swatch is framed.
        EXPECT_EQ(
            painted.pixelColor(QPoint(rect.left() - 1, rect.center().y())) == QColor(Qt::black),
            i == 9)
            << i;
    }
}

TEST(ColorDlg, KeepAndCancelPickNothing) {
    kqtest::ScriptedInteraction ui;
    for (const int button : {int(CKqColorDlg::IDC_KEEP), int(fw::IDCANCEL)}) {
        // The script refers to this pass's button, so it is registered anew for each one.
        ui.onModal<CKqColorDlg>([&](CKqColorDlg& c) {
            EXPECT_EQ(c.Highlighted(), -1);  // a colour not among the sixteen
            c.press(button);
        });
        CKqColorDlg dlg(0x123456, 10, 10, 20);
        // Keeping answers IDOK just as picking does; only m_bChosen tells a caller whether there
        // is a new colour to use.
        EXPECT_EQ(dlg.DoModal(), button == CKqColorDlg::IDC_KEEP ? fw::IDOK : fw::IDCANCEL);
        EXPECT_FALSE(dlg.m_bChosen);
    }
}

}  // namespace
