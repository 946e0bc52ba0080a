// The account patterns of entry types: wildcard matching, the count of an
// entry in a voucher's lines, and the overlap of types that take amounts.
#include <gtest/gtest.h>

#include "ledger/entrytype.h"

namespace {

// Runs tables of cases through three checks on account patterns: the wildcard match of one text,
// the count of a debit/credit entry among voucher lines, and the search for two entry types that
// collide. Each test loops over its own table and names the case on failure, so one wrong row does
// not hide the rows after it. Small builders make the voucher lines and types in memory; no
// database is opened and the tests share no changing state.
struct MatchCase {
    const char* text;
    const char* pattern;
    int expected;
};

// The matching is loose on purpose: after the first "*" each literal run is
// taken at its earliest place without going back, and the end is free.
const MatchCase kMatches[] = {
    {"1102-03", "1?0*", 1},
    {"1102", "1?0", 0},
    {"1102", "1?0-*", 0},
    {"1002", "10*", 1},
    {"1102-10", "10*", 0},  // the run before the first "*" stands at the start
    {"1232", "1*2", 1},
    {"12", "*1", 1},  // the end after a "*" is free
    {"1002", "1002", 1},
    {"10021", "1002", 0},  // without a "*" the text must be used up
    {"1002", "100", 0},
    {"100", "1002", 0},
    {"1", "1?", 0},  // "?" needs a character
    {"12", "1?", 1},
    {"", "*", 1},
    {"", "", 1},
    {"1002", "", 0},
    {"1002-01", "1002-*", 1},
    {"1002", "1002-*", 0},
    {"5101-02-03", "5101*03", 1},
    {"5101-03-02", "5101*03*02", 1},
    {"1302", "1*02*3", 0},
    {"1203", "??03", 1},
    {"12034", "??03", 0},
};

TEST(EntryTypeMatch, WildcardsAsTheProgramReadsThem) {
    // Both marks are arguments of the matcher and must be handed over in this order, first "?" and
    // then "*". For "1302" against "1*02*3" the run "02" is found at the end of the text, nothing
    // is left for "3", and the result is 0.
    for (const MatchCase& c : kMatches)
        EXPECT_EQ(MatchWildcard(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern),
                                QLatin1Char('?'), QLatin1Char('*')),
                  c.expected)
            << c.text << " against " << c.pattern;
}

// Direction is 1 for a debit and -1 for a credit; the 0 in one case stands for undecided.
CVoucherLine Line(const char* account, int direction, double amount) {
    CVoucherLine line;
    line.m_strAccount = QString::fromUtf8(account);
    line.m_nDirection = direction;
    line.m_dAmount = amount;
    line.m_strSummary = QStringLiteral("摘要");
    return line;
}

// The two patterns are separate, one for each side of the entry, and each may hold alternatives
// parted by ";".
struct CountCase {
    const char* name;
    const char* debit;
    const char* credit;
    std::vector<CVoucherLine> lines;
    int expected;
};

