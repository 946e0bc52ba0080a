#pragma once

#include <QString>

// The system clipboard, with plain text and private formats. A private
// format is a number that lists and trees choose per kind of item; each
// number is kept under its own MIME type, so the copies of one kind never
// reach a paste of another.
namespace fw {

// Format number of plain text.
constexpr int CF_TEXT = 1;

namespace clipboard {

// MIME type of a format: "text/plain" for CF_TEXT, else
// "application/x-kq-clipboard-<number>".
QString mimeType(int format);

// Replaces the clipboard's contents by the text under the format; false when
// there is no clipboard (no GUI application).
bool setText(const QString& text, int format);

// The text the clipboard holds under the format; false (and an empty text)
// when there is no clipboard or nothing in that format.
bool text(int format, QString& out);

// True when the clipboard holds data under the format.
bool hasFormat(int format);

// Empties the clipboard.
void clear();

}  // namespace clipboard
}  // namespace fw
