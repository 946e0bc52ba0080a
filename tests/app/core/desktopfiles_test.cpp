#include <gtest/gtest.h>

#include <QFile>

#include "platform/sys/desktopapp.h"
#include "support/coretestapp.h"

namespace {

QString ReadSource(const QString& path) {
    QFile file(QStringLiteral(KQ_SOURCE_DIR "/") + path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The files installed with the program say what it registers for a user at
// start-up, with the program found on the path.
TEST(AccountAppDesktop, InstalledFilesSayWhatTheProgramRegisters) {
    kqtest::CoreTestApp app;
    const fw::DesktopApp desktop = app.GetShellTypes(QStringLiteral("korvane"));
    EXPECT_EQ(ReadSource("src/res/korvane.desktop"), fw::desktopEntryText(desktop));
    EXPECT_EQ(ReadSource("src/res/korvane.xml"), fw::mimePackageText(desktop));
    EXPECT_TRUE(ReadSource("src/res/korvane.svg").contains("<svg"));
}

// The help page F1 opens: beside the built program, with a topic for each
// part of the work a bookkeeper does.
TEST(AccountAppDesktop, TheHelpPageLiesBesideTheProgramWithItsTopics) {
    const QString page = ReadSource("src/res/korvane.html");
    QFile built(QStringLiteral(KQ_PROGRAM_DIR "/korvane.html"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(built.readAll()), page);
    for (const char* topic : {"start", "window", "setup", "voucher", "list", "review", "summary",
                              "close", "report", "print", "system", "keys"}) {
        const QString anchor = QStringLiteral("id=\"%1\"").arg(QLatin1String(topic));
        EXPECT_TRUE(page.contains(anchor)) << topic;
        EXPECT_TRUE(page.contains(QStringLiteral("href=\"#%1\"").arg(QLatin1String(topic))))
            << topic;
    }
}

}  // namespace