// The count is 0 when a side has no matching line, 1 when other accounts stand on one side at
// most, and 2 when they stand on both. Lines of 0.000009 are passed over, whether they match or
// not: if 5101 and 2101 took part in the first tiny case, it would have others on both sides like
// the case that gives 2.
TEST(EntryTypeMatch, CountOfAnEntryInTheLines) {
    const std::vector<CountCase> cases = {
        {"entry alone", "1001", "1002", {Line("1001-01", 1, 100), Line("1002", -1, 100)}, 1},
        {"reverse only", "1001", "1002", {Line("1002", 1, 100), Line("1001", -1, 100)}, 0},
        {"others on the debit side",
         "1001",
         "1002",
         {Line("1001", 1, 100), Line("5101", 1, 50), Line("1002", -1, 150)},
         1},
        {"others on both sides",
         "1001",
         "1002",
         {Line("1001", 1, 100), Line("5101", 1, 50), Line("1002", -1, 100), Line("2101", -1, 50)},
         2},
        {"no credit match", "1001", "1002", {Line("1001", 1, 100), Line("2101", -1, 100)}, 0},
        {"a tiny line takes no part",
         "1001",
         "1002",
         {Line("1001", 1, 100), Line("5101", 1, 0.000005), Line("1002", -1, 100),
          Line("2101", -1, 0.000009)},
         1},
        {"a tiny matching line does not count",
         "1001",
         "1002",
         {Line("1001", 1, 0.000009), Line("1002", -1, 0.000009)},
         0},
        {"undecided direction is a debit",
         "1001",
         "1002",
         {Line("1001", 0, 5), Line("1002", -1, 5)},
         1},
        {"alternatives", "1001;10*", "2*;1002", {Line("1012", 1, 5), Line("1002-03", -1, 5)}, 1},
        {"empty pattern matches nothing", "", "1002", {Line("1001", 1, 5), Line("1002", -1, 5)}, 0},
    };
    for (const CountCase& c : cases) {
        CVoucherLineArray lines;
        for (const CVoucherLine& line : c.lines) lines.Add(line);
        EXPECT_EQ(CEntryType::CountMatchingLines(QString::fromUtf8(c.debit),
                                                 QString::fromUtf8(c.credit), lines),
                  c.expected)
            << c.name;
    }
}

// Code and name stay unset, since the overlap cases tell types apart by their position in the
// array.
CEntryType Type(const char* debit, const char* credit, int use, int reverseUse) {
    CEntryType type;
    type.m_strDebit = QString::fromUtf8(debit);
    type.m_strCredit = QString::fromUtf8(credit);
    type.m_nUse = use;
    type.m_nReverseUse = reverseUse;
    return type;
}

struct OverlapCase {
    const char* name;
    std::vector<CEntryType> types;
    int first;  // -1: no overlap
    int second;
};

// A direction takes part only when its use is 1. In "reverse meets entry" the first type joins in
// through its reverse, 1002 against 1001, which is the second type's entry. In "first pair found"
// positions 1 and 2 overlap as well, since 2* covers 2101 and 3* covers 3101, yet 0 and 3 are
// expected: the pair with the lowest first position wins.
TEST(EntryTypeMatch, OverlapOfTypesThatTakeAmounts) {
    const std::vector<OverlapCase> cases = {
        {"pattern covers code", {Type("1001", "1002", 1, 1), Type("10*", "1002", 1, 1)}, 0, 1},
        {"second forbidden, reverse free",
         {Type("1001", "1002", 1, 1), Type("10*", "1002", 0, 2)},
         -1,
         -1},
        {"reverse meets entry", {Type("1001", "1002", 0, 1), Type("1002", "1001", 1, 0)}, 0, 1},
        {"sub-account meets its account",
         {Type("1001-01", "1002", 1, 2), Type("1001", "1002", 1, 2)},
         0,
         1},
        {"one side apart", {Type("1001", "1002", 1, 2), Type("1001", "2101", 1, 2)}, -1, -1},
        {"every alternative must meet",
         {Type("1001;5101", "1002", 1, 2), Type("1001", "1002", 1, 2)},
         -1,
         -1},
        {"first pair found",
         {Type("1001", "1002", 1, 2), Type("2*", "3*", 1, 2), Type("2101", "3101", 1, 2),
          Type("1001", "1002", 1, 2)},
         0,
         3},
    };
    for (const OverlapCase& c : cases) {
        CEntryTypeArray types;
        for (const CEntryType& type : c.types) types.Add(type);
        // Both start at -1, the value a row without overlap expects, so such a row also shows that
        // no position was handed out.
        int first = -1;
        int second = -1;
        // The result is 1 when no two types overlap and 0 when a pair was found.
        EXPECT_EQ(CEntryType::FindOverlap(types, first, second), c.first < 0 ? 1 : 0) << c.name;
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(second, c.second) << c.name;
    }
}

}  // namespace
