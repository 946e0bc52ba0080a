#include "platform/sys/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace fw::gbk {

namespace {

// Double-byte codes: lead byte 0x81-0xFE, trail byte 0x40-0xFE (0x7F is a
// slot without a character).
constexpr int kLeads = 0xFE - 0x81 + 1;
constexpr int kTrails = 0xFE - 0x40 + 1;
constexpr char16_t kEuro = 0x20AC;  // the single byte 0x80

int pairIndex(unsigned char lead, unsigned char trail) {
    return (lead - 0x81) * kTrails + (trail - 0x40);
}

bool isTrail(unsigned char trail) {
    return trail >= 0x40 && trail != 0x7F && trail != 0xFF;
}

// What a character costs a reading of a file that finds it (fileEncoding):
// the rarer in a Chinese book's texts, the more.
enum Cost : unsigned char {
    kAsciiCost = 1,
    kPunctuationCost = 3,  // CJK punctuation and full-width forms (GB2312 rows 1 and 3)
    kLevelOneCost = 4,     // GB2312 hanzi B0A1-D7F9
    kLevelTwoCost = 6,     // GB2312 hanzi D8A1-F7FE
    kSymbolCost = 8,       // GB2312's other characters
    kRareCost = 10,        // GBK's extensions, the user-defined areas, what GBK lacks
};

// The cost of the character c, whose GBK code is code (0 for none).
Cost costOf(char32_t c, unsigned code) {
    if (c < 0x80) return kAsciiCost;
    const unsigned lead = code >> 8, trail = code & 0xFF;
    if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || (lead >= 0xAA && lead <= 0xAF))
        return kRareCost;
    if (lead >= 0xB0) return lead <= 0xD7 ? kLevelOneCost : kLevelTwoCost;
    // Rows 1 and 3 also hold Latin-1's signs (° ± × ÷ ·), which a GBK text
    // read as UTF-8 gives.
    if ((lead == 0xA1 || lead == 0xA3) && c >= 0x2000) return kPunctuationCost;
    return kSymbolCost;
}

// The conversion tables of GBK, made once from the system's converter
// (which lacks the user-defined areas) and the user-defined areas.
struct Tables {
    char16_t toUnicode[kLeads * kTrails] = {};  // 0: the code has no character
    unsigned char pairCost[kLeads * kTrails] = {};
    quint16 toGbk[0x10000] = {};  // 0: GBK cannot hold the character
    unsigned char unicodeCost[0x10000] = {};

    Tables() {
        const iconv_t cd = iconv_open("UTF-16LE", "GBK");
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            for (int lead = 0x81; lead <= 0xFE; ++lead)
                for (int trail = 0x40; trail <= 0xFE; ++trail) {
                    if (trail == 0x7F) continue;
                    char in[2] = {char(lead), char(trail)};
                    unsigned char out[4];
                    char* src = in;
                    char* dst = reinterpret_cast<char*>(out);
                    size_t srcLeft = 2, dstLeft = sizeof out;
                    iconv(cd, nullptr, nullptr, nullptr, nullptr);
                    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) ||
                        dstLeft != 2)
                        continue;
                    toUnicode[pairIndex(lead, trail)] = char16_t(out[0] | out[1] << 8);
                }
            iconv_close(cd);
        }
        // The user-defined areas, in order, to the private-use characters.
        char16_t next = 0xE000;
        const auto area = [&](int firstLead, int lastLead, int firstTrail, int lastTrail) {
            for (int lead = firstLead; lead <= lastLead; ++lead)
                for (int trail = firstTrail; trail <= lastTrail; ++trail)
                    if (trail != 0x7F) toUnicode[pairIndex(lead, trail)] = next++;
        };
        area(0xAA, 0xAF, 0xA1, 0xFE);
        area(0xF8, 0xFE, 0xA1, 0xFE);
        area(0xA1, 0xA7, 0x40, 0xA0);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const int i = pairIndex(lead, trail);
                const char16_t c = trail == 0x7F ? 0 : toUnicode[i];
                if (c == 0) continue;
                const unsigned code = unsigned(lead) << 8 | unsigned(trail);
                pairCost[i] = costOf(c, code);
                if (toGbk[c] == 0) toGbk[c] = quint16(code);
            }
        if (toGbk[kEuro] == 0) toGbk[kEuro] = 0x80;
        for (unsigned c = 0; c < 0x10000; ++c) unicodeCost[c] = costOf(c, toGbk[c]);
    }
};

