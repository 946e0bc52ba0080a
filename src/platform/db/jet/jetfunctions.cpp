/*
 * Implements in C++ the text, number and LIKE functions that translated Jet statements call inside
 * SQLite, and registers them on a connection. Text, wholeNumber and numericOperand turn SQL values
 * into text, positions and numbers for these functions, which answer Null when an argument is
 * Null. LIKE first compiles its pattern into a list of items and then walks the value against that
 * list; SQLite may keep the list between rows. likePrefix and prefixEnd turn a pattern into the
 * two ends of a text range and can be reached from C++ as well as from SQL.
 */
#include "platform/db/jet/jetfunctions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QList>
#include <QString>

#include "platform/db/jet/jetvba.h"
#include "platform/sys/gbk.h"

#ifndef SQLITE_INNOCUOUS
// With SQLite headers that lack this flag it becomes 0 and adds nothing to the flags joined in
// registerFunctions().
#define SQLITE_INNOCUOUS 0
#endif

// The Jet functions that translated statements call. They run per row, so
// they work on SQLite's UTF-8 bytes directly; characters are counted as code
// points, numbers turn into text by vba::formatNumber.
namespace fw::jet {

namespace {

// The text of an argument: a text value as stored, a number as Jet writes it.
struct Text {
    // Points into the SQLite value or at buf, so it lasts no longer than the SQL call. A Text that
    // holds a number must not be copied: the copy would still point at the first one's buf.
    const char* p = nullptr;
    int n = 0;
    char buf[vba::kNumberTextSize];

    // False for Null.
    bool read(sqlite3_value* v) {
        switch (sqlite3_value_type(v)) {
            case SQLITE_NULL:
                return false;
            case SQLITE_INTEGER:
                p = buf;
                n = vba::formatInteger(sqlite3_value_int64(v), buf);
                return true;
            case SQLITE_FLOAT:
                p = buf;
                n = vba::formatNumber(sqlite3_value_double(v), buf);
                return true;
            default:
                // The text is asked for before its byte count, since sqlite3_value_text may
                // convert the value and so change the count. Blobs take this path too.
                p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                n = sqlite3_value_bytes(v);
                // A null pointer becomes an empty string, so that callers can do pointer
                // arithmetic and memcpy without a test of their own.
                if (!p) p = "";
                return true;
        }
    }
    const char* end() const { return p + n; }
};

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx. All counting and
// skipping of characters here rests on this test.
inline bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The position after `count` characters from p, or end.
const char* skipChars(const char* p, const char* end, long long count) {
    // A count past the end stops at end, and a count of zero or less returns p itself, so callers
    // need no bounds check.
    while (count > 0 && p < end) {
        ++p;
        while (p < end && isContinuation(*p)) ++p;
        --count;
    }
    return p;
}

// Counts the bytes that start a character: "a中" takes four bytes and gives 2.
long long countChars(const char* p, const char* end) {
    long long n = 0;
    for (; p < end; ++p)
        if (!isContinuation(*p)) ++n;
    return n;
}

// A whole-number argument (a position or a length), rounded as Jet rounds:
// to the even neighbour at .5. False for Null.
bool wholeNumber(sqlite3_value* v, long long* out) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER:
            *out = sqlite3_value_int64(v);
            return true;
        // A text goes through SQLite's own conversion here, so one that does not start with a
        // number counts as 0. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        default:
            *out = static_cast<long long>(std::nearbyint(sqlite3_value_double(v)));
            return true;
    }
}

// SQLite copies the message, so the local buffer may go out of scope afterwards.
void invalidArgument(sqlite3_context* ctx, const char* function) {
    char message[96];
    sqlite3_snprintf(sizeof message, message, "无效的过程调用或参数：%s", function);
    sqlite3_result_error(ctx, message, -1);
}

void resultText(sqlite3_context* ctx, const char* p, const char* end) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because p can point into a
    // Text on the caller's stack.
    sqlite3_result_text(ctx, p, int(end - p), SQLITE_TRANSIENT);
}

