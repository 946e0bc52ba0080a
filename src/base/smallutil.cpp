/*
 * Converts and checks dates, codes, numbers, column letters and money amounts held as text, in
 * free functions that keep no changing state. ScanDecimalInt is the common number reader: the date
 * functions cut YYYYMMDD texts into pieces and pass each through it, so a piece without digits
 * counts as 0 and not as an error. Exact day counts go through a running day number, which makes a
 * difference a plain subtraction. Capital amounts are put together digit by digit and then cleaned
 * of a doubled unit.
 */
#include "base/smallutil.h"

#include <charconv>
#include <cmath>

#include "base/kqutil.h"
#include "platform/sys/gbk.h"
#include "platform/sys/windowsystem.h"

namespace {

// Just 0 to 9: QChar::isDigit also accepts the digits of other scripts, for which subtracting '0'
// would give wrong values.
bool isAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The full-width space U+3000 does not count, so the trims leave it in place.
bool isAsciiSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f';
}

// Rounds down below zero too, where "/" would cut toward zero: floorDiv(-1, 4) is -1. dayNumber
// needs this for years before 1.
qint64 floorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool isLeapYear(qint64 y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Days from 1 January of year 1 to the given date, proleptic Gregorian; a
// month outside 1..12 is taken as the nearest valid one.
qint64 dayNumber(qint64 y, int m, int d) {
    const qint64 p = y - 1;
    // Whole years before y with their leap days: for 2024, p is 2023 and the leap days are 505 -
    // 20 + 5 = 490.
    qint64 n = 365 * p + floorDiv(p, 4) - floorDiv(p, 100) + floorDiv(p, 400);
    static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    m = m < 1 ? 1 : (m > 12 ? 12 : m);
    n += kBefore[m - 1];
    // kBefore describes a common year, so the leap day of y itself is added from March on.
    if (m > 2 && isLeapYear(y)) ++n;
    return n + d;
}

}  // namespace

int ScanDecimalInt(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && isAsciiSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Held at INT_MAX + 1, so a long run of digits cannot overflow qint64. Negated, this is
        // exactly INT_MIN; a positive value is cut to INT_MAX below.
        if (value > qint64(INT_MAX) + 1) value = qint64(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    return int(value);
}

int GetDaysInMonth(int year, int month) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            return isLeapYear(year) ? 29 : 28;
        default:
            return -1;
    }
}

// Everything from the seventh character on is read as the day: "202401155" has day 155 and fails,
// while a non-digit after the day ends the number unnoticed. The first wrong part decides the
// code, so "20230230" gives -4.
int CheckDateText(const QString& date) {
    if (fw::gbk::byteLength(date) < 8) return -1;
    const QStringView v(date);
    const int year = ScanDecimalInt(v.left(4));
    const int month = ScanDecimalInt(v.mid(4, 2));
    const int day = ScanDecimalInt(v.mid(6));
    if (year < 1900) return -2;
    if (month < 1 || month > 12) return -3;
    if (day > 0 && day <= GetDaysInMonth(year, month)) return 0;
    return -4;
}

int DaysBetween(const QString& from, const QString& to, bool thirtyDays) {
    // Requiring eight characters and eight bytes rules out double-byte characters. At this fixed
    // width the order of digit texts is the order of the dates.
    if (from.size() != 8 || to.size() != 8 || fw::gbk::byteLength(from) != 8 ||
        fw::gbk::byteLength(to) != 8 || from > to)
        return -1;
    if (from == to) return 0;
    const QStringView f(from), t(to);
    const int fy = ScanDecimalInt(f.left(4)), fm = ScanDecimalInt(f.mid(4, 2)),
              fd = ScanDecimalInt(f.mid(6, 2));
    const int ty = ScanDecimalInt(t.left(4)), tm = ScanDecimalInt(t.mid(4, 2)),
              td = ScanDecimalInt(t.mid(6, 2));
    // Day 31 counts as 30: 20240115 to 20240331 gives 2 * 30 + 30 - 15 = 75, where the exact count
    // gives 76.
    if (thirtyDays) return ((ty - fy) * 12 + tm - fm) * 30 + MinInt(td, 30) - MinInt(fd, 30);
    return DaysBetweenDates(fy, fm, fd, ty, tm, td);
}

