// What the window layer gives the code below it once installed (the test
// main installs it as the program does): the palette's text colour and the
// wait cursor around busy work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "platform/sys/windowsystem.h"

namespace {

TEST(WindowServices, PaletteColourAndWaitCursorUnderWindows) {
    EXPECT_TRUE(fw::hasWindowApplication());
    const QColor c = QApplication::palette().color(QPalette::WindowText);
    EXPECT_EQ(fw::windowTextColour(),
              unsigned(c.blue()) << 16 | unsigned(c.green()) << 8 | unsigned(c.red()));

    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        fw::BusyScope busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