// A number that is whole goes back as an integer, so that SQLite's own text
// of it has no ".0".
void resultNumber(sqlite3_context* ctx, double v) {
    // Below 2^53 a double holds whole numbers exactly, so the cast loses nothing: 3.0 goes back as
    // 3, while 2.5 stays a double. From 2^53 on, and for infinities, the double is returned as it
    // is.
    if (std::nearbyint(v) == v && std::fabs(v) < 9007199254740992.0)
        sqlite3_result_int64(ctx, static_cast<long long>(v));
    else
        sqlite3_result_double(ctx, v);
}

// Folds ASCII letters only. The bytes of multi-byte characters are 0x80 or above and pass
// unchanged, so UTF-8 text can be folded byte by byte.
inline unsigned char fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// ---- text functions ----

void trimFunction(sqlite3_context* ctx, sqlite3_value* v, bool left, bool right) {
    // Only the blank 0x20 is cut; tabs and full-width blanks stay. A text of blanks alone ends
    // with b equal to e and gives an empty text, not Null.
    Text t;
    if (!t.read(v)) return sqlite3_result_null(ctx);
    const char* b = t.p;
    const char* e = t.end();
    if (left)
        while (b < e && *b == ' ') ++b;
    if (right)
        while (e > b && e[-1] == ' ') --e;
    resultText(ctx, b, e);
}

void jetRTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    trimFunction(ctx, argv[0], false, true);
}
void jetLTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    trimFunction(ctx, argv[0], true, false);
}
void jetTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    trimFunction(ctx, argv[0], true, true);
}

void jetLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Text t;
    if (!t.read(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, countChars(t.p, t.end()));
}

void jetLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Text t;
    long long n;
    // Null is tested before the range, so Left(Null, -1) is Null and not an error. Right, Mid,
    // InStr and StrComp keep the same order.
    if (!t.read(argv[0]) || !wholeNumber(argv[1], &n)) return sqlite3_result_null(ctx);
    if (n < 0) return invalidArgument(ctx, "Left");
    resultText(ctx, t.p, skipChars(t.p, t.end(), n));
}

void jetRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Text t;
    long long n;
    if (!t.read(argv[0]) || !wholeNumber(argv[1], &n)) return sqlite3_result_null(ctx);
    if (n < 0) return invalidArgument(ctx, "Right");
    const long long total = countChars(t.p, t.end());
    // With five characters and n = 2, three are skipped and the last two remain. When n covers the
    // whole text there is nothing to skip and the start is taken directly.
    const char* b = n >= total ? t.p : skipChars(t.p, t.end(), total - n);
    resultText(ctx, b, t.end());
}

void jetMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Text t;
    long long start, length = -1;
    if (!t.read(argv[0]) || !wholeNumber(argv[1], &start)) return sqlite3_result_null(ctx);
    if (argc > 2 && !wholeNumber(argv[2], &length)) return sqlite3_result_null(ctx);
    // length keeps its -1 when Mid has two arguments, so its sign is checked only when a third was
    // passed.
    if (start < 1 || (argc > 2 && length < 0)) return invalidArgument(ctx, "Mid");
    // Mid('abcdef', 3, 2) skips two characters to reach 'c' and then two more from there, giving
    // 'cd'. A start past the end leaves both pointers at the end and gives an empty text.
    const char* b = skipChars(t.p, t.end(), start - 1);
    const char* e = argc > 2 ? skipChars(b, t.end(), length) : t.end();
    resultText(ctx, b, e);
}

