// The carry rows of a printed detail book and the rules under its rows.
#include <gtest/gtest.h>

#include "books/pagelines.h"

namespace {

// Columns: 0 summary, 1 debit, 2 credit, 3 balance; hidden 4 date, 5 voucher.
pagelines::Columns BookColumns() {
    pagelines::Columns c;
    c.summary = 0;
    c.debit = 1;
    c.credit = 2;
    c.voucherCell = 5;
    return c;
}

CKqStringArray Row(const QString& summary, const QString& debit, const QString& balance,
                   const QString& date, const QString& voucher) {
    return CKqStringArray(QStringList{summary, debit, "", balance, date, voucher});
}

// An opening row and 44 line rows of 1.00 each.
CStringRowArray Book(int lines) {
    CStringRowArray rows;
    rows.Add(Row("期 初 余 额 汇 总", "", "100", "20070101", ""));
    for (int i = 1; i <= lines; ++i)
        rows.Add(Row(QStringLiteral("第%1笔").arg(i), "1", QString::number(100 + i), "20070115",
                     QStringLiteral("记%1").arg(i, 2, 10, QLatin1Char('0'))));
    return rows;
}

// Rows per page 20, 45 rows: the pair of carry rows closes pages 1 and 2
// and opens pages 2 and 3, each with the sums since the last total row and
// the balance of the row before the break; taking them out restores the book.
TEST(PageLines, WorkedExampleOfFortyFiveRows) {
    CStringRowArray rows = Book(44);
    QStringList states(rows.GetSize(), "0000");
    QVector<int> inserted;
    ASSERT_TRUE(pagelines::InsertPageLines(rows, states, BookColumns(), 20, inserted));
    EXPECT_EQ(inserted, (QVector<int>{19, 20, 39, 40}));
    ASSERT_EQ(rows.GetSize(), 49);
    EXPECT_EQ(states.size(), 49);
    EXPECT_EQ(rows[19].value(0), "  过  次  页");
    EXPECT_EQ(rows[19].value(1), "18");
    EXPECT_EQ(rows[19].value(3), "118");  // the balance after the row before the break
    EXPECT_EQ(rows[20].value(0), "  承  前  页");
    EXPECT_EQ(rows[20].value(1), "18");
    EXPECT_EQ(rows[21].value(0), "第19笔");
    EXPECT_EQ(rows[39].value(0), "  过  次  页");
    EXPECT_EQ(rows[39].value(1), "36");
    EXPECT_EQ(rows[40].value(0), "  承  前  页");
    EXPECT_EQ(rows[48].value(0), "第44笔");

    pagelines::RemovePageLines(rows, states, inserted);
    EXPECT_TRUE(inserted.isEmpty());
    ASSERT_EQ(rows.GetSize(), 45);
    EXPECT_EQ(rows[19].value(0), "第19笔");
    EXPECT_EQ(states.size(), 45);
}

// A break right after a total row gets a blank row; the sums start again
// after every total row.
TEST(PageLines, TotalRowBeforeTheBreakGetsABlankRow) {
    CStringRowArray rows = Book(50);
    rows.InsertAt(18, Row("  本 月 合 计", "17", "117", "20070131", ""));
    QStringList states(rows.GetSize(), "0");
    QVector<int> inserted;
    ASSERT_TRUE(pagelines::InsertPageLines(rows, states, BookColumns(), 20, inserted));
    ASSERT_FALSE(inserted.isEmpty());
    EXPECT_EQ(inserted.first(), 19);
    EXPECT_EQ(rows[19].value(0), "");
    EXPECT_EQ(rows[19].value(5), "");
    EXPECT_EQ(rows[20].value(0), "第18笔");
    // Page 2 ends at row 39: the sums count from the month total on.
    EXPECT_EQ(rows[39].value(0), "  过  次  页");
    EXPECT_EQ(rows[39].value(1), "19");
}

// Pages too short for a pair of carry rows are refused rather than filled
// with carry rows for ever.
TEST(PageLines, TooFewRowsPerPageAreRefused) {
    for (int perPage : {0, 1, 2, -5}) {
        CStringRowArray rows = Book(10);
        QStringList states(rows.GetSize(), "0");
        QVector<int> inserted;
        EXPECT_FALSE(pagelines::InsertPageLines(rows, states, BookColumns(), perPage, inserted));
        EXPECT_TRUE(inserted.isEmpty());
        EXPECT_EQ(rows.GetSize(), 11);
    }
    CStringRowArray rows = Book(10);
    QStringList states(rows.GetSize(), "0");
    QVector<int> inserted;
    EXPECT_TRUE(pagelines::InsertPageLines(rows, states, BookColumns(), 3, inserted));
    EXPECT_EQ(rows[rows.GetSize() - 1].value(0), "第10笔");
}

TEST(PageLines, RulesUnderRows) {
    CStringRowArray rows;
    rows.Add(Row("期 初 余 额 汇 总", "", "100", "20070101", ""));
    rows.Add(Row("a", "1", "101", "20070115", "记01"));
    rows.Add(Row("b", "1", "102", "20070120", "记02"));
    rows.Add(Row("c", "1", "103", "20070210", "记03"));
    rows.Add(Row("  本 月 合 计", "1", "103", "20070228", ""));
    rows.Add(Row("  本 年 累 计", "3", "103", "20070228", ""));
    rows.Add(Row("  结 转 下 年", "", "", "20071231", ""));
    const int expected[] = {0, 0, 1, 1, 1, 2, 2};
    for (int r = 0; r < rows.GetSize(); ++r)
        EXPECT_EQ(pagelines::RuleUnderRow(rows, r, 0, 4, 5), expected[r]) << "row " << r;
    // A year-to-date row in the middle of the book gets a single rule.
    rows.Add(Row("d", "1", "104", "20070310", "记04"));
    rows.Add(Row("e", "1", "105", "20070311", "记05"));
    EXPECT_EQ(pagelines::RuleUnderRow(rows, 5, 0, 4, 5), 1);
}

// The rules of a row 40 high ending at 140 stay in its lowest quarter, below
// its figures; a double rule is two lines a quarter of a row apart.
TEST(PageLines, RulesStayBelowTheFigures) {
    EXPECT_EQ(pagelines::RuleLines(140, 40, 0), QVector<int>());
    EXPECT_EQ(pagelines::RuleLines(140, 40, 1), QVector<int>({130}));
    EXPECT_EQ(pagelines::RuleLines(140, 40, 2), QVector<int>({130, 140}));
}

}  // namespace
