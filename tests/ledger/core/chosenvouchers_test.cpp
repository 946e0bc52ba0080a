// The chosen-voucher list handed from the voucher list to the documents:
// seven GBK bytes per entry whatever the class text.
#include <gtest/gtest.h>

#include "ledger/chosenvouchers.h"

namespace {

TEST(ChosenVouchers, EntriesAreCutBySevenGbkBytes) {
    struct Case {
        const char* chosen;
        QStringList entries;
    } cases[] = {
        {"03_000103_0002", {"03_0001", "03_0002"}},
        {"01_记0101_记02", {"01_记01", "01_记02"}},
        {"01_记0112_A00112_记账", {"01_记01", "12_A001", "12_记账"}},
        {"01_记0101_记", {"01_记01"}},  // an incomplete last entry
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitChosenVouchers(QString::fromUtf8(c.chosen)), c.entries) << c.chosen;
    EXPECT_EQ(
        SplitChosenVouchers(ChosenVoucherEntry("02", "记10") + ChosenVoucherEntry("02", "1003")),
        (QStringList{"02_记10", "02_1003"}));
}

}  // namespace
