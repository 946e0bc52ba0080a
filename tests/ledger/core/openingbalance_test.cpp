// Opening balances: which lines count as opening lines, how a level's
// accounts sum them, and writing one account's balance in one step.
#include "ledger/openingbalance.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/dbfunctions.h"
#include "ledger/zwsubt.h"
#include "platform/db/dberror.h"
#include "voucherbook.h"

namespace {

struct BalanceBook : kqtest::VoucherBook {
    BalanceBook() {
        AddAccount("1002-01-01");
        db.execute("UPDATE SUBT SET FZ='1',FZN='吨' WHERE KNO='1001'");
    }
    void Line(const QString& code, int direction, double amount, double quantity,
              const QVariant& cer) {
        db.execute(
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20260101',?,0,'期初',?,?,?,?,"
            "'4','01')",
            {cer, code, direction, amount, quantity});
    }
    // Every line of P0: account, CER, F, MY, NU, MK, TT, T, operator.
    QStringList Lines() {
        QStringList rows;
        fw::Recordset rs(db);
        for (rs.open("SELECT KNO,CER,F,MY,NU,MK,TT,T,OPNO,MRY FROM P0 ORDER BY KNO,CER");
             !rs.isEOF(); rs.moveNext())
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                        .arg(rs.getText(0), rs.getText(1))
                        .arg(rs.getLong(2))
                        .arg(rs.getDouble(3))
                        .arg(rs.getDouble(4))
                        .arg(rs.getText(5), rs.getText(6), rs.getText(7), rs.getText(8),
                             rs.getText(9));
        return rows;
    }
};

TEST(OpeningBalance, EveryFormOfAnEmptyVoucherNumberIsAnOpeningLine) {
    BalanceBook book;
    const struct {
        QVariant cer;
        int direction;
    } cases[] = {{QStringLiteral("    "), 1}, {QString(""), -1}, {QVariant(), 1}};
    for (const auto& c : cases) {
        book.db.execute("DELETE FROM P0");
        book.Line("1002-01-01", c.direction, 12.5, 0, c.cer);
        book.Line("1002-01-01", 1, 999, 0, QStringLiteral("0001"));  // a voucher's line
        COpeningBalance balance;
        EXPECT_EQ(balance.Read("1002-01-01", &book.db), c.direction);
        EXPECT_DOUBLE_EQ(balance.m_dAmount, 12.5);

        ASSERT_EQ(balance.Write("1002-01-01", -1, 0, 40, &book.db), 1);
        EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE KNO='1002-01-01'"), 2)
            << "the old opening line is replaced, the voucher's line stays";
    }
    COpeningBalance none;
    EXPECT_EQ(none.Read("2101", &book.db), 0);
    EXPECT_DOUBLE_EQ(none.m_dAmount, 0);
}

TEST(OpeningBalance, WritingReplacesTheAccountsLineAndWhatItsParentStillHad) {
    BalanceBook book;
    book.Line("1002-01", 1, 80, 0, QStringLiteral("    "));  // left from before 1002-01-01
    book.Line("1001", 1, 10, 3, QString(""));
    COpeningBalance balance;
    ASSERT_EQ(balance.Write("1002-01-01", -1, 0, 25.555, &book.db), 1);
    ASSERT_EQ(balance.Write("1001", 1, 1.23456, 99.99, &book.db), 1);
    EXPECT_EQ(book.Lines(),
              QStringList({"1001|    |1|99.99|1.2346|4|01|20260101|102|期 初 余 额",
                           "1002-01-01|    |-1|25.56|0|4|01|20260101|102|期 初 余 额"}));

    // Nothing to keep: the line goes and none is written.
    ASSERT_EQ(balance.Write("1001", 1, 0, 0.00001, &book.db), 1);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE KNO='1001'"), 0);
    EXPECT_EQ(COpeningBalance::Summary(true), "上 年 结 转");
}

TEST(OpeningBalance, NothingIsWrittenWithoutTheFirstDayOfTheYear) {
    BalanceBook book;
    book.Line("1001", 1, 10, 3, QString(""));
    book.db.execute("UPDATE SYSCSTAB SET CSVAL='2026' WHERE CS=4 AND CSN=1");
    COpeningBalance balance;
    EXPECT_EQ(balance.Write("1001", -1, 0, 50, &book.db), 0);
    EXPECT_EQ(book.Lines().size(), 1);
    EXPECT_TRUE(book.Lines().first().startsWith("1001||1|10|3"));
}

// Once a month is closed the store itself refuses every change of an
// opening balance, whoever asks it (a window that looked before another
// program closed the month, a paste, a carry): nothing is written.
TEST(OpeningBalance, AClosedMonthRefusesEveryWriteAndWritesNothing) {
    BalanceBook book;
    book.Line("1002-01-01", 1, 10, 0, QStringLiteral("    "));
    book.Line("1001", -1, 5, 2, QString(""));
    book.CloseMonth(1);
    const QStringList before = book.Lines();
    const struct {
        const char* what;
        const char* code;
        int direction;
        double quantity, amount;
    } cases[] = {
        {"another amount", "1002-01-01", 1, 0, 99}, {"the other side", "1002-01-01", -1, 0, 10},
        {"another quantity", "1001", -1, 3, 5},     {"no balance at all", "1001", -1, 0, 0},
        {"a first balance", "2101", -1, 0, 50},
    };
    for (const auto& c : cases) {
        COpeningBalance balance;
        EXPECT_EQ(balance.Write(c.code, c.direction, c.quantity, c.amount, &book.db),
                  COpeningBalance::Closed)
            << c.what;
        EXPECT_EQ(book.Lines(), before) << c.what;
    }
    EXPECT_EQ(COpeningBalance::ClosedRefusal(&book.db),
              "本年度已结账至01月份，不能再修改期初余额！");
}

TEST(OpeningBalance, AFailedWriteLeavesThePreviousBalance) {
    BalanceBook book;
    book.Line("1002-01-01", 1, 10, 0, QStringLiteral("    "));
    const QStringList before = book.Lines();
    // The disk fills up between the delete and the insert.
    ASSERT_EQ(sqlite3_exec(book.db.handle(),
                           "CREATE TRIGGER refuse BEFORE INSERT ON P0 BEGIN "
                           "SELECT RAISE(ABORT,'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    COpeningBalance balance;
    EXPECT_THROW(balance.Write("1002-01-01", -1, 0, 50, &book.db), fw::DbError);
    EXPECT_EQ(book.Lines(), before);
}

TEST(OpeningBalance, ListedAccountsSumTheirTreesInListOrder) {
    BalanceBook book;
    book.Line("1002-01-01", 1, 100, 5, QStringLiteral("    "));
    book.Line("1002-02", -1, 30, 2, QVariant());
    book.Line("1001", 1, 7, 3, QString(""));
    book.Line("2101", -1, 9, 0, QStringLiteral("0002"));  // a voucher's line
    book.Line("2101", -1, 4, 0, QStringLiteral(" 003"));  // a number after a blank
    // Lines without a month value count as well.
    book.db.execute("INSERT INTO P0(T,CER,KNO,F,MY,NU,MK) VALUES('20260101','','1001',1,3,1,'4')");
    CKqDataArray accounts;
    CZwSubt(1).FillRecordsForCodes({"1002", "1002-01", "1001", "2101"}, accounts);
    accounts[0].m_strValues[CZwSubt::FZ] = "2";  // 1002 keeps foreign amounts
    accounts[2].m_strValues[CZwSubt::FZ] = "1";
    QVector<COpeningBalance> sums(1);  // what is there stays
    COpeningBalance::ReadForAccounts({}, accounts, sums, &book.db);
    ASSERT_EQ(sums.size(), 5);
    // 1002 comes first and takes its whole tree; 1002-01 gets nothing.
    EXPECT_DOUBLE_EQ(sums[1].m_dAmount, 70);
    EXPECT_DOUBLE_EQ(sums[1].m_dQuantity, 3);
    EXPECT_DOUBLE_EQ(sums[2].m_dAmount, 0);
    EXPECT_DOUBLE_EQ(sums[3].m_dAmount, 10);
    EXPECT_DOUBLE_EQ(sums[3].m_dQuantity, 4);
    EXPECT_DOUBLE_EQ(sums[4].m_dAmount, 0);

    // Below a parent only its tree is read; an account without quantity
    // accounting shows none.
    QVector<COpeningBalance> below;
    CKqDataArray children;
    CZwSubt(1).FillRecordsForCodes({"1002-01", "1002-02"}, children);
    COpeningBalance::ReadForAccounts("1002", children, below, &book.db);
    EXPECT_DOUBLE_EQ(below[0].m_dAmount, 100);
    EXPECT_DOUBLE_EQ(below[0].m_dQuantity, 0);
    EXPECT_DOUBLE_EQ(below[1].m_dAmount, -30);
}

}  // namespace
