#include "base/caculate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QVarLengthArray>

#include "base/kqutil.h"
#include "base/smallutil.h"
#include "platform/sys/clock.h"
#include "platform/sys/gbk.h"

namespace {

// Operator codes of tokens of kind 1; single characters stand for themselves.
enum Op : int {
    OpNotEqual = 256,  // !=
    OpGreaterEqual,    // >=
    OpLessEqual,       // <=
    OpOr,              // ||
    OpAnd,             // &&
};

constexpr double kTolerance = 0.0000001;

inline bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

inline bool isOperatorChar(char16_t c) {
    switch (c) {
        case u'+':
        case u'-':
        case u'/':
        case u'*':
        case u'(':
        case u')':
        case u'[':
        case u']':
        case u'^':
        case u'&':
        case u'|':
        case u'!':
        case u'=':
        case u'<':
        case u'>':
            return true;
        default:
            return false;
    }
}

// A number token ends at a blank, a tab or one of "+-*/()[]^!<&|>=".
inline bool endsNumber(char16_t c) {
    return c == u' ' || c == u'\t' || isOperatorChar(c);
}

// A variable token ends at a blank, a tab, a double quote or one of
// "+-*/)]^!=<&|>"; an opening bracket turns it into a function call.
inline bool endsVariable(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'"' || (c != u'(' && c != u'[' && isOperatorChar(c));
}

inline bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

inline bool isNameChar(char16_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isPlainName(QStringView name) {
    for (QChar c : name)
        if (!isNameChar(c.unicode())) return false;
    return true;
}

// A token that begins with a digit or a point and holds no sign is a plain
// decimal number when it is digits with at most one point.
bool isPlainDecimal(QStringView token) {
    bool point = false;
    for (QChar c : token) {
        if (c == u'.') {
            if (point) return false;
            point = true;
        } else if (!isDigit(c.unicode())) {
            return false;
        }
    }
    return true;
}

QStringView trimBlanks(QStringView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b].unicode())) ++b;
    while (e > b && isBlank(text[e - 1].unicode())) --e;
    return text.mid(b, e - b);
}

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

// Texts compare as their GBK bytes, unsigned.
int compareBytes(QStringView a, QStringView b) {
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

QString formatPlain(double value, int least, int most) {
    QString text;
    if (plainNumber(value, least, most, &text, nullptr)) return text;
    text = FormatNumber(value, 0, least, most);
    text.remove(u',');
    return text;
}

enum Builtin {
    BNone,
    BAbs,
    BAbsz,
    BAbsf,
    BSign,
    BSqrt,
    BExp,
    BLn,
    BLog,
    BSin,
    BCos,
    BTg,
    BCtg,
    BArcsin,
    BArccos,
    BArctg,
    BIif,
    BCaseif,
    BCaseone,
    BStrrepl,
    BFormatcode,
    BRound,
    BLen,
    BVal,
    BStr,
    BLeft,
    BRight,
    BTrim,
    BTriml,
    BTrimr,
    BDate,
    BMoney,
    BNum,
};

struct BuiltinName {
    std::u16string_view name;
    Builtin id;
};

constexpr BuiltinName kBuiltins[] = {
    {u"abs", BAbs},         {u"absz", BAbsz},
    {u"absf", BAbsf},       {u"sign", BSign},
    {u"sqrt", BSqrt},       {u"exp", BExp},
    {u"ln", BLn},           {u"log", BLog},
    {u"sin", BSin},         {u"cos", BCos},
    {u"tg", BTg},           {u"ctg", BCtg},
    {u"arcsin", BArcsin},   {u"arccos", BArccos},
    {u"arctg", BArctg},     {u"iif", BIif},
    {u"caseif", BCaseif},   {u"caseone", BCaseone},
    {u"strrepl", BStrrepl}, {u"formatcode", BFormatcode},
    {u"round", BRound},     {u"len", BLen},
    {u"val", BVal},         {u"str", BStr},
    {u"left", BLeft},       {u"right", BRight},
    {u"trim", BTrim},       {u"triml", BTriml},
    {u"trimr", BTrimr},     {u"date", BDate},
    {u"money", BMoney},     {u"num", BNum},
};

Builtin findBuiltin(QStringView name) {
    for (const BuiltinName& b : kBuiltins)
        if (qsizetype(b.name.size()) == name.size() &&
            std::equal(b.name.begin(), b.name.end(), name.utf16()))
            return b.id;
    return BNone;
}

// The arguments of a call, split once: commas outside double quotes and
// brackets separate them. A text that is blank at both ends has none.
class ArgumentList {
public:
    explicit ArgumentList(QStringView args) : m_args(args) {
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
        m_count = trimBlanks(args).isEmpty() ? 0 : int(m_commas.size()) + 1;
    }

    int count() const { return m_count; }

    // Argument i as written, with its offsets; false when there is none.
    bool find(int i, qsizetype& start, qsizetype& end) const {
        if (i < 0 || i >= m_count) return false;
        start = i == 0 ? 0 : m_commas[i - 1] + 1;
        end = i < m_commas.size() ? m_commas[i] : m_args.size();
        return true;
    }

    QStringView at(int i) const {
        qsizetype start = 0, end = 0;
        return find(i, start, end) ? m_args.mid(start, end - start) : QStringView();
    }

    bool isBlank(int i) const { return trimBlanks(at(i)).isEmpty(); }

private:
    QStringView m_args;
    QVarLengthArray<qsizetype, 8> m_commas;
    int m_count = 0;
};

}  // namespace

