#include "base/caculatebuiltins.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

#include "base/caculate.h"
#include "base/caculatevalue.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "platform/sys/clock.h"
#include "platform/sys/gbk.h"

// --- arguments -------------------------------------------------------------

CCaculateArguments::CCaculateArguments(QStringView args) : m_args(args) {
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const char16_t c = args[i].unicode();
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'(' || c == u'[')
            ++depth;
        else if (c == u')' || c == u']')
            --depth;
        else if (c == u',' && depth <= 0)
            m_commas.append(i);
    }
    m_count = CCaculateValue::TrimBlanks(args).isEmpty() ? 0 : int(m_commas.size()) + 1;
}

bool CCaculateArguments::isBlank(int i) const {
    return CCaculateValue::TrimBlanks(at(i)).isEmpty();
}

CCaculateCall::CCaculateCall(CCaculate& caller, QStringView arguments)
    : m_caller(caller), m_args(arguments) {}

CCaculateCall::~CCaculateCall() = default;

bool CCaculateCall::value(int i, CCaculateValue& v) {
    if (!m_child) m_child = m_caller.CreateChild();
    if (m_child->EvaluateValue(m_args.at(i), v)) return true;
    m_caller.CopyError(*m_child);
    return false;
}

bool CCaculateCall::number(int i, double& x) {
    CCaculateValue v;
    if (!value(i, v)) return false;
    if (v.isText()) return fail(CCaculate::ErrTypeMismatch);
    x = v.toNumber();
    return true;
}

bool CCaculateCall::fail(int code) {
    return m_caller.Fail(code);
}

bool CCaculateCall::fits(qsizetype length) {
    return m_caller.CheckTextLength(length);
}

// --- the functions -----------------------------------------------------------

namespace {

using Value = CCaculateValue;
constexpr int TypeNumber = CCaculate::TypeNumber;
constexpr int TypeText = CCaculate::TypeText;

// "%lf" of a value: six decimals, C locale.
QString fixedSix(double x) {
    if (x == 0) x = 0;  // no "-0.000000"
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
    if (ec != std::errc()) return QString();
    return QString::fromLatin1(buf, end - buf);
}

// A double as an int the way the formula functions take counts and
// positions: truncated, limited to the int range.
int toInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= double(INT_MAX)) return INT_MAX;
    if (x <= double(INT_MIN)) return INT_MIN;
    return int(x);
}

// The part of a text from byte position pos with at most count bytes (GBK),
// taking only whole characters: a double-byte character cut by either end
// stays out.
QString midBytes(const QString& text, int pos, int count) {
    const int total = fw::gbk::byteLength(text);
    pos = std::clamp(pos, 0, total);
    count = std::clamp(count, 0, total - pos);
    const QString head = fw::gbk::leftBytes(text, pos);
    qsizetype skip = head.size();
    int startByte = fw::gbk::byteLength(head);
    if (startByte < pos && skip < text.size()) {  // a character straddles pos
        const bool pair = text.at(skip).isHighSurrogate() && skip + 1 < text.size() &&
                          text.at(skip + 1).isLowSurrogate();
        skip += pair ? 2 : 1;
        startByte += 2;
    }
    const int room = pos + count - startByte;
    if (room <= 0) return QString();
    return fw::gbk::leftBytes(text.mid(skip), room);
}

// The mathematical functions: one number in, the result with six decimals.
// Where the function has no value (ln(0), ctg(0), arcsin(2)) the call fails
// with ErrDomain; with NonNegative also below -1e-6 (a tiny negative from
// rounding is tolerated).
template <double (*F)(double), bool NonNegative = false>
bool mathFunction(CCaculateCall& call, Value& v) {
    double x = 0;
    if (!call.number(0, x)) return false;
    if (NonNegative && x < -0.000001) return call.fail(CCaculate::ErrDomain);
    const double r = F(x);
    if (!std::isfinite(r)) return call.fail(CCaculate::ErrDomain);
    v.setText(fixedSix(r), TypeNumber);
    return true;
}

