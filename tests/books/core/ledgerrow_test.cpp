#include <gtest/gtest.h>

#include "bookfixture.h"
#include "books/ledgerdetailreader.h"
#include "books/ledgerrow.h"
#include "platform/db/dberror.h"

namespace {

// One expected book row: date, voucher, summary, operator, debit, credit,
// balance.
struct Row {
    const char* date;
    const char* voucher;
    const char* summary;
    const char* op;
    double debit, credit, balance;
};

void ExpectRows(const CLedgerRowArray& rows, std::initializer_list<Row> expected) {
    ASSERT_EQ(rows.size(), qsizetype(expected.size()));
    int i = 0;
    for (const Row& e : expected) {
        const CLedgerRow& r = rows.at(i);
        SCOPED_TRACE(testing::Message() << "row " << i << " " << e.summary);
        EXPECT_EQ(r.m_strYear + r.m_strMonth + r.m_strDay, e.date);
        EXPECT_EQ(r.m_strVoucher, e.voucher);
        EXPECT_EQ(r.m_strSummary, e.summary);
        EXPECT_EQ(r.m_strOperator, e.op);
        EXPECT_DOUBLE_EQ(r.m_dDebit, e.debit);
        EXPECT_DOUBLE_EQ(r.m_dCredit, e.credit);
        EXPECT_DOUBLE_EQ(r.m_dBalance, e.balance);
        EXPECT_TRUE(r.m_strTable.isEmpty());
        ++i;
    }
}

class LedgerQueryTest : public kqtest::BookFixture {
protected:
    CLedgerRowArray Detail(const QString& codes, const QString& first, const QString& last,
                           int include = 0) {
        CLedgerRowArray rows;
        const int count = CLedgerRow("P0").QueryDetail(include, 0, codes, first, last, rows, &db);
        EXPECT_EQ(count, rows.size());
        return rows;
    }
    CLedgerRowArray Monthly(const QString& codes, const QString& first, const QString& last) {
        CLedgerRowArray rows;
        const int count = CLedgerRow("P0").QueryMonthly(0, 0, codes, first, last, rows, &db);
        EXPECT_EQ(count, rows.size());
        return rows;
    }
};

// The opening line written with four blanks is the book's first row, never a
// movement; a month of one line gets no month total; the first month of the
// walk gets no year-to-date row.
TEST_F(LedgerQueryTest, DetailBookOfOneAccountOverTheYear) {
    const CLedgerRowArray rows = Detail("1001", "01", "12");
    ExpectRows(rows, {{"20070101", "", "上年结转", "101", 0, 0, 1000},
                      {"20070115", "记01", "收款", "101", 200, 0, 1200},
                      {"20070120", "记02", "存现", "101", 0, 100, 1100},
                      {"20070131", "", "  本 月 合 计", "", 200, 100, 1100},
                      {"20070306", "记05", "购汇", "101", 0, 83, 1017},
                      {"20070320", "记06", "转账", "101", 0, 60, 957},
                      {"20070331", "", "  本 月 合 计", "", 0, 143, 957},
                      {"20070331", "", "  本 年 累 计", "", 200, 243, 957},
                      {"20070410", "记07", "领料", "101", 200, 0, 1157},
                      {"20070430", "", "  本 年 累 计", "", 400, 243, 1157}});
    EXPECT_EQ(rows.at(7).m_nDirection, 1);
    EXPECT_EQ(rows.at(1).m_nDirection, 0);  // line rows keep no direction
}

TEST_F(LedgerQueryTest, DetailBookFromALaterMonthAndWithUnreviewedLines) {
    // Earlier months' lines join the opening row, which then has the caption.
    ExpectRows(Detail("1001", "03", "03"),
               {{"20070301", "", "期 初 余 额 汇 总", "", 200, 100, 1100},
                {"20070306", "记05", "购汇", "101", 0, 83, 1017},
                {"20070320", "记06", "转账", "101", 0, 60, 957},
                {"20070331", "", "  本 月 合 计", "", 0, 143, 957}});
    // With the include flag the unreviewed voucher of February counts.
    ExpectRows(Detail("1001", "02", "03", 1),
               {{"20070201", "", "期 初 余 额 汇 总", "", 200, 100, 1100},
                {"20070210", "记03", "取现", "101", 50, 0, 1150},
                {"20070306", "记05", "购汇", "101", 0, 83, 1067},
                {"20070320", "记06", "转账", "101", 0, 60, 1007},
                {"20070331", "", "  本 月 合 计", "", 0, 143, 1007},
                {"20070331", "", "  本 年 累 计", "", 250, 243, 1007}});
}

// An account with sub-accounts three levels deep: an empty and a NULL
// opening line make two opening rows, summed under the caption.
TEST_F(LedgerQueryTest, DetailBookOfAnAccountWithItsSubAccounts) {
    ExpectRows(Detail("1002", "01", "12"), {{"20070101", "", "期 初 余 额 汇 总", "", 0, 0, 800},
                                            {"20070120", "记02", "存现", "101", 100, 0, 900},
                                            {"20070305", "记04", "购料", "101", 0, 400, 500},
                                            {"20070320", "记06", "转账", "101", 30, 0, 530},
                                            {"20070320", "记06", "转账", "101", 20, 0, 550},
                                            {"20070320", "记06", "转账", "101", 10, 0, 560},
                                            {"20070331", "", "  本 月 合 计", "", 60, 400, 560},
                                            {"20070331", "", "  本 年 累 计", "", 160, 400, 560}});
}

// Which lines a code, a list or a pattern selects: the number of line rows
// (rows with a voucher number) of the whole year.
TEST_F(LedgerQueryTest, CodesListsAndPatterns) {
    struct Case {
        const char* codes;
        int lines;
    } cases[] = {
        {"1002-02", 3},          // its two sub-accounts
        {"1002-0", 0},           // a code is no prefix of another code
        {"1001;1201", 7},        // a list
        {"1002-0?", 5},          // a pattern with its sub-trees
        {"1*", 13},              // every account beginning with 1
        {"1#0*", 0},             // "#" is no wildcard in a typed pattern
        {"100[1]*", 0},          // nor is a bracket
        {"1001' Or 'a'='a", 0},  // a quote is part of the code
    };
    for (const Case& c : cases) {
        int lines = 0;
        for (const CLedgerRow& r : Detail(c.codes, "01", "12"))
            if (!r.m_strVoucher.isEmpty()) ++lines;
        EXPECT_EQ(lines, c.lines) << c.codes;
    }
}

// A book read a month at a time and one read in one pass are the same rows,
// totals included, also for a voucher of April dated before the March ones
// and for codes that the condition matches by a pattern.
TEST_F(LedgerQueryTest, BookReadInOnePassIsTheBookReadMonthByMonth) {
    voucher("20070301", "记10", "04", {{"补记", "1001", 1, 5}, {"补记", "1002-01", -1, 5}});
    const auto read = [this](const char* codes, const char* first, const char* last, bool onePass) {
        CLedgerRowArray rows;
        CLedgerDetailReader reader("P0", 0, 0, codes, first, last, &db);
        reader.Start(rows);
        if (onePass)
            reader.ReadRest(rows);
        else
            while (reader.ReadMonth(rows)) {
            }
        EXPECT_TRUE(reader.AtEnd());
        return rows;
    };
    for (const char* codes : {"1001", "1*", "100?", "1002-0?", "1001;1201"})
        for (const auto& [first, last] : {std::pair{"01", "12"}, std::pair{"02", "04"}}) {
            SCOPED_TRACE(testing::Message() << codes << " " << first << "-" << last);
            const CLedgerRowArray months = read(codes, first, last, false);
            const CLedgerRowArray pass = read(codes, first, last, true);
            ASSERT_EQ(pass.size(), months.size());
            for (qsizetype i = 0; i < pass.size(); ++i) {
                const CLedgerRow& a = pass.at(i);
                const CLedgerRow& b = months.at(i);
                EXPECT_EQ(a.m_strYear + a.m_strMonth + a.m_strDay + a.m_strVoucher + a.m_strSummary,
                          b.m_strYear + b.m_strMonth + b.m_strDay + b.m_strVoucher + b.m_strSummary)
                    << "row " << i;
                EXPECT_DOUBLE_EQ(a.m_dBalance, b.m_dBalance) << "row " << i;
                EXPECT_DOUBLE_EQ(a.m_dDebit, b.m_dDebit) << "row " << i;
            }
        }
    // The April voucher dated in March follows the March lines.
    const CLedgerRowArray rows = Detail("1001", "03", "04");
    int march = 0, april = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).m_strVoucher == QStringLiteral("记06")) march = int(i);
        if (rows.at(i).m_strVoucher == QStringLiteral("记10")) april = int(i);
    }
    EXPECT_GT(april, march);
}