// A value: a text with its type. Numbers that operators compute keep their
// canonical value and write their text only when it is asked for; literals
// keep a view of the formula text instead of a copy.
struct CCaculate::Value {
    int type = TypeNumber;
    QString text;
    QStringView view;     // the text when isView
    double number = 0;    // the value read from the text when hasNumber
    bool hasText = true;  // false: a computed number whose text is not written yet
    bool isView = false;
    bool hasNumber = false;

    void setEmpty() { setText(QString(), TypeNumber); }
    void setText(QString t, int valueType) {
        type = valueType;
        text = std::move(t);
        hasText = true;
        isView = false;
        hasNumber = false;
    }
    void setView(QStringView v, int valueType) {
        type = valueType;
        text = QString();
        view = v;
        hasText = true;
        isView = true;
        hasNumber = false;
    }
    // A computed number, already rounded to its canonical value.
    void setNumber(double canonical) {
        type = TypeNumber;
        text = QString();
        number = canonical;
        hasText = false;
        isView = false;
        hasNumber = true;
    }
    bool isText() const { return type == TypeText; }
    QStringView ownText() const { return isView ? view : QStringView(text); }
    double toNumber() {
        if (!hasNumber) {
            number = hasText ? ReadNumber(ownText()) : 0;
            hasNumber = true;
        }
        return number;
    }
    // The value's text as written (a computed number in canonical text).
    QString toText() const {
        if (!hasText) return NumberText(number);
        return isView ? view.toString() : text;
    }
    // Text of a text value; canonical text of a number.
    QString toCanonicalText() {
        if (isText()) return toText();
        if (!hasText) return NumberText(number);
        return NumberText(toNumber());
    }
    void detach() {
        if (isView) setText(view.toString(), type);
    }
};

namespace {

// The value of canonical number text: the value as written with at most six
// decimals and read back.
double canonicalValue(double x) {
    double r = 0;
    if (plainNumber(x, 0, 6, nullptr, &r)) return r;
    return CCaculate::ReadNumber(CCaculate::NumberText(x));
}

}  // namespace

CCaculate::CCaculate() = default;
CCaculate::~CCaculate() = default;

CCaculate* CCaculate::CreateObject() const {
    return new CCaculate;
}

std::unique_ptr<CCaculate> CCaculate::CreateChild() const {
    std::unique_ptr<CCaculate> child(CreateObject());
    child->m_nBaseNesting = m_nBaseNesting + m_nNesting + 1;
    CopyTo(*child);
    return child;
}

bool CCaculate::EvaluateWithChild(CCaculate& child, const QString& text, QString& value,
                                  int& type) {
    if (child.Evaluate(text, value, type)) return true;
    CopyError(child);
    return false;
}