// Instr([start,] text, sought[, compare]): the 1-based character position of
// sought in text from start, 0 when absent. Compare 0 is binary; 1, and the
// default, ignores the case of letters as Jet's text comparison does.
void jetInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    long long start = 1;
    int first = 0;
    // With two arguments the texts sit at 0 and 1; with three or four the first argument is the
    // start and they move to 1 and 2. Three arguments are therefore never read as text, sought,
    // compare.
    if (argc >= 3) {
        if (!wholeNumber(argv[0], &start)) return sqlite3_result_null(ctx);
        first = 1;
    }
    Text hay, needle;
    if (!hay.read(argv[first]) || !needle.read(argv[first + 1])) return sqlite3_result_null(ctx);
    long long compare = 1;
    if (argc == 4 && !wholeNumber(argv[3], &compare)) return sqlite3_result_null(ctx);
    if (start < 1 || compare < 0) return invalidArgument(ctx, "InStr");
    const char* from = skipChars(hay.p, hay.end(), start - 1);
    const long long length = countChars(hay.p, hay.end());
    // This test has to come before the one for an empty sought text: InStr(2, 'abc', '') gives 2,
    // but InStr(5, 'abc', '') gives 0.
    if (hay.n == 0 || start > length) return sqlite3_result_int(ctx, 0);
    if (needle.n == 0) return sqlite3_result_int64(ctx, start);
    // The last byte at which the sought text still fits; comparing from a later one would read
    // beyond the end of hay.
    const char* last = hay.end() - needle.n;
    for (const char* q = from; q <= last; ++q) {
        if (isContinuation(*q)) continue;
        bool match;
        if (compare == 0) {
            match = std::memcmp(q, needle.p, size_t(needle.n)) == 0;
        } else {
            match = true;
            for (int i = 0; i < needle.n; ++i) {
                if (fold(static_cast<unsigned char>(q[i])) !=
                    fold(static_cast<unsigned char>(needle.p[i]))) {
                    match = false;
                    break;
                }
            }
        }
        // countChars turns the distance in bytes into characters: InStr(3, 'abcabc', 'b') searches
        // 'cabc', finds the b two characters on and returns 5.
        if (match) return sqlite3_result_int64(ctx, start + countChars(from, q));
    }
    sqlite3_result_int(ctx, 0);
}

// StrComp(a, b[, compare]): -1, 0 or 1; compare 0 is binary.
void jetStrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Text a, b;
    long long compare = 1;
    if (!a.read(argv[0]) || !b.read(argv[1])) return sqlite3_result_null(ctx);
    if (argc == 3 && !wholeNumber(argv[2], &compare)) return sqlite3_result_null(ctx);
    if (compare < 0) return invalidArgument(ctx, "StrComp");
    // Bytes are compared unsigned, which for UTF-8 is the order of the code points. When the
    // shared part is equal the shorter text comes first, so 'ab' is less than 'abc'.
    const int n = a.n < b.n ? a.n : b.n;
    int r = 0;
    for (int i = 0; i < n && r == 0; ++i) {
        unsigned char x = static_cast<unsigned char>(a.p[i]);
        unsigned char y = static_cast<unsigned char>(b.p[i]);
        if (compare != 0) {
            x = fold(x);
            y = fold(y);
        }
        r = x < y ? -1 : x > y ? 1 : 0;
    }
    if (r == 0) r = a.n < b.n ? -1 : a.n > b.n ? 1 : 0;
    sqlite3_result_int(ctx, r);
}

// ---- numbers ----

void jetVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return sqlite3_result_null(ctx);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return resultNumber(ctx, sqlite3_value_double(v));
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            const int n = sqlite3_value_bytes(v);
            // Most texts are a few digits (a month, a number): their value
            // without the parse of signs, blanks, radixes and exponents.
            if (p && n > 0 && n <= 15) {
                // Fifteen digits at most keep whole far below the limit of long long. Any other
                // character leaves i short of n, and parseVal then reads the text again from its
                // start.
                long long whole = 0;
                int i = 0;
                for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) whole = whole * 10 + (p[i] - '0');
                if (i == n) return sqlite3_result_int64(ctx, whole);
            }
            resultNumber(ctx, p ? vba::parseVal(p, size_t(n)) : 0);
        }
    }
}

// A number operand: a number as it is, a text that holds a number converted.
bool numericOperand(sqlite3_value* v, double* out) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        *out = sqlite3_value_double(v);
        return true;
    }
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p && vba::parseNumber(p, size_t(sqlite3_value_bytes(v)), out);
}

void typeMismatch(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, "数据类型不匹配", -1);
}

