#include "base/caculatevalue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/kqutil.h"
#include "base/smallutil.h"
#include "platform/sys/gbk.h"

namespace {

inline bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// --- plain number texts ----------------------------------------------------
//
// Formulas write every computed number through FormatNumber with width 0 and
// remove the grouping. Report calculation does that for every operator of
// every cell, so the common case is computed here directly: where the scaled
// value fits a double's mantissa the rounding is done exactly in integers,
// which gives the same digits as FormatNumber's rounding ("%.*lf" of the
// value moved 1e-10 away from zero). Other values go through FormatNumber.

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr auto kIntPow10 = [] {
    std::array<qint64, 16> powers{};
    qint64 p = 1;
    for (qint64& x : powers) {
        x = p;
        p *= 10;
    }
    return powers;
}();

// The value rounded to `most` decimals as FormatNumber rounds it, as an
// integer count of 10^-most; false when that is not exact in a double.
bool roundScaled(double value, int most, qint64& scaled) {
    if (most < 0 || most > 15) return false;
    const double w = value >= 0 ? value + 1e-10 : value - 1e-10;
    const double a = std::fabs(w);
    const double s = kPow10[most];
    const double p = a * s;
    if (!(p < 0x1p51)) return false;  // also infinities and NaN
    // a * s is exactly p + e; round half to even on that exact value.
    const double e = std::fma(a, s, -p);
    const double k = std::floor(p);
    const double t = (p - k) - 0.5;
    qint64 n = qint64(k);
    if (t > 0 || (t == 0 && (e > 0 || (e == 0 && (n & 1))))) ++n;
    scaled = w < 0 ? -n : n;
    return true;
}

// FormatNumber(value, 0, least, most) without ",": the text and the value it
// reads back as. False where the exact computation does not reach.
bool plainNumber(double value, int least, int most, QString* text, double* readBack) {
    least = std::max(least, 0);
    most = std::max(most, least);
    qint64 n = 0;
    if (!roundScaled(value, most, n)) return false;
    const double r = double(n) / kPow10[most];
    if (SignWithTolerance(r) == 0) {
        if (text) text->clear();
        if (readBack) *readBack = 0;
        return true;
    }
    if (readBack) *readBack = r;
    if (!text) return true;
    const qint64 m = n < 0 ? -n : n;
    qint64 whole = m / kIntPow10[most];
    qint64 fraction = m % kIntPow10[most];
    int decimals = most;
    while (decimals > least && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    char buf[48];
    char* end = buf + sizeof buf;
    char* p = end;
    for (int i = 0; i < decimals; ++i) {
        *--p = char('0' + fraction % 10);
        fraction /= 10;
    }
    if (decimals > 0) *--p = '.';
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (n < 0) *--p = '-';
    *text = QString::fromLatin1(p, end - p);
    return true;
}

}  // namespace

QString CCaculateValue::FormatPlain(double value, int least, int most) {
    QString text;
    if (plainNumber(value, least, most, &text, nullptr)) return text;
    text = FormatNumber(value, 0, least, most);
    text.remove(u',');
    return text;
}

// The value of canonical number text: the value as written with at most six
// decimals and read back.
double CCaculateValue::Canonical(double x) {
    double r = 0;
    if (plainNumber(x, 0, 6, nullptr, &r)) return r;
    return CCaculate::ReadNumber(CCaculate::NumberText(x));
}

QString CCaculate::NumberText(double value) {
    return CCaculateValue::FormatPlain(value, 0, 6);
}

double CCaculate::ReadNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c != u' ' && (c < u'\t' || c > u'\r')) break;
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';

    // Short plain decimals (the usual case) are exact as digits / 10^decimals.
    {
        qint64 digits = 0;
        int decimals = -1;
        bool any = false;
        qsizetype j = i;
        for (; j < n; ++j) {
            const char16_t c = text[j].unicode();
            if (isDigit(c)) {
                if (digits >= kIntPow10[14] || decimals >= 15) break;
                digits = digits * 10 + (c - u'0');
                any = true;
                if (decimals >= 0) ++decimals;
            } else if (c == u'.' && decimals < 0) {
                decimals = 0;
            } else {
                break;
            }
        }
        const bool stopped =
            j < n && (isDigit(text[j].unicode()) || text[j] == u'e' || text[j] == u'E');
        if (!stopped) {
            if (!any) return 0;
            double value = double(digits);
            if (decimals > 0) value /= kPow10[decimals];
            return negative ? -value : value;
        }
    }
    // Digits, a point and an exponent; from_chars takes the longest number.
    char small[64];
    std::string large;
    char* buf = small;
    qsizetype len = 0;
    for (qsizetype j = i; j < n; ++j) {
        const char16_t c = text[j].unicode();
        if (!(isDigit(c) || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-')) break;
        if (len == qsizetype(sizeof small)) {
            large.assign(small, sizeof small);
            buf = nullptr;
        }
        if (buf)
            buf[len] = char(c);
        else
            large.push_back(char(c));
        ++len;
    }
    const char* begin = buf ? buf : large.data();
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, begin + len, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the doubles: strtod (in the C locale) tells overflow from underflow.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        const std::string number(begin, ptr);
        value = strtod_l(number.c_str(), nullptr, cLocale);
    } else if (ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

int CCaculateValue::CompareBytes(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i]) ++i;
    if (i == a.size() || i == b.size()) {
        if (a.size() == b.size()) return 0;
        return a.size() < b.size() ? -1 : 1;
    }
    const char16_t ca = a[i].unicode(), cb = b[i].unicode();
    if (ca < 0x80 && cb < 0x80) return ca < cb ? -1 : 1;
    // A double-byte character decides: compare the GBK bytes from here on.
    const QByteArray ga = fw::gbk::encode(a.mid(i).toString());
    const QByteArray gb = fw::gbk::encode(b.mid(i).toString());
    return ga < gb ? -1 : (gb < ga ? 1 : 0);
}

