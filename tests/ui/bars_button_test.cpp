// The hover button's raised border and the document window that opens maximised.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "ui/kqbutton.h"
#include "ui/kqchildfrm.h"

namespace {

// A button whose cursor position the test sets.
class TestButton : public CKqButton {
public:
    // Given in the button's own coordinates. The starting point lies outside a 12 x 12 button, so
    // the cursor counts as away until a test moves it.
    QPoint cursor{-100, -100};
    QPoint CursorPosition() const override { return cursor; }
    // Sets the cursor before sending the move, so that a handler asking CursorPosition() during
    // the event, which sendEvent delivers at once, gets the event's own point.
    void moveTo(const QPoint& p) {
        cursor = p;
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(mapToGlobal(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(this, &move);
    }
    // Acts where the cursor last was. The held buttons follow Qt's rule of giving the state after
    // the event: the left button on a press, none on a release.
    void leftButton(QEvent::Type type) {
        QMouseEvent e(type, QPointF(cursor), QPointF(mapToGlobal(cursor)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(this, &e);
    }
};

// The bar is declared before the buttons and so destroyed after them: each button leaves its
// parent first, and the bar never tries to delete a member.
struct KqButtonTest : ::testing::Test {
    KqButtonTest() {
        for (TestButton* b : {&first, &second}) {
            b->setParent(&bar);
            b->resize(12, 12);
        }
        // The second button covers x 14 to 25 of the bar, two pixels to the right of the first,
        // which ends at 11.
        second.move(14, 0);
    }
    QWidget bar;
    TestButton first;
    TestButton second;
};

// The tests call OnHoverTimer themselves instead of waiting for the timer. A move only starts the
// timer; the tick after it raises the border.
TEST_F(KqButtonTest, MovingToTheNeighbourRaisesItAndLowersTheFirst) {
    first.moveTo({5, 5});
    EXPECT_TRUE(first.IsHoverTimerActive());
    first.OnHoverTimer();
    EXPECT_TRUE(first.IsRaised());

    // The cursor jumps to the neighbour before the first's timer has seen it go.
    first.cursor = {20, 5};
    second.moveTo({5, 5});
    // At x 20 the cursor is outside the first button, so this tick lowers it and ends its timer,
    // while the second's tick raises the second and keeps its timer running.
    first.OnHoverTimer();
    second.OnHoverTimer();
    EXPECT_FALSE(first.IsRaised());
    EXPECT_FALSE(first.IsHoverTimerActive());
    EXPECT_TRUE(second.IsRaised());
    EXPECT_TRUE(second.IsHoverTimerActive());
}

TEST_F(KqButtonTest, PressingStopsTheHoverUntilTheMouseMovesAgain) {
    first.moveTo({5, 5});
    first.OnHoverTimer();
    ASSERT_TRUE(first.IsRaised());

    first.leftButton(QEvent::MouseButtonPress);
    EXPECT_TRUE(first.IsPressed());
    // While pressed, the icon's rectangle moves one pixel right and down and keeps its size.
    EXPECT_EQ(first.IconRect(), QRect(1, 1, 12, 12));
    // The cursor is still over the button here, so it is the press that makes this tick lower the
    // border and stop the timer.
    first.OnHoverTimer();
    EXPECT_FALSE(first.IsRaised());
    EXPECT_FALSE(first.IsHoverTimerActive());

    first.leftButton(QEvent::MouseButtonRelease);
    EXPECT_FALSE(first.IsPressed());
    EXPECT_EQ(first.IconRect(), QRect(0, 0, 12, 12));
    // The release alone does not start the hover again; the next move does.
    EXPECT_FALSE(first.IsHoverTimerActive());
    first.moveTo({6, 6});
    first.OnHoverTimer();
    EXPECT_TRUE(first.IsRaised());
}

TEST_F(KqButtonTest, OnlyTheFlatStyleRaises) {
    first.SetFlat(false);
    first.moveTo({5, 5});
    first.OnHoverTimer();
    EXPECT_FALSE(first.IsRaised());
    // The timer runs for this style too, so a running timer does not mean a raised border.
    EXPECT_TRUE(first.IsHoverTimerActive());
}

TEST_F(KqButtonTest, TheIconIsStretchedToTheIconRectangle) {
    QPixmap red(4, 4);
    red.fill(Qt::red);
    first.SetIcon(QIcon(red), 13, 13);
    EXPECT_EQ(first.IconSize(), QSize(13, 13));
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    first.DrawItem(painter, false);
    painter.end();
    // The picture is 4 x 4 on a black ground: drawn unstretched, it could not colour both opposite
    // corners.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::red));
}

TEST(KqChildFrmTest, EveryDocumentWindowOpensMaximised) {
    QMdiArea area;
    area.resize(400, 300);
    area.show();
    // The second round opens a window while another is already there and maximised.
    for (int i = 0; i < 2; ++i) {
        auto* frame = new CKqChildFrm;
        area.addSubWindow(frame);
        frame->show();
        area.setActiveSubWindow(frame);
        EXPECT_TRUE(frame->isMaximized()) << i;
    }
}

// A document window minimised stays an icon, and restored keeps its normal
// size, where showing it again maximised it at once; a window made active
// is maximised, unless it is an icon among icons, which stays one until it
// is restored.
TEST(KqChildFrmTest, AWindowKeepsTheStateThePersonGivesIt) {
    QMdiArea area;
    area.resize(400, 300);
    area.show();
    auto* first = new CKqChildFrm;
    auto* second = new CKqChildFrm;
    for (CKqChildFrm* frame : {first, second}) {
        area.addSubWindow(frame);
        frame->show();
        area.setActiveSubWindow(frame);
    }
    // Handling one event can post further ones, so a change of state gets several turns of the
    // event loop before it is checked.
    const auto settled = [] {
        for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    };
    settled();
    ASSERT_TRUE(second->isMaximized());
    // The system menu offers 最小化 for the maximised window.
    bool minimizable = false;
    // The shortened "nimize" also matches a text with its mnemonic mark inside, as in "Mi&nimize".
    // A menu without the entry leaves the flag false and fails too.
    for (QAction* action : second->systemMenu()->actions())
        if (action->text().contains(QStringLiteral("nimize")) ||
            action->text().contains(QStringLiteral("最小化")))
            minimizable = action->isEnabled();
    EXPECT_TRUE(minimizable);
    second->showMinimized();
    settled();
    EXPECT_TRUE(second->isMinimized());
    EXPECT_EQ(area.activeSubWindow(), second);
    second->showNormal();
    settled();
    EXPECT_FALSE(second->isMinimized());
    EXPECT_FALSE(second->isMaximized());
    area.setActiveSubWindow(first);
    settled();
    EXPECT_TRUE(first->isMaximized());
    first->showMinimized();
    settled();
    // Only the first window is an icon here; the second has its normal size, so activating it
    // maximises it.
    area.setActiveSubWindow(second);
    settled();
    EXPECT_TRUE(second->isMaximized());
    second->showMinimized();
    settled();
    // Now both windows are icons, and activating the first changes the active window but not its
    // state.
    area.setActiveSubWindow(first);
    settled();
    EXPECT_EQ(area.activeSubWindow(), first);
    EXPECT_TRUE(first->isMinimized());
}

}  // namespace
