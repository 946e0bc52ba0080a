// Walking folder trees: order, depth, loops, hidden folders, stopping, and
// the file systems a search leaves out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/sys/folderwalk.h"
#include "support/tempdir.h"

namespace {

// Makes the parent folders first, since opening a QFile creates none. A failed ASSERT leaves this
// helper, not the test that called it.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The folders and files a walk reports, relative to the root.
struct Record {
    QStringList folders;
    QStringList files;
};

// Replaces onFolder but keeps an onFile the caller has set, in which case the record's files stay
// empty. The callbacks hold references to the local record and to root, so the walk must not be
// run again on its own after this returns; the tests pass a fresh walk to each call.
Record Walk(fw::FolderWalk& walk, const QString& root) {
    Record r;
    walk.onFolder = [&](const QString& folder) {
        r.folders << QDir(root).relativeFilePath(folder);
        return true;
    };
    if (!walk.onFile)
        walk.onFile = [&](const QFileInfo& file) {
            r.files << QDir(root).relativeFilePath(file.filePath());
            return true;
        };
    walk.run({root});
    return r;
}

TEST(SysFolderWalk, SubfoldersComeFirstWhenAskedAndDepthIsBounded) {
    kqtest::TempDir dir;
    Touch(dir.file("a.txt"));
    Touch(dir.file("b/b.txt"));
    Touch(dir.file("b/c/d/deep.txt"));
    Touch(dir.file("c.txt"));

    fw::FolderWalk byName;
    Record r = Walk(byName, dir.path());
    // The root's path relative to itself is a single dot.
    EXPECT_EQ(r.folders, QStringList({".", "b", "b/c", "b/c/d"}));
    // By default files and subfolders share one name order, so everything under b comes between
    // a.txt and c.txt.
    EXPECT_EQ(r.files, QStringList({"a.txt", "b/b.txt", "b/c/d/deep.txt", "c.txt"}));

    fw::FolderWalk first;
    first.subfoldersFirst = true;
    // The root counts as depth 0, so b/c at depth 2 is still reported while b/c/d, and deep.txt in
    // it, fall outside.
    first.maxDepth = 2;
    r = Walk(first, dir.path());
    EXPECT_EQ(r.folders, QStringList({".", "b", "b/c"})) << "two levels below the root";
    EXPECT_EQ(r.files, QStringList({"b/b.txt", "a.txt", "c.txt"}));
}

TEST(SysFolderWalk, LoopsHiddenFoldersAndStopsEndTheWalk) {
    kqtest::TempDir dir;
    Touch(dir.file("books/2007.zwd"));
    Touch(dir.file("books/2008.zwd"));
    Touch(dir.file(".cache/2006.zwd"));
    // A link back to the root: followed once, not round and round.
    ASSERT_TRUE(QFile::link(dir.path(), dir.file("books/up")));

    fw::FolderWalk walk;
    // Deep enough that the limit cannot hide a loop: following the link repeatedly would add
    // books/up/books and so on to the folders.
    walk.maxDepth = 50;
    QStringList files;
    walk.onFile = [&](const QFileInfo& file) {
        files << file.fileName();
        // False from onFile ends that folder's files, so 2008.zwd is not reported.
        return false;
    };
    const Record r = Walk(walk, dir.path());
    EXPECT_EQ(r.folders, QStringList({".", "books"}));
    EXPECT_EQ(files, QStringList({"2007.zwd"})) << "the rest of a folder's files is skipped";

    fw::FolderWalk hidden;
    hidden.skipHiddenFolders = false;
    EXPECT_TRUE(Walk(hidden, dir.path()).folders.contains(".cache"));

    fw::FolderWalk stopped;
    int seen = 0;
    // False from onFolder stops the whole walk, and run returns false to tell so. The root makes
    // seen 1 and goes on; books makes it 2 and stops.
    stopped.onFolder = [&](const QString&) { return ++seen < 2; };
    EXPECT_FALSE(stopped.run({dir.path()}));
    EXPECT_EQ(seen, 2);
}

TEST(SysFolderWalk, PseudoAndOpticalFileSystemsAreLeftOut) {
    for (const char* type : {"proc", "sysfs", "tmpfs", "cgroup2", "devpts"})
        EXPECT_TRUE(fw::isPseudoFileSystem(type)) << type;
    for (const char* type : {"ext4", "xfs", "vfat", "ntfs", "btrfs"})
        EXPECT_FALSE(fw::isPseudoFileSystem(type)) << type;
    EXPECT_TRUE(fw::isOpticalFileSystem("iso9660"));
    EXPECT_TRUE(fw::isOpticalFileSystem("udf"));

    // Walking from / never enters /proc or /sys.
    fw::FolderWalk walk;
    // Keeps the walk off the rest of the machine's disk, yet /proc, directly below the root, would
    // still be within reach.
    walk.maxDepth = 1;
    QStringList folders;
    walk.onFolder = [&](const QString& folder) {
        folders << folder;
        return true;
    };
    walk.run({QStringLiteral("/")});
    // A system may have no proc file system at /proc, and a plain folder of that name need not be
    // left out, so the mount table decides whether the check applies.
    bool procMounted = false;
    for (const fw::MountPoint& m : fw::mountPoints())
        procMounted |= m.path == "/proc" && m.type == "proc";
    if (procMounted) {
        EXPECT_FALSE(folders.contains("/proc"));
    }

    // The home folder comes first among the default roots.
    EXPECT_EQ(fw::defaultSearchRoots().value(0), QDir::homePath());
}

}  // namespace
