// How a voucher line's amount cells follow the one committed, without a window.
#include <gtest/gtest.h>

#include "ledger/voucheramounts.h"

namespace {

using enum AmountCell;
using Texts = LineAmountTexts;
// Short form for the tables below: among the cells it marks a column that isn't shown, among the
// changes a cell to leave as it is. An empty string is different: it is a shown cell that is
// blank, or an order to blank it.
constexpr std::nullopt_t no = std::nullopt;

// The committed cell's new text comes in apart from the cells, which still hold the old texts.
// With quantity 4 and an old credit of 3, a debit of 100 gives the rate 100 / 4 = 25 and blanks
// the credit; the debit itself isn't among the changes.
TEST(VoucherAmounts, CellsFollowTheCommittedOne) {
    const struct {
        const char* what;
        Texts cells;  // quantity, rate, debit, credit; no: column not shown
        AmountCell committed;
        const char* text;
        Texts changes;
    } cases[] = {
        {"a debit empties the credit", {no, no, "", "50"}, Debit, "100", {no, no, no, ""}},
        {"a credit empties the debit", {no, no, "100", ""}, Credit, "7", {no, no, "", no}},
        {"a zero debit leaves the credit", {no, no, "", "50"}, Debit, "0", {}},
        {"a debit gives the rate", {"4", "", "", "3"}, Debit, "100", {no, "25", no, ""}},
        {"a rate is kept to 6 decimals", {"3", "", "", ""}, Debit, "1", {no, "0.333333", no, ""}},
        {"a quantity without a rate gives it and the amount",
         {"", "", "30", ""},
         Quantity,
         "3",
         {no, "10", "30", no}},
        {"a quantity with a rate gives the amount",
         {"", "2", "", ""},
         Quantity,
         "5",
         {no, no, "10", no}},
        {"the amount stays on the credit side",
         {"", "2", "", "4"},
         Quantity,
         "5",
         {no, no, no, "10"}},
        {"a negative rate turns positive and gives the amount",
         {"4", "", "", "1"},
         Rate,
         "-2.5",
         {no, "2.5", no, "10"}},
        {"a negative amount gives no rate and no amount",
         {"", "", "", "-10"},
         Quantity,
         "2",
         {no, "", no, ""}},
        {"the amount is rounded to cents",
         {"", "1.005", "", ""},
         Quantity,
         "3",
         {no, no, "3.02", no}},
        {"without the credit column no amount follows", {"", "2", "", no}, Quantity, "5", {}},
        {"another numeric cell only mends a negative rate",
         {"1", "-3", "", ""},
         Other,
         "9",
         {no, "3", no, no}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Texts changes = FollowCommittedAmount(c.cells, c.committed, c.text);
        // The index runs in the order quantity, rate, debit, credit, and a cell left alone must
        // compare equal to nullopt, not to an empty text.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(changes[i], c.changes[i]) << "cell " << i;
    }
}

// The second argument is the most decimals kept, not a fixed count: -0.126 at 2 becomes -0.13,
// while 2.0 at 6 stays a bare 2.
TEST(VoucherAmounts, PlainNumbersHaveNoGroupingAndNoTrailingZeros) {
    EXPECT_EQ(PlainNumber(1234567.5, 2), "1234567.5");
    EXPECT_EQ(PlainNumber(2.0, 6), "2");
    EXPECT_EQ(PlainNumber(0.0, 2), "") << "a zero shows as an empty cell";
    EXPECT_EQ(PlainNumber(-0.126, 2), "-0.13");
}

}  // namespace
