#include "base/kqutil.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "base/smallutil.h"
#include "platform/sys/gbk.h"

namespace {

// Decimals beyond what a double holds add nothing but length; widths beyond
// any column would only waste memory. Number formats read from files are
// held within these.
constexpr int kMaxDecimals = 100;
constexpr int kMaxWidth = 1024;

// Room for "%.*f" of the largest double with kMaxDecimals decimals.
constexpr int kFixedBuffer = 512;

// "%.*f" in the C locale; the length written, or -1.
int writeFixed(char* buf, double value, int decimals) {
    auto [end, ec] =
        std::to_chars(buf, buf + kFixedBuffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? int(end - buf) : -1;
}

// Value of a text of "-", digits and one "." as strtod reads it.
double parseDecimal(const char* begin, const char* end) {
    bool negative = begin != end && *begin == '-';
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Only digits and a point come here: too many integer digits
        // overflow, too many leading decimal zeros underflow.
        const char* p = begin + (negative ? 1 : 0);
        while (p != end && *p == '0') ++p;
        value = (p != end && *p != '.') ? HUGE_VAL : 0.0;
        return negative ? -value : value;
    }
    return ec == std::errc() ? value : 0.0;
}

// RoundTo's work for a finite value and 0 <= decimals: the rounded value as
// "%.*f" writes it, and what that text reads back as. Returns the length of
// the text, or -1 when it cannot be written.
int roundedText(double value, int decimals, char* buf, double& rounded) {
    decimals = std::min(decimals, kMaxDecimals);
    value += value >= 0 ? 1e-10 : -1e-10;
    const int n = writeFixed(buf, value, decimals);
    rounded = n < 0 ? value : parseDecimal(buf, buf + n);
    return n;
}

// RoundTo's result reached without the text, where the value times the power
// of ten lies clearly between two halves: the whole number nearest to that
// product is then the text's digits, and that number divided by the power is
// the double nearest to the text, as reading the text gives. False where the
// product lies near a half or beyond the doubles' whole numbers.
bool roundedQuickly(double value, int decimals, double& rounded) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals >= int(std::size(kPowers))) return false;
    const double scale = kPowers[decimals];
    value += value >= 0 ? 1e-10 : -1e-10;
    // Below 2^50 the product is off by at most 1/16 of the exact one.
    const double product = value * scale;
    if (!(std::fabs(product) < 0x1p50)) return false;
    const double nearest = std::nearbyint(product);
    if (std::fabs(product - nearest) > 0.25) return false;
    rounded = nearest / scale;
    return true;
}

// Whether a decimal text survives the way to a double and back unchanged:
// true for at most 15 significant digits.
bool roundTrips(const char* text, int n) {
    int significant = 0;
    bool leading = true;
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        if (++significant > 15) return false;
    }
    return true;
}

// --- pinyin ----------------------------------------------------------------

// First characters of the syllables of each initial in the GB2312 order.
constexpr unsigned short kPinyinBounds[23] = {
    0xB0A1, 0xB0CA, 0xB2C1, 0xB4EE, 0xB6EA, 0xB7A2, 0xB8C1, 0xB9FE, 0xBBF7, 0xBFA6, 0xC0AC, 0xC2E8,
    0xC4C3, 0xC5B6, 0xC5BE, 0xC6DA, 0xC8BB, 0xC8F6, 0xCBFA, 0xCDDA, 0xCEF4, 0xD1B9, 0xD4D1,
};
constexpr char kPinyinLetters[] = "0ABCDEFGHJKLMNOPQRSTWXYZ";

// Initial of a GBK character by its lead and trail byte (trail 0 when the
// text ends after the lead byte).
char pinyinLetter(unsigned char lead, unsigned char trail) {
    const unsigned code = (unsigned(lead) << 8) | trail;
    for (int i = 0; i < 23; ++i)
        if (code < kPinyinBounds[i]) return kPinyinLetters[i];
    return 'Z';
}

// --- input modes -------------------------------------------------------------

QStringView skipBlanks(QStringView s) {
    while (!s.isEmpty() && s.front() == u' ') s = s.mid(1);
    return s;
}

// Splits "word rest" at the first blank.
void splitWord(QStringView s, QStringView& word, QStringView& rest) {
    const qsizetype blank = s.indexOf(u' ');
    word = blank < 0 ? s : s.left(blank);
    rest = blank < 0 ? QStringView() : s.mid(blank + 1);
}

// A bound of a NUMBER mode; false when the word gives none.
bool readBound(QStringView word, double& bound) {
    if (word.isEmpty() || word == u"-" || word == u"+") return false;
    bool ok = false;
    bound = word.toDouble(&ok);
    return ok;
}

