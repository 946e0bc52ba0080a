#include "generator/filepattern.h"

#include <QDir>
#include <QFileInfo>

QStringList FindFilesByPattern(const QString& pattern) {
    QString text = pattern.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.isEmpty() || text.endsWith(QLatin1Char('/'))) return {};
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : text.left(slash + 1);
    const QString name = text.mid(slash + 1);
    QDir dir(QDir::current().absoluteFilePath(folder));
    if (!dir.exists()) return {};
    // Without QDir::CaseSensitive the name filter ignores case.
    const QFileInfoList entries = dir.entryInfoList(
        {name}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QFileInfo& entry : entries) paths << QDir::cleanPath(entry.absoluteFilePath());
    return paths;
}