QString CCaculate::ErrorMessage(int code) {
    switch (code) {
        case ErrBracket:
            return QStringLiteral("括号出错！");
        case ErrDivideByZero:
            return QStringLiteral("除数为零！");
        case ErrNumber:
            return QStringLiteral("数字出错！");
        case ErrIllegalName:
            return QStringLiteral("函数名或变量名中有非法字符！");
        case ErrNoClosingBracket:
            return QStringLiteral("函数无右括号！");
        case ErrVariable:
            return QStringLiteral("变量名出错！");
        case ErrFunction:
            return QStringLiteral("函数名出错！");
        case ErrSymbol:
            return QStringLiteral("符号出错！");
        case ErrOperator:
            return QStringLiteral("运算符号出错！");
        case ErrPower:
            return QStringLiteral("幂运算出错！");
        case ErrTooFewArgs:
            return QStringLiteral("函数参数数目过少！");
        case ErrTooManyArgs:
            return QStringLiteral("函数参数数目过多！");
        case ErrQuote:
            return QStringLiteral("引号不配对！");
        case ErrTypeMismatch:
            return QStringLiteral("数据类型不匹配！");
        case ErrDomain:
            return QStringLiteral("数学函数的定义域出错！");
        case ErrTooDeep:
            return QStringLiteral("公式嵌套层数过多！");
        case ErrTooLong:
            return QStringLiteral("公式或文本过长！");
        default:
            return QString();
    }
}

bool CCaculate::GetError(int& code, QString& message, int& position) const {
    code = m_nError;
    position = m_nErrorPos;
    message = code < 0 ? ErrorMessage(code) : QString();
    return code < 0;
}

bool CCaculate::GetVariable(const QString& name, QString& value, int& type) {
    return Fail(ErrVariable);
}

bool CCaculate::CallFunction(const QString& name, const QString& arguments, QString& value,
                             int& type) {
    return Fail(ErrFunction);
}

void CCaculate::CopyTo(CCaculate& child) const {}

void CCaculate::CopyError(const CCaculate& other) {
    m_nError = other.m_nError;
    if (!other.m_note.isEmpty()) m_note = other.m_note;
}

bool CCaculate::Prepare() {
    return true;
}

bool CCaculate::Fail(int code) {
    m_nError = code;
    return false;
}

bool CCaculate::CheckTextLength(qsizetype length) {
    return length <= MaxTextLength || Fail(ErrTooLong);
}

// --- numbers -------------------------------------------------------------

QString CCaculate::NumberText(double value) {
    return formatPlain(value, 0, 6);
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

// --- arguments -----------------------------------------------------------

int CCaculate::CountArguments(QStringView arguments) {
    return ArgumentList(arguments).count();
}

QString CCaculate::GetArgument(QStringView arguments, int index, int& start, int& end) {
    qsizetype s = 0, e = 0;
    if (!ArgumentList(arguments).find(index, s, e)) {
        start = -1;
        end = -1;
        return QString();
    }
    start = int(s);
    end = int(e);
    return arguments.mid(s, e - s).toString();
}

bool CCaculate::CheckArgCount(QStringView arguments, int count) {
    return CheckArgCountRange(arguments, count, count);
}

bool CCaculate::CheckArgCountRange(QStringView arguments, int minCount, int maxCount) {
    return CheckCount(CountArguments(arguments), minCount, maxCount);
}

bool CCaculate::CheckCount(int n, int minCount, int maxCount) {
    if (n < minCount) return Fail(ErrTooFewArgs);
    if (n > maxCount) return Fail(ErrTooManyArgs);
    return true;
}

// --- preparation ---------------------------------------------------------

bool CCaculate::StripLineComments(QString& text) {
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (c != u'/' || i + 1 >= text.size() || text.at(i + 1) != u'/') continue;
        if (!quoted) {
            text.truncate(i);
            return true;
        }
        // Inside a text literal the "//" stays, up to the closing quote.
        const qsizetype close = text.indexOf(u'"', i + 2);
        if (close < 0) return Fail(ErrQuote);
        i = close;
        quoted = false;
    }
    return true;
}

bool CCaculate::StripBlockComments(QString& text, const QString& opener, const QString& closer) {
    if (opener.isEmpty()) return true;
    const bool isNote = opener == u"{" && closer == u"}";
    QString kept;
    bool quoted = false;  // parity of the quotes in the text kept so far
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(opener, from);
        if (at < 0) break;
        for (qsizetype i = from; i < at; ++i)
            if (text.at(i) == u'"') quoted = !quoted;
        if (quoted) {
            // Inside a text literal: unchanged up to and including the next quote.
            const qsizetype close = text.indexOf(u'"', at);
            if (close < 0) return Fail(ErrQuote);
            kept += QStringView(text).mid(from, close + 1 - from);
            from = close + 1;
            quoted = false;
            continue;
        }
        kept += QStringView(text).mid(from, at - from);
        const qsizetype bodyAt = at + opener.size();
        const qsizetype close = closer.isEmpty() ? -1 : text.indexOf(closer, bodyAt);
        const qsizetype bodyEnd = close < 0 ? text.size() : close;
        if (isNote) m_note = text.mid(bodyAt, bodyEnd - bodyAt);
        from = close < 0 ? text.size() : close + closer.size();
    }
    if (from == 0) return true;  // nothing removed
    kept += QStringView(text).mid(from);
    text = kept;
    return true;
}

