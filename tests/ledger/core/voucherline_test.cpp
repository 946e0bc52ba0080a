// The voucher line record: its equality with the amount tolerance, its
// clearing and the growth of the line array.
#include <gtest/gtest.h>

#include "ledger/voucherline.h"

namespace {

// Summary and account are the same in each line made here, so two of these lines can differ only
// in amount, quantity or direction unless a test sets another field.
CVoucherLine Line(double amount, double quantity = 0, int direction = 1) {
    CVoucherLine line;
    line.m_strSummary = QStringLiteral("摘要");
    line.m_strAccount = QStringLiteral("1001");
    line.m_nDirection = direction;
    line.m_dAmount = amount;
    line.m_dQuantity = quantity;
    return line;
}

// An amount 0.0000005 away still counts as equal and one 0.000002 away does not. For the quantity,
// a difference of 0.000001 is already expected to make the lines unequal.
TEST(VoucherLine, EqualityAllowsOnlyAMillionthOfDifference) {
    const struct {
        const char* what;
        CVoucherLine other;
        bool equal;
    } cases[] = {
        {"same", Line(1), true},
        {"amount within a half millionth", Line(1.0000005), true},
        {"amount two millionths apart", Line(1.000002), false},
        {"quantity a millionth apart", Line(1, 0.000001), false},
        {"other direction", Line(1, 0, -1), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Line(1) == c.other, c.equal) << c.what;
        EXPECT_EQ(Line(1) != c.other, !c.equal) << c.what;
    }
    // Operator and extra text take part in the comparison too: each is set alone on an otherwise
    // equal line.
    CVoucherLine read = Line(100);
    read.m_strOperator = QStringLiteral("102");
    EXPECT_NE(read, Line(100)) << "a line read back carries its maker";
    CVoucherLine extra = Line(100);
    extra.m_strExtra = QStringLiteral("x");
    EXPECT_NE(extra, Line(100));

    read.Clear();
    EXPECT_EQ(read, CVoucherLine());
    EXPECT_TRUE(read.m_strOperator.isEmpty());
    EXPECT_EQ(read.m_nDirection, 0);
}

TEST(VoucherLine, TheArrayGrowsWithEmptyLines) {
    CVoucherLineArray lines;
    EXPECT_EQ(lines.Add(Line(5)), 0);
    // Emptied first, so that index 0 is filled by the growth below and not by the line just added.
    lines.RemoveAll();
    lines.SetAtGrow(5, Line(7));
    ASSERT_EQ(lines.GetSize(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines.GetAt(i), CVoucherLine()) << i;
    EXPECT_DOUBLE_EQ(lines.GetAt(5).m_dAmount, 7);
    // ElementAt hands out the stored line itself, so the write is seen through the index operator.
    lines.ElementAt(0).m_dAmount = 3;
    EXPECT_DOUBLE_EQ(lines[0].m_dAmount, 3);
}

}  // namespace

// The sums of an unbalanced voucher, as the save tells them: the amounts as
// stored (two decimals), the review's tolerance.
TEST(VoucherLine, AnUnbalancedVoucherIsToldWithBothSums) {
    // An empty text means balanced. An amount of 100.004 counts as 100.00, and negative amounts
    // balance when both sides sum to the same -10.
    const struct {
        const char* what;
        QList<CVoucherLine> lines;
        const char* text;
    } cases[] = {
        {"ten short", {Line(100), Line(90, 0, -1)}, "借贷不平：借方合计 100.00，贷方合计 90.00"},
        {"a debit alone", {Line(50.5)}, "借贷不平：借方合计 50.50，贷方合计 0.00"},
        {"balanced", {Line(100), Line(60, 0, -1), Line(40, 0, -1)}, ""},
        {"apart below a cent", {Line(100.004), Line(100, 0, -1)}, ""},
        {"red debits", {Line(-10), Line(-10, 0, -1)}, ""},
    };
    for (const auto& c : cases) {
        CVoucherLineArray lines;
        for (const CVoucherLine& line : c.lines) lines.Add(line);
        EXPECT_EQ(UnbalancedText(lines), QString::fromUtf8(c.text)) << c.what;
    }
}
