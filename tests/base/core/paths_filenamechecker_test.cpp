/*
 * Checks the file name checker, the helpers for delimited text fields and a few system name
 * functions. CKqFileNameChecker splits a typed path and reduces it to a status: 1 is usable, 0 is
 * empty and the other codes tell what is wrong. CheckExisting and CreateFolder then consult the
 * disk and update that status. Tests with relative paths run inside a temporary current folder.
 * The field tests write files and read them back, covering GBK, UTF-8 and the end of the file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "base/kqfilenamechecker.h"
#include "platform/sys/files.h"
#include "platform/sys/gbk.h"
#include "support/gbktexts.h"
#include "support/tempdir.h"

namespace {

const QString kForbiddenText = QStringLiteral("文件名不能包含以下字母！\n\n\t/?*|<>\"");

// Runs a test body with the current folder moved into a temporary folder.
class InTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The current folder belongs to the whole process, so it is remembered here and put back
        // after the test.
        saved = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time dir goes away.
    void TearDown() override { QDir::setCurrent(saved); }
    void touch(const QString& path) {
        QFile f(path);
        // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    kqtest::TempDir dir;
    QString saved;
};

using FileNameCheckerTest = InTempFolder;

TEST_F(FileNameCheckerTest, StatusOfTypedPaths) {
    QDir().mkpath("data");
    struct Case {
        QString path;
        int status;
        QString ext, title;
    };
    // The order of the checks shows in the codes. "C:\\a:b" has a forbidden colon too, but the
    // drive is judged first and gives 4. A server without a share gives 5; with a share, which
    // counts as the drive, it gives 4.
    const Case cases[] = {
        {"", 0, "", ""},
        {"Data/Books/2007.zwd", 1, "zwd", "2007"},  // from the current folder
        {"data\\2007.zwd", 1, "zwd", "2007"},
        {"/tmp/x", 1, "", "x"},
        {".", 1, "", ""},
        {"./a.b/c", 1, "", "c"},  // a dot in a folder name is no extension
        {"..", 1, "", ""},
        {"../x", 1, "", "x"},
        {".x", -1, "", ""},
        {"a?b", -1, "", ""},
        {"a*b", -1, "", ""},
        {"a|b", -1, "", ""},
        {"a<b", -1, "", ""},
        {"a>b", -1, "", ""},
        {"a\"b", -1, "", ""},
        {"/tmp/a:b", -1, "", ""},      // a colon in the rest
        {"C:/Data/Books", 4, "", ""},  // no drive letters on this platform
        {"C:\\a:b", 4, "", ""},
        {"\\\\srv", 5, "", ""},
        {"//srv/share/x", 4, "", ""},  // no server is reachable by such a path
        {"//srv//x", -1, "", ""},
        {"///x", -1, "", ""},
    };
    for (const Case& c : cases) {
        CKqFileNameChecker checker(c.path);
        EXPECT_EQ(checker.GetStatus(), c.status) << c.path.toStdString();
        // Extension and title are compared for usable paths alone; for the others the table leaves
        // them blank.
        if (c.status == 1) {
            EXPECT_EQ(checker.GetExt(), c.ext) << c.path.toStdString();
            EXPECT_EQ(checker.GetTitle(), c.title) << c.path.toStdString();
        }
    }
    EXPECT_EQ(CKqFileNameChecker("C:/Data").GetDrive(), "C");
    CKqFileNameChecker unc("\\\\srv\\share\\x");
    EXPECT_EQ(unc.GetServer(), "srv");
    // For a server path the share takes the place of the drive, and GetPath returns the path with
    // forward slashes.
    EXPECT_EQ(unc.GetDrive(), "share");
    EXPECT_EQ(unc.GetPath(), "//srv/share/x");
}

TEST_F(FileNameCheckerTest, StatusTexts) {
    struct Case {
        QString path;
        int status;
        QString text;
    };
    const Case cases[] = {
        {"a.zwd", 1, "文件名正确！"},
        {"", 0, "文件名为空！"},
        {"C:/a", 4, "文件名中含有无效驱动器名！"},
        {"//srv", 5, "文件名无驱动器名！"},
        {"a*", -1, kForbiddenText},
    };
    for (const Case& c : cases) {
        // Preset so that a status which leaves the text untouched would be noticed.
        QString text = "stale";
        EXPECT_EQ(CKqFileNameChecker(c.path).GetStatusText(text), c.status);
        EXPECT_EQ(text, c.text);
    }
    QString text = "stale";
    EXPECT_EQ(CKqFileNameChecker().GetStatusText(text), 0);
    EXPECT_EQ(text, "文件名为空！");
}

TEST_F(FileNameCheckerTest, ExistingFileButNotFolder) {
    touch("taken.zwd");
    QDir().mkdir("folder");
    CKqFileNameChecker file(dir.file("taken.zwd"));
    // Looks at the disk and turns 1 into 2 if a file has that name. A folder of that name leaves
    // the status at 1, and a path already rejected keeps its -1.
    file.CheckExisting();
    QString text;
    EXPECT_EQ(file.GetStatusText(text), 2);
    EXPECT_EQ(text, "文件名已存在！");
    CKqFileNameChecker folder("folder");
    folder.CheckExisting();
    EXPECT_EQ(folder.GetStatus(), 1);
    CKqFileNameChecker bad("a*");
    bad.CheckExisting();
    EXPECT_EQ(bad.GetStatus(), -1);
}

TEST_F(FileNameCheckerTest, CreateFolderChain) {
    CKqFileNameChecker checker;
    // Missing parents are created along the way, and a trailing slash is accepted.
    checker.CreateFolder(dir.path() + "/Korvane数据/2007/");
    EXPECT_EQ(checker.GetStatus(), 1);
    EXPECT_TRUE(QFileInfo(dir.path() + "/Korvane数据/2007").isDir());

    checker.CreateFolder("rel\\a\\b");  // from the current folder
    EXPECT_EQ(checker.GetStatus(), 1);
    EXPECT_TRUE(QFileInfo(dir.path() + "/rel/a/b").isDir());

    checker.CreateFolder(dir.path() + "/Korvane数据");  // exists: nothing to do
    EXPECT_EQ(checker.GetStatus(), 1);

    // The path is checked, not a path the checker was built with earlier.
    touch("file");
    CKqFileNameChecker other("elsewhere");
    other.CreateFolder(dir.file("file"));
    EXPECT_EQ(other.GetStatus(), 2);

    // A plain file cannot hold a subfolder, so the creation itself fails. The same checker is used
    // again below and takes a new status with each call.
    checker.CreateFolder(dir.file("file") + "/sub");
    QString text;
    EXPECT_EQ(checker.GetStatusText(text), -21);
    EXPECT_EQ(text, "创建文件夹失败！");

    checker.CreateFolder("./x/a:b");
    EXPECT_EQ(checker.GetStatus(), -1);
    checker.CreateFolder("D:/x");
    EXPECT_EQ(checker.GetStatus(), 4);
    // On this platform "D:/x" would also be a valid relative path, so the drive check has to stop
    // it before a folder called "D:" appears.
    EXPECT_FALSE(QFileInfo::exists("D:"));
}

TEST(TextFieldsTest, GetField) {
    struct Case {
        QString text;
        int n;
        QChar delimiter, quote;
        QString field;
    };
    // Fields count from 0, and an index outside the text, negative ones included, gives an empty
    // field. With the quote set, "a,'b,c',d" has three fields and the quotes stay in the result.
    // Without it the inner comma splits too, giving a, 'b, c' and d, so field 2 is "c'".
    const Case cases[] = {
        {"a,'b,c',d", 0, ',', '\'', "a"},
        {"a,'b,c',d", 1, ',', '\'', "'b,c'"},
        {"a,'b,c',d", 2, ',', '\'', "d"},
        {"a,'b,c',d", 3, ',', '\'', ""},
        {"a,'b,c',d", 2, ',', QChar(), "c'"},  // no quoting
        {"a,,c", 1, ',', QChar(), ""},
        {"", 0, ',', QChar(), ""},
        {"a;\"x;y\";b", 2, ';', '"', "b"},
        {"a,b", -1, ',', QChar(), ""},
        {QString("t") + QChar(1) + "f" + QChar(1) + QChar(1) + "s", 3, QChar(1), QChar(), "s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetField(c.text, c.n, c.delimiter, c.quote), c.field)
            << c.text.toStdString() << " #" << c.n;
}

TEST(TextFieldsTest, IsAllDigits) {
    EXPECT_TRUE(IsAllDigits("2007"));
    // An empty text passes, so a caller that needs a number must check for emptiness itself.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("2007 "));
    EXPECT_FALSE(IsAllDigits("-1"));
    EXPECT_FALSE(IsAllDigits("２００７"));  // full-width digits are not decimal digits here
}

TEST(TextFieldsTest, ReadAndWriteFileFields) {
    kqtest::TempDir dir;
    const QString path = dir.file("fields.txt");
    fw::TextFile out;
    ASSERT_TRUE(out.open(path, fw::TextFile::Mode::Write));
    EXPECT_TRUE(WriteFileField(out, "a", ";;"));
    EXPECT_TRUE(WriteFileField(out, "报表", ";"));
    out.close();
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("a;;\xB1\xA8\xB1\xED;"));  // GBK on disk

    fw::TextFile in;
    ASSERT_TRUE(in.open(path, fw::TextFile::Mode::Read));
    QString field;
    // The result tells whether the file ended, not whether a field was read. The two semicolons
    // after "a" act as one separator: the next field is "报表", not an empty one.
    EXPECT_FALSE(ReadFileField(in, field, ";"));
    EXPECT_EQ(field, "a");
    EXPECT_FALSE(ReadFileField(in, field, ";"));
    EXPECT_EQ(field, "报表");
    EXPECT_TRUE(ReadFileField(in, field, ";"));
    EXPECT_EQ(field, "");

    // A UTF-8 file with its byte-order mark is read as UTF-8; the end of the
    // file ends the last field.
    QFile utf8(dir.file("utf8.txt"));
    ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
    utf8.write("\xEF\xBB\xBF" + QStringLiteral("期间\t凭证\r\n1").toUtf8());
    utf8.close();
    ASSERT_TRUE(in.open(dir.file("utf8.txt"), fw::TextFile::Mode::Read));
    QStringList fields;
    bool end = false;
    // The last field "1" arrives together with the end signal, so it has to be stored before the
    // loop tests end. The tab is no separator here and stays in the first field.
    while (!end) {
        end = ReadFileField(in, field, "\r\n");
        fields << field;
    }
    EXPECT_EQ(fields, QStringList({"期间\t凭证", "1"}));
    EXPECT_FALSE(in.open(dir.file("missing.txt"), fw::TextFile::Mode::Read));
    // Reading after a failed open reports the end at once, so a loop like the one above stops.
    EXPECT_TRUE(ReadFileField(in, field, ";"));

    // A file saved as UTF-8 without a mark reads as it was; one that neither
    // GBK nor UTF-8 reads whole is not opened.
    for (const QString& text : kqtest::UserTexts()) {
        ASSERT_TRUE(utf8.open(QIODevice::WriteOnly | QIODevice::Truncate));
        utf8.write((text + ";").toUtf8());
        utf8.close();
        ASSERT_TRUE(in.open(utf8.fileName(), fw::TextFile::Mode::Read));
        // The semicolon ends the field before the end of the file is met, hence false.
        EXPECT_FALSE(ReadFileField(in, field, ";"));
        EXPECT_EQ(field, text);
    }
    ASSERT_TRUE(utf8.open(QIODevice::WriteOnly | QIODevice::Truncate));
    utf8.write(QString("采购材料;\n").toUtf8() + fw::gbk::encode("记账;"));
    utf8.close();
    EXPECT_FALSE(in.open(utf8.fileName(), fw::TextFile::Mode::Read));

    // What it writes comes back, also when its GBK bytes would be UTF-8.
    for (const QString& text : kqtest::Utf8LookingGbkTexts()) {
        // Opening for writing discards the former contents; otherwise the first field read back
        // would be an older one.
        ASSERT_TRUE(out.open(path, fw::TextFile::Mode::Write));
        EXPECT_TRUE(WriteFileField(out, text, ";"));
        out.close();
        ASSERT_TRUE(in.open(path, fw::TextFile::Mode::Read));
        EXPECT_FALSE(ReadFileField(in, field, ";"));
        EXPECT_EQ(field, text);
    }
}

TEST(SystemNamesTest, NamesAndDrives) {
    // 0 means that there is no fixed drive, as this platform has no drive letters.
    EXPECT_EQ(GetFixedDrive(), 0);
    // Only the upper bound is checked, so an empty computer name passes, while the user name below
    // must not be empty.
    EXPECT_LE(GetLocalComputerName().size(), 15);
    EXPECT_FALSE(GetLogonUserName().isEmpty());
}

}  // namespace
