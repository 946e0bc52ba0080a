// Test main of the programs that test code without windows: a Qt core
// application and private settings and desktop data folders, so that no test
// touches the user's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QTemporaryDir settings;
    qputenv("KQ_SETTINGS_DIR", settings.path().toUtf8());
    QTemporaryDir desktop;
    qputenv("XDG_DATA_HOME", desktop.path().toUtf8());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
