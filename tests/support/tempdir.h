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

// A file path under root of exactly `bytes` UTF-8 bytes ending in suffix,
// through folders of Chinese names that this makes; empty when root is
// already too long.
inline QString DeepPath(const QString& root, int bytes, const QString& suffix) {
    const auto size = [](const QString& text) { return int(text.toUtf8().size()); };
    QString folder = QDir(root).absolutePath();
    // The bytes left for the file's name before its suffix.
    const auto left = [&] { return bytes - size(folder) - 1 - size(suffix); };
    while (left() > 200) folder += u'/' + QString(60, u'账');
    if (left() < 1 || !QDir().mkpath(folder)) return {};
    return folder + u'/' + QString(left(), u'a') + suffix;
}

}  // namespace kqtest
