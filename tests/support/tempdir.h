#pragma once

#include <QDir>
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

}  // namespace kqtest