// Negative when the second date is the earlier one. The days are taken as given, without a check
// against the month.
int DaysBetweenDates(int y1, int m1, int d1, int y2, int m2, int d2) {
    const qint64 n = dayNumber(y2, m2, d2) - dayNumber(y1, m1, d1);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return int(n);
}

QString FormatDateRange(const QString& from, const QString& to) {
    const QString fy = from.left(4), fm = from.mid(4, 2), fd = from.mid(6, 2);
    const QString ty = to.left(4), tm = to.mid(4, 2), td = to.mid(6, 2);
    if (from == to) return QStringLiteral("%1年%2月%3日").arg(fy, fm, fd);
    // A period from day 1 to the last day of its end month is written without days: 20240101 to
    // 20240229 gives 2024年01月～02月. The year of the end date decides whether February ends on the
    // 29th.
    const bool wholeMonths =
        ScanDecimalInt(fd) == 1 &&
        ScanDecimalInt(td) == GetDaysInMonth(ScanDecimalInt(ty), ScanDecimalInt(tm));
    if (wholeMonths) {
        if (fy == ty && fm == tm) return QStringLiteral("%1年%2月").arg(fy, fm);
        if (fy == ty) return QStringLiteral("%1年%2月～%3月").arg(fy, fm, tm);
        return QStringLiteral("%1年%2月～%3年%4月").arg(fy, fm, ty, tm);
    }
    if (fy == ty && fm == tm) return QStringLiteral("%1年%2月%3日～%4日").arg(fy, fm, fd, td);
    if (fy == ty) return QStringLiteral("%1年%2月%3日～%4月%5日").arg(fy, fm, fd, tm, td);
    return QStringLiteral("%1年%2月%3日～%4年%5月%6日").arg(fy, fm, fd, ty, tm, td);
}

// Digit for digit without place units, so 2024 gives 二○二四; a minus sign stays as it is.
QString ToChineseDigits(int n) {
    static const char16_t kDigits[] = u"○一二三四五六七八九";
    QString text = QString::number(n);
    for (QChar& c : text)
        if (isAsciiDigit(c)) c = QChar(kDigits[c.unicode() - '0']);
    return text;
}

QString CapitalDigitWithUnit(int digit, int position) {
    static const char16_t kFigures[] = u"零壹贰叁肆伍陆柒捌玖";
    static const char16_t kUnits[] = u"元拾佰仟万拾佰仟亿拾佰仟";
    QString unit;
    if (position >= 0 && position < 12)
        unit = QChar(kUnits[position]);
    else if (position == -1)
        unit = QStringLiteral("角");
    else if (position == -2)
        unit = QStringLiteral("分");
    // A zero has no figure here, but 元, 万 and 亿 (positions 0, 4 and 8) must still close their
    // group of four digits. At -1 and -2 the remainder is not 0, so nothing is written.
    if (digit == 0) return position % 4 == 0 ? unit : QString();
    if (digit < 1 || digit > 9) return {};
    return QChar(kFigures[digit]) + unit;
}