const Tables& tables() {
    static const std::unique_ptr<const Tables> t = std::make_unique<const Tables>();
    return *t;
}

constexpr quint64 kHighBits = 0x8080808080808080ULL;

// Eight bytes as one number, for testing their high bits at once.
quint64 eight(const unsigned char* bytes) {
    quint64 word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// How many bytes from b[i] on, up to end, are ASCII.
qsizetype asciiRun(const unsigned char* b, qsizetype i, qsizetype end) {
    const qsizetype from = i;
    while (i + 8 <= end && !(eight(b + i) & kHighBits)) i += 8;
    while (i < end && b[i] < 0x80) ++i;
    return i - from;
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
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char* o = out.data();
    const Tables* t = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        if (!t) t = &tables();
        quint16 code = 0;
        if (QChar::isHighSurrogate(c)) {
            // A character beyond the BMP: GBK holds none.
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        } else if (!QChar::isSurrogate(c)) {
            code = t->toGbk[c];
        }
        if (code == 0) {
            *o++ = '?';
        } else if (code < 0x100) {
            *o++ = char(code);
        } else {
            *o++ = char(code >> 8);
            *o++ = char(code & 0xFF);
        }
    }
    out.truncate(o - out.data());
    return out;
}

qsizetype decode(QByteArrayView bytes, char16_t* out) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const Tables& t = tables();
    qsizetype length = 0;
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            const qsizetype end = i + asciiRun(b, i, n);
            for (; i < end; ++i) out[length++] = b[i];
            continue;
        }
        if (lead == 0x80) {
            out[length++] = kEuro;
            ++i;
            continue;
        }
        if (lead != 0xFF && i + 1 >= n) break;  // cut off at the end
        const char16_t c =
            lead != 0xFF && isTrail(b[i + 1]) ? t.toUnicode[pairIndex(lead, b[i + 1])] : 0;
        if (c == 0) {
            // No character: the byte stands for one unknown, the next
            // begins what follows.
            out[length++] = u'?';
            ++i;
            continue;
        }
        out[length++] = c;
        i += 2;
    }
    return length;
}

namespace {

QString decodeView(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    text.truncate(decode(bytes, reinterpret_cast<char16_t*>(text.data())));
    return text;
}

// One line of a file read in one encoding: the costs of the characters it
// found, and the first byte it could not read.
struct LineReading {
    qsizetype bad = -1;
    qint64 cost = 0;
    qint64 ascii = 0;  // of the cost, what its ASCII characters cost
    // What the line's other characters cost.
    qint64 otherCost() const { return cost - ascii; }
};

// A line read in one encoding: ASCII in runs, every other character by
// next(pos, cost), which adds the cost of the character at pos and answers
// its bytes, or 0 when the bytes there are no character.
template <typename Next>
LineReading readLine(const unsigned char* b, qsizetype pos, qsizetype end, Next next) {
    LineReading line;
    while (pos < end) {
        if (b[pos] < 0x80) {
            const qsizetype run = asciiRun(b, pos, end);
            line.ascii += run * kAsciiCost;
            pos += run;
            continue;
        }
        const int bytes = next(pos, line.cost);
        if (bytes == 0) {
            line.bad = pos;
            break;
        }
        pos += bytes;
    }
    line.cost += line.ascii;
    return line;
}

LineReading readGbk(const unsigned char* b, qsizetype pos, qsizetype end, const Tables& t) {
    return readLine(b, pos, end, [&](qsizetype i, qint64& cost) {
        const unsigned char lead = b[i];
        if (lead == 0x80) {
            cost += kRareCost;
            return 1;
        }
        if (lead == 0xFF || i + 1 >= end || !isTrail(b[i + 1])) return 0;
        const int pair = pairIndex(lead, b[i + 1]);
        if (t.toUnicode[pair] == 0) return 0;
        cost += t.pairCost[pair];
        return 2;
    });
}

// Well-formed UTF-8 only: no overlong form, no surrogate, nothing beyond
// U+10FFFF.
LineReading readUtf8(const unsigned char* b, qsizetype pos, qsizetype end, const Tables& t) {
    return readLine(b, pos, end, [&](qsizetype i, qint64& cost) {
        const unsigned char lead = b[i];
        int length = 0;
        char32_t c = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        if (length == 0 || i + length > end) return 0;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = b[i + k];
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
            c = c << 6 | (next & 0x3F);
        }
        cost += c < 0x10000 ? int(t.unicodeCost[c]) : int(kRareCost);
        return length;
    });
}

