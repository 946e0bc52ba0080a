/*
 * Turns rows of cell texts into tab and line-feed text, cuts such text back into lines and fields,
 * and flattens a several-line text into one cell's text. A built block splits back with one extra
 * line at the end, holding a single empty field.
 */
#include "forms/kqgridcliptext.h"

namespace kqgrid {

QString BuildClipboardText(const QVector<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        // An empty row writes nothing, not even its line feed, so it vanishes from the text.
        for (qsizetype i = 0; i < row.size(); ++i) {
            text += row.at(i);
            text += i + 1 < row.size() ? u'\t' : u'\n';
        }
    }
    return text;
}

QVector<QStringList> SplitClipboardText(const QString& text) {
    QVector<QStringList> lines;
    const QStringList parts = text.split(u'\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString line = parts.at(i);
        // The last part was not ended by a line feed, so a carriage return there stays in its
        // field.
        if (i + 1 < parts.size() && line.endsWith(u'\r')) line.chop(1);
        lines.append(line.split(u'\t'));
    }
    return lines;
}

QString ClipboardField(const QVector<QStringList>& lines, int line, int column) {
    if (line < 0 || line >= lines.size()) return QString();
    const QStringList& fields = lines.at(line);
    return column >= 0 && column < fields.size() ? fields.at(column) : QString();
}

QString JoinedCellText(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    if (lines.contains(u'\t') || !lines.contains(u'\n') || lines.endsWith(u'\n')) return QString();
    QStringList kept;
    for (const QString& line : lines.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) kept << trimmed;
    }
    return kept.join(u' ');
}

}  // namespace kqgrid
