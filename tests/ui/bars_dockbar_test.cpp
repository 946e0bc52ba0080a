// The docking bar: sizing by its edge, floating and docking, the caption
// buttons, and the rows of a dock bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "ui/kqbar.h"
#include "ui/kqbutton.h"

namespace {

// A frame with the four dock bars around a client area of 600 x 400.
class DockFrame {
public:
    // Builds the dock bars around the client inside a container that fills the frame. The frame is
    // shown here so that later layout and visibility checks work on real geometry.
    DockFrame() {
        client = new QWidget;
        frame.resize(600, 400);
        QWidget* container = CKqDockBar::CreateDockBars(client, &frame);
        container->setGeometry(0, 0, 600, 400);
        frame.show();
        images = CKqBar::DefaultButtonImages();
    }
    // The width counts for a bar docked left or right, the height for one docked at the top or
    // bottom. The bar is created before it is docked, and the events are handled before it is
    // returned, so a test can read its geometry at once.
    CKqBar* AddBar(int side, int width = 150, int height = 100) {
        auto* bar = new CKqBar(&frame);
        bar->SetButtonImages(&images);
        bar->Create(&frame, 43101, "模板", width, height);
        bar->DockAt(side);
        bar->show();
        Settle();
        return bar;
    }
    // Layout requests are posted and may cause others, so one turn of the event loop may not be
    // enough.
    static void Settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    QWidget frame;
    QWidget* client;
    QList<QIcon> images;
};

// The position is in the widget's coordinates and is mapped to the screen at the moment of
// sending. The buttons are those held after the event, so a release passes none.
void SendMouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST(BarsDockBar, DraggingTheSizingEdgeSetsTheWidthWithinItsLimits) {
    DockFrame f;
    CKqBar* bar = f.AddBar(CKqBar::kDockLeft);
    ASSERT_TRUE(bar->IsVertDocked());
    EXPECT_EQ(bar->width(), 150);
    const QRect edge = bar->SizingEdgeRect();
    // The bar is 150 wide and docked left, so its edge is the strip from x 143 to 149.
    EXPECT_EQ(edge, QRect(150 - 7, 0, 7, bar->height())) << "the edge faces the client area";

    // A drag with the mouse: press on the edge, move, release.
    const QPoint start = edge.center();
    SendMouse(bar, QEvent::MouseButtonPress, start, Qt::LeftButton);
    ASSERT_TRUE(bar->IsTracking());
    // Only the 60 pixels across the side count: 150 + 60 gives the 210 below, and the 30 downward
    // are ignored.
    SendMouse(bar, QEvent::MouseMove, start + QPoint(60, 30), Qt::LeftButton);
    EXPECT_EQ(bar->TrackerRect().top(), edge.top()) << "the tracker moves across the side only";
    SendMouse(bar, QEvent::MouseButtonRelease, start + QPoint(60, 30), Qt::NoButton);
    f.Settle();
    EXPECT_FALSE(bar->IsTracking());
    EXPECT_EQ(bar->m_szVert.width(), 210);
    EXPECT_EQ(bar->width(), 210);

    // Past the minimum the bar keeps 32 pixels.
    ASSERT_TRUE(bar->BeginTracking(bar->SizingEdgeRect().center()));
    bar->EndTracking(bar->SizingEdgeRect().center() - QPoint(1000, 0));
    f.Settle();
    EXPECT_EQ(bar->width(), 32);

    // Losing the mouse during a drag leaves the size as it was.
    ASSERT_TRUE(bar->BeginTracking(bar->SizingEdgeRect().center()));
    // Ended here, this drag would have given 32 + 80 = 112.
    bar->MoveTracking(bar->SizingEdgeRect().center() + QPoint(80, 0));
    bar->CancelTracking();
    f.Settle();
    EXPECT_FALSE(bar->IsTracking());
    EXPECT_EQ(bar->width(), 32);
    // At a width of 32 the edge starts at x 25, so x 10 misses it.
    EXPECT_FALSE(bar->BeginTracking(QPoint(10, 10))) << "only the edge starts a drag";
}

TEST(BarsDockBar, TrackedSizeFollowsTheSideAndItsLimits) {
    struct Case {
        int old, movement, extent, expected;
    } cases[] = {{150, 60, 400, 210}, {150, -1000, 400, 32}, {150, 900, 400, 550}, {32, 0, 0, 32}};
    // The result is the old size plus the movement, kept between the minimum of 32 and the old
    // size plus the extent: 150 + 900 is cut to 150 + 400 = 550, and 150 - 1000 is raised to 32.
    for (const Case& c : cases)
        EXPECT_EQ(CKqBar::TrackedSize(c.old, c.movement, c.extent, 32), c.expected) << c.movement;

    // At the bottom the bar grows upward.
    DockFrame f;
    CKqBar* bar = f.AddBar(CKqBar::kDockBottom);
    ASSERT_TRUE(bar->IsHorzDocked());
    EXPECT_EQ(bar->height(), 100);
    const QPoint edge = bar->SizingEdgeRect().center();
    // For a bar at the bottom the sizing edge is the strip along its top.
    EXPECT_LT(edge.y(), 7);
    ASSERT_TRUE(bar->BeginTracking(edge));
    // Moving up is a negative movement but makes the bar larger: 100 + 40 = 140.
    bar->EndTracking(edge - QPoint(0, 40));
    f.Settle();
    EXPECT_EQ(bar->height(), 140);
}

TEST(BarsDockBar, CaptionButtonsHideAndFloatAndAFloatingBarHasNoEdge) {
    DockFrame f;
    CKqBar* bar = f.AddBar(CKqBar::kDockLeft);
    CKqButton* hide = bar->hideButton();
    CKqButton* dock = bar->dockButton();
    ASSERT_TRUE(hide && dock);
    // Both buttons are placed from the right end of the client widget. The dock button ends at cx
    // - 19, two pixels before the hide button begins.
    const int cx = bar->clientWidget()->width();
    EXPECT_EQ(hide->geometry(), QRect(cx - 17, 3, 12, 12));
    EXPECT_EQ(dock->geometry(), QRect(cx - 31, 3, 12, 12));
    EXPECT_EQ(hide->toolTip(), "Hide Docked Window");
    EXPECT_EQ(dock->toolTip(), "Minimize Docked Window");

    // On a docked bar this button makes it float as a window of its own; the caption buttons then
    // disappear and there is no edge to size it by.
    dock->click();
    f.Settle();
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_TRUE(bar->isWindow());
    EXPECT_FALSE(hide->isVisible());
    EXPECT_FALSE(dock->isVisible());
    EXPECT_TRUE(bar->SizingEdgeRect().isEmpty());
    EXPECT_FALSE(bar->HitSizingEdge(QPoint(bar->width() - 2, 10)));
    EXPECT_EQ(bar->ClientRect(), bar->rect().adjusted(2, 2, -2, -2));
    // The side the bar has left asks for no width, which leaves the room to the client area.
    EXPECT_EQ(CKqDockBar::Find(&f.frame, CKqBar::kDockLeft)->sizeHint().width(), 0);

    // The floating size follows the window and keeps the minimum.
    bar->resize(300, 20);
    EXPECT_EQ(bar->m_szFloat.width(), 300);
    EXPECT_GE(bar->m_szFloat.height(), 32);

    // With its buttons hidden, the floating bar is docked again by the toggle, which remembers the
    // side it came from.
    bar->OnToggleDocking();
    f.Settle();
    EXPECT_EQ(bar->DockSide(), CKqBar::kDockLeft) << "it goes back to its side";
    EXPECT_TRUE(dock->isVisible());

    hide->click();
    f.Settle();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(CKqDockBar::Find(&f.frame, CKqBar::kDockLeft)->sizeHint().width(), 0);
}

TEST(BarsDockBar, ABarDraggedToAnotherSideDocksThere) {
    DockFrame f;
    CKqBar* bar = f.AddBar(CKqBar::kDockLeft);
    // Inside the bar, clear of its sizing edge at x 143 and beyond, so the press starts a move and
    // not a sizing.
    const QPoint grip(40, 60);
    SendMouse(bar, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    // Into the bottom strip of the client area.
    const QPoint bottom = f.client->mapToGlobal(QPoint(300, f.client->height() - 5));
    // The point is mapped into the bar's coordinates because SendMouse maps it back to the screen
    // from there.
    const QPoint target = bar->mapFromGlobal(bottom);
    SendMouse(bar, QEvent::MouseMove, target, Qt::LeftButton);
    SendMouse(bar, QEvent::MouseButtonRelease, target, Qt::NoButton);
    f.Settle();
    EXPECT_EQ(bar->DockSide(), CKqBar::kDockBottom);
    // At the bottom the caption buttons stand one above the other at the left: the first ends at y
    // 15, and the second starts two pixels lower at 17.
    EXPECT_EQ(bar->hideButton()->geometry(), QRect(2, 3, 12, 12));
    EXPECT_EQ(bar->dockButton()->geometry(), QRect(2, 17, 12, 12));

    // A double-click toggles between docked and floating.
    SendMouse(bar, QEvent::MouseButtonDblClick, QPoint(60, 40), Qt::LeftButton);
    f.Settle();
    EXPECT_TRUE(bar->IsFloating());
}

TEST(BarsDockBar, FixedAndFloatingLayoutAnswers) {
    DockFrame f;
    CKqBar* bar = f.AddBar(CKqBar::kDockLeft, 180, 120);
    const int left = CKqDockBar::Find(&f.frame, CKqBar::kDockLeft)->height();
    // The length asked for is 4 pixels more than the side has; the layout of the rows cuts it
    // back, as the 604 in the test of the dock rows shows.
    EXPECT_EQ(bar->CalcFixedLayout(false, false), QSize(180, left + 4));
    EXPECT_EQ(bar->CalcFixedLayout(true, true), QSize(32767, 120));
    EXPECT_EQ(bar->CalcDynamicLayout(0, CKqBar::LM_MRUWIDTH), QSize(180, 120));
    // These calls change the stored floating size, so their order matters. This one sets the
    // height, raising 10 to the minimum of 32, and the next two set the width and still find that
    // height in place of 120.
    EXPECT_EQ(bar->CalcDynamicLayout(10, CKqBar::LM_LENGTHY), QSize(180, 32));
    EXPECT_EQ(bar->CalcDynamicLayout(10, 0), QSize(32, 32));
    EXPECT_EQ(bar->CalcDynamicLayout(250, CKqBar::LM_COMMIT), QSize(250, 32));
}

TEST(BarsDockBar, DockRowsWrapAndStayInsideTheSide) {
    // Made-up addresses that only tell the entries apart: the layout must not look into the
    // widgets. An entry without a widget is a separator.
    auto* a = reinterpret_cast<QWidget*>(0x10);
    auto* b = reinterpret_cast<QWidget*>(0x20);
    auto* t = reinterpret_cast<QWidget*>(0x30);
    struct Case {
        const char* name;
        QList<CKqDockBar::Entry> entries;
        QList<QRect> rects;
        int extent;
    } cases[] = {
        {"a bar longer than the side stays inside it",
         {{a, {604, 100}, false}},
         {QRect(0, 0, 600, 100)},
         100},
        {"a second full-length bar starts a new row",
         {{a, {604, 100}, false}, {b, {604, 80}, false}},
         {QRect(0, 0, 600, 100), QRect(), QRect(0, 100, 600, 80)},
         180},
        {"short bars share a row and overlap by 2 pixels",
         {{a, {200, 30}, false}, {b, {200, 50}, false}, {t, {200, 20}, true}},
         {QRect(0, 0, 200, 30), QRect(198, 0, 200, 50), QRect(396, 0, 200, 20)},
         50},
        {"a separator starts a row",
         {{a, {200, 30}, false}, {}, {b, {200, 50}, false}},
         {QRect(0, 0, 200, 30), QRect(), QRect(0, 30, 200, 50)},
         80},
    };
    // Rectangles come one for each entry, with an empty one for a separator. Where a row wraps, a
    // separator is added, so two entries give three rectangles. In the shared row each bar starts
    // 2 pixels before the last one ends, at 198 and 396, and the row is as deep as its deepest
    // bar, 50.
    for (Case& c : cases) {
        // No layout gives -1, so a call that left the extent unset would be noticed.
        int extent = -1;
        const QList<QRect> rects = CKqDockBar::LayoutEntries(c.entries, 600, &extent);
        EXPECT_EQ(rects, c.rects) << c.name;
        EXPECT_EQ(extent, c.extent) << c.name;
        // Separators have no area, so only the bars are checked against the side.
        for (const QRect& r : rects)
            if (!r.isNull()) {
                EXPECT_TRUE(QRect(0, 0, 600, extent).contains(r)) << c.name;
            }
    }
}

}  // namespace