// A reading of a whole file in one encoding: its first fault, or what its
// characters cost.
struct FileReading {
    qsizetype bad = -1;
    qint64 cost = 0;

    bool whole() const { return bad < 0; }
    void add(const LineReading& line) {
        if (bad >= 0) return;
        bad = line.bad;
        cost += line.cost;
    }
};

}  // namespace

QString decode(const QByteArray& bytes) {
    return decodeView(bytes);
}

FileEncoding fileEncoding(QByteArrayView bytes, const std::function<void(qsizetype)>& passed) {
    static constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
    // Lines end at LF here; a line end is never part of a character in
    // either encoding.
    constexpr qsizetype kPassStep = 1 << 22;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const Tables& t = tables();
    const bool marked = bytes.startsWith(kUtf8Mark);
    FileReading gbk, utf8;
    if (marked) gbk.bad = 0;
    // The first line that both encodings read and whose characters other
    // than ASCII cost one reading at least half as much again as the other:
    // a line of UTF-8 (or GBK) in a file of the other encoding.
    qsizetype utf8Line = -1, gbkLine = -1;
    qsizetype pass = kPassStep;
    for (qsizetype start = marked ? kUtf8Mark.size() : 0;
         start < n && (gbk.whole() || utf8.whole());) {
        const void* lf = std::memchr(b + start, '\n', size_t(n - start));
        const qsizetype end = lf ? static_cast<const unsigned char*>(lf) - b : n;
        const LineReading u = readUtf8(b, start, end, t);
        utf8.add(u);
        if (!marked) {
            const LineReading g = readGbk(b, start, end, t);
            gbk.add(g);
            if (g.bad < 0 && u.bad < 0) {
                if (utf8Line < 0 && 2 * g.otherCost() >= 3 * u.otherCost() && u.otherCost() > 0)
                    utf8Line = start;
                if (gbkLine < 0 && 2 * u.otherCost() >= 3 * g.otherCost() && g.otherCost() > 0)
                    gbkLine = start;
            }
        }
        start = end + 1;
        if (passed && start >= pass) {
            passed(std::min(start, n));
            pass = start + kPassStep;
        }
    }
    FileEncoding encoding;
    if (marked) {
        encoding.utf8 = true;
        encoding.textStart = kUtf8Mark.size();
        encoding.unreadable = utf8.bad;
        return encoding;
    }
    if (!gbk.whole() && !utf8.whole()) {
        // Neither: the reading that went further tells where the text stops.
        encoding.utf8 = utf8.bad > gbk.bad;
        encoding.unreadable = std::max(gbk.bad, utf8.bad);
        return encoding;
    }
    encoding.utf8 = !gbk.whole() || (utf8.whole() && utf8.cost < gbk.cost);
    // A file of both encodings is read right in neither.
    encoding.unreadable = encoding.utf8 ? gbkLine : utf8Line;
    return encoding;
}

QString decodeFileText(QByteArrayView bytes, const FileEncoding& encoding) {
    if (encoding.utf8) return QString::fromUtf8(bytes.sliced(encoding.textStart));
    return decodeView(bytes);
}

QString decodeFileText(const QByteArray& bytes) {
    return decodeFileText(bytes, fileEncoding(bytes));
}

qsizetype firstUnreadableByte(const QByteArray& bytes) {
    return fileEncoding(bytes).unreadable;
}

int lineOfByte(QByteArrayView bytes, qsizetype offset) {
    int line = 1;
    offset = std::min(offset, bytes.size());
    for (qsizetype i = 0; i < offset; ++i)
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    return line;
}

}  // namespace fw::gbk
