#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The system's files and its byte counts are in the GBK code page; inside the
// program text is QString. These helpers are the one place where the two meet.
namespace fw::gbk {

// Bytes the text takes in GBK: one for an ASCII character, two for any other
// (a character GBK cannot hold is written as one two-byte substitute).
int byteLength(const QString& text);
// The same count for a text held as UTF-8 bytes (a character beyond the BMP
// counts two, as its pair of UTF-16 units does).
qsizetype byteLengthOfUtf8(QByteArrayView utf8);

// Every text that the system places, cuts, pads, compares or splits at a
// fixed width or position (voucher numbers and slots, codes, names in fixed
// columns, printed columns, file records) is measured with these helpers,
// never with QString's character counts; tools/check-layers holds the code
// to it.

// The longest head of the text that fits in maxBytes GBK bytes without
// splitting a double-byte character.
QString leftBytes(const QString& text, int maxBytes);
// The longest tail of the text that fits in maxBytes GBK bytes without
// splitting a double-byte character.
QString rightBytes(const QString& text, int maxBytes);

// The text in a field of width GBK bytes: followed (justifyLeft) or preceded
// (justifyRight) by the single-byte fill character up to the field's width.
// A text as wide as the field or wider stays whole.
QString justifyLeft(const QString& text, int width, QChar fill = u' ');
QString justifyRight(const QString& text, int width, QChar fill = u' ');

// Byte positions inside a text, as the system's carets count them: a
// character takes its GBK bytes (one for ASCII, two for any other, as
// byteLength counts). A position that falls inside a double-byte character
// moves forward to that character's end; positions are clamped to the text.
int ceilToCharBoundary(const QString& text, int bytePos);
// The index into the QString of the character at a byte position (moved to
// a boundary as above).
qsizetype charIndexAtByte(const QString& text, int bytePos);
// The bytes of the character that starts at, or ends at, a byte position; 0
// at the end, or at the start, of the text.
int charBytesAfter(const QString& text, int bytePos);
int charBytesBefore(const QString& text, int bytePos);
// The part of the text between two byte positions (each moved to a boundary),
// or from a byte position to the end.
QString midBytes(const QString& text, int fromByte, int toByte);
QString midBytes(const QString& text, int fromByte);

// The text cut, in order, into pieces of pieceBytes GBK bytes each (as
// byteLength counts them). A double-byte character is never split: the piece
// it would end inside takes it whole. A last piece shorter than pieceBytes is
// left out.
QStringList splitBytes(const QString& text, int pieceBytes);

// GBK bytes of a text; characters GBK cannot hold become "?".
QByteArray encode(const QString& text);

// Text of GBK bytes; an incomplete double-byte character at the end is dropped.
QString decode(const QByteArray& bytes);

// How the bytes of a text file read: GBK from the first byte, as the system
// writes its files, unless they begin with the UTF-8 byte-order mark; then
// UTF-8 after the mark. Whether the bytes happen to be well-formed UTF-8
// never decides: many GBK texts are, byte for byte (摘要 is D5AA D2AA, 税
// CBB0, 支 D6A7), and would come back as other characters. Every reader of
// the system's text files asks this once per file, never per line.
struct FileEncoding {
    bool utf8 = false;
    qsizetype textStart = 0;  // the first byte of the text: after the mark
};
FileEncoding fileEncoding(QByteArrayView bytes);

// Text of a file's bytes, read as fileEncoding says.
QString decodeFileText(const QByteArray& bytes);

// Where the bytes of a file stop being text that decodeFileText reads
// faithfully: the offset of the first byte that belongs to no GBK character
// of a file without the UTF-8 mark; -1 when there is none.
qsizetype firstUnreadableByte(const QByteArray& bytes);

}  // namespace fw::gbk
