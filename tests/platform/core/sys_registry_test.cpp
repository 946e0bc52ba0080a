/*
 * Checks that the settings store writes its file only when a value really changes, by comparing
 * stamps of the file taken around repeated and changed writes.
 */
#include <gtest/gtest.h>

#include "platform/sys/registry.h"
#include "support/tempdir.h"

namespace {

TEST(SettingsStore, OnlyAChangeRewritesTheFile) {
    const QString file = fw::reg::settingsFilePath();
    fw::RegKey key;
    ASSERT_EQ(fw::reg::createKey(fw::HKEY_CURRENT_USER, "Software\\Test\\Store", key), fw::RegOk);
    ASSERT_EQ(fw::reg::setString(key, "DataDir", "/books/a"), fw::RegOk);
    // Taken after the first write, because creating the key and its value are changes themselves.
    const QString written = kqtest::FileStamp(file);

    // The same value, also under another spelling of its name, and the same key again.
    EXPECT_EQ(fw::reg::setString(key, "DataDir", "/books/a"), fw::RegOk);
    EXPECT_EQ(fw::reg::setString(key, "datadir", "/books/a"), fw::RegOk);
    EXPECT_EQ(fw::reg::createKey(fw::HKEY_CURRENT_USER, "software\\test\\store", key), fw::RegOk);
    EXPECT_EQ(kqtest::FileStamp(file), written);

    EXPECT_EQ(fw::reg::setString(key, "DataDir", "/books/b"), fw::RegOk);
    // Shows that the stamp does react to a write, without which the equality above would prove
    // nothing.
    EXPECT_NE(kqtest::FileStamp(file), written);
    QString value;
    ASSERT_EQ(fw::reg::queryString(key, "DataDir", value), fw::RegOk);
    EXPECT_EQ(value, "/books/b");
    fw::reg::deleteKey(fw::HKEY_CURRENT_USER, "Software\\Test");
}

}  // namespace