double absOf(double x) {
    return std::fabs(x);
}
double positivePart(double x) {
    return (x + std::fabs(x)) / 2;
}
double negativePart(double x) {
    return (std::fabs(x) - x) / 2;
}
double signOf(double x) {
    return SignWithTolerance(x);
}
double squareRoot(double x) {
    return x < 0 ? 0 : std::sqrt(x);
}
double expOf(double x) {
    return std::exp(x);
}
double naturalLog(double x) {
    return std::log(x);
}
double decimalLog(double x) {
    return std::log10(x);
}
double sine(double x) {
    return std::sin(x);
}
double cosine(double x) {
    return std::cos(x);
}
double tangent(double x) {
    return std::tan(x);
}
double cotangent(double x) {
    return 1 / std::tan(x);
}
double arcSine(double x) {
    return std::asin(x);
}
double arcCosine(double x) {
    return std::acos(x);
}
double arcTangent(double x) {
    return std::atan(x);
}

// iif(condition, then, else): only the chosen branch is evaluated.
bool iif(CCaculateCall& call, Value& v) {
    for (int i = 0; i < 3; ++i)
        if (call.isBlank(i)) return call.fail(CCaculate::ErrTooFewArgs);
    double x = 0;
    if (!call.number(0, x)) return false;
    return call.value(std::fabs(x) > Value::kTolerance ? 1 : 2, v);
}

// caseif and caseone: x, m thresholds t and m rates r. Progressive sums
// (x - t(i)) * r(i) bracket by bracket up to the bracket that holds x;
// otherwise the rate of the bracket that holds x.
bool brackets(CCaculateCall& call, Value& v, bool progressive) {
    const int n = call.count();
    if (n == 0) {
        v.setText(QStringLiteral("0"), TypeNumber);
        return true;
    }
    if (n % 2 == 0) return call.fail(CCaculate::ErrTooFewArgs);
    std::vector<double> a(size_t(n), 0.0);
    for (int i = 0; i < n; ++i)
        if (!call.number(i, a[size_t(i)])) return false;
    const double x = a[0];
    double r = x;
    if (n > 1) {
        const int m = (n - 1) / 2;
        const double* t = a.data() + 1;
        const double* rate = t + m;
        if (progressive) {
            r = 0;
            for (int i = 0; i < m; ++i) {
                if (i == m - 1) {
                    r += (x - t[i]) * rate[i];
                    break;
                }
                r += (std::min(x, t[i + 1]) - t[i]) * rate[i];
                if (x <= t[i + 1]) break;
            }
        } else {
            r = rate[m - 1];
            for (int i = 0; i + 1 < m; ++i) {
                if (x <= t[i + 1]) {
                    r = rate[i];
                    break;
                }
            }
        }
    }
    if (!std::isfinite(r)) return call.fail(CCaculate::ErrNumber);
    v.setText(fixedSix(r), TypeNumber);
    return true;
}

bool caseif(CCaculateCall& call, Value& v) {
    return brackets(call, v, true);
}

bool caseone(CCaculateCall& call, Value& v) {
    return brackets(call, v, false);
}

// strrepl(text, search, replacement): every occurrence replaced.
bool strrepl(CCaculateCall& call, Value& v) {
    if (call.isBlank(1)) return call.fail(CCaculate::ErrTooFewArgs);
    Value s, from, to;
    if (!call.value(0, s) || !call.value(1, from) || !call.value(2, to)) return false;
    const QString source = s.toText();
    const QString search = from.toText();
    const QString replacement = to.toText();
    // Bound the result before building it.
    if (!search.isEmpty() && replacement.size() > search.size()) {
        const qsizetype hits = source.count(search);
        if (!call.fits(source.size() + hits * (replacement.size() - search.size()))) return false;
    }
    v.setText(ReplaceAll(source, search, replacement), TypeText);
    return true;
}

