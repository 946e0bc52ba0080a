#include <gtest/gtest.h>

#include "bookfixture.h"
#include "books/columnledger.h"
#include "books/qtyledger.h"

namespace {

class ColumnAndQuantityBookTest : public kqtest::BookFixture {};

// One expected multi-column row: date, voucher, summary, column amounts,
// balance.
struct ColumnRow {
    const char* date;
    const char* voucher;
    const char* summary;
    QVector<double> amounts;
    double balance;
};

void ExpectColumnRows(const CColumnLedgerRowArray& rows,
                      std::initializer_list<ColumnRow> expected) {
    ASSERT_EQ(rows.size(), qsizetype(expected.size()));
    int i = 0;
    for (const ColumnRow& e : expected) {
        const CColumnLedgerRow& r = rows.at(i++);
        SCOPED_TRACE(testing::Message() << "row " << i - 1 << " " << e.summary);
        EXPECT_EQ(r.m_strYear + r.m_strMonth + r.m_strDay, e.date);
        EXPECT_EQ(r.m_strVoucher, e.voucher);
        EXPECT_EQ(r.m_strSummary, e.summary);
        EXPECT_EQ(r.m_dAmounts, e.amounts);
        EXPECT_DOUBLE_EQ(r.m_dBalance, e.balance);
    }
}

// The columns are 1002-02 and 1002-03 (debit) and 1002-01 (credit). Voucher
// 记06 posts to two sub-accounts (one row, two amounts) and twice to
// 1002-02-01 (its total); the opening row sums lines written with an empty
// and a NULL voucher number.
TEST_F(ColumnAndQuantityBookTest, MultiColumnBookByVoucherAndByMonth) {
    const QStringList columns{"1002-02", "1002-03", "1002-01"};
    CColumnLedgerRowArray rows;
    EXPECT_EQ(QueryColumnLedger(true, 0, 0, "1002", columns, 2, "01", "12", rows, &db, false), 7);
    ExpectColumnRows(rows, {{"20070101", "", "期初余额汇总", {300, 0, -500}, 800},
                            {"20070120", "记02", "存现", {0, 0, -100}, 900},
                            {"20070131", "", "本 年 累 计", {300, 0, -600}, 900},
                            {"20070305", "记04", "购料", {-400, 0, 0}, 500},
                            {"20070320", "记06", "转账", {50, 0, -10}, 560},
                            {"20070331", "", "本 月 合 计", {-350, 0, -10}, 560},
                            {"20070331", "", "本 年 累 计", {-50, 0, -610}, 560}});

    rows.clear();
    EXPECT_EQ(QueryColumnLedger(true, 0, 0, "1002", columns, 2, "01", "12", rows, &db, true), 5);
    ExpectColumnRows(rows, {{"20070101", "", "期初余额汇总", {300, 0, -500}, 800},
                            {"20070131", "", "本 月 合 计", {0, 0, -100}, 900},
                            {"20070131", "", "本 年 累 计", {300, 0, -600}, 900},
                            {"20070331", "", "本 月 合 计", {-350, 0, -10}, 560},
                            {"20070331", "", "本 年 累 计", {-50, 0, -610}, 560}});
}

// A sub-account without a column counts neither in the amounts nor in the
// balance; a range from a later month opens with the earlier months.
TEST_F(ColumnAndQuantityBookTest, MultiColumnBookOfSomeColumnsFromALaterMonth) {
    CColumnLedgerRowArray rows;
    QueryColumnLedger(true, 1, 0, "1002", {"1002-02"}, 1, "03", "03", rows, &db, true);
    ExpectColumnRows(rows, {{"20070301", "", "期初余额汇总", {250}, 250},
                            {"20070331", "", "本 月 合 计", {-350}, -100},
                            {"20070331", "", "本 年 累 计", {-100}, -100}});
}

struct QtyRow {
    const char* date;
    const char* voucher;
    const char* summary;
    const char* op;
    double debitQuantity, debit, creditQuantity, credit, quantityBalance, balance;
};

void ExpectQtyRows(const CQtyLedgerLineArray& lines, std::initializer_list<QtyRow> expected) {
    ASSERT_EQ(lines.size(), qsizetype(expected.size()));
    int i = 0;
    for (const QtyRow& e : expected) {
        const CQtyLedgerLine& l = lines.at(i++);
        SCOPED_TRACE(testing::Message() << "line " << i - 1 << " " << e.summary);
        EXPECT_EQ(l.m_strYear + l.m_strMonth + l.m_strDay, e.date);
        EXPECT_EQ(l.m_strVoucher, e.voucher);
        EXPECT_EQ(l.m_strSummary, e.summary);
        EXPECT_EQ(l.m_strOperator, e.op);
        EXPECT_DOUBLE_EQ(l.m_dDebitQuantity, e.debitQuantity);
        EXPECT_DOUBLE_EQ(l.m_dDebit, e.debit);
        EXPECT_DOUBLE_EQ(l.m_dCreditQuantity, e.creditQuantity);
        EXPECT_DOUBLE_EQ(l.m_dCredit, e.credit);
        EXPECT_DOUBLE_EQ(l.m_dQuantityBalance, e.quantityBalance);
        EXPECT_DOUBLE_EQ(l.m_dBalance, e.balance);
    }
}

// The quantity account's opening line (four blanks) opens the book with its
// own summary and is never a detail line.
TEST_F(ColumnAndQuantityBookTest, QuantityBook) {
    CQtyLedgerLineArray lines;
    EXPECT_EQ(QueryQtyLedger(0, 0, "1201", "01", "12", lines, &db, "P0"), 4);
    ExpectQtyRows(lines, {{"20070101", "", "材料结转", "102", 0, 0, 0, 0, 10, 2000},
                          {"20070305", "记04", "购料", "101", 2, 400, 0, 0, 12, 2400},
                          {"20070410", "记07", "领料", "101", 0, 0, 1, 200, 11, 2200},
                          {"20070430", "", "  本 年 累 计", "102", 2, 400, 1, 200, 11, 2200}});

    lines.clear();
    QueryQtyLedger(0, 0, "1201", "04", "12", lines, &db, "P0");
    ExpectQtyRows(lines, {{"20070401", "", "期 初 余 额 汇 总", "102", 2, 400, 0, 0, 12, 2400},
                          {"20070410", "记07", "领料", "101", 0, 0, 1, 200, 11, 2200}});
}

// The foreign-currency account opens with an empty voucher number, which no
// detail line repeats; a parent code has no lines of its own.
TEST_F(ColumnAndQuantityBookTest, ForeignCurrencyBook) {
    CQtyLedgerLineArray lines;
    QueryQtyLedger(0, 0, "1003", "01", "12", lines, &db, "P0");
    ExpectQtyRows(lines, {{"20070101", "", "年初余额", "101", 0, 0, 0, 0, 100, 830},
                          {"20070306", "记05", "购汇", "101", 10, 83, 0, 0, 110, 913}});
    lines.clear();
    EXPECT_EQ(QueryQtyLedger(0, 0, "1002", "01", "12", lines, &db, "P0"), 0);
}

TEST_F(ColumnAndQuantityBookTest, RowOperations) {
    CColumnLedgerRow a, b;
    a.SetColumnCount(3);
    b.SetColumnCount(2);
    a.m_dAmounts = {1, 2, 3};
    b.m_dAmounts = {10, 20};
    b.m_strSummary = "s";
    b.m_dBalance = 5;
    a.Accumulate(b);
    EXPECT_EQ(a.m_dAmounts, QVector<double>({11, 22, 3}));
    EXPECT_EQ(a.m_strSummary, "s");
    EXPECT_EQ(a.m_dBalance, 5);
    a.ZeroColumns();
    EXPECT_EQ(a.m_dAmounts, QVector<double>({0, 0, 0}));
    EXPECT_EQ(a.m_dBalance, 5);

    CQtyLedgerLine l;
    l.m_strOperator = "101";
    l.m_strSummary = "x";
    l.ClearTexts();
    EXPECT_EQ(l.m_strOperator, "101");
    EXPECT_TRUE(l.m_strSummary.isEmpty());
}

}  // namespace