QStringView CCaculateValue::TrimBlanks(QStringView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && IsBlank(text[b].unicode())) ++b;
    while (e > b && IsBlank(text[e - 1].unicode())) --e;
    return text.mid(b, e - b);
}

namespace {

// A text that an operator would make longer than the evaluator allows.
inline bool tooLong(qsizetype length) {
    return length > CCaculate::MaxTextLength;
}

}  // namespace

int CCaculateValue::applyUnary(int op) {
    if (isText()) return CCaculate::ErrTypeMismatch;
    const double x = toNumber();
    double r = x;
    if (op == u'-')
        r = -x;
    else if (op == u'!')
        r = SignWithTolerance(x) == 0 ? 1 : 0;
    setNumber(Canonical(r));
    return 0;
}

int CCaculateValue::apply(int op, const CCaculateValue& right) {
    if (op == u'/' && SignWithTolerance(right.toNumber()) == 0) return CCaculate::ErrDivideByZero;
    if (op == u'^' && SignWithTolerance(toNumber()) == 0 &&
        SignWithTolerance(right.toNumber()) == 0)
        return CCaculate::ErrPower;

    if (!isText() && !right.isText()) {
        const double a = toNumber();
        const double b = right.toNumber();
        const double d = a - b;
        double r = 0;
        switch (op) {
            case u'+':
                r = a + b;
                break;
            case u'-':
                r = d;
                break;
            case u'*':
                r = a * b;
                break;
            case u'/':
                r = a / b;
                break;
            case u'^':
                r = std::pow(a, b);
                break;
            case u'=':
                r = std::fabs(d) < kTolerance;
                break;
            case OpNotEqual:
                r = std::fabs(d) > kTolerance;
                break;
            case u'>':
                r = d > kTolerance;
                break;
            case u'<':
                r = d < -kTolerance;
                break;
            case OpGreaterEqual:
                r = d >= 0;
                break;
            case OpLessEqual:
                r = d <= 0;
                break;
            case OpAnd:
                r = std::fabs(a) > kTolerance && std::fabs(b) > kTolerance;
                break;
            case OpOr:
                r = std::fabs(a) > kTolerance || std::fabs(b) > kTolerance;
                break;
            default:
                return CCaculate::ErrOperator;
        }
        // Beyond the doubles (an overflow, a root of a negative number) no
        // amount is right: an error, not "inf" or "nan" as a value.
        if (!std::isfinite(r)) return op == u'^' ? CCaculate::ErrPower : CCaculate::ErrNumber;
        setNumber(Canonical(r));
        return 0;
    }

    // A number meets a text: both are texts, the number in canonical text.
    const QString a = toCanonicalText();
    const QString b = right.toCanonicalText();
    switch (op) {
        case u'+':
            if (tooLong(a.size() + b.size())) return CCaculate::ErrTooLong;
            setText(a + b, CCaculate::TypeText);
            return 0;
        case u'-':
            if (tooLong(a.size() + b.size() + 1)) return CCaculate::ErrTooLong;
            setText(a + u'-' + b, CCaculate::TypeText);
            return 0;
        case u'=':
        case OpNotEqual:
        case u'>':
        case u'<':
        case OpGreaterEqual:
        case OpLessEqual: {
            const int cmp = CompareBytes(a, b);
            bool r = false;
            switch (op) {
                case u'=':
                    r = cmp == 0;
                    break;
                case OpNotEqual:
                    r = cmp != 0;
                    break;
                case u'>':
                    r = cmp > 0;
                    break;
                case u'<':
                    r = cmp < 0;
                    break;
                case OpGreaterEqual:
                    r = cmp >= 0;
                    break;
                default:
                    r = cmp <= 0;
                    break;
            }
            setText(r ? QStringLiteral("1") : QStringLiteral("0"), CCaculate::TypeNumber);
            return 0;
        }
        default:
            return CCaculate::ErrTypeMismatch;
    }
}
