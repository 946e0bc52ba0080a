/*
 * Builds two texts from one DesktopApp, a desktop entry and a shared-mime-info package, and puts
 * them in the user's data folder. The text builders touch no files, so the same input gives the
 * same text, and registerDesktopApp can compare it with the bytes on disk. A file that already
 * matches is left alone, and the cache tool for it is not run. Values pass through escaping
 * helpers whose order matters, because the Exec key is escaped at two levels.
 */
#include "platform/sys/desktopapp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace fw {
namespace {

// A value of a desktop entry key: backslashes and control characters escaped.
QString entryValue(const QString& text) {
    // Works one character at a time, so a backslash added by an escape is never escaped again.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One argument of the Exec key: "%" doubled, and in double quotes with '"',
// '`', '$' and '\' escaped when it holds a character the key reserves, so a
// path with blanks or quotes stays one argument and runs nothing else.
QString execArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    // A "%" would start a field code in the Exec key. Doubling adds no reserved character: "a%b"
    // becomes "a%%b" and stays unquoted.
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    // An empty argument is written as a pair of quotes, since without them it would vanish from
    // the command.
    bool quote = text.isEmpty();
    for (QChar c : text) quote = quote || reserved.contains(c);
    if (!quote) return text;
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        // Only these four need a backslash inside double quotes; the other reserved characters are
        // covered by the quotes themselves. The path /opt/a$b becomes "/opt/a\$b" with its quotes.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// Joins items with a ";" after each one, the last included. The separator is escaped after
// entryValue, because entryValue would double the backslash of an earlier "\;". The items "a;b"
// and "c" give "a\;b;c;".
QString listValue(const QStringList& items) {
    QString out;
    for (const QString& item : items) {
        QString escaped = entryValue(item);
        escaped.replace(QLatin1Char(';'), QLatin1String("\\;"));
        out += escaped + QLatin1Char(';');
    }
    return out;
}

// Writes the text unless the file holds it already; changed says whether it wrote.
bool writeIfChanged(const QString& path, const QString& text, bool& changed) {
    // The comparison is made on the UTF-8 bytes, the form in which the text is stored.
    const QByteArray bytes = text.toUtf8();
    changed = false;
    QFile current(path);
    // A missing or unreadable file counts as different and goes on to the write.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) return true;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    // QSaveFile writes beside the target and renames at commit, so any failure before that leaves
    // the old file whole. changed is set only after the commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    changed = true;
    return true;
}

// Runs a cache tool of the desktop on a folder when the tool exists.
void refreshCache(const QString& tool, const QString& folder) {
    // A missing tool is no error. The caller hears nothing of a tool's failure either, since the
    // files themselves are already in place.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    // Blocks the caller for at most 30 seconds, then ends the tool.
    if (!process.waitForFinished(30000)) process.kill();
}

}  // namespace

QString desktopEntryText(const DesktopApp& app) {
    // Only types marked opened go into the entry's MimeType key; mimePackageText describes them
    // all, so a type can have a name and icon without the program being offered for it.
    QStringList opened;
    for (const DesktopFileType& type : app.fileTypes)
        if (type.opened) opened << type.mimeType;
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + entryValue(app.name) + QLatin1Char('\n');
    // The argument is quoted first and then escaped as a key value, so a backslash from the
    // quoting is doubled: /opt/a$b ends up as "/opt/a\\$b". A reader of the entry undoes the two
    // levels in the opposite order. The "%f" is added afterwards, as execArgument would turn it
    // into a literal "%%f".
    text +=
        QStringLiteral("Exec=") + entryValue(execArgument(app.program)) + QStringLiteral(" %f\n");
    if (!app.icon.isEmpty()) text += QStringLiteral("Icon=") + entryValue(app.icon) + '\n';
    text += QStringLiteral("Terminal=false\n");
    // Optional keys are left out altogether when they have no value.
    if (!app.categories.isEmpty())
        text += QStringLiteral("Categories=") + listValue(app.categories) + QLatin1Char('\n');
    if (!opened.isEmpty())
        text += QStringLiteral("MimeType=") + listValue(opened) + QLatin1Char('\n');
    return text;
}

QString mimePackageText(const DesktopApp& app) {
    QByteArray text;  // written as bytes, so that the declaration names UTF-8
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    // Declared before any element is open, the namespace applies to the next one started,
    // mime-info.
    xml.writeDefaultNamespace(
        QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    for (const DesktopFileType& type : app.fileTypes) {
        xml.writeStartElement(QStringLiteral("mime-type"));
        xml.writeAttribute(QStringLiteral("type"), type.mimeType);
        xml.writeTextElement(QStringLiteral("comment"), type.comment);
        if (!app.icon.isEmpty()) {
            xml.writeEmptyElement(QStringLiteral("icon"));
            xml.writeAttribute(QStringLiteral("name"), app.icon);
        }
        for (const QString& glob : type.globs) {
            xml.writeEmptyElement(QStringLiteral("glob"));
            xml.writeAttribute(QStringLiteral("pattern"), glob);
        }
        // The children of a mime-type are written as empty elements that carry only an attribute,
        // so the writeEndElement below closes the mime-type itself.
        if (!type.subClassOf.isEmpty()) {
            xml.writeEmptyElement(QStringLiteral("sub-class-of"));
            xml.writeAttribute(QStringLiteral("type"), type.subClassOf);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return QString::fromUtf8(text);
}

QString desktopDataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool registerDesktopApp(const DesktopApp& app, const QString& dataHome) {
    // An empty data folder would make the paths relative to the current folder, and an empty id
    // would give files named only by their suffix.
    if (dataHome.isEmpty() || app.id.isEmpty()) return false;
    const QDir home(dataHome);
    const QString applications = home.filePath(QStringLiteral("applications"));
    const QString mime = home.filePath(QStringLiteral("mime"));
    bool entryChanged = false, typesChanged = false;
    if (!writeIfChanged(QDir(applications).filePath(app.id + QStringLiteral(".desktop")),
                        desktopEntryText(app), entryChanged))
        return false;
    if (!writeIfChanged(
            QDir(mime).filePath(QStringLiteral("packages/") + app.id + QStringLiteral(".xml")),
            mimePackageText(app), typesChanged))
        return false;
    // Each tool runs only when its own file changed, and after both files are written.
    // update-mime-database is given the mime folder, the parent of packages, not the packages
    // folder itself.
    if (typesChanged) refreshCache(QStringLiteral("update-mime-database"), mime);
    if (entryChanged) refreshCache(QStringLiteral("update-desktop-database"), applications);
    return true;
}

}  // namespace fw
