/*
 * Splits a data file text into an absolute folder and a last part, then lists the files in that
 * folder whose names match the part.
 */
#include "generator/filepattern.h"

#include <QDir>
#include <QFileInfo>

void SplitFilePattern(const QString& pattern, QString& folder, QString& name) {
    QString text = pattern.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    // The slash stays on the folder part: "/a.chd" gives "/", where an empty text would mean the
    // current folder.
    folder = QDir::cleanPath(
        QDir::current().absoluteFilePath(slash < 0 ? QStringLiteral(".") : text.left(slash + 1)));
    name = text.mid(slash + 1);
}

QStringList FindFilesByPattern(const QString& pattern) {
    QString folder, name;
    SplitFilePattern(pattern, folder, name);
    // An empty text, or one ending in a slash, names no file.
    if (name.isEmpty()) return {};
    QDir dir(folder);
    if (!dir.exists()) return {};
    // Without QDir::CaseSensitive the name filter ignores case.
    const QFileInfoList entries = dir.entryInfoList(
        {name}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QFileInfo& entry : entries) paths << QDir::cleanPath(entry.absoluteFilePath());
    return paths;
}