int CCaculate::SplitLabel(QString& text) {
    qsizetype b = 0;
    while (b < text.size() && isBlank(text.at(b).unicode())) ++b;
    if (b > 0) text.remove(0, b);
    for (int colon = 1; colon <= 2; ++colon) {
        if (text.size() <= colon || text.at(colon) != u':') continue;
        bool digits = true;
        for (int i = 0; i < colon; ++i) digits = digits && isDigit(text.at(i).unicode());
        if (!digits) continue;
        const int label = text.left(colon).toInt();
        text.remove(0, colon + 1);
        return label;
    }
    return 0;
}

// --- evaluation ----------------------------------------------------------

bool CCaculate::Evaluate(const QString& formula, QString& result, int& type) {
    result.clear();
    type = TypeNumber;
    Value v;
    if (!EvaluateValue(formula, v)) return false;
    result = v.toText();
    type = v.type;
    return true;
}

bool CCaculate::EvaluateNumber(const QString& formula, double& value) {
    value = 0;
    QString result;
    int type = TypeNumber;
    if (!Evaluate(formula, result, type)) return false;
    if (type != TypeNumber) return Fail(ErrTypeMismatch);
    value = ReadNumber(result);
    return true;
}

bool CCaculate::EvaluateValue(QStringView formula, Value& out) {
    out.setEmpty();
    m_note.clear();
    m_nFoundLabel = 0;
    m_nError = 0;
    m_nErrorPos = 0;
    if (formula.isEmpty()) return true;
    if (formula.size() > MaxFormulaLength) return Fail(ErrTooLong);
    if (m_nBaseNesting > MaxNesting) return Fail(ErrTooDeep);

    QStringView text = formula;
    bool owned = false;
    if (m_bCommentSwitch) {
        m_buffer = formula.toString();
        if (!StripLineComments(m_buffer)) return false;
        if (!StripBlockComments(m_buffer, QStringLiteral("/*"), QStringLiteral("*/"))) return false;
        if (!StripBlockComments(m_buffer, QStringLiteral("{"), QStringLiteral("}"))) return false;
        m_nFoundLabel = SplitLabel(m_buffer);
        if (m_bLabelFilter && m_nFoundLabel != m_nWantedLabel) return true;
        text = m_buffer;
        owned = true;
    }
    if (text.isEmpty()) return true;

    m_src = text;
    m_pos = 0;
    m_tok = Token();
    m_nBracketDepth = 0;
    m_nNesting = 0;
    bool ok = NextToken() && ParseLevel(0, out);
    if (!ok) {
        m_nErrorPos = int(m_pos);
        out.setEmpty();
    } else if (owned) {
        out.detach();  // the buffer goes with the next evaluation
    }
    m_src = QStringView();
    return ok;
}