// Str(n): the number's text with a leading blank when it is not negative.
void jetStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    double v;
    if (!numericOperand(argv[0], &v)) return typeMismatch(ctx);
    // The number is written from buf + 1 on, which leaves the first byte free for the blank; a
    // negative number is returned without that byte.
    char buf[vba::kNumberTextSize + 1];
    int n;
    // An integer is formatted from its 64-bit value, because v, a double, cannot hold every
    // integer beyond 2^53.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        n = vba::formatInteger(sqlite3_value_int64(argv[0]), buf + 1);
    else
        n = vba::formatNumber(v, buf + 1);
    if (buf[1] == '-') return resultText(ctx, buf + 1, buf + 1 + n);
    buf[0] = ' ';
    resultText(ctx, buf, buf + 1 + n);
}

// The text of a value for `&`.
void jetCStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Text t;
    if (!t.read(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, t.p, t.end());
}

// `+` whose operand kinds the translator could not know: two texts join, two
// numbers add, a text holding a number adds to a number; Null gives Null.
void jetAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
    // A blob counts as text, in line with Text::read().
    const bool textA = ta == SQLITE_TEXT || ta == SQLITE_BLOB;
    const bool textB = tb == SQLITE_TEXT || tb == SQLITE_BLOB;
    if (textA && textB) {
        Text a, b;
        a.read(argv[0]);
        b.read(argv[1]);
        const int n = a.n + b.n;
        // The joined text is built in SQLite's own memory and handed over together with
        // sqlite3_free, so SQLite frees it and no second copy is made.
        char* out = static_cast<char*>(sqlite3_malloc(n + 1));
        if (!out) return sqlite3_result_error_nomem(ctx);
        std::memcpy(out, a.p, size_t(a.n));
        std::memcpy(out + a.n, b.p, size_t(b.n));
        out[n] = 0;
        return sqlite3_result_text(ctx, out, n, sqlite3_free);
    }
    // Two integers add exactly in 64 bits. On overflow no result is set here and the sum falls
    // through to the doubles below.
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        long long r;
        if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r))
            return sqlite3_result_int64(ctx, r);
    }
    double a, b;
    // Here at most one side is a text: '12' + 3 gives 15, while 'x' + 3 is a type mismatch.
    if (!numericOperand(argv[0], &a) || !numericOperand(argv[1], &b)) return typeMismatch(ctx);
    resultNumber(ctx, a + b);
}

// Bytes the text takes in GBK: one per ASCII character, two per other
// character (the length rule of CHAR(n) columns).
void jetGbkLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Text t;
    // The triggers of LengthGuard compare this count with the column's size. Null stays Null, so a
    // Null value passes their test.
    if (!t.read(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, gbk::byteLengthOfUtf8(QByteArrayView(t.p, t.n)));
}

// ---- LIKE with Jet's wildcards ----

// One element of a compiled pattern.
struct PatternItem {
    enum Kind { Char, Any, Many, Digit, Set } kind = Char;
    char32_t ch = 0;                                    // Char: folded character
    bool negated = false;                               // Set: [!...]
    // The bounds stay as written, unfolded; matchesSet() deals with the case of letters.
    std::vector<std::pair<char32_t, char32_t>> ranges;  // Set
};
using Pattern = std::vector<PatternItem>;

