#include <gtest/gtest.h>

#include <QFile>

#include "app/kqaccountapp.h"
#include "platform/sys/desktopapp.h"

namespace {

QString ReadSource(const QString& path) {
    QFile file(QStringLiteral(KQ_SOURCE_DIR "/") + path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The files installed with the program say what it registers for a user at
// start-up, with the program found on the path.
TEST(AccountAppDesktop, InstalledFilesSayWhatTheProgramRegisters) {
    CKqAccountApp app;
    app.SetIdentity();
    const fw::DesktopApp desktop = app.GetShellTypes(QStringLiteral("korvane"));
    EXPECT_EQ(ReadSource("src/res/korvane.desktop"), fw::desktopEntryText(desktop));
    EXPECT_EQ(ReadSource("src/res/korvane.xml"), fw::mimePackageText(desktop));
    EXPECT_TRUE(ReadSource("src/res/korvane.svg").contains("<svg"));
}

}  // namespace