// formatcode(code, width[, fill]): the code filled to the width from the left.
bool formatcode(CCaculateCall& call, Value& v) {
    const int n = call.count();
    if (call.isBlank(1) || (n == 3 && call.isBlank(2))) return call.fail(CCaculate::ErrTooFewArgs);
    Value code, width, fill;
    if (!call.value(0, code) || !call.value(1, width)) return false;
    if (n == 3 && !call.value(2, fill)) return false;
    const QString codeText = code.toText();
    const QString fillText = n == 3 ? fill.toText() : QStringLiteral("0");
    // These fail without an error code; the caller shows its own message.
    if (width.isText() || fw::gbk::byteLength(fillText) != 1) return false;
    const int w = toInt(width.toNumber());
    const int codeLength = fw::gbk::byteLength(codeText);
    if (w < codeLength) return false;
    if (!call.fits(qsizetype(w - codeLength) + codeText.size())) return false;
    v.setText(fillText.repeated(w - codeLength) + codeText, TypeText);
    return true;
}

// round(x[, decimals[, most decimals]]).
bool roundNumber(CCaculateCall& call, Value& v) {
    const int n = call.count();
    double x = 0, d = 0, w = 0;
    if (!call.number(0, x)) return false;
    if (n >= 2 && !call.number(1, d)) return false;
    if (n >= 3) {
        if (!call.number(2, w)) return false;
    } else {
        w = d;
    }
    v.setText(Value::FormatPlain(x, toInt(d), toInt(w)), TypeNumber);
    return true;
}

// len: the length in bytes of the text (a number in canonical text).
bool len(CCaculateCall& call, Value& v) {
    Value a;
    if (!call.value(0, a)) return false;
    v.setText(QString::number(fw::gbk::byteLength(a.toCanonicalText())), TypeNumber);
    return true;
}

// val: a text read as a number, in canonical text.
bool val(CCaculateCall& call, Value& v) {
    Value a;
    if (!call.value(0, a)) return false;
    v.setNumber(Value::Canonical(a.toNumber()));
    return true;
}

enum class Part { From, Left, Right };

// str(s[, p[, n]]), left(s, n), right(s, n): parts of a text by bytes.
template <Part P>
bool textPart(CCaculateCall& call, Value& v) {
    const int n = call.count();
    Value s;
    if (!call.value(0, s)) return false;
    double p = 0, c = 0;
    if (n >= 2 && !call.number(1, p)) return false;
    if (n >= 3 && !call.number(2, c)) return false;
    const QString text = s.toCanonicalText();
    if (n == 1) {
        v.setText(text, TypeText);
        return true;
    }
    const int total = fw::gbk::byteLength(text);
    QString part;
    if (P == Part::From)
        part = midBytes(text, toInt(p), n == 3 ? toInt(c) : total);
    else if (P == Part::Left)
        part = midBytes(text, 0, toInt(p));
    else
        part = midBytes(text, total - std::clamp(toInt(p), 0, total), total);
    v.setText(std::move(part), TypeText);
    return true;
}

// trim removes blanks, line feeds, tabs and returns at both ends; triml
// (mode 1) and trimr (mode 2) white space at one end.
template <int Mode>
bool trim(CCaculateCall& call, Value& v) {
    Value a;
    if (!call.value(0, a)) return false;
    QString text = a.toText();
    if (Mode == 0)
        text = TrimChars(text, QStringLiteral(" \n\t\r"));
    else
        TrimByMode(text, Mode);
    v.setText(std::move(text), TypeText);
    return true;
}

// date(): today as yyyymmdd; date(k): the year (0), the month (1) or the day.
bool date(CCaculateCall& call, Value& v) {
    const QDate today = fw::clock::today();
    if (call.count() == 0) {
        v.setText(QString::number(today.year() * 10000 + today.month() * 100 + today.day()),
                  TypeText);
        return true;
    }
    double k = 0;
    if (!call.number(0, k)) return false;
    const int part = toInt(k);
    const int value = part == 0 ? today.year() : part == 1 ? today.month() : today.day();
    v.setText(QString::number(value), TypeNumber);
    return true;
}