// Needs p < end and moves p by at least one byte, so loops over it end. The lead byte tells how
// many bytes follow and which of its own bits count: E4 B8 AD has two more bytes, keeps the 4 of
// E4 and yields 4E2D. A character cut short ends at the first byte that is no continuation.
char32_t nextCodePoint(const char*& p, const char* end) {
    const unsigned char c = static_cast<unsigned char>(*p++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    while (extra-- > 0 && p < end && isContinuation(*p))
        cp = (cp << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
    return cp;
}

inline char32_t foldCp(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// Appends one item per plain character, wildcard or [...] set. After false, out holds only the
// items before the faulty set and must not be matched.
bool compilePattern(const char* p, const char* end, Pattern* out) {
    while (p < end) {
        const char32_t c = nextCodePoint(p, end);
        PatternItem item;
        item.kind = PatternItem::Char;
        if (c == '*') {
            item.kind = PatternItem::Many;
        } else if (c == '?') {
            item.kind = PatternItem::Any;
        } else if (c == '#') {
            item.kind = PatternItem::Digit;
        } else if (c == '[') {
            item.kind = PatternItem::Set;
            if (p < end && *p == '!') {
                item.negated = true;
                ++p;
            }
            bool closed = false;
            while (p < end) {
                char32_t lo = nextCodePoint(p, end);
                if (lo == ']') {
                    closed = true;
                    break;
                }
                char32_t hi = lo;
                // A '-' makes a range only between two characters: [0-9] is one range, while in
                // [a-] it stands before the closing bracket and is taken as itself.
                if (p + 1 < end && *p == '-' && p[1] != ']') {
                    ++p;
                    hi = nextCodePoint(p, end);
                }
                if (hi < lo) return false;
                item.ranges.emplace_back(lo, hi);
            }
            if (!closed) return false;
        } else {
            item.ch = foldCp(c);
        }
        out->push_back(std::move(item));
    }
    return true;
}

bool matchesSet(const PatternItem& item, char32_t c) {
    // Both cases of a letter are tried against the bounds, so [A-C] takes 'b' and [a-c] takes 'B'.
    // Folding the bounds instead would turn [Z-a] into a reversed range.
    const char32_t lower = foldCp(c);
    const char32_t upper = lower >= 'a' && lower <= 'z' ? lower - 32 : lower;
    bool in = false;
    for (const auto& [lo, hi] : item.ranges) {
        if ((lower >= lo && lower <= hi) || (upper >= lo && upper <= hi)) {
            in = true;
            break;
        }
    }
    return in != item.negated;
}

bool matchOne(const PatternItem& item, char32_t c) {
    switch (item.kind) {
        case PatternItem::Char:
            return foldCp(c) == item.ch;
        case PatternItem::Any:
            return true;
        case PatternItem::Digit:
            return c >= '0' && c <= '9';
        case PatternItem::Set:
            return matchesSet(item, c);
        case PatternItem::Many:
            break;
    }
    return false;
}

// Wildcard match with backtracking to the last '*'; every other item takes
// exactly one character.
bool matchPattern(const Pattern& pattern, const char* p, const char* end) {
    // Pattern '*ab' on 'aab': the star first takes nothing, 'a' matches, the second 'a' fails
    // against 'b', so the text goes back to starText plus one character and 'ab' then matches to
    // the end. Retrying the latest star is enough, as it can take up whatever an earlier one would
    // have taken instead.
    size_t pi = 0;
    size_t starItem = SIZE_MAX;
    const char* starText = nullptr;
    while (p < end) {
        if (pi < pattern.size() && pattern[pi].kind == PatternItem::Many) {
            starItem = pi++;
            starText = p;
            continue;
        }
        const char32_t c = nextCodePoint(p, end);
        if (pi < pattern.size() && matchOne(pattern[pi], c)) {
            ++pi;
            continue;
        }
        // Reached when an item does not match, or when the pattern is used up while text is left.
        // Without a star before that point there is nothing to retry.
        if (starItem == SIZE_MAX) return false;
        p = starText;
        nextCodePoint(p, end);  // the star takes one more character
        starText = p;
        pi = starItem + 1;
    }
    while (pi < pattern.size() && pattern[pi].kind == PatternItem::Many) ++pi;
    // The text is used up here, so the pattern matches if nothing but stars was left: they may
    // take no character.
    return pi == pattern.size();
}

void deletePattern(void* p) {
    delete static_cast<Pattern*>(p);
}

void jetLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Text value, patternText;
    if (!value.read(argv[0]) || !patternText.read(argv[1])) return sqlite3_result_null(ctx);
    // While the pattern argument is constant in the statement SQLite can keep the compiled form
    // with it, so it is compiled once and not for each row.
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 1));
    if (!pattern) {
        auto* compiled = new Pattern;
        if (!compilePattern(patternText.p, patternText.end(), compiled)) {
            delete compiled;
            return sqlite3_result_error(ctx, "LIKE 的模式字符串无效", -1);
        }
        // From here on SQLite owns compiled and may already have deleted it, so the pointer is
        // asked for again and compiled is not used further.
        sqlite3_set_auxdata(ctx, 1, compiled, deletePattern);
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 1));
        if (!pattern) {  // not kept (the pattern is not a constant): compile per call
            Pattern local;
            compilePattern(patternText.p, patternText.end(), &local);
            return sqlite3_result_int(ctx, matchPattern(local, value.p, value.end()));
        }
    }
    sqlite3_result_int(ctx, matchPattern(*pattern, value.p, value.end()));
}

