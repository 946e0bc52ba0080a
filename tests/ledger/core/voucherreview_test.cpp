// Review of a voucher and its cancellation: the refusals in their order, and
// the marks they set in CERDIR and P0.
#include <gtest/gtest.h>

#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;

// The opening of the refusals for voucher 0001 of month 03. Tests with another number, or with an
// entry type's wording, spell out the whole text.
const QString kPrefix = QStringLiteral("凭证：03_0001\n\t");

// The expected text also decides the result: when it is empty, Review must return 1 and leave the
// message empty, otherwise it must return 0.
struct ReviewCase {
    const char* name;
    std::vector<CVoucherLine> lines;  // none: no voucher
    const char* reviewer;
    QString expected;  // after the prefix; empty: reviewed
};

// Several vouchers have two faults, to show which one is told. The maker is refused before the
// balance is looked at, whereas a missing account and an empty summary are told by line order, the
// earlier line first.
TEST(VoucherReview, RefusalsInTheirOrder) {
    using L = VoucherBook;
    // The balance allows a difference of 0.001: 0.002 against 0.001 passes, 0.0021 against 0.001
    // does not. Debits of 100 and -100 sum to zero and so balance with no credit at all, which is
    // why a missing side needs its own refusal.
    const std::vector<ReviewCase> cases = {
        {"missing", {}, "103", "不存在！"},
        {"maker reviews an unbalanced voucher",
         {L::Line("1001", 1, 5)},
         "102",
         "操作员与复核员相同，不能复核！"},
        {"missing account before a later empty summary",
         {L::Line("9999", 1, 5), L::Line("1002-01", -1, 5, "")},
         "103",
         "科目：9999不存在，不能复核！"},
        {"empty summary before a later missing account",
         {L::Line("1001", 1, 5, ""), L::Line("9999", -1, 5)},
         "103",
         "有空摘要的分录行，不能复核！"},
        {"account with sub-accounts",
         {L::Line("1001", 1, 5), L::Line("1002", -1, 5)},
         "103",
         "科目：1002非最低级，不能复核！"},
        {"a code that only a sub-account carries",
         {L::Line("1001", 1, 5), L::Line("3001", -1, 5)},
         "103",
         "科目：3001不存在，不能复核！"},
        {"off by 0.0011",
         {L::Line("1001", 1, 0.0021), L::Line("1002-01", -1, 0.001)},
         "103",
         "借贷不平，不能复核！"},
        {"off by 0.001", {L::Line("1001", 1, 0.002), L::Line("1002-01", -1, 0.001)}, "103", ""},
        {"debits summing to zero",
         {L::Line("1001", 1, 100), L::Line("5101", 1, -100)},
         "103",
         "此凭证没有贷方分录，不能复核！"},
        {"credits only",
         {L::Line("1001", -1, 100), L::Line("5101", -1, -100)},
         "103",
         "此凭证没有借方分录，不能复核！"},
    };
    // A new book for each case, since all of them use the number 0001 and a review would leave its
    // marks behind.
    for (const ReviewCase& c : cases) {
        VoucherBook book;
        book.AddAccount("3001-01");  // without its parent 3001
        if (!c.lines.empty()) {
            CVoucherLineArray lines;
            for (const CVoucherLine& line : c.lines) lines.Add(line);
            // The lines go straight into P0, so amounts such as 0.0021 reach the review unrounded.
            // The maker is 102, whom the book logs in when it is built.
            ASSERT_TRUE(book.MakeUnrounded("03", "0001", lines)) << c.name;
        }
        book.LogIn(c.reviewer);
        QString message;
        const int reviewed = CVoucherHead::Review(message, "03", "0001", &book.db);
        EXPECT_EQ(reviewed, c.expected.isEmpty() ? 1 : 0) << c.name;
        EXPECT_EQ(message, c.expected.isEmpty() ? QString() : kPrefix + c.expected) << c.name;
        if (!c.expected.isEmpty()) {
            // A refusal must leave no line marked as reviewed.
            EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE MK='4'"), 0) << c.name;
        }
    }
}

