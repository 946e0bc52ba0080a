// The voucher line record: its equality with the amount tolerance, its
// clearing and the growth of the line array.
#include <gtest/gtest.h>

#include "ledger/voucherline.h"

namespace {

CVoucherLine Line(double amount, double quantity = 0, int direction = 1) {
    CVoucherLine line;
    line.m_strSummary = QStringLiteral("摘要");
    line.m_strAccount = QStringLiteral("1001");
    line.m_nDirection = direction;
    line.m_dAmount = amount;
    line.m_dQuantity = quantity;
    return line;
}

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
    lines.RemoveAll();
    lines.SetAtGrow(5, Line(7));
    ASSERT_EQ(lines.GetSize(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines.GetAt(i), CVoucherLine()) << i;
    EXPECT_DOUBLE_EQ(lines.GetAt(5).m_dAmount, 7);
    lines.ElementAt(0).m_dAmount = 3;
    EXPECT_DOUBLE_EQ(lines[0].m_dAmount, 3);
}

}  // namespace
