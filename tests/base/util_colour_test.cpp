#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "base/smallutil.h"

namespace {

// On screen each standard colour becomes its partner and any other the
// palette's text colour; printing keeps each colour.
TEST(UtilNumbers, Colours) {
    EXPECT_EQ(MapColorCode(0x000080, false), 0xFFFF00u);
    EXPECT_EQ(MapColorCode(0xFFFF00, false), 0x000080u);
    EXPECT_EQ(MapColorCode(0xC0C0C0, false), 0x808080u);
    EXPECT_EQ(MapColorCode(0x123456, true), 0x123456u);
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    EXPECT_EQ(MapColorCode(0x123456, false),
              unsigned(text.blue()) << 16 | unsigned(text.green()) << 8 | unsigned(text.red()));
}

}  // namespace
