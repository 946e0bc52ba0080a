/*
 * Evaluates a formula text by recursive descent and returns a number or a text. EvaluateValue
 * strips comments and a leading label, then NextToken cuts one token at a time while the parse
 * methods call each other from the loosest operators down to single operands, computing as they
 * go. A parse method starts with the current token as the first it may use and, on success, leaves
 * the first one it did not use. Source, position and token are members, so a formula needed in the
 * middle of another has to run in a child object.
 */
#include "base/caculate.h"

#include "base/caculatebuiltins.h"
#include "base/caculatevalue.h"
#include "base/formularead.h"
#include "base/smallutil.h"

namespace {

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

// Letters mean the ASCII ones, so a name in Chinese characters is refused. An empty name passes.
bool isPlainName(QStringView name) {
    for (QChar c : name)
        if (!isNameChar(c.unicode())) return false;
    return true;
}

// A token that begins with a digit or a point and holds no sign is a plain
// decimal number when it is digits with at most one point.
bool isPlainDecimal(QStringView token) {
    // For example "3.5" and "12." are numbers, while "1.2.3" and "1e5" are not and become text
    // tokens instead of errors.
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

}  // namespace

CCaculate::CCaculate() = default;
CCaculate::~CCaculate() = default;

CCaculate* CCaculate::CreateObject() const {
    return new CCaculate;
}

std::unique_ptr<CCaculate> CCaculate::CreateChild() const {
    std::unique_ptr<CCaculate> child(CreateObject());
    // The child starts one level below the place where it is created, so formulas that refer to
    // each other run into MaxNesting instead of recursing without end. With a base of 0 and two
    // open brackets the child starts at 3.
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
    // The position is not taken over, since it counts in the other object's text; EvaluateValue
    // sets this object's own when its parse fails.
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

// --- arguments -----------------------------------------------------------

int CCaculate::CountArguments(QStringView arguments) {
    return CCaculateArguments(arguments).count();
}

QString CCaculate::GetArgument(QStringView arguments, int index, int& start, int& end) {
    qsizetype s = 0, e = 0;
    if (!CCaculateArguments(arguments).find(index, s, e)) {
        // -1 in both marks an argument that does not exist, as opposed to an empty one. For a
        // found argument, end is the index after its last character.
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
    // Scans for the first "//" outside quotes and drops everything from there to the end of the
    // text. In "a//b"//c the first pair lies inside the literal, so the scan jumps to the quote at
    // index 5 and then cuts at index 6.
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
    // Only the form with braces fills m_note; with several such comments the last one stays.
    const bool isNote = opener == u"{" && closer == u"}";
    QString kept;
    bool quoted = false;  // parity of the quotes in the text kept so far
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(opener, from);
        if (at < 0) break;
        // Only quotes in kept text count; a quote inside a removed comment does not open a
        // literal.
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
        // For 1{a}+2 this keeps "1", the note becomes "a" and the search goes on at index 4, so
        // the result is 1+2.
        kept += QStringView(text).mid(from, at - from);
        const qsizetype bodyAt = at + opener.size();
        // The first closer ends the comment, so comments do not nest, and one that is never closed
        // runs to the end of the text.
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

// A label is one or two digits and a colon at the start: 7:1+2 gives label 7 and leaves 1+2, while
// 123:1 has its colon too far in and stays whole with label 0. Leading blanks are removed in
// either case.
int CCaculate::SplitLabel(QString& text) {
    qsizetype b = 0;
    while (b < text.size() && CCaculateValue::IsBlank(text.at(b).unicode())) ++b;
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
    CCaculateValue v;
    if (!EvaluateValue(formula, v)) return false;
    result = v.toText();
    type = v.type();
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

bool CCaculate::EvaluateValue(QStringView formula, CCaculateValue& out) {
    // The data files a formula queries are read as one state of each.
    const CFormulaRead read;
    out.setEmpty();
    // The state of the previous evaluation is reset before the first return, so GetError does not
    // report an old error after a success.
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
        // Kept in a member because tokens and values are views into it and not copies.
        m_buffer = formula.toString();
        if (!StripLineComments(m_buffer)) return false;
        if (!StripBlockComments(m_buffer, QStringLiteral("/*"), QStringLiteral("*/"))) return false;
        if (!StripBlockComments(m_buffer, QStringLiteral("{"), QStringLiteral("}"))) return false;
        m_nFoundLabel = SplitLabel(m_buffer);
        // A formula with a label other than the wanted one counts as a success with an empty
        // value; m_nFoundLabel holds the label it had.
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
        // m_pos is where reading had got to, counted in the text as parsed, that is without the
        // comments and the label when these are stripped.
        m_nErrorPos = int(m_pos);
        out.setEmpty();
    } else if (owned) {
        // Without comment stripping the value may still point into the caller's text, which then
        // has to outlive it.
        out.detach();  // the buffer goes with the next evaluation
    }
    m_src = QStringView();
    return ok;
}

// The token kinds are 0 for the end of the text, 1 for an operator or bracket, 2 for a bare word
// or variable, 3 for a function call with its arguments, 4 for a plain number and 5 for a text.
// Reaching the end is no error.
bool CCaculate::NextToken() {
    const QStringView s = m_src;
    const qsizetype n = s.size();
    qsizetype p = m_pos;
    while (p < n && CCaculateValue::IsBlank(s[p].unicode())) ++p;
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
                // Counts only brackets that are tokens of their own, since those of a function
                // call lie inside its token. A closing one too many fails here, a missing one in
                // ParsePrimary.
                if (--m_nBracketDepth < 0) {
                    m_pos = p + 1;
                    return Fail(ErrBracket);
                }
                break;
            case u'!':
                if (next == u'=') m_tok.op = CCaculateValue::OpNotEqual;
                break;
            case u'>':
                if (next == u'=') m_tok.op = CCaculateValue::OpGreaterEqual;
                break;
            case u'<':
                if (next == u'=') m_tok.op = CCaculateValue::OpLessEqual;
                break;
            case u'|':
            case u'&':
                if (next != c) {
                    m_pos = p + 1;
                    return Fail(ErrOperator);
                }
                m_tok.op = c == u'|' ? CCaculateValue::OpOr : CCaculateValue::OpAnd;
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
        // The quotes are left out of the token: for "ab" at index 0 the closing quote is at 3, the
        // token starts at 1 with length 2, and reading goes on at 4.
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
            // Round and square brackets count alike. In f(g(1),")") the depth goes 1, 2, 1, the
            // quoted bracket is passed over, and the last one brings it to 0; the whole call is
            // one token.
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
        case CCaculateValue::OpOr:
        case CCaculateValue::OpAnd:
            return 0;
        case u'>':
        case u'<':
        case u'=':
        case CCaculateValue::OpNotEqual:
        case CCaculateValue::OpGreaterEqual:
        case CCaculateValue::OpLessEqual:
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

// Each level takes its operands from the next higher one, which therefore binds tighter: in 2+3*4
// the level of "+" gets 12 as its right operand. "||" and "&&" share a level, so a||b&&c is
// grouped as (a||b)&&c.
bool CCaculate::ParseLevel(int level, CCaculateValue& v) {
    const auto operand = [&](CCaculateValue& x) {
        return level == 3 ? ParsePower(x) : ParseLevel(level + 1, x);
    };
    if (!operand(v)) return false;
    while (m_tok.kind == 1 && binaryLevel(m_tok.op) == level) {
        const int op = m_tok.op;
        if (!NextToken()) return false;
        CCaculateValue r;
        // Folding each result into v at once groups from the left: 10-4-3 gives 6, then 3. The
        // right operand is evaluated even when the left one already decides an "||" or "&&".
        if (!operand(r) || !Checked(v.apply(op, r))) return false;
    }
    return true;
}

// The exponent is read by this method again, which groups from the right: 2^3^2 is 2^9 = 512. A
// sign is taken by ParseUnary first and so binds tighter than the power: -2^2 is (-2)^2 = 4.
bool CCaculate::ParsePower(CCaculateValue& v) {
    if (!ParseUnary(v)) return false;
    if (m_tok.kind != 1 || m_tok.op != u'^') return true;
    // Each further "^" is one more recursion, so it counts towards the nesting limit as a bracket
    // does.
    NestingGuard guard(m_nNesting);
    if (m_nBaseNesting + m_nNesting > MaxNesting) return Fail(ErrTooDeep);
    if (!NextToken()) return false;
    CCaculateValue r;
    return ParsePower(r) && Checked(v.apply(u'^', r));
}

bool CCaculate::ParseUnary(CCaculateValue& v) {
    if (m_tok.kind == 1 && (m_tok.op == u'!' || m_tok.op == u'+' || m_tok.op == u'-')) {
        const int op = m_tok.op;
        if (!NextToken()) return false;
        // Calls ParsePrimary and not itself, so only one sign may stand before an operand: 3--2 is
        // 5, but --2 fails with ErrSymbol.
        return ParsePrimary(v) && Checked(v.applyUnary(op));
    }
    return ParsePrimary(v);
}

bool CCaculate::ParsePrimary(CCaculateValue& v) {
    switch (m_tok.kind) {
        case 0:  // the end of the text: an empty value
            v.setEmpty();
            return true;
        case 1: {
            if (m_tok.op != u'(' && m_tok.op != u'[') return Fail(ErrSymbol);
            NestingGuard guard(m_nNesting);
            if (m_nBaseNesting + m_nNesting > MaxNesting) return Fail(ErrTooDeep);
            if (!NextToken() || !ParseLevel(0, v)) return false;
            // Either kind of closing bracket fits either kind of opening one. For (5 the end of
            // the text is reached here and gives ErrBracket.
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

bool CCaculate::ReadVariable(CCaculateValue& v) {
    const QStringView name = TokenText();
    if (!name.startsWith(u'#')) {
        v.setView(name, TypeText);  // a bare word is its own text
        return true;
    }
    if (!isPlainName(name.mid(1))) return Fail(ErrIllegalName);
    QString value;
    int type = TypeNumber;
    if (!GetVariable(name.toString(), value, type)) return false;
    // The value is a local string, so v takes it over instead of viewing it. Any type other than
    // TypeText counts as a number.
    v.setText(std::move(value), type == TypeText ? TypeText : TypeNumber);
    return true;
}

bool CCaculate::ReadFunction(CCaculateValue& v) {
    const QStringView token = TokenText();
    // For f(1,2) the scan stops at index 1, and the arguments are then the 6 - 1 - 2 = 3
    // characters from index 2. This relies on NextToken, which lets a call through only with its
    // closing bracket as the last character.
    qsizetype open = 0;
    while (open < token.size() && token[open] != u'(' && token[open] != u'[') ++open;
    const QStringView name = token.left(open);
    if (!isPlainName(name)) return Fail(ErrIllegalName);
    // The arguments: between the opening bracket and the one that closes the call.
    const QStringView args = token.mid(open + 1, token.size() - open - 2);
    // Built-in names are looked up first, so CallFunction is not asked for a name that is among
    // them.
    if (const CaculateBuiltin* builtin = FindCaculateBuiltin(name)) {
        CCaculateCall call(*this, args);
        return CheckCount(call.count(), builtin->minArgs, builtin->maxArgs) &&
               builtin->call(call, v);
    }
    QString value;
    int type = TypeNumber;
    if (!CallFunction(name.toString(), args.toString(), value, type)) return false;
    v.setText(std::move(value), type == TypeText ? TypeText : TypeNumber);
    return true;
}