// A header without lines can be saved but not reviewed.
TEST(VoucherReview, EmptyVoucherAndSecondReview) {
    VoucherBook book;
    ASSERT_EQ(book.Store(book.Head("03", "0001")), CVoucherHead::Saved);
    book.LogIn("103");
    QString message;
    EXPECT_EQ(CVoucherHead::Review(message, "03", "0001", &book.db), 0);
    EXPECT_EQ(message, kPrefix + "为空凭证，不能复核！");

    // Head takes the maker from the logged-in operator, so 102 has to be back before the second
    // voucher is made; otherwise 103 would be reviewing their own.
    book.LogIn("102");
    ASSERT_TRUE(book.Make("03", "0002"));
    book.LogIn("103");
    ASSERT_EQ(CVoucherHead::Review(message, "03", "0002", &book.db), 1);
    book.LogIn("101");
    EXPECT_EQ(CVoucherHead::Review(message, "03", "0002", &book.db), 0);
    EXPECT_EQ(message, QStringLiteral("凭证：03_0002\n\t已经被复核！"));
}

// The balanced voucher debits 1001 and credits 1002-01, a sub-account of the type's 1002, so the
// type covers it.
TEST(VoucherReview, EntryTypeViolationIsWordedWithTheType) {
    VoucherBook book;
    CEntryType type = VoucherBook::ForbiddenCashToBank("0007", "现金存银行");
    ASSERT_TRUE(book.Make("03", "0001"));  // stored before the type existed
    ASSERT_EQ(type.Insert(&book.db), 1);
    book.LogIn("103");
    QString message;
    EXPECT_EQ(CVoucherHead::Review(message, "03", "0001", &book.db), 0);
    EXPECT_EQ(
        message,
        QStringLiteral("凭证：03_0001不符合：\n(0007)现金存银行\n对分录的限制！\n\t不能复核！"));
}

// Each voucher has two lines, so reviewing one marks 2 of the 4 lines in P0. After the
// cancellation all 4 carry '0' again and the header has lost its reviewer.
TEST(VoucherReview, ReviewAndCancelMarkHeaderAndEveryLine) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    ASSERT_TRUE(book.Make("03", "0002"));
    book.LogIn("103");
    QString message;
    ASSERT_EQ(CVoucherHead::Review(message, "03", "0001", &book.db), 1);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM CERDIR WHERE CER='0001' AND MK='4' AND OPN='103'"),
              1);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE MK='4'"), 2);  // this voucher's only

    ASSERT_EQ(CVoucherHead::CancelReview(message, "03", "0001", &book.db), 1);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM CERDIR WHERE CER='0001' AND MK='0' AND OPN=''"), 1);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE MK='0'"), 4);
}

TEST(VoucherReview, CancelRefusalsInTheirOrder) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    QString message;
    // The message is cleared before each call, so the text checked afterwards can't be left over
    // from an earlier refusal.
    const auto cancel = [&](const char* op) {
        book.LogIn(op);
        message.clear();
        return CVoucherHead::CancelReview(message, "03", "0001", &book.db);
    };
    EXPECT_EQ(CVoucherHead::CancelReview(message, "03", "0009", &book.db), 0);
    EXPECT_EQ(message, QStringLiteral("凭证：03_0009\n\t不存在！"));
    EXPECT_EQ(cancel("103"), 0);
    EXPECT_EQ(message, kPrefix + "没有被复核！不必取消它的复核！");

    book.LogIn("103");
    ASSERT_EQ(CVoucherHead::Review(message, "03", "0001", &book.db), 1);
    // The closed month is now the voucher's own, so 101 has two reasons to be refused and 103 only
    // one.
    book.CloseMonth(3);
    EXPECT_EQ(cancel("101"), 0);  // not the reviewer comes before the closed month
    EXPECT_EQ(message, kPrefix + "非您复核的凭证，不能取消它的复核！");
    EXPECT_EQ(cancel("103"), 0);
    EXPECT_EQ(message, kPrefix + "已被月结，不能取消它的复核！");
    // With month 2 as the last closed one, month 03 is open again and its reviewer may cancel.
    book.CloseMonth(2);
    EXPECT_EQ(cancel("103"), 1);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE MK='0'"), 2);
}

}  // namespace