// ---- bounds of a code range (conditions that a text column's index answers) ----

void resultQString(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void jetLikePrefix(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Text t;
    if (!t.read(argv[0])) return sqlite3_result_null(ctx);
    resultQString(ctx, likePrefix(QString::fromUtf8(t.p, t.n)));
}

// Past the end of the range there is no text: a blob sorts above every text.
void jetPrefixEnd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Text t;
    if (!t.read(argv[0])) return sqlite3_result_null(ctx);
    const QString end = prefixEnd(QString::fromUtf8(t.p, t.n));
    // An empty prefix, such as that of '*x', gives a range from '' to this blob, which holds all
    // texts.
    if (end.isEmpty()) return sqlite3_result_zeroblob(ctx, 0);
    resultQString(ctx, end);
}

}  // namespace

QString likePrefix(const QString& pattern) {
    const QByteArray utf8 = pattern.toUtf8();
    // Compiled only to learn whether the pattern is valid; the items are not used. 'AB*C' gives
    // 'AB', while 'AB[' is refused and gives an empty text.
    Pattern compiled;
    if (!compilePattern(utf8.constData(), utf8.constData() + utf8.size(), &compiled)) return {};
    qsizetype n = 0;
    while (n < pattern.size() && !QStringView(u"*?#[").contains(pattern.at(n))) ++n;
    return pattern.left(n);
}

QString prefixEnd(const QString& prefix) {
    // Letters are folded to lower case first, as NOCASE compares them: 'AB' becomes 'ab', and
    // raising its last character gives 'ac'.
    QList<uint> cps = prefix.toUcs4();
    for (uint& c : cps)
        if (c >= 'A' && c <= 'Z') c += 32;
    while (!cps.isEmpty()) {
        uint& last = cps.last();
        if (last < 0x10FFFF) {
            // D800 to DFFF are surrogates and not characters, so the step from D7FF goes to E000.
            last = last == 0xD7FF ? 0xE000 : last + 1;
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()),
                                     cps.size());
        }
        // The highest code point has no successor, so it is dropped and the one before it is
        // raised instead. If none is left there is no upper bound.
        cps.removeLast();
    }
    return {};
}

// jet_mid, jet_instr and jet_strcomp stand in the table once per number of arguments. SQLite picks
// the entry by that number, so a call with any other fails when the statement is compiled.
void registerFunctions(sqlite3* db) {
    struct Entry {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Entry entries[] = {
        {"jet_rtrim", 1, jetRTrim},
        {"jet_ltrim", 1, jetLTrim},
        {"jet_trim", 1, jetTrim},
        {"jet_len", 1, jetLen},
        {"jet_left", 2, jetLeft},
        {"jet_right", 2, jetRight},
        {"jet_mid", 2, jetMid},
        {"jet_mid", 3, jetMid},
        {"jet_instr", 2, jetInstr},
        {"jet_instr", 3, jetInstr},
        {"jet_instr", 4, jetInstr},
        {"jet_strcomp", 2, jetStrComp},
        {"jet_strcomp", 3, jetStrComp},
        {"jet_val", 1, jetVal},
        {"jet_str", 1, jetStr},
        {"jet_cstr", 1, jetCStr},
        {"jet_add", 2, jetAdd},
        {"jet_like", 2, jetLike},
        {"jet_gbklen", 1, jetGbkLen},
        {"jet_like_prefix", 1, jetLikePrefix},
        {"jet_prefix_end", 1, jetPrefixEnd},
    };
    // SQLITE_DETERMINISTIC lets SQLite compute a call on constants once and use it as an index
    // bound. That holds because these functions depend on their arguments alone; one that reads
    // changing state must not get the flag.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Entry& e : entries)
        sqlite3_create_function_v2(db, e.name, e.args, flags, nullptr, e.fn, nullptr, nullptr,
                                   nullptr);
}

}  // namespace fw::jet
