// What every window of the program shows of it: one title over message
// boxes, the product's icon, and the help page in its own window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QTextBrowser>

#include "app/ui/kqaccountapp.h"
#include "platform/sys/interaction.h"
#include "platform/ui/desktopinteraction.h"

namespace {

TEST(AccountAppWindows, MessagesCarryTheProductTitleAndWindowsItsIcon) {
    CKqAccountApp app;
    app.SetIdentity();
    EXPECT_EQ(fw::defaultMessageCaption(), "Korvane财务软件");
    InstallWindowIcon();
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(32).isNull()) << "the icon is built into the program";
    QWidget window;
    EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey());
}

TEST(AccountAppWindows, HelpOpensThePageAtItsTopicInOneWindow) {
    const QString page = QStringLiteral(KQ_SOURCE_DIR "/src/res/korvane.html");
    auto* shown = qobject_cast<QTextBrowser*>(fw::showHelpPage(page, QStringLiteral("voucher")));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), "帮助");
    EXPECT_TRUE(shown->toPlainText().contains("记账凭证：录入、凭证号与保存"));
    EXPECT_EQ(fw::showHelpPage(page, QString()), shown) << "the same window again";
    shown->close();
}

}  // namespace