bool checkNumber(const QString& candidate, QStringView bounds, int maxInt, int maxDec) {
    if (!IsNumber(candidate, maxInt, maxDec)) return false;
    QStringView lowWord, rest, highWord, unused;
    splitWord(skipBlanks(bounds), lowWord, rest);
    splitWord(skipBlanks(rest), highWord, unused);
    const double value = StrToDouble(candidate);
    double low = 0, high = 0;
    if (readBound(lowWord, low)) {
        // While typing only the sign of a lower bound at or above zero is
        // enforced; a larger one would refuse the first digits of a valid value.
        if (low >= -0.0000001) {
            if (candidate.startsWith(u'-') || value < 0) return false;
        } else if (value < low) {
            return false;
        }
    }
    if (readBound(highWord, high)) {
        if (high > 0 && value > high) return false;
        if (high < 0 && value > 0.000001) return false;
    }
    return true;
}

bool checkTime(const QString& candidate, int patternNumber) {
    const qint64 pattern = std::llabs(qint64(patternNumber));
    const bool year = (pattern / 100) % 10 != 0;
    const bool month = (pattern / 10) % 10 != 0;
    const bool day = pattern % 10 != 0;
    const int digits = (year ? 4 : 0) + (month ? 2 : 0) + (day ? 2 : 0);
    if (!IsNumber(candidate, digits, 0)) return false;
    // Text comparisons: a part still missing sorts too low.
    const QString yearText = year ? candidate.left(4) : QStringLiteral("2000");
    if (year && yearText < QLatin1String("1990")) return false;
    const int monthAt = year ? 4 : 0;
    const QString monthText = candidate.mid(monthAt, 2);
    if (month && (monthText < QLatin1String("01") || monthText > QLatin1String("12"))) return false;
    const QString dayText = candidate.mid(monthAt + (month ? 2 : 0), 2);
    if (day && (dayText < QLatin1String("01") || dayText > QLatin1String("31"))) return false;
    if (month && day &&
        ScanDecimalInt(dayText) >
            GetDaysInMonth(ScanDecimalInt(yearText), ScanDecimalInt(monthText)))
        return false;
    return true;
}

bool checkClassNo(QString candidate, bool caretAtEnd, QStringView rest, int maxSeparators,
                  int maxLength) {
    if (maxLength >= 1 && fw::gbk::byteLength(candidate) > maxLength) return false;
    const QString separators = rest.toString().remove(u' ');
    const QChar separator = separators.isEmpty() ? QChar(u'-') : separators.front();
    // A code may end with a separator while it is being typed.
    if (caretAtEnd) candidate += u'1';
    // Level codes keep their width: 1001-01 is an account code like any other.
    return CheckCodeChar(candidate, maxSeparators, separator, true);
}

bool inCharClass(QChar c, QStringView cls) {
    const char16_t u = c.unicode();
    const bool upper = u >= 'A' && u <= 'Z';
    const bool lower = u >= 'a' && u <= 'z';
    const bool digit = u >= '0' && u <= '9';
    if (cls.startsWith(u"NOT")) return true;
    if (cls == u"UPPERCHAR") return upper;
    if (cls == u"LOWERCHAR") return lower;
    if (cls == u"SPACE")
        return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f';
    if (cls == u"DIGIT") return digit;
    if (cls == u"ASCII") return u <= 127;
    if (cls == u"CHAR_DIGIT") return upper || lower || digit;
    if (cls == u"CHAR") return upper || lower;
    return cls.contains(c);
}

bool checkString(const QString& typed, const QString& candidate, QStringView rest, int maxLength) {
    if (maxLength >= 1 && fw::gbk::byteLength(candidate) > maxLength) return false;
    QStringView cls, forbidden;
    splitWord(skipBlanks(rest), cls, forbidden);
    for (QChar c : typed)
        if (forbidden.contains(c) || !inCharClass(c, cls)) return false;
    return true;
}

}  // namespace

double RoundTo(double value, int decimals) {
    if (decimals < 0 || !std::isfinite(value)) return value;
    double rounded = value;
    if (roundedQuickly(value, decimals, rounded)) return rounded;
    char buf[kFixedBuffer];
    roundedText(value, decimals, buf, rounded);
    return rounded;
}

double StrToDouble(const QString& text) {
    if (text.isEmpty() || !IsNumber(text)) return 0;
    const QByteArray latin = text.toLatin1();
    return parseDecimal(latin.constData(), latin.constData() + latin.size());
}

