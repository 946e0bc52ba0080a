#pragma once

#include <QString>
#include <QStringList>

#include "platform/ui/clipboard.h"

class QWidget;

// Clipboard transfer under a format number (fw::CF_TEXT or a private one of a
// list or tree). The window is the clipboard's owner where the platform asks
// for one. Reading empties `text` first; both return false when there is no
// clipboard, and reading when nothing is there in that format.
bool PutClipboardText(const QString& text, int format, QWidget* window = nullptr);
bool GetClipboardText(QString& text, int format, QWidget* window = nullptr);

// The clipboard text of lists and trees: "复制" or "剪切", the name of the
// source (its data file or tree), "\n", then each row followed by "\n".
bool PutRowsOnClipboard(bool cut, const QString& source, const QStringList& rows, int format,
                        QWidget* window = nullptr);
// Reads such a text back: false when the clipboard holds none of the format
// or the source name is shorter than two GBK bytes. A row not ended by "\n"
// is dropped; reading a cut takes it off the clipboard.
bool TakeRowsFromClipboard(int format, QStringList& rows, QString& source, bool& cut,
                           QWidget* window = nullptr);