// Writes the rounded amount as bare digits without the point and walks them from the left; n - i -
// 3 is the position whose unit follows. 100200.50 becomes 10020050 and then 壹拾万零贰佰元零伍角整.
QString AmountInCapitals(double amount) {
    if (!std::isfinite(amount)) return {};
    const double a = std::fabs(amount);
    if (a < 0.005) return {};
    // The same rounding as the figures shown beside the capitals.
    char buf[64];
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, RoundTo(a, 2), std::chars_format::fixed, 2);
    // Fixed notation of a huge amount such as 1e100 does not fit the buffer and ends here.
    if (ec != std::errc()) return {};
    QString digits;
    for (const char* p = buf; p != end; ++p)
        if (*p != '.') digits += QLatin1Char(*p);
    const int n = int(digits.size());
    // The units end at hundreds of thousands of millions: 10^12 and up would
    // be written as a wrong amount, so it is not written at all.
    if (n > 14) return {};
    QString result;
    for (int i = 0; i < n; ++i) {
        const int digit = digits[i].unicode() - '0';
        const int position = n - i - 3;
        if (digit != 0) {
            // Written at the first nonzero digit after a run of zeros, so one 零 stands for the
            // whole run. At the front it is left out: 0.05 has the digits 005 and gives 伍分.
            if (i > 0 && digits[i - 1] == u'0' && !result.isEmpty()) result += QStringLiteral("零");
            result += CapitalDigitWithUnit(digit, position);
        } else if (i > 0) {
            result += CapitalDigitWithUnit(0, position);
        }
    }
    if (result.isEmpty()) return {};
    // A 万 group of four zeros still leaves its unit behind: 100000000 builds 壹亿万元, which becomes
    // 壹亿元.
    result = ReplaceAll(result, QStringLiteral("亿万"), QStringLiteral("亿"));
    if (digits.endsWith(u'0')) result += QStringLiteral("整");
    return amount < 0 ? QStringLiteral("负") + result : result;
}

QString RightTrimmedBlanks(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ') --n;
    return n == text.size() ? text : text.left(n);
}

QString RightTrimmed(QString text) {
    qsizetype n = text.size();
    // constData does not detach, so a text with nothing to trim is returned still sharing its
    // data.
    const QChar* chars = text.constData();
    while (n > 0 && isAsciiSpace(chars[n - 1])) --n;
    if (n < text.size()) text.truncate(n);
    return text;
}

bool TrimByMode(QString& text, int mode) {
    if (mode == 1) {
        qsizetype i = 0;
        while (i < text.size() && isAsciiSpace(text[i])) ++i;
        text.remove(0, i);
    } else if (mode == 2) {
        qsizetype i = text.size();
        while (i > 0 && isAsciiSpace(text[i - 1])) --i;
        text.truncate(i);
    } else if (mode == 3) {
        text.remove(u' ');
    }
    // Any mode other than 1 to 3 leaves the text as it is and just tests it. Mode 3 keeps tabs and
    // line ends, which still count as white space here.
    for (QChar c : text)
        if (!isAsciiSpace(c)) return false;
    return true;
}

QString TrimChars(const QString& text, const QString& set) {
    // Both loops stop where the ends meet, so a text made wholly of set characters gives the empty
    // text.
    qsizetype begin = 0, end = text.size();
    while (begin < end && set.contains(text[begin])) ++begin;
    while (end > begin && set.contains(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

QString RemoveChars(const QString& text, const QString& set) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!set.contains(c)) out += c;
    return out;
}

bool AreAllCharsIn(const QString& text, const QString& set) {
    for (QChar c : text)
        if (!set.contains(c)) return false;
    return true;
}

int CountFields(const QString& text, QChar delimiter, QChar quote) {
    int count = 1;
    bool quoted = false;
    for (QChar c : text) {
        // A doubled quote switches twice and leaves the state as it was; delimiters after an
        // unclosed quote are not counted. With the quote character given, a,"b,c",d has 3 fields.
        if (!quote.isNull() && c == quote)
            quoted = !quoted;
        else if (c == delimiter && !quoted)
            ++count;
    }
    return count;
}

// The limits are tested after the uncounted zeros are gone, so 007.50 passes with limits 1 and 1.
// A second "." lands in the decimals and fails the digit test there.
bool IsNumber(const QString& text, int maxIntDigits, int maxDecimals) {
    QStringView t(text);
    if (t.startsWith(u'-')) t = t.mid(1);
    if (t.startsWith(u"0.")) t = t.mid(1);
    const qsizetype dot = t.indexOf(u'.');
    QStringView intPart = dot < 0 ? t : t.left(dot);
    QStringView decPart = dot < 0 ? QStringView() : t.mid(dot + 1);
    for (QChar c : intPart)
        if (!isAsciiDigit(c)) return false;
    for (QChar c : decPart)
        if (!isAsciiDigit(c)) return false;
    while (intPart.startsWith(u'0')) intPart = intPart.mid(1);
    if (maxIntDigits > 0 && intPart.size() > maxIntDigits) return false;
    while (decPart.endsWith(u'0')) decPart.chop(1);
    if (maxDecimals > 0 && decPart.size() > maxDecimals) return false;
    return true;
}

QString StripTail(const QString& text, QChar delimiter) {
    const qsizetype i = text.lastIndexOf(delimiter);
    return i < 0 ? QString() : text.left(i);
}

// The empty text passes. The zero test looks only behind separators, so without zeroLedParts 01\2
// passes and 1\02 does not.
bool CheckCodeChar(const QString& text, int maxSeparators, QChar separator, bool zeroLedParts) {
    if (text.startsWith(separator) || text.endsWith(separator)) return false;
    qint64 separators = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == separator) {
            // Not at the end (checked above), so a part follows.
            if (text[i + 1] == separator || (!zeroLedParts && text[i + 1] == u'0')) return false;
            ++separators;
        } else if (!isAsciiDigit(c)) {
            return false;
        }
    }
    return maxSeparators < 0 || separators <= maxSeparators;
}

