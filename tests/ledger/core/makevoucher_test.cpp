// A computed voucher on its way to the store: the typed date, the merge and
// order of its lines, the check of their accounts and the one-step save.
#include <gtest/gtest.h>

#include "ledger/makevoucher.h"
#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;

// The quantity is set on the finished line because the book's own helper is called here without
// one; the default of 0 stands for a line without quantity.
CVoucherLine Line(const char* account, int direction, double amount, double quantity = 0,
                  const char* summary = "摘要") {
    CVoucherLine line = VoucherBook::Line(account, direction, amount, summary);
    line.m_dQuantity = quantity;
    return line;
}

// Lines merge only when account and direction both match: the two debits of 5101 become 100+50=150
// with quantity 2+1.5=3.5 and keep the first summary, while its credit of 5 stays a line of its
// own. Debits keep the order in which they first appear, so 5101 stays before 1001.
TEST(MadeVoucher, MergesLinesOfOneAccountAndSideAndPutsCreditsLast) {
    CVoucherLineArray lines;
    lines << Line("5101", 1, 100, 2, "折旧一") << Line("1002-01", -1, 30) << Line("2101", -1, 70)
          << Line("1001", 1, 7) << Line("5101", 1, 50, 1.5, "折旧二") << Line("5101", -1, 5)
          << Line("2101", -1, 0.5);
    CMadeVoucher::MergeLines(lines);
    EXPECT_EQ(VoucherBook::Texts(lines),
              QStringList({"5101 1 150 3.5 折旧一", "1001 1 7 0 摘要", "1002-01 -1 30 0 摘要",
                           "2101 -1 70.5 0 摘要", "5101 -1 5 0 摘要"}));
}

TEST(MadeVoucher, DateChecksInTheirOrderAndTheYearsPeriods) {
    VoucherBook book;
    const struct {
        const char *y, *m, *d;
        const char* refusal;
        CMadeVoucher::Field field;
        const char* date;
    } cases[] = {
        {"2026", "4", "31", "日期不合适！", CMadeVoucher::DayField, nullptr},
        {"2026", "2", "0", "日期不合适！", CMadeVoucher::DayField, nullptr},
        {"2026", "13", "1", "月份不合适！", CMadeVoucher::MonthField, nullptr},
        {"1899", "3", "1", "年份不合适！", CMadeVoucher::YearField, nullptr},
        {"26", "3", "1", "年份不合适！", CMadeVoucher::YearField, nullptr},
        {"2027", "1", "5", "时间不在本年度内！", CMadeVoucher::DayField, nullptr},
        {"2026", "3", "5", "", CMadeVoucher::NoField, "20260305"},
    };
    // The three texts are copied to variables since CheckDate rewrites them: an accepted month "3"
    // and day "5" come back padded, which the joined "0305" shows. A fresh voucher for each case
    // keeps an earlier head from passing for this one's.
    for (const auto& c : cases) {
        CMadeVoucher made;
        QString y = c.y, m = c.m, d = c.d;
        const CMadeVoucher::Refusal refusal = made.CheckDate(y, m, d, &book.db);
        EXPECT_EQ(refusal.message, QString::fromUtf8(c.refusal)) << c.y << c.m << c.d;
        EXPECT_EQ(refusal.field, c.field) << c.y << c.m << c.d;
        if (c.date) {
            EXPECT_EQ(made.m_head.m_strDate, c.date);
            EXPECT_EQ(made.m_head.m_strMonth, "03");
            EXPECT_EQ(m + d, "0305");
        }
    }
}

TEST(MadeVoucher, AccountsMustBeLowestLevelAndALineMustRemain) {
    VoucherBook book;
    const struct {
        CVoucherLineArray lines;
        const char* refusal;
    } cases[] = {
        {{Line("1001", 1, 1), Line("1002", -1, 1)}, "会计科目(1002)非最低级！"},
        {{Line("1001", 1, 1), Line("9999", -1, 1)}, "会计科目(9999)不存在！"},
        {{}, "未生成有效的会计分录行！"},
        {{Line("1001", 1, 1), Line("1002-02", -1, 1)}, ""},
    };
    // 1002 is refused because it has accounts below it, such as 1002-02, which passes. An empty
    // list is a refusal too, not a trivial success.
    for (const auto& c : cases)
        EXPECT_EQ(CMadeVoucher::CheckLineAccounts(c.lines, &book.db).message,
                  QString::fromUtf8(c.refusal));
}

TEST(MadeVoucher, SaveRefusesAClosedMonthEmptyLinesAndATakenNumber) {
    VoucherBook book;
    CMadeVoucher made;
    QString y = "2026", m = "3", d = "31";
    // The head is filled in steps before any save: the date check sets day and month, the
    // attachment check the count, and the number is given by hand. The same voucher then serves
    // every save below, so a refused save must leave it usable.
    ASSERT_TRUE(made.CheckDate(y, m, d, &book.db).IsEmpty());
    ASSERT_TRUE(made.CheckAttachments("2").IsEmpty());
    made.m_head.m_strNumber = "0001";
    const CVoucherLineArray lines{Line("1001", 1, 200), Line("2101", -1, 200)};

    book.CloseMonth(3);
    EXPECT_EQ(made.Save(lines, &book.db).message, "本月已作月结，不能再作凭证！");
    // Moving the closing back to February opens March again; otherwise the closed month would hide
    // the refusal of the empty lines.
    book.CloseMonth(2);
    EXPECT_EQ(made.Save({Line("1001", 1, 0.0000004), Line("2101", -1, 0)}, &book.db).message,
              "没有生成有效的分录行！");
    // Neither refusal may leave a voucher head behind, or the number 0001 would already be taken
    // for the good save.
    EXPECT_EQ(book.Count("SELECT Count(*) FROM CERDIR"), 0);

    EXPECT_TRUE(made.Save(lines, &book.db).IsEmpty());
    EXPECT_EQ(book.Snapshot(), QStringList({"20260331|0001|102||2|0|0|03|0",
                                            "20260331|0001|1|摘要|1001|1|200|0|0|03|102|0|0",
                                            "20260331|0001|2|摘要|2101|-1|200|0|0|03|102|0|0"}));
    const CMadeVoucher::Refusal again = made.Save(lines, &book.db);
    EXPECT_EQ(again.message, "该凭证号已存在，不能存盘！");
    EXPECT_EQ(again.field, CMadeVoucher::NumberField);
}

}  // namespace
