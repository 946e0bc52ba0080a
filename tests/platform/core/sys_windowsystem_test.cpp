// What the code below the windows learns of the desktop under a core
// application: no windows, black as the window-text colour, no busy
// indication and no printers, even when the window layer installed its own.
#include <gtest/gtest.h>

#include "platform/sys/windowsystem.h"

namespace {

unsigned Red() {
    return 0x0000FF;
}

QStringList OnePrinter() {
    return {QStringLiteral("财务部打印机")};
}

int g_busyCalls = 0;
void CountBusy(bool) {
    ++g_busyCalls;
}

TEST(WindowSystem, ACoreApplicationHasNoWindowsAndBlackText) {
    EXPECT_FALSE(fw::hasWindowApplication());
    EXPECT_EQ(fw::windowTextColour(), 0u);
    fw::setWindowTextColourSource(&Red);
    EXPECT_EQ(fw::windowTextColour(), 0u) << "a palette answers only under windows";
    fw::setWindowTextColourSource(nullptr);

    fw::setBusyIndicator(&CountBusy);
    { fw::BusyScope busy; }
    EXPECT_EQ(g_busyCalls, 0);
    fw::setBusyIndicator(nullptr);

    fw::setPrinterNamesSource(&OnePrinter);
    EXPECT_TRUE(fw::installedPrinterNames().isEmpty());
    fw::setPrinterNamesSource(nullptr);
}

}  // namespace
