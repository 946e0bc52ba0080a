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

using Rows = CKqRecordRows<QVector<CKqStringArray>>;

Rows Source(QVector<CKqStringArray> rows) {
    return Rows(std::move(rows),
                [](const CKqStringArray& row, int cell) { return row.value(cell); });
}

// An opening row and line rows of 1.00 each.
QVector<CKqStringArray> Book(int lines) {
    QVector<CKqStringArray> rows;
    rows << Row("期 初 余 额 汇 总", "", "100", "20070101", "");
    for (int i = 1; i <= lines; ++i)
        rows << Row(QStringLiteral("第%1笔").arg(i), "1", QString::number(100 + i), "20070115",
                    QStringLiteral("记%1").arg(i, 2, 10, QLatin1Char('0')));
    return rows;
}

// The rows as printed: the book's rows with the carry rows in their places.
QVector<CKqStringArray> Printed(const QVector<CKqStringArray>& book,
                                const QVector<CKqInsertedRow>& lines) {
    QVector<CKqStringArray> rows = book;
    for (const CKqInsertedRow& line : lines) rows.insert(line.position, line.cells);
    return rows;
}

QVector<int> Positions(const QVector<CKqInsertedRow>& lines) {
    QVector<int> positions;
    for (const CKqInsertedRow& line : lines) positions << line.position;
    return positions;
}

// Rows per page 20, 45 rows: the pair of carry rows closes pages 1 and 2
// and opens pages 2 and 3, each with the sums since the last total row and
// the balance of the row before the break; the book's own rows keep their
// order between them.
TEST(PageLines, WorkedExampleOfFortyFiveRows) {
    const QVector<CKqStringArray> book = Book(44);
    QVector<CKqInsertedRow> lines;
    ASSERT_TRUE(pagelines::PageLines(Source(book), 6, BookColumns(), 20, lines));
    EXPECT_EQ(Positions(lines), (QVector<int>{19, 20, 39, 40}));
    const QVector<CKqStringArray> rows = Printed(book, lines);
    ASSERT_EQ(rows.size(), 49);
    EXPECT_EQ(rows[19].value(0), "  过  次  页");
    EXPECT_EQ(rows[19].value(1), "18");
    EXPECT_EQ(rows[19].value(3), "118");  // the balance after the row before the break
    EXPECT_EQ(rows[19].size(), 6);
    EXPECT_EQ(rows[20].value(0), "  承  前  页");
    EXPECT_EQ(rows[20].value(1), "18");
    EXPECT_EQ(rows[21].value(0), "第19笔");
    EXPECT_EQ(rows[39].value(0), "  过  次  页");
    EXPECT_EQ(rows[39].value(1), "36");
    EXPECT_EQ(rows[40].value(0), "  承  前  页");
    EXPECT_EQ(rows[48].value(0), "第44笔");
}

// A break right after a total row gets a blank row; the sums start again
// after every total row.
TEST(PageLines, TotalRowBeforeTheBreakGetsABlankRow) {
    QVector<CKqStringArray> book = Book(50);
    book.insert(18, Row("  本 月 合 计", "17", "117", "20070131", ""));
    QVector<CKqInsertedRow> lines;
    ASSERT_TRUE(pagelines::PageLines(Source(book), 6, BookColumns(), 20, lines));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().position, 19);
    const QVector<CKqStringArray> rows = Printed(book, lines);
    EXPECT_EQ(rows[19], CKqStringArray(QStringList(6)));
    EXPECT_EQ(rows[20].value(0), "第18笔");
    // Page 2 ends at row 39: the sums count from the month total on.
    EXPECT_EQ(rows[39].value(0), "  过  次  页");
    EXPECT_EQ(rows[39].value(1), "19");
}

// Pages too short for a pair of carry rows are refused rather than filled
// with carry rows for ever.
TEST(PageLines, TooFewRowsPerPageAreRefused) {
    const QVector<CKqStringArray> book = Book(10);
    for (int perPage : {0, 1, 2, -5}) {
        QVector<CKqInsertedRow> lines;
        EXPECT_FALSE(pagelines::PageLines(Source(book), 6, BookColumns(), perPage, lines));
        EXPECT_TRUE(lines.isEmpty());
    }
    QVector<CKqInsertedRow> lines;
    EXPECT_TRUE(pagelines::PageLines(Source(book), 6, BookColumns(), 3, lines));
    EXPECT_EQ(Printed(book, lines).last().value(0), "第10笔");
}

TEST(PageLines, RulesUnderRows) {
    QVector<CKqStringArray> rows;
    rows << Row("期 初 余 额 汇 总", "", "100", "20070101", "");
    rows << Row("a", "1", "101", "20070115", "记01");
    rows << Row("b", "1", "102", "20070120", "记02");
    rows << Row("c", "1", "103", "20070210", "记03");
    rows << Row("  本 月 合 计", "1", "103", "20070228", "");
    rows << Row("  本 年 累 计", "3", "103", "20070228", "");
    rows << Row("  结 转 下 年", "", "", "20071231", "");
    const int expected[] = {0, 0, 1, 1, 1, 2, 2};
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(pagelines::RuleUnderRow(Source(rows), r, 0, 4, 5), expected[r]) << "row " << r;
    // A year-to-date row in the middle of the book gets a single rule.
    rows << Row("d", "1", "104", "20070310", "记04");
    rows << Row("e", "1", "105", "20070311", "记05");
    EXPECT_EQ(pagelines::RuleUnderRow(Source(rows), 5, 0, 4, 5), 1);
}

// The rules of a row 40 high ending at 140 stay in its lowest quarter, below
// its figures; a double rule is two lines a quarter of a row apart.
TEST(PageLines, RulesStayBelowTheFigures) {
    EXPECT_EQ(pagelines::RuleLines(140, 40, 0), QVector<int>());
    EXPECT_EQ(pagelines::RuleLines(140, 40, 1), QVector<int>({130}));
    EXPECT_EQ(pagelines::RuleLines(140, 40, 2), QVector<int>({130, 140}));
}

}  // namespace
