// Bitmap files held byte for byte and turned into pictures; damaged files refused.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "ui/dib.h"

namespace {

// Writes in the byte order of bitmap files, whatever the machine's. Nothing checks the bounds: the
// array must already hold the bytes from the offset on.
void put16(QByteArray& d, int at, quint16 v) {
    qToLittleEndian(v, d.data() + at);
}
void put32(QByteArray& d, int at, quint32 v) {
    qToLittleEndian(v, d.data() + at);
}

// A 2 x 2 monochrome bitmap with the given two colour-table entries; the left
// column uses entry 0, the right column entry 1.
QByteArray monochrome(QRgb colour0, QRgb colour1) {
    // 14 bytes of file header, 40 of information header, two colour entries of 4 bytes and two
    // rows padded to 4 bytes each: 70 in all, with the pixels at 62.
    QByteArray d(14 + 40 + 8 + 8, '\0');
    d[0] = 'B';
    d[1] = 'M';
    put32(d, 2, d.size());
    put32(d, 10, 14 + 40 + 8);
    put32(d, 14, 40);
    put32(d, 18, 2);
    put32(d, 22, 2);
    put16(d, 26, 1);
    put16(d, 28, 1);
    // The mask clears the alpha byte that qRgb sets, as the fourth byte of an entry is reserved.
    // Little-endian order then stores blue, green, red, zero.
    put32(d, 54, colour0 & 0xFFFFFF);
    put32(d, 58, colour1 & 0xFFFFFF);
    // The highest bit is the leftmost pixel: 0x40 is 01 in its top two bits.
    d[62] = char(0x40);  // row: pixel 0 -> entry 0, pixel 1 -> entry 1
    d[66] = char(0x40);
    return d;
}

// A file of the given length that holds the file header and an information
// header of the given size, and nothing after them.
QByteArray headerOnly(quint32 infoSize, int length) {
    // The length must be at least 18 for the header size at 14 to fit. The pixel offset equals the
    // length, so it points at the end and not beyond it.
    QByteArray d(length, '\0');
    d[0] = 'B';
    d[1] = 'M';
    put32(d, 2, length);
    put32(d, 10, length);
    put32(d, 14, infoSize);
    return d;
}

struct DibTest : ::testing::Test {
    // Takes the data by value because QBuffer needs an array it may change, even when it is opened
    // for reading only.
    bool read(CDib& dib, QByteArray data) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        return dib.Read(buffer);
    }
    // Records the messages that reading raises, so the tests can count and compare them.
    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
};

TEST_F(DibTest, AFileIsHeldByteForByteAndWrittenBack) {
    const QByteArray bytes = monochrome(qRgb(0, 0, 0), qRgb(255, 255, 255));
    QFile in(dir.file("in.bmp"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(bytes);
    // Closing writes out what is still buffered, so LoadFile finds the whole file.
    in.close();

    CDib dib;
    ASSERT_TRUE(dib.LoadFile(dir.file("in.bmp")));
    EXPECT_EQ(dib.FileImage(), bytes);
    EXPECT_EQ(dib.BitCount(), 1);
    EXPECT_EQ(dib.BitsOffset(), 62);
    ASSERT_TRUE(dib.SaveFile(dir.file("out.bmp")));
    QFile out(dir.file("out.bmp"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), bytes);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(DibTest, AMonochromeImageIsDrawnBlackAndWhiteWhateverItsColours) {
    CDib dib;
    ASSERT_TRUE(read(dib, monochrome(qRgb(255, 0, 0), qRgb(0, 0, 255))));
    QSize size;
    const QImage image = dib.CreateDeviceBitmap(size);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(size, QSize(2, 2));
    // The left column uses entry 0, red in the file, and the right column entry 1, blue: the
    // picture goes by the entry's number, not its colour.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    // The held file keeps its own colour table.
    EXPECT_EQ(quint8(dib.FileImage()[56]), 255);
}

TEST_F(DibTest, DamagedOrForeignFilesAreRefusedWithTheirMessage) {
    QByteArray bitsBeyondEnd = monochrome(0, 0xFFFFFF);
    put32(bitsBeyondEnd, 10, 100000);
    QByteArray hugeHeader = monochrome(0, 0xFFFFFF);
    // Adding the 14 bytes of the file header to this size exceeds a signed 32-bit integer.
    put32(hugeHeader, 14, 0x7FFFFFFF);
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"png named bmp", QByteArray("\x89PNG\r\n\x1a\n0000000000000000000", 27)},
        {"empty", QByteArray()},
        {"signature only", QByteArray("BM")},
        {"bits beyond the end", bitsBeyondEnd},
        {"header beyond the end", hugeHeader},
        {"13-byte header, 27-byte file", headerOnly(13, 27)},
        {"14-byte header, 28-byte file", headerOnly(14, 28)},
        {"15-byte header, 29-byte file", headerOnly(15, 29)},
        {"15-byte header, 64-byte file", headerOnly(15, 64)},
    };
    // In the 15-byte cases the header ends at byte 29 and cuts the bit count at 28 and 29 in half;
    // the longer file has that byte, but its header does not claim it.
    for (const auto& c : cases) {
        CDib dib;
        EXPECT_FALSE(read(dib, c.data)) << c.name;
        EXPECT_TRUE(dib.IsEmpty()) << c.name;
        // Starts from a size other than zero to show that a failed call resets it.
        QSize size(5, 5);
        EXPECT_TRUE(dib.CreateDeviceBitmap(size).isNull()) << c.name;
        EXPECT_EQ(size, QSize(0, 0)) << c.name;
    }
    // One message for each of the nine cases: asking an empty image for a picture adds none.
    EXPECT_EQ(ui.messageTexts(), QStringList(9, QStringLiteral("不是有效的位图文件！")));
}

TEST_F(DibTest, TheBitCountIsReadFromTheShortestHeadersThatHoldIt) {
    // The 12-byte header has its bit count at 24 and ends at 26; the longer form has it at 28 and
    // so needs 16 bytes, ending at 30. Both files end right behind the count.
    QByteArray core = headerOnly(12, 26);
    put16(core, 24, 8);
    QByteArray shortHeader = headerOnly(16, 30);
    put16(shortHeader, 28, 4);
    CDib dib;
    ASSERT_TRUE(read(dib, core));
    EXPECT_EQ(dib.BitCount(), 8);
    ASSERT_TRUE(read(dib, shortHeader));
    EXPECT_EQ(dib.BitCount(), 4);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(DibTest, PixelsTheReaderCannotDecodeGiveNoPicture) {
    QByteArray data = monochrome(0, 0xFFFFFF);
    put32(data, 18, 100000);  // far more rows than the file holds
    put32(data, 22, 100000);
    CDib dib;
    // Reading accepts the file in spite of its dimensions; the failure shows only when the picture
    // is made.
    ASSERT_TRUE(read(dib, data));
    QSize size;
    EXPECT_TRUE(dib.CreateDeviceBitmap(size).isNull());
    EXPECT_EQ(size, QSize(0, 0));
}

TEST_F(DibTest, AMissingFileIsReportedAndLeavesNoImage) {
    CDib dib;
    EXPECT_FALSE(dib.LoadFile(dir.file("none.bmp")));
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(ui.messages().size(), 1);
}

}  // namespace
