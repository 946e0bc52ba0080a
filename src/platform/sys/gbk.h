#pragma once

#include <QByteArray>
#include <QString>

// The system's files and its byte counts are in the GBK code page; inside the
// program text is QString. These helpers are the one place where the two meet.
namespace fw::gbk {

// Bytes the text takes in GBK: one for an ASCII character, two for any other
// (a character GBK cannot hold is written as one two-byte substitute).
int byteLength(const QString& text);

// The longest head of the text that fits in maxBytes GBK bytes without
// splitting a double-byte character.
QString leftBytes(const QString& text, int maxBytes);

// GBK bytes of a text; characters GBK cannot hold become "?".
QByteArray encode(const QString& text);

// Text of GBK bytes; an incomplete double-byte character at the end is dropped.
QString decode(const QByteArray& bytes);

// Text of a file's bytes: UTF-8 when they are valid UTF-8 (a byte-order mark
// is dropped), else GBK.
QString decodeFileText(const QByteArray& bytes);

}  // namespace fw::gbk
