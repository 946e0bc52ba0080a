/*
 * Works out the paths of files named after the running program. One rule picks the folder, and the
 * search list and the help-file lookup build on it, so a search starts at the place a new file
 * would get. Paths are only computed and tested here; no folder is created.
 */
#include "platform/sys/programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/sys/application.h"

namespace fw {

// Only the last suffix goes, with its dot: "zw.1.exe" gives "zw.1".
QString pathStem(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
}

namespace {

bool writableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

}  // namespace

QString besideProgram(const QString& programPath, const QString& userDataFolder,
                      const QString& suffix) {
    if (programPath.isEmpty()) return QString();
    const QFileInfo program(programPath);
    const QString name = QFileInfo(pathStem(programPath)).fileName() + suffix;
    // Without a user data folder the program's own folder is used even when it is not writable, as
    // there is no other place to name.
    if (writableFolder(program.absolutePath()) || userDataFolder.isEmpty())
        return QDir(program.absolutePath()).filePath(name);
    return QDir(userDataFolder).filePath(name);
}

QStringList besideProgramCandidates(const QString& programPath, const QString& userDataFolder,
                                    const QString& suffix) {
    QStringList paths;
    const QString first = besideProgram(programPath, userDataFolder, suffix);
    if (first.isEmpty()) return paths;
    paths << first;
    const QString own = QDir(QFileInfo(programPath).absolutePath())
                            .filePath(QFileInfo(pathStem(programPath)).fileName() + suffix);
    if (own != first) paths << own;
    return paths;
}

QString currentProgramPath() {
    if (Application* app = Application::instance()) return app->programPath();
    return QCoreApplication::applicationFilePath();
}

QString userDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString helpFilePath() {
    const QString program = currentProgramPath();
    QStringList candidates =
        besideProgramCandidates(program, userDataFolder(), QStringLiteral(".html"));
    const QString stem = QFileInfo(pathStem(program)).fileName();
    if (!candidates.isEmpty())
        candidates << QDir(QFileInfo(program).absolutePath())
                          .filePath(QStringLiteral("../share/%1/%1.html").arg(stem));
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile()) return path;
    // No file was found: the first candidate goes back all the same, so the result does not prove
    // that a file exists. With an empty program path the list is empty and value(0) gives an empty
    // text.
    return candidates.value(0);
}

}  // namespace fw
