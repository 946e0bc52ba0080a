/*
 * Carries list and tree rows over the clipboard as one text, whose first line holds the mark and
 * the source name. Neither the source nor a row may contain a line feed, because that is what the
 * reader splits at. On failure the reader leaves the rows empty and the source and cut flag as
 * they were.
 */
#include "base/ui/kqclipboard.h"

#include "platform/sys/gbk.h"

bool PutClipboardText(const QString& text, int format, QWidget* window) {
    return fw::clipboard::setText(text, format);
}

bool GetClipboardText(QString& text, int format, QWidget* window) {
    return fw::clipboard::text(format, text);
}

namespace {
const QString kCopyMark = QStringLiteral("复制");
const QString kCutMark = QStringLiteral("剪切");
}  // namespace

bool PutRowsOnClipboard(bool cut, const QString& source, const QStringList& rows, int format,
                        QWidget* window) {
    QString text = (cut ? kCutMark : kCopyMark) + source + QLatin1Char('\n');
    for (const QString& row : rows) text += row + QLatin1Char('\n');
    return PutClipboardText(text, format, window);
}

bool TakeRowsFromClipboard(int format, QStringList& rows, QString& source, bool& cut,
                           QWidget* window) {
    rows.clear();
    QString text;
    if (!GetClipboardText(text, format, window)) return false;
    bool wasCut;
    if (text.startsWith(kCopyMark))
        wasCut = false;
    else if (text.startsWith(kCutMark))
        wasCut = true;
    else
        return false;
    // Both marks are two characters long, so one size serves for either.
    text.remove(0, kCopyMark.size());
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end < 0 || fw::gbk::byteLength(text.left(end)) < 2) return false;
    source = text.left(end);
    cut = wasCut;
    QStringList pieces = text.mid(end + 1).split(QLatin1Char('\n'));
    // "a\nb\n" splits into a, b and an empty piece.
    pieces.removeLast();  // empty, or a row not ended by "\n"
    rows = pieces;
    if (cut) fw::clipboard::clear();
    return true;
}