// The carry runs leftwards through a copy of the digits: A199 goes up to A200, and 100 goes down
// to 099. When it leaves the run at the left, as for 999 going up, i ends at -1 and the text has
// not been touched.
bool IncrementCode(QString& text, bool up) {
    qsizetype start = text.size();
    while (start > 0 && isAsciiDigit(text[start - 1])) --start;
    if (start == text.size()) return false;
    QString run = text.mid(start);
    qsizetype i = run.size() - 1;
    const char16_t wrapFrom = up ? u'9' : u'0';
    const char16_t wrapTo = up ? u'0' : u'9';
    while (i >= 0 && run[i] == QChar(wrapFrom)) run[i--] = QChar(wrapTo);
    if (i < 0) return false;
    run[i] = QChar(run[i].unicode() + (up ? 1 : -1));
    text = text.left(start) + run;
    return true;
}

int ColumnLettersToNumber(const QString& letters) {
    qint64 n = 0;
    for (QChar c : letters) {
        int code = c.unicode();
        if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
        int d = (code - 'A') % 26;
        if (d < 0) d = 0;
        // Letters count 1 to 26 with no zero digit: AA is 1 * 26 + 1 = 27, less one column 26. The
        // test after each letter keeps n far from the qint64 limit. An empty text also gives -1.
        n = n * 26 + d + 1;
        if (n - 1 > INT_MAX) return -1;
    }
    return int(n - 1);
}

QString ColumnNumberToLetters(int number) {
    if (number < 0) return {};
    QString letters;
    qint64 v = qint64(number) + 1;
    while (v > 0) {
        // Lowering v first turns 1..26 into 0..25. Column 27 starts with v = 28: 27 % 26 gives B,
        // then v = 1 gives A, so the letters are AB.
        --v;
        letters.prepend(QChar(char16_t(u'A' + v % 26)));
        v /= 26;
    }
    return letters;
}

unsigned int MapColorCode(unsigned int colour, bool printing) {
    if (printing) return colour;
    static const unsigned int kPairs[8][2] = {
        {0x000000, 0xFFFFFF}, {0x000080, 0xFFFF00}, {0x0000FF, 0x808000}, {0x008000, 0xFF00FF},
        {0x008080, 0xFF0000}, {0x00FF00, 0x800080}, {0x00FFFF, 0x800000}, {0x808080, 0xC0C0C0},
    };
    // Searched in both directions, so mapping one of the sixteen colours twice gives it back.
    for (const auto& pair : kPairs) {
        if (colour == pair[0]) return pair[1];
        if (colour == pair[1]) return pair[0];
    }
    return fw::windowTextColour();
}
