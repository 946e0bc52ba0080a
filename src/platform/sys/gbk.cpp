#include "platform/sys/gbk.h"

#include <iconv.h>

#include <cerrno>

namespace fw::gbk {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The converters of this thread, UTF-8 to GBK and back: opening one costs
// far more than converting a short text, and archives convert millions.
iconv_t converter(bool toGbk) {
    struct Converters {
        iconv_t toGbk = iconv_open("GBK", "UTF-8");
        iconv_t fromGbk = iconv_open("UTF-8", "GBK");
        ~Converters() {
            if (toGbk != kNoConverter) iconv_close(toGbk);
            if (fromGbk != kNoConverter) iconv_close(fromGbk);
        }
    };
    thread_local Converters converters;
    return toGbk ? converters.toGbk : converters.fromGbk;
}

bool isAscii(const char* bytes, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

// UTF-8 to GBK (fromUtf8) or back.
QByteArray convert(bool fromUtf8, const QByteArray& in, bool* complete) {
    if (complete) *complete = true;
    iconv_t cd = converter(fromUtf8);
    if (cd == kNoConverter) return {};
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start
    QByteArray out;
    out.reserve(in.size() + in.size() / 2);
    char buf[4096];
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<qsizetype>(sizeof buf - dstLeft));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            if (errno == EINVAL) {  // incomplete sequence at the end
                if (complete) *complete = false;
                break;
            }
            // EILSEQ: a character the target cannot hold, or a bad byte.
            // Skip the whole offending sequence (a UTF-8 source character
            // can take up to four bytes) and write one substitute for it.
            if (complete) *complete = false;
            out.append('?');
            size_t skip = 1;
            if (fromUtf8) {
                auto lead = static_cast<unsigned char>(*src);
                skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                if (skip > srcLeft) skip = srcLeft;
            }
            src += skip;
            srcLeft -= skip;
        }
    }
    return out;
}

}  // namespace

qsizetype byteLengthOfUtf8(QByteArrayView utf8) {
    qsizetype n = 0;
    for (const char byte : utf8) {
        // A lead byte stands for a double-byte character, a continuation
        // byte for nothing more.
        const auto b = static_cast<unsigned char>(byte);
        n += b < 0x80 ? 1 : b >= 0xC0 ? 2 : 0;
    }
    return n;
}

int byteLength(const QString& text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            n += 1;
        } else {
            n += 2;
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        }
    }
    return n;
}

QStringList splitBytes(const QString& text, int pieceBytes) {
    QStringList pieces;
    if (pieceBytes <= 0) return pieces;
    qsizetype start = 0;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            bytes += 1;
        } else {
            bytes += 2;
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        }
        if (bytes >= pieceBytes) {
            pieces << text.mid(start, i + 1 - start);
            start = i + 1;
            bytes = 0;
        }
    }
    return pieces;
}

QString leftBytes(const QString& text, int maxBytes) {
    int n = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        QChar c = text.at(i);
        int w = c.unicode() < 0x80 ? 1 : 2;
        qsizetype step =
            (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        if (n + w > maxBytes) break;
        n += w;
        i += step;
    }
    return text.left(i);
}

QString rightBytes(const QString& text, int maxBytes) {
    int n = 0;
    qsizetype i = text.size();
    while (i > 0) {
        const QChar c = text.at(i - 1);
        const int w = c.unicode() < 0x80 ? 1 : 2;
        const qsizetype step =
            (c.isLowSurrogate() && i > 1 && text.at(i - 2).isHighSurrogate()) ? 2 : 1;
        if (n + w > maxBytes) break;
        n += w;
        i -= step;
    }
    return text.mid(i);
}

QString justifyLeft(const QString& text, int width, QChar fill) {
    const int room = width - byteLength(text);
    return room > 0 ? text + QString(room, fill) : text;
}

QString justifyRight(const QString& text, int width, QChar fill) {
    const int room = width - byteLength(text);
    return room > 0 ? QString(room, fill) + text : text;
}

namespace {

// Bytes and QString length of the character at index i.
void charAt(const QString& text, qsizetype i, int& bytes, qsizetype& units) {
    const QChar c = text.at(i);
    bytes = c.unicode() < 0x80 ? 1 : 2;
    units = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

// Walks to the first boundary at or after the byte position; gives the byte
// position and the QString index of that boundary, and the bytes of the
// character before it (0 at the start).
void walkTo(const QString& text, int bytePos, int& boundary, qsizetype& index,
            int* last = nullptr) {
    boundary = 0;
    index = 0;
    if (last) *last = 0;
    while (index < text.size() && boundary < bytePos) {
        int bytes;
        qsizetype units;
        charAt(text, index, bytes, units);
        boundary += bytes;
        index += units;
        if (last) *last = bytes;
    }
}

}  // namespace

int ceilToCharBoundary(const QString& text, int bytePos) {
    int boundary;
    qsizetype index;
    walkTo(text, bytePos, boundary, index);
    return boundary;
}

qsizetype charIndexAtByte(const QString& text, int bytePos) {
    int boundary;
    qsizetype index;
    walkTo(text, bytePos, boundary, index);
    return index;
}

int charBytesAfter(const QString& text, int bytePos) {
    const qsizetype index = charIndexAtByte(text, bytePos);
    if (index >= text.size()) return 0;
    int bytes;
    qsizetype units;
    charAt(text, index, bytes, units);
    return bytes;
}

int charBytesBefore(const QString& text, int bytePos) {
    int boundary, last;
    qsizetype index;
    walkTo(text, bytePos, boundary, index, &last);
    return last;
}

QString midBytes(const QString& text, int fromByte, int toByte) {
    const qsizetype from = charIndexAtByte(text, fromByte);
    const qsizetype to = charIndexAtByte(text, toByte);
    return to > from ? text.mid(from, to - from) : QString();
}

QString midBytes(const QString& text, int fromByte) {
    return text.mid(charIndexAtByte(text, fromByte));
}

QByteArray encode(const QString& text) {
    // ASCII is the same in both.
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text.toLatin1();
    QByteArray utf8 = text.toUtf8();
    return convert(true, utf8, nullptr);
}

QString decode(const QByteArray& bytes) {
    if (isAscii(bytes.constData(), bytes.size())) return QString::fromLatin1(bytes);
    return QString::fromUtf8(convert(false, bytes, nullptr));
}

FileEncoding fileEncoding(QByteArrayView bytes) {
    static constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
    if (bytes.startsWith(kUtf8Mark)) return {true, kUtf8Mark.size()};
    return {};
}

QString decodeFileText(const QByteArray& bytes) {
    const FileEncoding encoding = fileEncoding(bytes);
    if (encoding.utf8) return QString::fromUtf8(QByteArrayView(bytes).sliced(encoding.textStart));
    return decode(bytes);
}

qsizetype firstUnreadableByte(const QByteArray& bytes) {
    if (fileEncoding(bytes).utf8) return -1;
    // GBK: ASCII and 0x80 alone, else a lead byte 0x81-0xFE and a trail
    // byte 0x40-0xFE other than 0x7F.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead <= 0x80) continue;
        if (lead == 0xFF || i + 1 >= bytes.size()) return i;
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return i;
        ++i;
    }
    return -1;
}

}  // namespace fw::gbk
