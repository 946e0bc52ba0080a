/*
 * Checks number formatting, rounding, parsing, zero padding and text replacement. The rounding
 * tests set the common rule, halves away from zero as judged by the written decimal value and not
 * by its binary form. RoundTo is compared bit by bit with a slower reference built from printf and
 * strtod. The other tests are tables that concentrate on limits: overflow, zero, empty input and
 * arguments out of range.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

#include "base/kqutil.h"

namespace {

// A width of 0 sets no limit. Otherwise the text is padded on the left, and least and most bound
// the number of decimals shown.
struct FormatCase {
    double value;
    int width, least, most;
    const char* expected;
};

TEST(UtilFormatNumber, Table) {
    const double inf = std::numeric_limits<double>::infinity();
    // When a text is too wide, the thousands separators go first: "-1,234" needs 6 places, so
    // width 5 gives "-1234". If that is still too wide, asterisks fill the width: 999.9 rounds to
    // 1000, which cannot fit in 2. A negative width acts like its positive value.
    const FormatCase cases[] = {
        {1234567.891, 0, 2, 2, "1,234,567.89"},
        {-5, 0, 0, 2, "-5"},
        {0.004, 0, 0, 2, ""},
        {0.004, 5, 0, 2, "     "},  // zero shows as blanks of the width
        {2.5, 0, 2, 4, "2.50"},
        {999.9, 2, 0, 0, "**"},
        {-1234, 5, 0, 0, "-1234"},  // fits only without the separator
        {-1234, 6, 0, 0, "-1,234"},
        {1234.5, 10, 2, 2, "  1,234.50"},
        {1234.5, -10, 2, 2, "  1,234.50"},
        {0.5, 0, 0, 0, "1"},
        {-0.5, 0, 0, 0, "-1"},
        {2.675, 0, 0, 2, "2.68"},  // halves away from zero despite the binary value
        {-999.5, 0, 0, 0, "-1,000"},
        {100, 0, 0, 0, "100"},
        {123456, 0, 0, 0, "123,456"},
        {0.1 + 0.2, 0, 0, 6, "0.3"},
        {1.0 / 3, 0, 0, 6, "0.333333"},
        {12.3, 0, 3, 1, "12.300"},  // most below least counts as least
        {1, 0, -2, 2, "1"},
        {0.00000004, 0, 0, 8, ""},  // within 1e-7 of zero
        {0.0000002, 0, 0, 8, "0.0000002"},
        {inf, 0, 0, 2, ""},
        {std::numeric_limits<double>::quiet_NaN(), 3, 0, 2, "   "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.width, c.least, c.most), QString::fromUtf8(c.expected))
            << c.value << " " << c.width << " " << c.least << " " << c.most;
    EXPECT_EQ(FormatInt(-1234, 0, 0, 2), "-1,234");
}

TEST(UtilFormatNumber, ExtremeArgumentsStayBounded) {
    // 1e308 has 309 digits, and a separator before every group of three except the first gives 308
    // / 3 = 102 of them.
    EXPECT_EQ(FormatNumber(1e308, 0, 0, 0).size(), 309 + 102);
    // INT_MIN has no positive counterpart in int, and INT_MAX decimals would need a huge text, so
    // both arguments must be limited before use.
    EXPECT_LE(FormatNumber(1, INT_MIN, INT_MAX, INT_MAX).size(), 1024);
    EXPECT_EQ(FormatNumber(-1e308, 3, 0, 2), "***");
}

TEST(UtilRoundTo, HalvesAwayFromZero) {
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value as it
    // stands would give 2.67.
    EXPECT_DOUBLE_EQ(RoundTo(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(RoundTo(-2.675, 2), -2.68);
    EXPECT_DOUBLE_EQ(RoundTo(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(RoundTo(1234.4999, 0), 1234);
    // A negative number of decimals leaves the value as it is.
    EXPECT_DOUBLE_EQ(RoundTo(1.23456, -1), 1.23456);
}

// RoundTo gives what "%.*f" of the value (a hair away from zero) reads back
// as, for sums of cents and quantities, halves, every magnitude and sign.
TEST(UtilRoundTo, GivesWhatTheWrittenDecimalsReadBackAs) {
    const auto written = [](double value, int decimals) {
        // 1e300 with 16 decimals takes 301 + 1 + 16 = 318 characters, which fits with room for
        // sign and terminator.
        char text[512];
        // The small push away from zero lifts halves stored slightly too low, so that printf
        // rounds them outwards.
        std::snprintf(text, sizeof text, "%.*f", decimals, value + (value >= 0 ? 1e-10 : -1e-10));
        return std::strtod(text, nullptr);
    };
    // The fixed seed repeats the same draws in every run, so a failing value can be found again.
    std::mt19937_64 random(20261217);
    std::vector<double> values{0.0,           -0.0,         0.005,  -0.005,  0.015, 2.675, 1.005,
                               0.49999999999, 1e13 + 0.125, 4.5e13, -7.3e14, 1e300, 5e-324};
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        // The cast to a signed type comes before the subtraction, since the generator's unsigned
        // result would wrap instead of going negative. The running sum collects the binary error
        // of many additions, as real totals do.
        sum += double(std::int64_t(random() % 2000001) - 1000000) / 100;  // cents
        values.push_back(sum);
        values.push_back(sum / 3);
        values.push_back(std::ldexp(double(random() >> 11), int(random() % 120) - 90) *
                         (random() % 2 ? 1 : -1));
        values.push_back(double(std::int64_t(random() % 200000)) / 1000 + 0.0005);
    }
    // Comparing the bits also tells 0.0 from -0.0, which == would treat as equal: -0.005 to 0
    // decimals reads back as -0.0.
    for (const double v : values)
        for (const int decimals : {0, 2, 4, 8, 15, 16})
            EXPECT_EQ(std::bit_cast<std::uint64_t>(RoundTo(v, decimals)),
                      std::bit_cast<std::uint64_t>(written(v, decimals)))
                << std::setprecision(17) << v << " to " << decimals;
}

TEST(UtilStrToDouble, OnlyPlainNumbers) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5}, {"-0.25", -0.25}, {".5", 0.5},  {"-", 0},   {"", 0},
        {".", 0},       {"1,234", 0},     {" 12", 0},   {"1e5", 0}, {"12ab", 0},
        {"007", 7},     {"5.", 5},        {"1.2.3", 0}, {"--5", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToDouble(c.text), c.value) << c.text;
    // Too many digits overflow to infinity, and a value too small for double becomes 0 below;
    // neither is treated as bad text.
    EXPECT_EQ(StrToDouble(QString(400, u'9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(StrToDouble("0." + QString(400, u'0') + "1"), 0.0);
}

TEST(UtilZeroPad, Table) {
    // The result is true only if the text shows the number completely. 12345 in width 4 keeps the
    // last digits "2345", a negative number loses its sign, and zero gives an empty text unless
    // keepZero is set. INT_MIN needs care because its magnitude, 2147483648, does not fit in int.
    const struct {
        int n, width;
        bool keepZero;
        const char* text;
        bool result;
    } cases[] = {
        {7, 4, false, "0007", true},    {12345, 4, false, "2345", false},
        {-7, 3, false, "007", false},   {0, 3, false, "", false},
        {0, 3, true, "000", true},      {INT_MIN, 10, false, "2147483648", false},
        {1234, 4, false, "1234", true},
    };
    for (const auto& c : cases) {
        QString text = "old";
        EXPECT_EQ(ZeroPadNumber(c.n, text, c.width, c.keepZero), c.result) << c.n;
        EXPECT_EQ(text, c.text) << c.n;
    }
    QString code = "12ab";
    // The leading digits are read as a number and padded again, so "12ab" becomes 12 and then
    // "0012". A text without leading digits counts as 0 and follows the keepZero rule.
    EXPECT_TRUE(RepadNumber(code, 4));
    EXPECT_EQ(code, "0012");
    code = "abc";
    EXPECT_FALSE(RepadNumber(code, 4));
    EXPECT_EQ(code, "");
    code = "x";
    EXPECT_TRUE(RepadNumber(code, 2, true));
    EXPECT_EQ(code, "00");
}

TEST(UtilReplaceAll, ReplacementsAreNotSearchedAgain) {
    // The search runs from the left and goes on after each match, so the first two letters become
    // "b" and the third stays.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("a,b,c", ",", ""), "abc");
    EXPECT_EQ(ReplaceAll("ab", "b", "bb"), "abb");
    // An empty search text would match at every position, so the text is returned unchanged.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("Aa", "a", "x"), "Ax");
}

}  // namespace