QString FormatNumber(double value, int width, int least, int most) {
    const int w = int(std::min<qint64>(std::llabs(qint64(width)), kMaxWidth));
    least = std::clamp(least, 0, kMaxDecimals);
    most = std::clamp(most, least, kMaxDecimals);

    if (!std::isfinite(value)) return QString(w, u' ');
    char buf[kFixedBuffer];
    double rounded = 0;
    int n = roundedText(value, most, buf, rounded);
    // The text of the rounded value is RoundTo's own text whenever that reads
    // back unchanged, which saves writing it again.
    if (n < 0 || !roundTrips(buf, n)) n = writeFixed(buf, rounded, most);
    if (n < 0) return QString(w, u' ');
    // The written value differs from `rounded` by less than half a unit of
    // the last decimal, so only a tiny value can read back as zero.
    if (std::fabs(rounded) < 0.000001 && SignWithTolerance(parseDecimal(buf, buf + n)) == 0)
        return QString(w, u' ');

    // The digits of the absolute value, trailing zeros dropped down to least.
    const bool negative = buf[0] == '-';
    const char* digits = buf + (negative ? 1 : 0);
    int len = n - (negative ? 1 : 0);
    const char* dot = static_cast<const char*>(memchr(digits, '.', len));
    const int intLen = dot ? int(dot - digits) : len;
    if (dot) {
        while (len - intLen - 1 > least && digits[len - 1] == '0') --len;
        if (digits[len - 1] == '.') --len;
    }

    const int plain = len + (negative ? 1 : 0);
    if (w >= 1 && plain > w) return QString(w, u'*');
    const int separators = (w >= 1 && plain + (intLen - 1) / 3 > w) ? 0 : (intLen - 1) / 3;
    const int textLen = plain + separators;
    QString out(std::max(w, textLen), u' ');
    char16_t* p = reinterpret_cast<char16_t*>(out.data()) + (out.size() - textLen);
    if (negative) *p++ = u'-';
    for (int i = 0; i < intLen; ++i) {
        if (separators && i > 0 && (intLen - i) % 3 == 0) *p++ = u',';
        *p++ = char16_t(digits[i]);
    }
    for (int i = intLen; i < len; ++i) *p++ = char16_t(digits[i]);
    return out;
}

QString FormatInt(int value, int width, int least, int most) {
    return FormatNumber(double(value), width, least, most);
}

bool ZeroPadNumber(int n, QString& text, int width, bool keepZero) {
    if (n == 0 && !keepZero) {
        text.clear();
        return false;
    }
    text = QString::number(std::llabs(qint64(n)));
    width = std::max(width, 0);
    bool cut = false;
    if (text.size() > width) {
        text = text.right(width);
        cut = true;
    } else if (text.size() < width) {
        text.prepend(QString(width - text.size(), u'0'));
    }
    return n >= 0 && !cut;
}

bool RepadNumber(QString& text, int width, bool keepZero) {
    return ZeroPadNumber(ScanDecimalInt(text), text, width, keepZero);
}

QString ReplaceAll(const QString& source, const QString& search, const QString& replacement) {
    if (search.isEmpty()) return source;
    QString result = source;
    return result.replace(search, replacement, Qt::CaseSensitive);
}

bool IsSameFile(const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
    return x.absoluteFilePath() == y.absoluteFilePath();
}

QChar GetPinyinInitial(const QString& text) {
    if (text.isEmpty() || text.front().unicode() < 0x80) return QChar(u'0');
    const qsizetype len = text.front().isHighSurrogate() ? 2 : 1;
    const QByteArray bytes = fw::gbk::encode(text.left(len));
    if (bytes.isEmpty()) return QChar(u'0');
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const auto trail = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
    return QChar(QLatin1Char(pinyinLetter(lead, trail)));
}

QString GetPinyinInitials(const QString& text) {
    const QByteArray bytes = fw::gbk::encode(text);
    QString initials;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) continue;
        const auto trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const char letter = pinyinLetter(lead, trail);
        if (letter >= 'A' && letter <= 'Z') initials += QLatin1Char(letter);
        ++i;
    }
    return initials;
}

bool CheckValueType(const QString& typed, const QString& current, int position, const QString& mode,
                    int firstLimit, int secondLimit) {
    if (typed.isEmpty()) return true;
    const qsizetype at = std::clamp<qsizetype>(position, 0, current.size());
    const QString candidate = current.left(at) + typed + current.mid(at);

    QStringView word, rest;
    splitWord(skipBlanks(mode), word, rest);
    if (word == u"MDBSTRING") splitWord(u"STRING NOT |[]'", word, rest);

    if (word == u"NUMBER") return checkNumber(candidate, rest, firstLimit, secondLimit);
    if (word == u"TIMESTRING") return checkTime(candidate, firstLimit);
    if (word == u"CLASSNOSTRING")
        return checkClassNo(candidate, at >= current.size(), rest, firstLimit, secondLimit);
    if (word == u"STRING") return checkString(typed, candidate, rest, firstLimit);
    return true;
}

void MeasureMultiLineText(const QString& text, int& rows, int& columns) {
    rows = 0;
    int tabs = 0, mostTabs = 0;
    bool anyTab = false;
    // A line's tabs are compared before each character, so tabs that end the
    // text without a character after them do not count.
    for (QChar c : text) {
        mostTabs = std::max(mostTabs, tabs);
        if (c == u'\n') {
            ++rows;
            tabs = 0;
        } else if (c == u'\t') {
            ++tabs;
            anyTab = true;
        }
    }
    columns = mostTabs + 1;
    if (rows == 0 && !anyTab) rows = 1;
}
