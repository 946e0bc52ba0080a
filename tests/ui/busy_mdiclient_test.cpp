// The MDI area's background: a bitmap or a picture file tiled from the top-left corner.
#include <gtest/gtest.h>

#include <QFile>
#include <QMdiArea>
#include <QPainter>

#include "support/tempdir.h"
#include "ui/mdiclient.h"

namespace {

// An 8 x 6 tile of one colour with a marked top-left pixel.
QImage tile(const QColor& colour) {
    // Width and height differ, so a mix-up of the two axes would break the pattern that tiledWith
    // expects.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    // The marked corner shows where a copy begins; with one flat colour a shifted tiling would
    // look the same.
    image.setPixelColor(0, 0, Qt::white);
    return image;
}

// Paints the background onto a black image, so pixels left untouched match neither the tile's
// colour nor its white mark. The optional flag receives what EraseBackground returned.
QImage erase(const CMdiClient& client, const QSize& size, bool* painted = nullptr) {
    QImage target(size, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    const bool ok = client.EraseBackground(painter, size);
    if (painted) *painted = ok;
    return target;
}

// True when every tile of the image starts with the marked pixel and the
// rest of it has the colour, up to the image's edges.
bool tiledWith(const QImage& image, const QColor& colour) {
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            // In an image of 43 x 29 the last tile column starts at x = 40 and is cut after 3
            // pixels, and the last row starts at y = 24 and is cut after 5.
            const QColor want = (x % 8 == 0 && y % 6 == 0) ? QColor(Qt::white) : colour;
            if (image.pixel(x, y) != want.rgb()) return false;
        }
    return true;
}

TEST(MdiClientTest, TilesTheBitmapBeforeThePictureAndNothingWithoutEither) {
    kqtest::TempDir dir;
    CMdiClient client;
    // Starts as true so that the false expected below must come from the call.
    bool painted = true;
    erase(client, {20, 20}, &painted);
    EXPECT_FALSE(painted);

    const QString path = dir.file(QStringLiteral("korvane_MainFrm.bmp"));
    ASSERT_TRUE(tile(Qt::green).save(path, "BMP"));
    EXPECT_TRUE(client.SetBackgroundDib(path));
    EXPECT_TRUE(tiledWith(erase(client, {43, 29}, &painted), Qt::green));
    EXPECT_TRUE(painted);

    // The picture file stays set here, yet the bitmap wins while it is present.
    EXPECT_TRUE(client.SetBackgroundBitmap(tile(Qt::red)));
    EXPECT_TRUE(tiledWith(erase(client, {43, 29}), Qt::red));

    // A null image is refused with false but still removes the earlier bitmap, which lets the
    // green picture show again.
    EXPECT_FALSE(client.SetBackgroundBitmap(QImage()));
    EXPECT_TRUE(tiledWith(erase(client, {43, 29}), Qt::green));
}

TEST(MdiClientTest, ADamagedPictureFileGivesNoBackground) {
    kqtest::TempDir dir;
    const QString path = dir.file(QStringLiteral("korvane_MainFrm.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file begins with the BMP signature but the rest is filler, so it can be opened and fails
    // only when it is decoded.
    file.write(QByteArray("BM\xff\xff\xff\x7f", 6) + QByteArray(60, '\xee'));
    file.close();

    CMdiClient client;
    EXPECT_FALSE(client.SetBackgroundDib(path));
    EXPECT_FALSE(client.SetBackgroundDib(dir.file(QStringLiteral("missing.bmp"))));
    EXPECT_FALSE(client.HasBackground());
}

TEST(MdiClientTest, TheAreaIsRetiledToItsNewEdgesWhenItGrows) {
    QMdiArea area;
    // Without a frame the viewport is not inset by a border inside the area.
    area.setFrameShape(QFrame::NoFrame);
    CMdiClient client;
    client.SubclassWindow(&area);
    ASSERT_TRUE(client.SetBackgroundBitmap(tile(Qt::blue)));

    area.resize(30, 20);
    area.show();
    EXPECT_TRUE(tiledWith(area.viewport()->grab().toImage(), Qt::blue));
    area.resize(90, 70);
    const QImage larger = area.viewport()->grab().toImage();
    EXPECT_EQ(larger.size(), area.viewport()->size());
    // Makes sure the viewport really grew past its first width of 30; otherwise the tiling check
    // below could pass without reaching the new part.
    EXPECT_GT(larger.width(), 60);
    EXPECT_TRUE(tiledWith(larger, Qt::blue));
}

}  // namespace