bool CCaculate::NextToken() {
    const QStringView s = m_src;
    const qsizetype n = s.size();
    qsizetype p = m_pos;
    while (p < n && isBlank(s[p].unicode())) ++p;
    m_tok = Token();
    m_tok.start = p;
    m_pos = p;
    if (p >= n) return true;

    const char16_t c = s[p].unicode();
    if (isOperatorChar(c)) {
        m_tok.kind = 1;
        m_tok.op = c;
        m_tok.length = 1;
        const char16_t next = p + 1 < n ? s[p + 1].unicode() : 0;
        switch (c) {
            case u'(':
            case u'[':
                ++m_nBracketDepth;
                break;
            case u')':
            case u']':
                if (--m_nBracketDepth < 0) {
                    m_pos = p + 1;
                    return Fail(ErrBracket);
                }
                break;
            case u'!':
                if (next == u'=') m_tok.op = OpNotEqual;
                break;
            case u'>':
                if (next == u'=') m_tok.op = OpGreaterEqual;
                break;
            case u'<':
                if (next == u'=') m_tok.op = OpLessEqual;
                break;
            case u'|':
            case u'&':
                if (next != c) {
                    m_pos = p + 1;
                    return Fail(ErrOperator);
                }
                m_tok.op = c == u'|' ? OpOr : OpAnd;
                break;
            default:
                break;
        }
        if (m_tok.op != c) m_tok.length = 2;
        m_pos = p + m_tok.length;
        return true;
    }

    if (c == u'"') {
        const qsizetype close = s.indexOf(u'"', p + 1);
        if (close < 0) {
            m_pos = n;
            return Fail(ErrQuote);
        }
        m_tok.kind = 5;
        m_tok.start = p + 1;
        m_tok.length = close - p - 1;
        m_pos = close + 1;
        return true;
    }

    qsizetype q = p;
    if (isDigit(c) || c == u'.') {
        while (q < n && !endsNumber(s[q].unicode())) ++q;
        m_tok.length = q - p;
        m_tok.kind = isPlainDecimal(s.mid(p, q - p)) ? 4 : 5;
        m_pos = q;
        return true;
    }

    m_tok.kind = 2;
    while (q < n) {
        const char16_t d = s[q].unicode();
        if (d == u'(' || d == u'[') {
            // A function call: up to the matching bracket, brackets inside
            // text literals aside.
            m_tok.kind = 3;
            int depth = 0;
            bool quoted = false;
            for (; q < n; ++q) {
                const char16_t e = s[q].unicode();
                if (e == u'"') {
                    quoted = !quoted;
                } else if (!quoted && (e == u'(' || e == u'[')) {
                    ++depth;
                } else if (!quoted && (e == u')' || e == u']') && --depth == 0) {
                    ++q;
                    break;
                }
            }
            if (depth != 0) {
                m_pos = n;
                return Fail(ErrNoClosingBracket);
            }
            break;
        }
        if (endsVariable(d)) break;
        ++q;
    }
    m_tok.length = q - p;
    m_pos = q;
    return true;
}

namespace {

// Counts one level of nesting for as long as it lives.
struct NestingGuard {
    int& level;
    explicit NestingGuard(int& l) : level(l) { ++level; }
    ~NestingGuard() { --level; }
};

}  // namespace

// Two-operand levels, lowest precedence first: 0 "||" "&&"; 1 the
// comparisons; 2 "+" "-"; 3 "*" "/". All are left-associative; the operands
// of level 3 are powers. -1 for any other operator.
static int binaryLevel(int op) {
    switch (op) {
        case OpOr:
        case OpAnd:
            return 0;
        case u'>':
        case u'<':
        case u'=':
        case OpNotEqual:
        case OpGreaterEqual:
        case OpLessEqual:
            return 1;
        case u'+':
        case u'-':
            return 2;
        case u'*':
        case u'/':
            return 3;
        default:
            return -1;
    }
}

bool CCaculate::ParseLevel(int level, Value& v) {
    const auto operand = [&](Value& x) {
        return level == 3 ? ParsePower(x) : ParseLevel(level + 1, x);
    };
    if (!operand(v)) return false;
    while (m_tok.kind == 1 && binaryLevel(m_tok.op) == level) {
        const int op = m_tok.op;
        if (!NextToken()) return false;
        Value r;
        if (!operand(r) || !ApplyBinary(op, v, r)) return false;
    }
    return true;
}

bool CCaculate::ParsePower(Value& v) {
    if (!ParseUnary(v)) return false;
    if (m_tok.kind != 1 || m_tok.op != u'^') return true;
    NestingGuard guard(m_nNesting);
    if (m_nBaseNesting + m_nNesting > MaxNesting) return Fail(ErrTooDeep);
    if (!NextToken()) return false;
    Value r;
    return ParsePower(r) && ApplyBinary(u'^', v, r);
}

bool CCaculate::ParseUnary(Value& v) {
    if (m_tok.kind == 1 && (m_tok.op == u'!' || m_tok.op == u'+' || m_tok.op == u'-')) {
        const int op = m_tok.op;
        if (!NextToken()) return false;
        return ParsePrimary(v) && ApplyUnary(op, v);
    }
    return ParsePrimary(v);
}

