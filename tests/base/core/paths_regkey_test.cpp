/*
 * Checks the registry-like store behind fw::reg, which keeps keys and values in registry.ini
 * inside the folder named by KQ_SETTINGS_DIR, and the CKqRegKey wrapper over it. The functions
 * return a status code and hand results back through reference parameters, so the tests check both
 * the code and what a failed call leaves in the output. The fixture deletes the common test key
 * before and after each test, which keeps entries from leaking between tests that share one store.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "base/kqregkey.h"
#include "platform/sys/registry.h"
#include "support/tempdir.h"

namespace {

const QString kTestKey = QStringLiteral("Software\\RaDevaz\\PathsTest");

class RegKeyTest : public ::testing::Test {
protected:
    // The status is ignored on purpose: normally the key does not exist yet and deletion reports
    // RegNotFound. Deleting here too removes what an aborted run may have left.
    void SetUp() override { fw::reg::deleteKey(fw::HKEY_CURRENT_USER, kTestKey); }
    void TearDown() override { fw::reg::deleteKey(fw::HKEY_CURRENT_USER, kTestKey); }

    // The parent key was deleted in SetUp, so creating a nested path also has to create the levels
    // above it. EXPECT is used because ASSERT cannot leave a function that returns a value.
    fw::RegKey create(const QString& sub) {
        fw::RegKey key;
        EXPECT_EQ(fw::reg::createKey(fw::HKEY_CURRENT_USER, kTestKey + "\\" + sub, key), fw::RegOk);
        return key;
    }
};

TEST_F(RegKeyTest, StoreLivesInTheTestSettingsFolder) {
    const QString dir = qEnvironmentVariable("KQ_SETTINGS_DIR");
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_TRUE(fw::reg::settingsFilePath().startsWith(dir));

    // Moving the folder moves the store.
    kqtest::TempDir moved;
    // The store has to look up the variable again on later calls. A location remembered from the
    // first use would send the next writes to the old folder.
    qputenv("KQ_SETTINGS_DIR", moved.path().toUtf8());
    fw::RegKey key;
    EXPECT_EQ(fw::reg::createKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz\\Moved", key), 0);
    EXPECT_EQ(fw::reg::setString(key, "DataDir", "/data/2007.zwd"), 0);
    // The file is read while the key is still open and without a flush call, so setString must
    // already have brought the value to disk.
    QFile file(moved.file("registry.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("2007.zwd"));
    qputenv("KQ_SETTINGS_DIR", dir.toUtf8());
    // The key was written only while the variable pointed to the other folder, so the original
    // store must not know it.
    EXPECT_EQ(fw::reg::openKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz\\Moved", key),
              fw::RegNotFound);
}

TEST_F(RegKeyTest, NamesAndValuesRoundTrip) {
    fw::RegKey key = create("Dulk\\标准版");
    // Names with the store's own separators and markers, and values that an
    // INI file would otherwise split or reinterpret.
    const QList<std::pair<QString, QString>> cases = {
        {"DataDir", "D:\\Korvane数据\\2007.zwd"},
        {"", "default value"},
        {"a/b\\c", "x, y, z"},
        {"@key", "@Variant(1)"},
        {"100%", "line1\nline2 = ; #"},
        {"凭证/列表", "  padded  "},
        {"empty", ""},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(fw::reg::setString(key, name, value), 0);
    for (const auto& [name, value] : cases) {
        // The marker separates a stored empty text, which must overwrite it, from a read that set
        // nothing.
        QString read = "unchanged";
        EXPECT_EQ(fw::reg::queryString(key, name, read), 0) << name.toStdString();
        EXPECT_EQ(read, value) << name.toStdString();
    }
    QStringList names;
    EXPECT_EQ(fw::reg::valueNames(key, names), 0);
    // Equal counts show that each name kept an entry of its own, including the empty one, which
    // stands for the key's default value.
    EXPECT_EQ(names.size(), cases.size());

    // Keys and values are found without regard to case and keep their spelling.
    fw::RegKey again;
    EXPECT_EQ(fw::reg::openKey(fw::HKEY_CURRENT_USER, "SOFTWARE\\radevaz\\pathstest\\DULK\\标准版",
                               again),
              0);
    EXPECT_EQ(again.path(), kTestKey + "\\Dulk\\标准版");
    QString read;
    EXPECT_EQ(fw::reg::queryString(again, "datadir", read), 0);
    EXPECT_EQ(read, "D:\\Korvane数据\\2007.zwd");
    // Writing under another spelling updates the existing value and does not add a second one. The
    // listed name stays as first written.
    EXPECT_EQ(fw::reg::setString(again, "DATADIR", "x"), 0);
    EXPECT_EQ(fw::reg::valueNames(key, names), 0);
    EXPECT_TRUE(names.contains("DataDir"));
    EXPECT_FALSE(names.contains("DATADIR"));

    qint64 n = -5;
    EXPECT_EQ(fw::reg::setNumber(key, "ListStyle", 3), 0);
    EXPECT_EQ(fw::reg::queryNumber(key, "ListStyle", n), 0);
    EXPECT_EQ(n, 3);
    // The stored text is not a number, so the call reports RegBadData and n keeps the 3 from the
    // read before.
    EXPECT_EQ(fw::reg::queryNumber(key, "DataDir", n), fw::RegBadData);
    EXPECT_EQ(n, 3);
}

TEST_F(RegKeyTest, KeysExistUntilDeleted) {
    fw::RegKey parent = create("Parent");
    fw::RegKey child = create("Parent\\Child");
    fw::RegKey empty = create("Parent\\Empty");
    fw::reg::setString(child, "v", "1");

    QStringList subKeys;
    EXPECT_EQ(fw::reg::subKeyNames(parent, subKeys), 0);
    EXPECT_EQ(subKeys, QStringList({"Child", "Empty"}));

    // A key keeps existing without values, also after its last value goes.
    EXPECT_EQ(fw::reg::deleteValue(child, "v"), 0);
    EXPECT_EQ(fw::reg::deleteValue(child, "v"), fw::RegNotFound);
    fw::RegKey opened;
    EXPECT_EQ(fw::reg::openKey(parent, "Child", opened), 0);
    EXPECT_EQ(fw::reg::openKey(parent, "Empty", opened), 0);

    // Deleting a key takes its whole subtree along. The handles child and empty were opened
    // earlier and still exist, so later calls through them have to notice that their keys are
    // gone.
    EXPECT_EQ(fw::reg::deleteKey(fw::HKEY_CURRENT_USER, kTestKey + "\\Parent"), 0);
    EXPECT_EQ(fw::reg::openKey(fw::HKEY_CURRENT_USER, kTestKey + "\\Parent\\Child", opened),
              fw::RegNotFound);
    QString text;
    // A handle whose key was deleted gives RegKeyDeleted, unlike a handle that was never opened,
    // which gives RegInvalidKey below.
    EXPECT_EQ(fw::reg::queryString(child, "v", text), fw::RegKeyDeleted);
    EXPECT_EQ(fw::reg::setString(empty, "v", "x"), fw::RegKeyDeleted);

    fw::RegKey none;
    EXPECT_EQ(fw::reg::queryString(none, "v", text), fw::RegInvalidKey);
    // An empty path would mean the root itself, so it is refused instead of wiping the whole
    // store.
    EXPECT_EQ(fw::reg::deleteKey(fw::HKEY_CURRENT_USER, ""), fw::RegBadPath);
    EXPECT_EQ(fw::reg::deleteKey(fw::HKEY_CURRENT_USER, kTestKey + "\\Missing"), fw::RegNotFound);
}

TEST_F(RegKeyTest, QueryStringOfMissingValueKeepsText) {
    CKqRegKey key;
    key.m_hKey = create("Q");
    QString text = "before";
    EXPECT_EQ(key.QueryString("nothing", text), fw::RegNotFound);
    EXPECT_EQ(text, "before");
    // Close resets the handle to null. The same query then fails with RegInvalidKey instead of
    // RegNotFound.
    key.Close();
    EXPECT_TRUE(key.m_hKey.isNull());
    EXPECT_EQ(key.QueryString("nothing", text), fw::RegInvalidKey);
}

TEST_F(RegKeyTest, EnumValuesReadsHistoryInNumberOrder) {
    // The find dialog's history: values "1" to "n", read back in that order.
    fw::RegKey history = create("KqListCtrl\\Korvane列表框");
    // Twelve entries are needed to tell the orders apart: sorted as text, "10", "11" and "12"
    // would come before "2".
    for (int i = 1; i <= 12; ++i)
        fw::reg::setString(history, QString::number(i), QStringLiteral("text %1").arg(i));

    CKqRegKey key;
    key.m_hKey = fw::HKEY_CURRENT_USER;
    // Old contents must go in either outcome: the successful call leaves exactly twelve entries,
    // and the failing one below leaves both lists empty.
    QStringList values{"stale"}, names{"stale"};
    EXPECT_EQ(key.EnumValues(values, names, kTestKey + "\\KqListCtrl\\Korvane列表框"), 0);
    ASSERT_EQ(names.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(names[i], QString::number(i + 1));
        EXPECT_EQ(values[i], QStringLiteral("text %1").arg(i + 1));
    }

    EXPECT_EQ(key.EnumValues(values, names, kTestKey + "\\KqListCtrl\\Other"), fw::RegNotFound);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_TRUE(names.isEmpty());
}

}  // namespace
