// Test main of every test program: a headless Qt application and private
// settings and desktop data folders, so that no test touches the user's own.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ui/guiapplication.h"
#include "platform/ui/windowservices.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("KQ_SETTINGS_DIR", settings.path().toUtf8());
    QTemporaryDir desktop;
    qputenv("XDG_DATA_HOME", desktop.path().toUtf8());
    fw::GuiApplication app(argc, argv);
    fw::installWindowServices();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