bool CCaculate::ParsePrimary(Value& v) {
    switch (m_tok.kind) {
        case 0:  // the end of the text: an empty value
            v.setEmpty();
            return true;
        case 1: {
            if (m_tok.op != u'(' && m_tok.op != u'[') return Fail(ErrSymbol);
            NestingGuard guard(m_nNesting);
            if (m_nBaseNesting + m_nNesting > MaxNesting) return Fail(ErrTooDeep);
            if (!NextToken() || !ParseLevel(0, v)) return false;
            if (m_tok.kind != 1 || (m_tok.op != u')' && m_tok.op != u']')) return Fail(ErrBracket);
            return NextToken();
        }
        case 2:
            if (!ReadVariable(v)) return false;
            return NextToken();
        case 3:
            if (!ReadFunction(v)) return false;
            return NextToken();
        case 4:
            v.setView(TokenText(), TypeNumber);
            return NextToken();
        default:
            v.setView(TokenText(), TypeText);
            return NextToken();
    }
}

bool CCaculate::ApplyUnary(int op, Value& v) {
    if (v.isText()) return Fail(ErrTypeMismatch);
    const double x = v.toNumber();
    double r = x;
    if (op == u'-')
        r = -x;
    else if (op == u'!')
        r = SignWithTolerance(x) == 0 ? 1 : 0;
    v.setNumber(canonicalValue(r));
    return true;
}

bool CCaculate::ApplyBinary(int op, Value& left, Value& right) {
    if (op == u'/' && SignWithTolerance(right.toNumber()) == 0) return Fail(ErrDivideByZero);
    if (op == u'^' && SignWithTolerance(left.toNumber()) == 0 &&
        SignWithTolerance(right.toNumber()) == 0)
        return Fail(ErrPower);

    if (!left.isText() && !right.isText()) {
        const double a = left.toNumber();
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
                return Fail(ErrOperator);
        }
        // Beyond the doubles (an overflow, a root of a negative number) no
        // amount is right: an error, not "inf" or "nan" as a value.
        if (!std::isfinite(r)) return Fail(op == u'^' ? ErrPower : ErrNumber);
        left.setNumber(canonicalValue(r));
        return true;
    }

    // A number meets a text: both are texts, the number in canonical text.
    const QString a = left.toCanonicalText();
    const QString b = right.toCanonicalText();
    switch (op) {
        case u'+':
            if (!CheckTextLength(a.size() + b.size())) return false;
            left.setText(a + b, TypeText);
            return true;
        case u'-':
            if (!CheckTextLength(a.size() + b.size() + 1)) return false;
            left.setText(a + u'-' + b, TypeText);
            return true;
        case u'=':
        case OpNotEqual:
        case u'>':
        case u'<':
        case OpGreaterEqual:
        case OpLessEqual: {
            const int cmp = compareBytes(a, b);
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
            left.setText(r ? QStringLiteral("1") : QStringLiteral("0"), TypeNumber);
            return true;
        }
        default:
            return Fail(ErrTypeMismatch);
    }
}

bool CCaculate::ReadVariable(Value& v) {
    const QStringView name = TokenText();
    if (!name.startsWith(u'#')) {
        v.setView(name, TypeText);  // a bare word is its own text
        return true;
    }
    if (!isPlainName(name.mid(1))) return Fail(ErrIllegalName);
    QString value;
    int type = TypeNumber;
    if (!GetVariable(name.toString(), value, type)) return false;
    v.setText(std::move(value), type == TypeText ? TypeText : TypeNumber);
    return true;
}

bool CCaculate::ReadFunction(Value& v) {
    const QStringView token = TokenText();
    qsizetype open = 0;
    while (open < token.size() && token[open] != u'(' && token[open] != u'[') ++open;
    const QStringView name = token.left(open);
    if (!isPlainName(name)) return Fail(ErrIllegalName);
    // The arguments: between the opening bracket and the one that closes the call.
    const QStringView args = token.mid(open + 1, token.size() - open - 2);
    if (const Builtin id = findBuiltin(name); id != BNone) return CallBuiltin(id, args, v);
    QString value;
    int type = TypeNumber;
    if (!CallFunction(name.toString(), args.toString(), value, type)) return false;
    v.setText(std::move(value), type == TypeText ? TypeText : TypeNumber);
    return true;
}

bool CCaculate::EvaluateArgument(std::unique_ptr<CCaculate>& child, QStringView argument,
                                 Value& v) {
    if (!child) child = CreateChild();
    if (child->EvaluateValue(argument, v)) return true;
    CopyError(*child);
    return false;
}

bool CCaculate::EvaluateNumberArgument(std::unique_ptr<CCaculate>& child, QStringView argument,
                                       double& x) {
    Value v;
    if (!EvaluateArgument(child, argument, v)) return false;
    if (v.isText()) return Fail(ErrTypeMismatch);
    x = v.toNumber();
    return true;
}

