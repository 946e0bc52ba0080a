#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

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

// GBK as the system code page of the machines the system's files come from
// holds it: ASCII, the byte 0x80 for the euro sign, the double-byte codes of
// the conversion table, and the user-defined areas, where users put the
// characters of their own names and places, as the private-use characters
// U+E000 to U+E765 (AAA1-AFFE, then F8A1-FEFE, then A140-A7A0, row by row;
// the trail bytes A1-FE in the first two areas, 40-7E and 80-A0 in the
// third), so that they come back byte for byte.

// GBK bytes of a text; characters GBK cannot hold become "?".
QByteArray encode(const QString& text);

// Text of GBK bytes; an incomplete double-byte character at the end is
// dropped, and a byte that begins no character becomes "?".
QString decode(const QByteArray& bytes);
// The same into out, which has room for one character per byte; answers
// how many characters were written.
qsizetype decode(QByteArrayView bytes, char16_t* out);

// How the bytes of a text file read. After the UTF-8 byte-order mark they
// are UTF-8. Without it the whole file is read both ways: GBK, as the system
// writes its files, and UTF-8, as editors on Linux save them. When only one
// reading takes every byte, it is the one. When both do, each character a
// reading finds costs it the more, the rarer the character is in a Chinese
// book's texts: ASCII 1, CJK punctuation and full-width forms 3, the GB2312
// hanzi of level one 4 and of level two 6, GB2312's other characters (Latin
// letters with marks, Greek, Cyrillic, kana, box drawing) 8, any other
// character (GBK's extensions, the user-defined areas, characters GBK
// lacks) 10; the reading that costs less is the one, GBK on a tie. Validity
// alone never decides: many GBK texts are well-formed UTF-8 (摘要 is D5AA
// D2AA, read as UTF-8 the Armenian and Cyrillic ժҪ) and many UTF-8 texts are
// well-formed GBK (采购材料, read as GBK 閲囪喘鏉愭枡, rare characters and
// hanzi of level two). A file that holds lines of both encodings is read
// right in neither: a line that both read, whose characters other than
// ASCII cost the chosen reading at least half as much again as the other,
// is unreadable. A byte that is no part of a character is unreadable, in
// the file of a mark too. Every reader of the system's text files asks this
// once per file, never per line; the cost is one pass over the bytes.
struct FileEncoding {
    bool utf8 = false;
    qsizetype textStart = 0;  // the first byte of the text: after the mark
    // The first byte that the reading cannot read (in a file that neither
    // reading takes whole, the later of the two readings' first faults), or
    // the start of the first line of the other encoding; -1 when the
    // reading reads the file right.
    qsizetype unreadable = -1;
};
// passed, when given, is called with offsets below which every byte has
// been read, every few megabytes, so that a caller that mapped the file
// can give those pages back.
FileEncoding fileEncoding(QByteArrayView bytes,
                          const std::function<void(qsizetype)>& passed = nullptr);

// Text of a file's bytes, read as fileEncoding says; a byte that cannot be
// read becomes "?" (GBK) or U+FFFD (UTF-8).
QString decodeFileText(const QByteArray& bytes);
QString decodeFileText(QByteArrayView bytes, const FileEncoding& encoding);

// fileEncoding(bytes).unreadable.
qsizetype firstUnreadableByte(const QByteArray& bytes);

// The line, from 1, of a byte of a text whose lines end at LF, CR or CR LF.
int lineOfByte(QByteArrayView bytes, qsizetype offset);

}  // namespace fw::gbk
