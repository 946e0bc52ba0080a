#include <gtest/gtest.h>

#include "platform/sys/gbk.h"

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

}  // namespace