bool CCaculate::CallBuiltin(int id, QStringView args, Value& v) {
    std::unique_ptr<CCaculate> child;
    const ArgumentList list(args);
    const int n = list.count();

    switch (id) {
        case BAbs:
        case BAbsz:
        case BAbsf:
        case BSign:
        case BSqrt:
        case BExp:
        case BLn:
        case BLog:
        case BSin:
        case BCos:
        case BTg:
        case BCtg:
        case BArcsin:
        case BArccos:
        case BArctg: {
            double x = 0;
            if (!CheckCount(n, 1, 1) || !EvaluateNumberArgument(child, list.at(0), x)) return false;
            if ((id == BSqrt || id == BLn || id == BLog) && x < -0.000001) return Fail(ErrDomain);
            double r = 0;
            switch (id) {
                case BAbs:
                    r = std::fabs(x);
                    break;
                case BAbsz:
                    r = (x + std::fabs(x)) / 2;
                    break;
                case BAbsf:
                    r = (std::fabs(x) - x) / 2;
                    break;
                case BSign:
                    r = SignWithTolerance(x);
                    break;
                case BSqrt:
                    r = x < 0 ? 0 : std::sqrt(x);
                    break;  // tolerated tiny negatives
                case BExp:
                    r = std::exp(x);
                    break;
                case BLn:
                    r = std::log(x);
                    break;
                case BLog:
                    r = std::log10(x);
                    break;
                case BSin:
                    r = std::sin(x);
                    break;
                case BCos:
                    r = std::cos(x);
                    break;
                case BTg:
                    r = std::tan(x);
                    break;
                case BCtg:
                    r = 1 / std::tan(x);
                    break;
                case BArcsin:
                    r = std::asin(x);
                    break;
                case BArccos:
                    r = std::acos(x);
                    break;
                default:
                    r = std::atan(x);
                    break;
            }
            // ln(0), ctg(0), arcsin(2) and the like have no value to write.
            if (!std::isfinite(r)) return Fail(ErrDomain);
            v.setText(fixedSix(r), TypeNumber);
            return true;
        }

        case BIif: {
            if (!CheckCount(n, 3, 3)) return false;
            for (int i = 0; i < 3; ++i)
                if (list.isBlank(i)) return Fail(ErrTooFewArgs);
            double x = 0;
            if (!EvaluateNumberArgument(child, list.at(0), x)) return false;
            return EvaluateArgument(child, list.at(std::fabs(x) > kTolerance ? 1 : 2), v);
        }

        case BCaseif:
        case BCaseone: {
            if (n == 0) {
                v.setText(QStringLiteral("0"), TypeNumber);
                return true;
            }
            if (n % 2 == 0) return Fail(ErrTooFewArgs);
            std::vector<double> a(size_t(n), 0.0);
            for (int i = 0; i < n; ++i)
                if (!EvaluateNumberArgument(child, list.at(i), a[size_t(i)])) return false;
            const double x = a[0];
            double r = x;
            if (n > 1) {
                const int m = (n - 1) / 2;
                const double* t = a.data() + 1;
                const double* rate = t + m;
                if (id == BCaseif) {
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
            if (!std::isfinite(r)) return Fail(ErrNumber);
            v.setText(fixedSix(r), TypeNumber);
            return true;
        }

        case BStrrepl: {
            if (!CheckCount(n, 3, 3)) return false;
            if (list.isBlank(1)) return Fail(ErrTooFewArgs);
            Value s, from, to;
            if (!EvaluateArgument(child, list.at(0), s) ||
                !EvaluateArgument(child, list.at(1), from) ||
                !EvaluateArgument(child, list.at(2), to))
                return false;
            const QString source = s.toText();
            const QString search = from.toText();
            const QString replacement = to.toText();
            // Bound the result before building it.
            if (!search.isEmpty() && replacement.size() > search.size()) {
                const qsizetype hits = source.count(search);
                if (!CheckTextLength(source.size() + hits * (replacement.size() - search.size())))
                    return false;
            }
            v.setText(ReplaceAll(source, search, replacement), TypeText);
            return true;
        }

        case BFormatcode: {
            if (!CheckCount(n, 2, 3)) return false;
            if (list.isBlank(1) || (n == 3 && list.isBlank(2))) return Fail(ErrTooFewArgs);
            Value code, width, fill;
            if (!EvaluateArgument(child, list.at(0), code) ||
                !EvaluateArgument(child, list.at(1), width))
                return false;
            if (n == 3 && !EvaluateArgument(child, list.at(2), fill)) return false;
            const QString codeText = code.toText();
            const QString fillText = n == 3 ? fill.toText() : QStringLiteral("0");
            // These fail without an error code; the caller shows its own message.
            if (width.isText() || fw::gbk::byteLength(fillText) != 1) return false;
            const int w = toInt(width.toNumber());
            const int codeLength = fw::gbk::byteLength(codeText);
            if (w < codeLength) return false;
            if (!CheckTextLength(qsizetype(w - codeLength) + codeText.size())) return false;
            v.setText(fillText.repeated(w - codeLength) + codeText, TypeText);
            return true;
        }

        case BRound: {
            if (!CheckCount(n, 1, 3)) return false;
            double x = 0, d = 0, w = 0;
            if (!EvaluateNumberArgument(child, list.at(0), x)) return false;
            if (n >= 2 && !EvaluateNumberArgument(child, list.at(1), d)) return false;
            if (n >= 3) {
                if (!EvaluateNumberArgument(child, list.at(2), w)) return false;
            } else {
                w = d;
            }
            v.setText(formatPlain(x, toInt(d), toInt(w)), TypeNumber);
            return true;
        }

        case BLen:
        case BVal: {
            Value a;
            if (!CheckCount(n, 1, 1) || !EvaluateArgument(child, list.at(0), a)) return false;
            if (id == BVal) {
                v.setNumber(canonicalValue(a.toNumber()));
                return true;
            }
            v.setText(QString::number(fw::gbk::byteLength(a.toCanonicalText())), TypeNumber);
            return true;
        }

        case BStr:
        case BLeft:
        case BRight: {
            if (!CheckCount(n, 1, id == BStr ? 3 : 2)) return false;
            Value s;
            if (!EvaluateArgument(child, list.at(0), s)) return false;
            double p = 0, c = 0;
            if (n >= 2 && !EvaluateNumberArgument(child, list.at(1), p)) return false;
            if (n >= 3 && !EvaluateNumberArgument(child, list.at(2), c)) return false;
            const QString text = s.toCanonicalText();
            if (n == 1) {
                v.setText(text, TypeText);
                return true;
            }
            const int total = fw::gbk::byteLength(text);
            QString part;
            if (id == BStr)
                part = midBytes(text, toInt(p), n == 3 ? toInt(c) : total);
            else if (id == BLeft)
                part = midBytes(text, 0, toInt(p));
            else
                part = midBytes(text, total - std::clamp(toInt(p), 0, total), total);
            v.setText(std::move(part), TypeText);
            return true;
        }

        case BTrim:
        case BTriml:
        case BTrimr: {
            Value a;
            if (!CheckCount(n, 1, 1) || !EvaluateArgument(child, list.at(0), a)) return false;
            QString text = a.toText();
            if (id == BTrim)
                text = TrimChars(text, QStringLiteral(" \n\t\r"));
            else
                TrimByMode(text, id == BTriml ? 1 : 2);
            v.setText(std::move(text), TypeText);
            return true;
        }

        case BDate: {
            if (!CheckCount(n, 0, 1)) return false;
            const QDate today = fw::clock::today();
            if (n == 0) {
                v.setText(QString::number(today.year() * 10000 + today.month() * 100 + today.day()),
                          TypeText);
                return true;
            }
            double k = 0;
            if (!EvaluateNumberArgument(child, list.at(0), k)) return false;
            const int part = toInt(k);
            const int value = part == 0 ? today.year() : part == 1 ? today.month() : today.day();
            v.setText(QString::number(value), TypeNumber);
            return true;
        }

        case BMoney: {
            double x = 0;
            if (!CheckCount(n, 1, 1) || !EvaluateNumberArgument(child, list.at(0), x)) return false;
            v.setText(AmountInCapitals(x), TypeText);
            return true;
        }

        case BNum: {
            double x = 0;
            if (!CheckCount(n, 1, 1) || !EvaluateNumberArgument(child, list.at(0), x)) return false;
            const double whole = std::trunc(x);
            // Beyond the int range the digits would be wrong: an error instead.
            if (!(whole >= double(INT_MIN) && whole <= double(INT_MAX))) return Fail(ErrNumber);
            v.setText(ToChineseDigits(int(whole)), TypeText);
            return true;
        }

        default:
            return Fail(ErrFunction);
    }
}
