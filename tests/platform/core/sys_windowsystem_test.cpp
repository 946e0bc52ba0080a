// What the code below the windows learns of the desktop under a core
// application: no windows, and black as the window-text colour even when the
// window layer installed its palette.
#include <gtest/gtest.h>

#include "platform/sys/windowsystem.h"

namespace {

unsigned Red() {
    return 0x0000FF;
}

TEST(WindowSystem, ACoreApplicationHasNoWindowsAndBlackText) {
    EXPECT_FALSE(fw::hasWindowApplication());
    EXPECT_EQ(fw::windowTextColour(), 0u);
    fw::setWindowTextColourSource(&Red);
    EXPECT_EQ(fw::windowTextColour(), 0u) << "a palette answers only under windows";
    fw::setWindowTextColourSource(nullptr);
}

}  // namespace
