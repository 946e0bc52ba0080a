// The system's Chinese font names draw with the installed CJK font.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include "platform/ui/fonts.h"

namespace {

// The glyph of one character drawn black on white, large.
QImage drawn(const QFont& font, QChar c) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont big = font;
    big.setPixelSize(48);
    painter.setFont(big);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(c));
    return image;
}

int inkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

TEST(UiFonts, TheSystemsFontNamesMapToTheInstalledCjkFont) {
    const QString cjk = fw::installedCjkFamily();
    if (cjk.isEmpty()) GTEST_SKIP() << "no CJK font installed";
    fw::ensureFontSubstitutions();
    for (const char* name : {"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312", "新宋体", "SimSun"}) {
        const QFont font(QString::fromUtf8(name));
        EXPECT_EQ(QFontInfo(font).family(), cjk) << name;
        EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(QChar(0x5B8B))) << name;  // 宋
    }
}

TEST(UiFonts, ChineseTextIsDrawnWithGlyphsNotBoxes) {
    if (fw::installedCjkFamily().isEmpty()) GTEST_SKIP() << "no CJK font installed";
    fw::LogFont description;
    description.lfFaceName = QStringLiteral("宋体");
    description.lfHeight = -16;
    const QFont font = fw::toQFont(description);
    // Two different characters give two different shapes with ink; a font
    // without the glyphs would draw the same box (or nothing) for both.
    const QImage song = drawn(font, QChar(0x5B8B));   // 宋
    const QImage zhang = drawn(font, QChar(0x5E10));  // 帐
    EXPECT_GT(inkPixels(song), 40);
    EXPECT_GT(inkPixels(zhang), 40);
    EXPECT_NE(song, zhang);
}

TEST(UiFonts, FontDescriptionsConvertBothWays) {
    fw::LogFont description;
    description.lfFaceName = QStringLiteral("黑体");
    description.lfHeight = -20;
    description.lfWeight = 700;
    description.lfItalic = 1;
    description.lfUnderline = 1;
    const QFont font = fw::toQFont(description);
    EXPECT_EQ(font.family(), QStringLiteral("黑体"));
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.strikeOut());

    const fw::LogFont back = fw::toLogFont(font);
    EXPECT_EQ(back.lfFaceName, QStringLiteral("黑体"));
    EXPECT_EQ(back.lfHeight, -20);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfCharSet, 134);
    // No face name gives the system's default face.
    EXPECT_EQ(fw::toQFont(fw::LogFont{}).family(), QStringLiteral("宋体"));
}

}  // namespace
