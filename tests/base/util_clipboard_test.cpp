/*
 * Text makes round trips through the clipboard under numbered formats, and a reader must find it
 * only under the format it was last put there with; the steps share one clipboard, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"

namespace {

TEST(UtilClipboard, TextAndPrivateFormats) {
    const QString copied = QString::fromUtf8("复制/data/2007.zwd\n1001\t现金\n");
    ASSERT_TRUE(PutClipboardText(copied, 512));
    EXPECT_TRUE(fw::clipboard::hasFormat(512));
    EXPECT_FALSE(fw::clipboard::hasFormat(531));

    // The preset word shows that a failed read empties the output.
    QString text = "stale";
    EXPECT_FALSE(GetClipboardText(text, 531));  // another kind sees nothing
    EXPECT_EQ(text, "");
    ASSERT_TRUE(GetClipboardText(text, 512));
    EXPECT_EQ(text, copied);

    ASSERT_TRUE(PutClipboardText("1\t2\n", fw::CF_TEXT));
    EXPECT_FALSE(GetClipboardText(text, 512));  // a new transfer replaces the old one
    ASSERT_TRUE(GetClipboardText(text, fw::CF_TEXT));
    EXPECT_EQ(text, "1\t2\n");

    fw::clipboard::clear();
    EXPECT_FALSE(GetClipboardText(text, fw::CF_TEXT));
    EXPECT_EQ(fw::clipboard::mimeType(523), "application/x-kq-clipboard-523");
}

}  // namespace
