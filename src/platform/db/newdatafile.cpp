#include "platform/db/newdatafile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/sys/files.h"

namespace fw {

namespace {

// Answers of link() and renameat2() that say the file system does not do
// it, rather than that it failed.
bool Unsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS ||
           error == EINVAL;
}

bool SyncPath(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The side file under the data file's path, never over another file.
NewFilePlaced Name(const QByteArray& side, const QByteArray& data) {
    if (::link(side.constData(), data.constData()) == 0) {
        ::unlink(side.constData());
        return NewFilePlaced::Placed;
    }
    if (errno == EEXIST) return NewFilePlaced::Existing;
    if (!Unsupported(errno)) return NewFilePlaced::Failed;
    if (::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, data.constData(), RENAME_NOREPLACE) == 0)
        return NewFilePlaced::Placed;
    if (errno == EEXIST) return NewFilePlaced::Existing;
    if (!Unsupported(errno)) return NewFilePlaced::Failed;
    // Neither: the name is taken only when it looks free.
    if (::access(data.constData(), F_OK) == 0 || errno != ENOENT) return NewFilePlaced::Existing;
    return ::rename(side.constData(), data.constData()) == 0 ? NewFilePlaced::Placed
                                                             : NewFilePlaced::Failed;
}

// A name beside the path that no file has yet: ".new" and a random tag.
QString FreeSideName(const QString& path) {
    QString side;
    for (int attempt = 0; attempt < 100; ++attempt) {
        side = sideFilePath(path, QStringLiteral(".new") + randomNameTag());
        if (!QFileInfo(side).exists() && !QFileInfo(side).isSymLink()) break;
    }
    return side;
}

}  // namespace

NewFilePlaced placeNewDataFile(const QString& sideFile, const QString& dataFile) {
    const QByteArray side = QFile::encodeName(sideFile);
    const QByteArray data = QFile::encodeName(dataFile);
    // The new file is on the disk whole before it gets the name.
    NewFilePlaced placed = SyncPath(side, O_RDONLY) ? Name(side, data) : NewFilePlaced::Failed;
    ::unlink(side.constData());
    if (placed == NewFilePlaced::Placed)
        SyncPath(QFile::encodeName(QFileInfo(dataFile).absolutePath()), O_RDONLY | O_DIRECTORY);
    return placed;
}

bool createDataFileOnce(const QString& path, const std::function<void(Database&)>& build) {
    const QString side = FreeSideName(path);
    try {
        Database db;
        db.create(side);
        // Its one sync comes before it is named.
        db.skipCommitSyncs();
        Transaction transaction(db);
        build(db);
        transaction.commit();
    } catch (const DbError&) {
        QFile::remove(side);
        QFile::remove(side + QStringLiteral("-journal"));
        throw;
    }
    switch (placeNewDataFile(side, path)) {
        case NewFilePlaced::Placed:
            return true;
        case NewFilePlaced::Existing:
            return false;
        case NewFilePlaced::Failed:
            break;
    }
    throw DbError(QStringLiteral("文件“%1”不能改名为“%2”。").arg(side, path) + fullDiskNote(path));
}

}  // namespace fw
