// The toolkit's own texts read in Chinese.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/translations.h"

namespace {

// Installs Qt's Chinese translation and reads back the labels of standard buttons. The install
// call comes before the boxes are made, so that their buttons take the translated texts, and
// repeating it must succeed too.
TEST(UiTranslations, StandardButtonsReadInChinese) {
    ASSERT_TRUE(fw::installQtTranslations()) << "qt6-translations-l10n is not installed";
    EXPECT_TRUE(fw::installQtTranslations()) << "a second call changes nothing";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes |
                           QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    // Only the absence of the English word is checked, so the exact translation is left open.
    EXPECT_FALSE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("Yes")));
    QDialogButtonBox buttons(QDialogButtonBox::Open);
    EXPECT_FALSE(buttons.button(QDialogButtonBox::Open)->text().contains(QStringLiteral("Open")));
}

}  // namespace
