/*
 * Checks the texts that register a program with the desktop, then the registration itself inside a
 * temporary data folder. Books supplies one fixed app in which the program path alone varies, so
 * two results can differ through that path and nothing else. The text functions are compared with
 * literal strings first. Registered files are then read back and compared with those same
 * functions, and file stamps tell a rewritten file from one left alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/sys/desktopapp.h"
#include "support/tempdir.h"

namespace {

fw::DesktopApp Books(const QString& program) {
    fw::DesktopApp app;
    app.id = "books";
    app.name = "账簿";
    app.program = program;
    app.icon = "books";
    app.categories = {"Office"};
    // The last field decides whether the app opens the type: true puts it in the entry's MimeType
    // line, false leaves it to the MIME package alone.
    fw::DesktopFileType data{"application/x-books-bk", "账簿数据文件", {"*.bk"}, "", true};
    fw::DesktopFileType log{"application/x-books-log", "日志", {"*.lg"}, "", false};
    app.fileTypes = {data, log};
    return app;
}

QString ExecLine(const QString& program) {
    for (const QString& line : fw::desktopEntryText(Books(program)).split('\n'))
        if (line.startsWith("Exec=")) return line;
    // A missing line gives a null string, which equals none of the expected texts, so the
    // comparison fails.
    return {};
}

QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// For a path holding a quote mark and a backslash, quoting puts a backslash before each; the
// string escape then doubles them, giving two before the quote mark and four for the single
// backslash. A percent sign doubles because a lone one starts a field code such as %f.
TEST(DesktopApp, ExecLineKeepsTheProgramOneArgumentThatRunsNothingElse) {
    // The key's quoting rule, then its string escapes (a backslash doubles again).
    struct Case {
        const char* program;
        const char* exec;
    } cases[] = {
        {"korvane", "Exec=korvane %f"},
        {"/opt/kq/korvane", "Exec=/opt/kq/korvane %f"},
        {"/home/a b/korvane", "Exec=\"/home/a b/korvane\" %f"},
        {"/tmp/x;rm -rf ~/k", "Exec=\"/tmp/x;rm -rf ~/k\" %f"},
        {"/tmp/$(id)`w`/k", "Exec=\"/tmp/\\\\$(id)\\\\`w\\\\`/k\" %f"},
        {"/tmp/a\"b\\c/k", "Exec=\"/tmp/a\\\\\"b\\\\\\\\c/k\" %f"},
        {"/tmp/100%/k", "Exec=/tmp/100%%/k %f"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExecLine(c.program), c.exec) << c.program;
}

TEST(DesktopApp, EntryOpensOnlyTheOpenedTypesAndThePackageNamesAll) {
    const QString entry = fw::desktopEntryText(Books("/opt/books"));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\nType=Application\nName=账簿\n"));
    // The whole line is matched, up to its newline, so a log type added to the list would fail
    // here.
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-books-bk;\n"));
    EXPECT_TRUE(entry.contains("\nIcon=books\n"));

    const QString types = fw::mimePackageText(Books("/opt/books"));
    EXPECT_TRUE(types.contains("<mime-type type=\"application/x-books-bk\">"));
    EXPECT_TRUE(types.contains("<comment>日志</comment>"));
    EXPECT_TRUE(types.contains("<glob pattern=\"*.lg\"/>"));
    EXPECT_FALSE(types.contains("opt")) << "the types do not depend on the program's place";
}

TEST(DesktopApp, RegistrationWritesOnlyWhatChanged) {
    kqtest::TempDir dir;
    const QString home = dir.file("share");
    const QString entry = home + "/applications/books.desktop";
    const QString types = home + "/mime/packages/books.xml";

    ASSERT_TRUE(fw::registerDesktopApp(Books("/opt/books"), home));
    EXPECT_EQ(Read(entry), fw::desktopEntryText(Books("/opt/books")));
    EXPECT_EQ(Read(types), fw::mimePackageText(Books("/opt/books")));
    // The cache file comes from an outside tool, so it is expected just where that tool is
    // installed.
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        EXPECT_TRUE(QFile::exists(home + "/mime/application/x-books-bk.xml"))
            << "the MIME cache is refreshed";
    }

    const QString entryBefore = kqtest::FileStamp(entry), typesBefore = kqtest::FileStamp(types);
    ASSERT_TRUE(fw::registerDesktopApp(Books("/opt/books"), home));
    EXPECT_EQ(kqtest::FileStamp(entry), entryBefore);
    EXPECT_EQ(kqtest::FileStamp(types), typesBefore);

    // The program moved: only the entry changes.
    ASSERT_TRUE(fw::registerDesktopApp(Books("/usr/bin/books"), home));
    EXPECT_TRUE(Read(entry).contains("Exec=/usr/bin/books %f"));
    EXPECT_EQ(kqtest::FileStamp(types), typesBefore);
}

TEST(DesktopApp, AFolderThatCannotBeWrittenEndsTheRegistration) {
    kqtest::TempDir dir;
    const QString home = dir.file("share");
    ASSERT_TRUE(QDir().mkpath(home));
    // A plain file in the folder's place stops even root, which permission bits would not.
    QFile blocker(home + "/applications");  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(fw::registerDesktopApp(Books("/opt/books"), home));
    // The entry fails first, and the types must not be written after it.
    EXPECT_FALSE(QFile::exists(home + "/mime/packages/books.xml"));
    EXPECT_FALSE(fw::registerDesktopApp(Books("/opt/books"), QString()));
}

}  // namespace