TEST_F(LedgerQueryTest, MonthlyBook) {
    ExpectRows(Monthly("1001", "01", "12"), {{"20070101", "", "期 初 余 额 汇 总", "", 0, 0, 1000},
                                             {"20070131", "", "本 月 合 计", "", 200, 100, 1100},
                                             {"20070331", "", "本 月 合 计", "", 0, 143, 957},
                                             {"20070331", "", "本 年 累 计", "", 200, 243, 957},
                                             {"20070430", "", "本 月 合 计", "", 200, 0, 1157},
                                             {"20070430", "", "本 年 累 计", "", 400, 243, 1157}});
    const CLedgerRowArray rows = Monthly("4001", "03", "04");
    ExpectRows(rows, {{"20070301", "", "期 初 余 额 汇 总", "", 0, 200, -4950},
                      {"20070430", "", "本 月 合 计", "", 70, 70, -4950}});
    // An account without lines has no rows.
    EXPECT_TRUE(Monthly("5001", "01", "12").isEmpty());
}

// A balance that turns from debit to credit in a month: the year-to-date row
// shows the direction of the balance it carries.
TEST_F(LedgerQueryTest, MonthlyYearRowTakesTheDirectionOfItsBalance) {
    CLedgerRowArray rows;
    CLedgerRow("P0").QueryMonthly(1, 0, "1002-02", "01", "12", rows, &db);
    ExpectRows(rows, {{"20070101", "", "期 初 余 额 汇 总", "", 0, 0, 300},
                      {"20070228", "", "本 月 合 计", "", 0, 50, 250},
                      {"20070331", "", "本 月 合 计", "", 50, 400, -100},
                      {"20070331", "", "本 年 累 计", "", 50, 450, -100}});
    EXPECT_EQ(rows.last().m_nDirection, -1);
}

TEST_F(LedgerQueryTest, StateFilters) {
    struct Case {
        const char* table;
        int include, own;
        const char* text;
    } cases[] = {
        {"P0", 0, 0, "Mk='4'"},
        {"P0", 1, 1, ""},
        {"PX", 0, 0, ""},
        {"PX", 0, 1, "(Cer='0' Or Cer='2' Or (CER Is Null Or Trim(CER)=''))"},
        {"PX", 1, 0, "(Cer='2' Or Cer='1')"},
        {"PX", 1, 1,
         "((Cer='0' Or Cer='2' Or (CER Is Null Or Trim(CER)='')) Or (Cer='2' Or Cer='1'))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLedgerRow(c.table).BuildStateFilter(c.include, c.own), c.text) << c.table;
}

TEST_F(LedgerQueryTest, SecondBookWithoutItsTableRaisesTheDatabaseError) {
    CLedgerRowArray rows;
    EXPECT_THROW(CLedgerRow("PX").QueryDetail(1, 1, "1001", "01", "12", rows, &db), fw::DbError);
}

}  // namespace
