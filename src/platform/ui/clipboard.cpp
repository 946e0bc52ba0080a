/*
 * Moves text between the program and the system clipboard. Each function first asks
 * systemClipboard for the board and gives up when there is none. Plain text goes through Qt's own
 * text calls, while other formats travel as UTF-8 bytes under the type that mimeType builds, so
 * writer and reader agree.
 */
#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/sys/windowsystem.h"

namespace fw::clipboard {

namespace {

QClipboard* systemClipboard() {
    // Only a window application has a clipboard.
    if (!hasWindowApplication()) return nullptr;
    return QGuiApplication::clipboard();
}

}  // namespace

QString mimeType(int format) {
    if (format == CF_TEXT) return QStringLiteral("text/plain");
    // Format 7, for example, gives "application/x-kq-clipboard-7".
    return QStringLiteral("application/x-kq-clipboard-%1").arg(format);
}

bool setText(const QString& text, int format) {
    QClipboard* board = systemClipboard();
    if (!board) return false;
    auto* data = new QMimeData;
    if (format == CF_TEXT)
        data->setText(text);
    else
        data->setData(mimeType(format), text.toUtf8());
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    board->setMimeData(data);
    return true;
}

bool text(int format, QString& out) {
    // Cleared before the first check, so that no failing return leaves an old text behind.
    out.clear();
    QClipboard* board = systemClipboard();
    if (!board) return false;
    const QMimeData* data = board->mimeData();
    if (!data) return false;
    if (format == CF_TEXT) {
        if (!data->hasText()) return false;
        out = data->text();
        return true;
    }
    const QString type = mimeType(format);
    if (!data->hasFormat(type)) return false;
    out = QString::fromUtf8(data->data(type));
    return true;
}

bool hasFormat(int format) {
    QClipboard* board = systemClipboard();
    if (!board) return false;
    const QMimeData* data = board->mimeData();
    if (!data) return false;
    return format == CF_TEXT ? data->hasText() : data->hasFormat(mimeType(format));
}

void clear() {
    if (QClipboard* board = systemClipboard()) board->clear();
}

}  // namespace fw::clipboard
