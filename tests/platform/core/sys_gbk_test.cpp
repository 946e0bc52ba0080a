#include <gtest/gtest.h>

#include <QStringDecoder>

#include "platform/sys/gbk.h"
#include "support/gbktexts.h"

namespace {

// Texts to GBK bytes and back, in any order: the converters are kept
// between calls, so a text cut off in the middle must not spoil the next.
TEST(Gbk, EncodesAndDecodesAsciiChineseAndSubstitutes) {
    const struct {
        QString text;
        QByteArray bytes;
        QString back;
    } cases[] = {
        {"", "", ""},
        {"1002-01 ok", "1002-01 ok", "1002-01 ok"},
        {"记账凭证", "\xbc\xc7\xd5\xcb\xc6\xbe\xd6\xa4", "记账凭证"},
        {"记A1",
         "\xbc\xc7"
         "A1",
         "记A1"},
        {QString::fromUtf8("a\xF0\x9F\x98\x80"
                           "b"),
         "a?b", "a?b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(fw::gbk::encode(c.text), c.bytes);
        EXPECT_EQ(fw::gbk::decode(c.bytes), c.back);
    }
    // A double-byte character cut off at the end is dropped, and the next
    // text converts whole.
    EXPECT_EQ(fw::gbk::decode(QByteArray("\xbc\xc7\xd5", 3)), "记");
    EXPECT_EQ(fw::gbk::decode(QByteArray("\xd5\xcb", 2)), "账");
    EXPECT_EQ(fw::gbk::encode("凭证"), QByteArray("\xc6\xbe\xd6\xa4"));
}

// Widths, cuts and padding in GBK bytes: a Chinese character counts two and
// is never split; ASCII counts one.
TEST(Gbk, MeasuresCutsAndPadsInBytes) {
    const QString number = "记05";  // 4 bytes, 3 characters
    EXPECT_EQ(fw::gbk::byteLength(number), 4);
    const struct {
        QString text;
        int bytes;
        QString left, right;
    } cuts[] = {
        {"03_记05", 7, "03_记05", "03_记05"},
        {"03_记05", 6, "03_记0", "3_记05"},
        {"03_记05", 4, "03_", "记05"},
        {"03_记05", 3, "03_", "05"},  // the half character stays out
        {"收付", 3, "收", "付"},
        {"收付", 0, "", ""},
        {"", 5, "", ""},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.text).arg(c.bytes).toStdString());
        EXPECT_EQ(fw::gbk::leftBytes(c.text, c.bytes), c.left);
        EXPECT_EQ(fw::gbk::rightBytes(c.text, c.bytes), c.right);
    }
    const struct {
        QString text;
        int width;
        QString left, right;
    } pads[] = {
        {"记05", 7, "记05   ", "   记05"},
        {"记05", 4, "记05", "记05"},
        {"记05", 3, "记05", "记05"},  // wider than the field: whole
        {"", 2, "  ", "  "},
    };
    for (const auto& c : pads) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.text).arg(c.width).toStdString());
        EXPECT_EQ(fw::gbk::justifyLeft(c.text, c.width), c.left);
        EXPECT_EQ(fw::gbk::justifyRight(c.text, c.width), c.right);
    }
    EXPECT_EQ(fw::gbk::justifyRight("7", 4, u'0'), "0007");
    // Slots of seven bytes: positions count bytes; one inside a character
    // moves to its end.
    const QString slots = "03_记05" + QString(7, ' ') + "04_0001";
    EXPECT_EQ(fw::gbk::midBytes(slots, 0, 7), "03_记05");
    EXPECT_EQ(fw::gbk::midBytes(slots, 14, 21), "04_0001");
    EXPECT_EQ(fw::gbk::midBytes(slots, 14), "04_0001");
    EXPECT_EQ(fw::gbk::midBytes(slots, 4), "05" + QString(7, ' ') + "04_0001");
    EXPECT_EQ(fw::gbk::midBytes(slots, 30), "");
    EXPECT_EQ(fw::gbk::splitBytes(slots, 7), QStringList({"03_记05", QString(7, ' '), "04_0001"}));
}

// A file's text is GBK unless the UTF-8 byte-order mark begins it, whatever
// else its bytes would make as UTF-8.
TEST(Gbk, AFileIsGbkUnlessTheUtf8MarkBeginsIt) {
    const QByteArray mark = "\xEF\xBB\xBF";
    for (const QString& text : kqtest::Utf8LookingGbkTexts()) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray gbk = fw::gbk::encode(text);
        // The GBK bytes are well-formed UTF-8 of other characters.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString misread = utf8.decode(gbk);
        ASSERT_FALSE(utf8.hasError());
        ASSERT_NE(misread, text);
        EXPECT_EQ(fw::gbk::decodeFileText(gbk), text);
        EXPECT_EQ(fw::gbk::firstUnreadableByte(gbk), -1);
        EXPECT_EQ(fw::gbk::decodeFileText(mark + text.toUtf8()), text);
        EXPECT_EQ(fw::gbk::firstUnreadableByte(mark + text.toUtf8()), -1);
    }
    const struct {
        QByteArray bytes;
        bool utf8;
        qsizetype start;
        QString text;
        qsizetype unreadable;
    } cases[] = {
        {"", false, 0, "", -1},
        {mark, true, 3, "", -1},
        {mark + "a\xFF", true, 3, "a\uFFFD", -1},
        // A mark cut short, or not at the start, is GBK's to read.
        {"\xEF\xBB", false, 0, "锘", -1},
        {"a" + mark, false, 0, "a锘", 3},
        // UTF-8 without the mark is GBK, and here not even readable as GBK.
        {"\xE8\xAE\xB0\t1", false, 0, fw::gbk::decode("\xE8\xAE\xB0\t1"), 2},
        {"\xBC\xC7\t\xB0", false, 0, "记\t", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const fw::gbk::FileEncoding encoding = fw::gbk::fileEncoding(c.bytes);
        EXPECT_EQ(encoding.utf8, c.utf8);
        EXPECT_EQ(encoding.textStart, c.start);
        EXPECT_EQ(fw::gbk::decodeFileText(c.bytes), c.text);
        EXPECT_EQ(fw::gbk::firstUnreadableByte(c.bytes), c.unreadable);
    }
}

}  // namespace
