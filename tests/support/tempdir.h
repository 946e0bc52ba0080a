#pragma once

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kqtest {

// A temporary folder for one test, removed with the object.
class TempDir {
public:
    TempDir() { m_dir.setAutoRemove(true); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A file's inode and modification time, "missing" when there is none: a
// rewrite, which goes through a new file, changes it.
inline QString FileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("missing");
    return QStringLiteral("%1/%2.%3").arg(st.st_ino).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
}

}  // namespace kqtest
