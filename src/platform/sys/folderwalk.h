#pragma once

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace fw {

// One mounted file system: where it is mounted and its type ("ext4", "proc").
struct MountPoint {
    QString path;
    QString type;
};

// The mounted file systems as the kernel lists them; empty where it lists none.
QList<MountPoint> mountPoints();
// File systems that hold no user files (proc, sysfs, tmpfs, cgroup ...).
bool isPseudoFileSystem(const QString& type);
// File systems of CDs and DVDs.
bool isOpticalFileSystem(const QString& type);
// Where data files are searched on this system when no folder is given:
// the home folder, then every mounted volume under /media and /mnt that is
// neither a pseudo file system nor a CD or DVD.
QStringList defaultSearchRoots();

// Walks folder trees depth first. It visits a folder only once (a symbolic
// link that leads back up is not followed again), skips folders it cannot
// read, hidden folders when asked, and mount points of pseudo file systems
// and of CDs or DVDs below the roots, and goes no deeper than maxDepth
// levels below a root. The callbacks see every folder as it is entered and
// every file of it; either may stop the walk.
class FolderWalk {
public:
    // Levels below a root that are still read.
    int maxDepth = 10;
    // Each folder's subfolders before its own files; otherwise folders and
    // files in the order of their names.
    bool subfoldersFirst = false;
    bool skipHiddenFolders = true;

    // A folder is about to be read; false stops the walk.
    std::function<bool(const QString& folder)> onFolder;
    // A file of the folder; false: no further files of this folder (its
    // subfolders are still walked).
    std::function<bool(const QFileInfo& file)> onFile;

    // Walks the roots in order; false when the walk was stopped.
    bool run(const QStringList& roots);
    // Stops the walk at the next folder or file.
    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }

private:
    void walk(const QString& folder, int depth);
    bool skipMount(const QString& canonical) const;

    bool m_stopped = false;
    QSet<QString> m_visited;
    QHash<QString, QString> m_mountTypes;
};

}  // namespace fw
