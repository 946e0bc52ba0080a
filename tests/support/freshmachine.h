#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>

#include "support/tempdir.h"

namespace kqtest {

// A test on a fresh machine of its own: an empty home folder and settings
// store in a temporary folder, and passwords digested quickly. The product's
// program file would stand at program(). The home folder and the settings
// store are given back after the test.
class FreshMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHome = qgetenv("HOME");
        m_oldSettings = qgetenv("KQ_SETTINGS_DIR");
        QDir().mkpath(home());
        qputenv("HOME", home().toUtf8());
        qputenv("KQ_SETTINGS_DIR", dir.file("settings").toUtf8());
        qputenv("KQ_TEST_FAST_HASH", "1");
    }
    void TearDown() override {
        qputenv("HOME", m_oldHome);
        qputenv("KQ_SETTINGS_DIR", m_oldSettings);
    }
    QString home() const { return dir.file("home"); }
    QString program() const { return dir.file("program/korvane"); }

    TempDir dir;

private:
    QByteArray m_oldHome, m_oldSettings;
};

}  // namespace kqtest
