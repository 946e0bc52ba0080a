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

// A file without a mark is read as the encoding that reads it right: the
// common summaries saved as UTF-8, whose bytes are mostly GBK too, come back
// as they were, and so do the GBK texts whose bytes are well-formed UTF-8.
TEST(Gbk, AFileIsReadInTheEncodingWhoseCharactersArePlausible) {
    const auto expectRead = [](const QByteArray& bytes, bool utf8, const QString& text) {
        const fw::gbk::FileEncoding encoding = fw::gbk::fileEncoding(bytes);
        EXPECT_EQ(encoding.utf8, utf8);
        EXPECT_EQ(encoding.unreadable, -1);
        EXPECT_EQ(fw::gbk::decodeFileText(bytes), text);
    };
    int alsoGbk = 0;
    QString lines;
    for (const QString& text : kqtest::UserTexts()) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray utf8 = text.toUtf8();
        if (fw::gbk::encode(fw::gbk::decode(utf8)) == utf8 && fw::gbk::decode(utf8) != text)
            ++alsoGbk;
        expectRead(utf8, true, text);
        expectRead(fw::gbk::encode(text), false, text);
        lines += QStringLiteral("01\t20070105\t记\t0001\t%1\t1001\t100.00\r\n").arg(text);
    }
    EXPECT_GE(alsoGbk, 17);  // the case that matters: both encodings read the bytes
    for (const QString& text : kqtest::Utf8LookingGbkTexts()) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray gbk = fw::gbk::encode(text);
        QStringDecoder utf8(QStringDecoder::Utf8);
        ASSERT_NE(utf8.decode(gbk), text);
        ASSERT_FALSE(utf8.hasError());
        expectRead(gbk, false, text);
        expectRead(text.toUtf8(), true, text);
        lines += QStringLiteral("02\t20070228\t支\t0002\t%1\t5101\t-1.5\n").arg(text);
    }
    // Whole files of them, as lines of an interface text, and the summaries
    // the export of the generated book writes.
    expectRead(lines.toUtf8(), true, lines);
    expectRead(fw::gbk::encode(lines), false, lines);
    QString generated;
    for (int n = 1; n <= 9999; ++n) generated += QStringLiteral("摘要%1\t1001\n").arg(n);
    expectRead(fw::gbk::encode(generated), false, generated);
    expectRead(generated.toUtf8(), true, generated);
}

// A file that neither encoding reads whole is refused where it stops being
// text; so is a file of lines in both (the first line of the encoding the
// file is not read in), and a file of the mark whose bytes are not UTF-8.
TEST(Gbk, AFileThatNoEncodingReadsRightIsUnreadable) {
    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray utf8 = QStringLiteral("采购材料\t1\n").toUtf8();
    const QByteArray gbk = fw::gbk::encode(QStringLiteral("记账\t2\n"));
    const QByteArray looking = fw::gbk::encode(QStringLiteral("摘要\t3\n"));  // also UTF-8
    const struct {
        QByteArray bytes;
        bool utf8;
        qsizetype start;
        QString text;
        qsizetype unreadable;
    } cases[] = {
        {"", false, 0, "", -1},
        {mark, true, 3, "", -1},
        {mark + "a\xFF", true, 3, "a\uFFFD", 4},
        {mark + gbk, true, 3, QString::fromUtf8(gbk), 3},
        // A mark cut short, or not at the start, is the text's.
        {"\xEF\xBB", false, 0, "锘", -1},
        {"a" + mark, true, 0, "a\uFEFF", -1},
        {"\xE8\xAE\xB0\t1", true, 0, "记\t1", -1},
        // Neither: the later fault, 0xB0 cut off (GBK) rather than 0xBC (UTF-8).
        {"\xBC\xC7\t\xB0", false, 0, "记\t", 3},
        {"1\n\xA2\xAB\n", false, 0, "1\n??\n", 2},  // a code without a character
        // Lines of both encodings.
        {utf8 + gbk, false, 0, fw::gbk::decode(utf8 + gbk), 0},
        {gbk + gbk + utf8, false, 0, fw::gbk::decode(gbk + gbk + utf8), 14},
        {utf8 + looking + utf8, true, 0, QString::fromUtf8(utf8 + looking + utf8), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const fw::gbk::FileEncoding encoding = fw::gbk::fileEncoding(c.bytes);
        EXPECT_EQ(encoding.utf8, c.utf8);
        EXPECT_EQ(encoding.textStart, c.start);
        EXPECT_EQ(encoding.unreadable, c.unreadable);
        EXPECT_EQ(fw::gbk::firstUnreadableByte(c.bytes), c.unreadable);
        EXPECT_EQ(fw::gbk::decodeFileText(c.bytes), c.text);
    }
    EXPECT_EQ(fw::gbk::lineOfByte("a\r\nb\rc\nd", 7), 4);
    EXPECT_EQ(fw::gbk::lineOfByte("a\r\nb\rc\nd", 3), 2);
}

// GBK's user-defined areas are the private-use characters from U+E000 on,
// area by area and row by row, both ways; a code without a character is
// "?" and unreadable, and a private-use character beyond the areas is "?".
TEST(Gbk, UserDefinedAreasArePrivateUseCharacters) {
    const struct {
        const char* bytes;
        char16_t c;
    } codes[] = {
        {"\xAA\xA1", 0xE000}, {"\xAA\xFE", 0xE05D}, {"\xAB\xA1", 0xE05E}, {"\xAF\xFE", 0xE233},
        {"\xF8\xA1", 0xE234}, {"\xFE\xFE", 0xE4C5}, {"\xA1\x40", 0xE4C6}, {"\xA1\x7E", 0xE504},
        {"\xA1\x80", 0xE505}, {"\xA1\xA0", 0xE525}, {"\xA2\x40", 0xE526}, {"\xA7\xA0", 0xE765},
    };
    QByteArray all;
    QString text;
    for (const auto& c : codes) {
        SCOPED_TRACE(c.bytes);
        const QByteArray bytes(c.bytes, 2);
        EXPECT_EQ(fw::gbk::decode(bytes), QString(QChar(c.c)));
        EXPECT_EQ(fw::gbk::encode(QString(QChar(c.c))), bytes);
        all += bytes + "\t";
        text += QChar(c.c) + QStringLiteral("\t");
    }
    EXPECT_EQ(fw::gbk::decodeFileText(all), text);
    EXPECT_EQ(fw::gbk::firstUnreadableByte(all), -1);
    EXPECT_EQ(fw::gbk::encode(QStringLiteral("\uE766张")), QByteArray("?\xD5\xC5"));
    // Codes that the conversion table lacks outside the areas.
    for (const char* code : {"\xA2\xAB", "\xA6\xB9", "\xD7\xFA", "\xFE\x50"}) {
        SCOPED_TRACE(code);
        const QByteArray bytes = QByteArray("ab") + QByteArray(code, 2);
        EXPECT_EQ(fw::gbk::firstUnreadableByte(bytes), 2);
        EXPECT_TRUE(fw::gbk::decode(bytes).startsWith(QStringLiteral("ab?")));
    }
}

}  // namespace
