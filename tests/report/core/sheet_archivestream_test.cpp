/*
 * Checks the byte format of fw::ArchiveStream on in-memory buffers. One helper stores through a
 * stream and hands back the raw bytes, the other opens a loading stream over given bytes. With
 * them the tests compare stored bytes with hand-made ones, read them back, and feed in data that
 * ends too early.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "platform/sys/archivestream.h"

namespace {

QByteArray stored(const std::function<void(fw::ArchiveStream&)>& write) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        fw::ArchiveStream ar(&buffer, fw::ArchiveStream::Store);
        write(ar);
        // Flushing moves what the stream still holds into the buffer, whose bytes are returned
        // next.
        ar.flush();
    }
    return buffer.data();
}

// A loading stream over bytes; the buffer lives as long as the reader.
struct Reader {
    // Members are built in the order data, buffer, ar, each relying on the one before. The stream
    // is made before the buffer is opened here, so its constructor must not read.
    explicit Reader(const QByteArray& bytes) : data(bytes), buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
    fw::ArchiveStream ar{&buffer, fw::ArchiveStream::Load};
};

TEST(SheetArchiveStream, LengthPrefixesByTextLength) {
    // Lengths up to 254 take one byte; from 255 on, 0xFF precedes a 16-bit length. There 0xFFFE
    // marks wide text and 0xFFFF a 32-bit length, so 16 bits reach only to 0xFFFD. 70000 is
    // 0x11170, stored as 70 11 01 00.
    struct Case {
        int length;
        QByteArray prefix;
    } cases[] = {
        {0, QByteArray("\x00", 1)},
        {254, QByteArray("\xFE", 1)},
        {255, QByteArray("\xFF\xFF\x00", 3)},
        {300, QByteArray("\xFF\x2C\x01", 3)},
        {0xFFFD, QByteArray("\xFF\xFD\xFF", 3)},
        {0xFFFE, QByteArray("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, QByteArray("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const Case& c : cases) {
        const QString text(c.length, QLatin1Char('a'));
        const QByteArray bytes = stored([&](fw::ArchiveStream& ar) { ar.writeString(text); });
        EXPECT_EQ(bytes.left(c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        Reader r(bytes);
        EXPECT_EQ(r.ar.readString(), text) << c.length;
        EXPECT_EQ(r.ar.remaining(), 0);
    }
}

TEST(SheetArchiveStream, NumbersLittleEndianAndGbkText) {
    const QByteArray bytes = stored([](fw::ArchiveStream& ar) {
        ar.writeInt32(-2);
        ar.writeDouble(1.5);
        ar.writeString(QStringLiteral("甲a"));
    });
    // 甲 is BC D7 in GBK, so the text counts 3 bytes, and 4 + 8 + 1 + 3 make 16. The a stands in
    // its own literal, or it would join the escape \xD7.
    EXPECT_EQ(bytes, QByteArray("\xFE\xFF\xFF\xFF"
                                "\x00\x00\x00\x00\x00\x00\xF8\x3F"
                                "\x03\xBC\xD7"
                                "a",
                                16));
    Reader r(bytes);
    EXPECT_EQ(r.ar.readInt32(), -2);
    EXPECT_EQ(r.ar.readDouble(), 1.5);
    EXPECT_EQ(r.ar.readString(), QStringLiteral("甲a"));
}

TEST(SheetArchiveStream, ReadsTheWideForm) {
    // 0xFF 0xFFFE, then two UTF-16 units: 甲 (U+7532) and 'b'.
    Reader r(QByteArray("\xFF\xFE\xFF\x02\x32\x75\x62\x00", 8));
    // The count 2 means UTF-16 units, yet the bytes come back in GBK.
    EXPECT_EQ(r.ar.readStringBytes(), QByteArray("\xBC\xD7"
                                                 "b"));
}

TEST(SheetArchiveStream, RefusesWhatTheRestCannotHold) {
    const QByteArray cases[] = {
        QByteArray("\x05"
                   "abc"),          // text shorter than its length
        QByteArray("\xFF\x00", 2),  // length prefix cut off
        QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\x7F"
                   "abc"),                       // a 2 GB length in a tiny file
        QByteArray("\xFF\xFE\xFF\x03\x41\x00"),  // three wide units announced, one there
        QByteArray("\xFF\xFE\xFF\xFF\xFE\xFF"),  // a second wide marker
        QByteArray("\x01\x02"),                  // int32 cut off (read below)
    };
    // The first five cases are read as strings; the sixth is kept for readInt32.
    for (int i = 0; i < 5; ++i) {
        Reader r(cases[i]);
        EXPECT_THROW(r.ar.readString(), fw::ArchiveError) << i;
    }
    Reader r(cases[5]);
    EXPECT_THROW(r.ar.readInt32(), fw::ArchiveError);

    Reader counts(QByteArray(16, '\0'));
    // With 16 bytes left, 4 items of 4 bytes just fit, while 5 would need 20.
    EXPECT_NO_THROW(counts.ar.checkCount(4, 4));
    EXPECT_THROW(counts.ar.checkCount(5, 4), fw::ArchiveError);
    EXPECT_THROW(counts.ar.checkCount(-1, 1), fw::ArchiveError);
    EXPECT_THROW(counts.ar.checkCount(qint64(1) << 40, 24), fw::ArchiveError);
}

TEST(SheetArchiveStream, WritersAndReadersOnlyInTheirMode) {
    // The buffer allows both directions, so the refusals come from the stream's own mode.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    fw::ArchiveStream loading(&buffer, fw::ArchiveStream::Load);
    EXPECT_THROW(loading.writeInt32(1), fw::ArchiveError);
    fw::ArchiveStream storing(&buffer, fw::ArchiveStream::Store);
    EXPECT_THROW(storing.readInt32(), fw::ArchiveError);
}

}  // namespace
