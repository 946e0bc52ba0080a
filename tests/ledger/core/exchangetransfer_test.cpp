// The exchange gain/loss transfer of a month: the worked example, two
// accounts whose differences cancel on one gain/loss account, a difference
// too small to post, a currency without its row, and lines not reviewed.
#include <gtest/gtest.h>

#include "ledger/exchangetransfer.h"
#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;

// Checks the lines that bring foreign currency accounts to the month-end rate. Each case gets its
// own book, which is filled with accounts, rates and opening amounts before the transfer for May
// is made. The resulting lines are compared as texts, together with their count and the progress
// steps reported on the way. A last test covers a book without such accounts.
struct Balance {
    const char* account;
    double home, foreign;
    const char* mark;
};

struct ExchangeCase {
    const char* what;
    std::vector<Balance> balances;
    QStringList expected;  // account direction amount quantity summary
};

// Dollar accounts 1002-03 and 1002-04 (gain/loss account 6603) and a pound
// account 1002-05 whose currency has no row; rates 6.8 from January, 6.9
// from May.
void Prepare(VoucherBook& book, const std::vector<Balance>& balances) {
    for (const char* code : {"1002-03", "1002-04", "1002-05", "6603"}) book.AddAccount(code);
    book.db.execute("UPDATE SUBT SET FZ='2',FZN='0001' WHERE KNO IN ('1002-03','1002-04')");
    book.db.execute("UPDATE SUBT SET FZ='2',FZN='0002' WHERE KNO='1002-05'");
    book.db.execute("INSERT INTO WBT(WNO,NA,HO) VALUES('0001','美元','6603')");
    book.db.execute("INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('0001','20260101',1,6.8)");
    book.db.execute("INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('0001','20260501',1,6.9)");
    // This currency gets a rate but no row in WBT, so no gain/loss account is known for it.
    book.db.execute("INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('0002','20260101',1,9)");
    int rn = 0;
    // The amounts are debits of March, so they count in May only as a balance carried forward.
    for (const Balance& b : balances)
        book.db.execute(
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "VALUES('20260310','记01',?,'',?,1,?,?,?,'03','102','0','0')",
            {++rn, QString(b.account), b.home, b.foreign, QString(b.mark)});
}

// The home amount is set against foreign amount times rate: 1000 x 6.9 = 6900, so 6800 gives a
// gain of 100 and 7000 a loss of 100. With both accounts the two cancel and 6603 gets no line.
// 6899.9991 leaves 0.0009, which is not posted. For 1002-05, 1000 x 9 - 8000 = 1000 is posted
// without a counter line.
TEST(ExchangeTransfer, DifferencesAtTheMonthEndRate) {
    const ExchangeCase cases[] = {
        {"the worked example",
         {{"1002-03", 6800, 1000, "4"}},
         {"1002-03 1 100 0 转出5月份汇兑收益", "6603 -1 100 0 转入5月份汇兑收益"}},
        {"a loss",
         {{"1002-03", 7000, 1000, "4"}},
         {"6603 1 100 0 转入5月份汇兑损失", "1002-03 -1 100 0 转出5月份汇兑损失"}},
        {"differences that cancel on one gain/loss account",
         {{"1002-03", 6800, 1000, "4"}, {"1002-04", 7000, 1000, "4"}},
         {"1002-03 1 100 0 转出5月份汇兑收益", "1002-04 -1 100 0 转出5月份汇兑损失"}},
        {"a difference too small", {{"1002-03", 6899.9991, 1000, "4"}}, {}},
        {"a currency without its row",
         {{"1002-05", 8000, 1000, "4"}},
         {"1002-05 1 1000 0 转出5月份汇兑收益"}},
        {"lines not reviewed", {{"1002-03", 6800, 1000, "0"}}, {}},
    };
    for (const ExchangeCase& c : cases) {
        VoucherBook book;
        Prepare(book, c.balances);
        CVoucherLineArray lines;
        QStringList steps;
        const int count = CExchangeTransfer::MakeExchangeLines(
            "05", lines, &book.db,
            [&](int index, int total) { steps << QStringLiteral("%1/%2").arg(index).arg(total); });
        EXPECT_EQ(VoucherBook::Texts(lines), c.expected) << c.what;
        EXPECT_EQ(count, c.expected.size()) << c.what;
        // The total is the three foreign currency accounts of the book, with or without a balance;
        // index -1 is reported before the first one.
        EXPECT_EQ(steps, QStringList({"-1/3", "0/3", "1/3", "2/3"})) << c.what;
    }
}

TEST(ExchangeTransfer, NoForeignCurrencyAccountMakesNoLines) {
    VoucherBook book;
    CVoucherLineArray lines;
    // This line is put in beforehand to show that the array is emptied even when nothing is made.
    lines.Add(VoucherBook::Line("1001", 1, 1));
    EXPECT_EQ(CExchangeTransfer::MakeExchangeLines("05", lines, &book.db), 0);
    EXPECT_EQ(lines.GetSize(), 0);
}

}  // namespace