// money: the amount in Chinese capital figures.
bool money(CCaculateCall& call, Value& v) {
    double x = 0;
    if (!call.number(0, x)) return false;
    v.setText(AmountInCapitals(x), TypeText);
    return true;
}

// num: the integer part in Chinese numerals, digit by digit.
bool num(CCaculateCall& call, Value& v) {
    double x = 0;
    if (!call.number(0, x)) return false;
    const double whole = std::trunc(x);
    // Beyond the int range the digits would be wrong: an error instead.
    if (!(whole >= double(INT_MIN) && whole <= double(INT_MAX)))
        return call.fail(CCaculate::ErrNumber);
    v.setText(ToChineseDigits(int(whole)), TypeText);
    return true;
}

constexpr int kAny = INT_MAX;

constexpr CaculateBuiltin kBuiltins[] = {
    {u"abs", 1, 1, mathFunction<absOf>},
    {u"absz", 1, 1, mathFunction<positivePart>},
    {u"absf", 1, 1, mathFunction<negativePart>},
    {u"sign", 1, 1, mathFunction<signOf>},
    {u"sqrt", 1, 1, mathFunction<squareRoot, true>},
    {u"exp", 1, 1, mathFunction<expOf>},
    {u"ln", 1, 1, mathFunction<naturalLog, true>},
    {u"log", 1, 1, mathFunction<decimalLog, true>},
    {u"sin", 1, 1, mathFunction<sine>},
    {u"cos", 1, 1, mathFunction<cosine>},
    {u"tg", 1, 1, mathFunction<tangent>},
    {u"ctg", 1, 1, mathFunction<cotangent>},
    {u"arcsin", 1, 1, mathFunction<arcSine>},
    {u"arccos", 1, 1, mathFunction<arcCosine>},
    {u"arctg", 1, 1, mathFunction<arcTangent>},
    {u"iif", 3, 3, iif},
    {u"caseif", 0, kAny, caseif},  // an odd number of arguments
    {u"caseone", 0, kAny, caseone},
    {u"strrepl", 3, 3, strrepl},
    {u"formatcode", 2, 3, formatcode},
    {u"round", 1, 3, roundNumber},
    {u"len", 1, 1, len},
    {u"val", 1, 1, val},
    {u"str", 1, 3, textPart<Part::From>},
    {u"left", 1, 2, textPart<Part::Left>},
    {u"right", 1, 2, textPart<Part::Right>},
    {u"trim", 1, 1, trim<0>},
    {u"triml", 1, 1, trim<1>},
    {u"trimr", 1, 1, trim<2>},
    {u"date", 0, 1, date},
    {u"money", 1, 1, money},
    {u"num", 1, 1, num},
};

// The table by the length of the names; a name is looked up among the names
// of its own length only.
constexpr auto kByLength = [] {
    std::array<const CaculateBuiltin*, std::size(kBuiltins)> index{};
    for (size_t i = 0; i < index.size(); ++i) index[i] = &kBuiltins[i];
    std::sort(index.begin(), index.end(), [](const CaculateBuiltin* a, const CaculateBuiltin* b) {
        return a->name.size() < b->name.size();
    });
    return index;
}();

constexpr size_t kLongestName = kByLength.back()->name.size();

// kFirstOfLength[n] up to kFirstOfLength[n + 1]: the names of n characters in kByLength.
constexpr auto kFirstOfLength = [] {
    std::array<size_t, kLongestName + 2> first{};
    for (size_t n = 0; n < first.size(); ++n) {
        size_t i = 0;
        while (i < kByLength.size() && kByLength[i]->name.size() < n) ++i;
        first[n] = i;
    }
    return first;
}();

}  // namespace

const CaculateBuiltin* FindCaculateBuiltin(QStringView name) {
    const size_t n = size_t(name.size());
    if (n > kLongestName) return nullptr;
    const std::u16string_view key(name.utf16(), n);
    for (size_t i = kFirstOfLength[n]; i < kFirstOfLength[n + 1]; ++i)
        if (kByLength[i]->name[0] == key[0] && kByLength[i]->name == key) return kByLength[i];
    return nullptr;
}
