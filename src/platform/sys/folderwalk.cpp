/*
 * Walks folder trees and reports folders and files through callbacks, keeping out of mounts that
 * hold no ordinary files or an optical disc. The mount table of the running process supplies both
 * the default roots and the types that the walk checks. FolderWalk::run resets the state, loads
 * that table and sends each root through the recursive walk, which shares one set of visited
 * folders and one stop flag across all roots.
 */
#include "platform/sys/folderwalk.h"

#include <QDir>
#include <QFile>

namespace fw {

namespace {

// The kernel writes blanks, tabs, newlines and backslashes of a mount path
// as three octal digits after a backslash.
QString unescapeMountPath(const QByteArray& raw) {
    // Bytes are collected first and decoded as UTF-8 at the end, so a character of several bytes
    // is not split. "My\040Disk" gives "My Disk", as octal 040 is 32, the blank. A backslash
    // without three octal digits after it is kept as it stands.
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == '\\' && i + 3 < raw.size()) {
            bool ok = false;
            const int code = raw.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += raw.at(i);
    }
    return QString::fromUtf8(out);
}

}  // namespace

QList<MountPoint> mountPoints() {
    QList<MountPoint> points;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly)) return points;
    // Files under /proc report size 0, so the content is read whole and then split. Blanks within
    // a path are escaped there, which makes the blank a sure separator. The empty piece after the
    // last newline has one field and is skipped.
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3) continue;
        points.append({unescapeMountPath(fields.at(1)), QString::fromLatin1(fields.at(2))});
    }
    return points;
}

// Matches whole type names exactly, so a FUSE type that is not listed counts as an ordinary file
// system and is walked.
bool isPseudoFileSystem(const QString& type) {
    static const QSet<QString> pseudo = {QStringLiteral("proc"),
                                         QStringLiteral("sysfs"),
                                         QStringLiteral("devtmpfs"),
                                         QStringLiteral("devpts"),
                                         QStringLiteral("tmpfs"),
                                         QStringLiteral("ramfs"),
                                         QStringLiteral("cgroup"),
                                         QStringLiteral("cgroup2"),
                                         QStringLiteral("securityfs"),
                                         QStringLiteral("debugfs"),
                                         QStringLiteral("tracefs"),
                                         QStringLiteral("configfs"),
                                         QStringLiteral("fusectl"),
                                         QStringLiteral("pstore"),
                                         QStringLiteral("bpf"),
                                         QStringLiteral("mqueue"),
                                         QStringLiteral("hugetlbfs"),
                                         QStringLiteral("autofs"),
                                         QStringLiteral("binfmt_misc"),
                                         QStringLiteral("efivarfs"),
                                         QStringLiteral("rpc_pipefs"),
                                         QStringLiteral("nsfs"),
                                         QStringLiteral("selinuxfs"),
                                         QStringLiteral("devfs"),
                                         QStringLiteral("fuse.gvfsd-fuse"),
                                         QStringLiteral("fuse.portal")};
    return pseudo.contains(type);
}

bool isOpticalFileSystem(const QString& type) {
    return type == QLatin1String("iso9660") || type == QLatin1String("udf");
}

QStringList defaultSearchRoots() {
    // The home folder comes first and needs no mount of its own. A mount point listed twice is
    // taken once; roots that lie within each other are left for the walk's visited set to sort
    // out.
    QStringList roots{QDir::homePath()};
    for (const MountPoint& mount : mountPoints()) {
        const QString& path = mount.path;
        const bool removable = path.startsWith(QLatin1String("/media/")) ||
                               path.startsWith(QLatin1String("/mnt/")) ||
                               path == QLatin1String("/mnt");
        if (!removable || isPseudoFileSystem(mount.type) || isOpticalFileSystem(mount.type))
            continue;
        if (!roots.contains(path)) roots << path;
    }
    return roots;
}

bool FolderWalk::run(const QStringList& roots) {
    m_stopped = false;
    m_visited.clear();
    m_mountTypes.clear();
    // When several mounts share a path, the later line replaces the earlier one, as the later
    // mount covers it.
    for (const MountPoint& mount : mountPoints()) m_mountTypes.insert(mount.path, mount.type);
    for (const QString& root : roots) {
        if (m_stopped) break;
        walk(root, 0);
    }
    // False only when onFolder ended the walk; a false from onFile does not count as a stop.
    return !m_stopped;
}

// Only the mount point itself is compared, not the folders below it. The walk never gets below a
// skipped mount point unless a root or a link leads there.
bool FolderWalk::skipMount(const QString& canonical) const {
    const auto it = m_mountTypes.constFind(canonical);
    return it != m_mountTypes.constEnd() &&
           (isPseudoFileSystem(it.value()) || isOpticalFileSystem(it.value()));
}

void FolderWalk::walk(const QString& folder, int depth) {
    if (m_stopped) return;
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // The canonical path has its links resolved, so a link back to a parent folder or two
    // overlapping roots cannot cause a second visit or an endless loop. It is empty for a folder
    // that does not exist.
    if (canonical.isEmpty() || !info.isDir() || m_visited.contains(canonical)) return;
    // A root is exempt: a folder the caller names is walked even when it is such a mount.
    if (depth > 0 && skipMount(canonical)) return;
    m_visited.insert(canonical);
    // Called before the check for access, so an unreadable folder is still reported. The callback
    // gets the path as it was reached, not the canonical one.
    if (onFolder && !onFolder(folder)) {
        m_stopped = true;
        return;
    }
    QDir dir(folder);
    if (!info.isReadable() || !info.isExecutable()) return;
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot;
    // The filter acts on files as well as folders.
    if (!skipHiddenFolders) filters |= QDir::Hidden;
    const QFileInfoList entries = dir.entryInfoList(filters, QDir::Name);

    bool filesDone = false;
    auto visitFile = [&](const QFileInfo& entry) {
        // A false from onFile ends the files of this folder only; its subfolders are still walked,
        // and other folders start afresh.
        if (!filesDone && onFile && !onFile(entry)) filesDone = true;
    };
    auto visitFolder = [&](const QFileInfo& entry) {
        // Roots have depth 0, so a maxDepth of 1 takes in the roots and their direct subfolders.
        if (depth < maxDepth) walk(entry.filePath(), depth + 1);
    };
    // Whole subtrees are reported before the first file of this folder. Otherwise files and
    // folders come mixed, in name order.
    if (subfoldersFirst) {
        for (const QFileInfo& entry : entries) {
            if (m_stopped) return;
            if (entry.isDir()) visitFolder(entry);
        }
        for (const QFileInfo& entry : entries) {
            if (m_stopped) return;
            if (!entry.isDir()) visitFile(entry);
        }
        return;
    }
    for (const QFileInfo& entry : entries) {
        // Checked before each entry, so that a stop deep in the tree ends every level above it
        // without further callbacks.
        if (m_stopped) return;
        if (entry.isDir())
            visitFolder(entry);
        else
            visitFile(entry);
    }
}

}  // namespace fw
