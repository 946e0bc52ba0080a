#include "platform/db/jet/jetvba.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace fw::jet::vba {

int formatInteger(long long value, char* out) {
    // A long long needs at most 20 characters, so a buffer of kNumberTextSize cannot run out and
    // the error code is not checked.
    const auto r = std::to_chars(out, out + kNumberTextSize, value);
    return int(r.ptr - out);
}

int formatNumber(double value, char* out) {
    // Without this branch to_chars would write "-0" for a negative zero and "nan" for a NaN.
    if (value == 0 || std::isnan(value)) {  // also -0
        out[0] = '0';
        return 1;
    }
    if (std::isinf(value)) {
        const char* text = value > 0 ? "1.#INF" : "-1.#INF";
        const int n = int(std::strlen(text));
        std::memcpy(out, text, size_t(n));
        return n;
    }
    // Fifteen digits hide binary rounding: 0.1 + 0.2 comes out as "0.3". 1e20 is written "1e+20"
    // and gets its capital E below.
    const auto r = std::to_chars(out, out + kNumberTextSize, value, std::chars_format::general, 15);
    int n = int(r.ptr - out);
    for (int i = 0; i < n; ++i)
        if (out[i] == 'e') out[i] = 'E';
    return n;
}

namespace {

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// A signed 16- or 32-bit reading of a hexadecimal or octal number, as the
// literal would have in a Jet expression.
double fromRadix(const char* p, const char* end, int radix) {
    std::uint64_t v = 0;
    int digits = 0;
    for (; p < end; ++p) {
        // Blanks are not counted as digits, so "&H F F" is 255 with two digits.
        if (isBlank(*p)) continue;
        int d;
        const char c = *p;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        if (d >= radix) break;
        // Stops while v times 16 plus a digit still fits into 64 bits; the digits read so far
        // stand.
        if (v > (UINT64_MAX >> 4)) break;
        v = v * std::uint64_t(radix) + std::uint64_t(d);
        ++digits;
    }
    // Hexadecimal goes by the number of digits, octal by value: "&HFFFF" is -1, "&H0FFFF" with
    // five digits is 65535, and "&O177777" is -1.
    const bool small = radix == 16 ? digits <= 4 : v <= 0xFFFF;
    if (small) return v >= 0x8000 ? double(v) - 65536.0 : double(v);
    if (v <= 0xFFFFFFFFull) return v >= 0x80000000ull ? double(v) - 4294967296.0 : double(v);
    return double(v);
}

double toDouble(const char* begin, const char* end) {
    double v = 0;
    std::from_chars(begin, end, v, std::chars_format::general);
    return v;
}

}  // namespace

double parseVal(const char* text, std::size_t size) {
    const char* p = text;
    const char* end = text + size;
    while (p < end && isBlank(*p)) ++p;
    if (p < end && *p == '&') {
        ++p;
        if (p < end && (*p == 'H' || *p == 'h')) return fromRadix(p + 1, end, 16);
        if (p < end && (*p == 'O' || *p == 'o')) return fromRadix(p + 1, end, 8);
        return 0;
    }

    // Gather the number's characters without the blanks inside it.
    char small[128];
    std::string large;
    int n = 0;
    // Fills the stack buffer first and changes to the string at the 129th character, so that
    // ordinary numbers need no allocation. n counts the characters in either place.
    auto put = [&](char c) {
        if (n < int(sizeof small)) {
            small[n++] = c;
            return;
        }
        if (large.empty()) large.assign(small, sizeof small);
        large.push_back(c);
        ++n;
    };
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    auto skipBlanks = [&] {
        while (p < end && isBlank(*p)) ++p;
    };
    bool digits = false;
    bool point = false;
    // Blanks do not end the number, a second point does: "12 34" is 1234 and "1.2.3" is 1.2.
    for (;; ++p) {
        skipBlanks();
        if (p >= end) break;
        if (*p >= '0' && *p <= '9') {
            put(*p);
            digits = true;
        } else if (*p == '.' && !point) {
            put('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
        // q reads ahead and nothing is put until a digit turns up, so "1E+" stays 1. D is stored
        // as "e", which makes "2D3" 2000.
        const char* q = p + 1;
        while (q < end && isBlank(*q)) ++q;
        char sign = 0;
        if (q < end && (*q == '+' || *q == '-')) sign = *q++;
        while (q < end && isBlank(*q)) ++q;
        if (q < end && *q >= '0' && *q <= '9') {
            put('e');
            if (sign == '-') put('-');
            for (; q < end; ++q) {
                if (isBlank(*q)) continue;
                if (*q < '0' || *q > '9') break;
                put(*q);
            }
        }
    }
    const char* begin = large.empty() ? small : large.data();
    const double v = toDouble(begin, begin + n);
    return negative ? -v : v;
}

bool parseNumber(const char* text, std::size_t size, double* value) {
    const char* p = text;
    const char* end = text + size;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\t')) --end;
    if (p == end) return false;
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading plus.
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    double v = 0;
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    // Anything left over makes the text no number: "12abc" fails here, though parseVal reads 12
    // from it. *value is not touched on failure.
    if (r.ec != std::errc() || r.ptr != end) return false;
    *value = negative ? -v : v;
    return true;
}

}  // namespace fw::jet::vba
