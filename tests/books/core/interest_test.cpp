/*
 * Checks interest on account balances from the query to the posted line, against the book that the
 * fixture sets up. Two helpers build a query and run it on P0, and the calculation tests compare
 * the 积数 (balance times days) and the interest taken from it. Other tests turn rates, saved
 * settings and typed dialog fields into a query. The last one posts interest into a second table
 * and reads the lines back. The expected figures rest on the fixture's vouchers, so changing those
 * changes the numbers here.
 */
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "bookfixture.h"
#include "books/interestcalc.h"
#include "books/interesttable.h"
#include "ledger/ledgertables.h"

namespace {

using namespace interesttable;

class InterestTest : public kqtest::BookFixture {
protected:
    CInterestItemArray Items(CInterestQuery q) {
        CInterestItemArray items;
        ComputeInterestItems(q, items, &db, "P0");
        return items;
    }
    // Sets the account, the period and the month method only; the other fields, the daily rate
    // among them, keep what CInterestQuery starts with.
    static CInterestQuery Query(const QString& account, const QString& start, const QString& end,
                                int equalMonths) {
        CInterestQuery q;
        q.account = account;
        q.startDate = start;
        q.endDate = end;
        q.equalMonths = equalMonths;
        return q;
    }
};

// Cash (1001) from 1 February to 31 March: the opening 1000 and the
// January movements +200 -100 count for the whole period, the March
// movements -83 (6th) and -60 (20th) from their dates on; 记03 +50 of
// 10 February is not reviewed.
//   实月法: 1100 × 58 − 83 × 25 − 60 × 11 = 61,065
//   等月法: 1100 × 59 − 83 × 24 − 60 × 10 = 62,308
//   with unreviewed lines (实月法): 61,065 + 50 × 49 = 63,515
TEST_F(InterestTest, ProductOfBalanceAndDaysByEitherMethod) {
    // The equal-month method takes a month as 30 days and the 31st as the 30th: 1 February to 31
    // March is 30 + 29 = 59 days, against 58 by the calendar. Direction 1 counts a debit balance
    // as positive, 0 turns the sign.
    struct Case {
        int equalMonths;
        int include;
        int direction;
        double product;
    } cases[] = {
        {0, 0, 1, 61065},
        {1, 0, 1, 62308},
        {0, 1, 1, 63515},
        {0, 0, 0, -61065},
    };
    for (const Case& c : cases) {
        CInterestQuery q = Query("1001", "20070201", "20070331", c.equalMonths);
        q.include = c.include;
        q.direction = c.direction;
        q.allLevels = 1;
        q.account = "";
        const CInterestItemArray all = Items(q);
        const auto cash = std::find_if(all.begin(), all.end(),
                                       [](const CInterestItem& i) { return i.code == "1001"; });
        // Must be an ASSERT: the lines after it dereference the iterator.
        ASSERT_NE(cash, all.end());
        EXPECT_DOUBLE_EQ(cash->product, c.product) << c.equalMonths << c.include << c.direction;
        // The rate is per thousand a day and comes from the query's default of 0.3: 61,065 × 0.3 ×
        // 0.001 = 18.3195.
        EXPECT_NEAR(cash->interest, c.product * 0.3 * 0.001, 1e-9);
    }
}

// The next level below an account, or every level with names indented;
// accounts without 积数 leave when asked; a credit balance asked as credit
// is positive.
TEST_F(InterestTest, AccountsListedAndDropped) {
    CInterestQuery q = Query("1002", "20070101", "20071231", 0);
    CInterestItemArray items = Items(q);
    QStringList codes;
    for (const CInterestItem& i : items) codes << i.code;
    EXPECT_EQ(codes, QStringList({"1002-01", "1002-02", "1002-03"}));
    // 1002-03 has no 积数 but stays listed, because dropZero is not set yet.
    EXPECT_EQ(items.at(2).product, 0);

    q.allLevels = 1;
    q.dropZero = 1;
    items = Items(q);
    codes.clear();
    // Names are indented by two spaces for each level below the top account, so 1002-02-01 gets
    // four.
    for (const CInterestItem& i : items) codes << i.code + QLatin1Char('|') + i.name;
    EXPECT_EQ(codes, QStringList({"1002-01|  工行", "1002-02|  建行", "1002-02-01|    建行甲",
                                  "1002-02-02|    建行乙"}));
    // 1002-02-02: -400 from 5 March to 31 December, 301 days.
    q.account = "1002-02";
    // Back to the next level only, so the list is 1002-02-01, 1002-02-02 and index 1 is the
    // second. dropZero is still on; the index holds because both have a 积数.
    q.allLevels = 0;
    q.direction = 0;
    EXPECT_DOUBLE_EQ(Items(q).at(1).product, 400.0 * 301);
}

TEST_F(InterestTest, RatesInTheirKinds) {
    // A year counts as 360 days and a month as 30: 3.6 / 360 = 0.01, 0.01 × 30 = 0.3 and 0.3 × 360
    // = 108.
    EXPECT_DOUBLE_EQ(DailyRate(3.6, Yearly), 0.01);
    EXPECT_EQ(RateText(RateInKind(0.01, Monthly)), QStringLiteral("0.3"));
    EXPECT_EQ(RateText(RateInKind(0.3, Yearly)), QStringLiteral("108"));
    EXPECT_EQ(RateCaption(Monthly), QStringLiteral("月 利 率："));
    EXPECT_EQ(PeriodText("20070101", "20071231"),
              QStringLiteral("2007年01月01日 至 2007年12月31日"));
}

TEST_F(InterestTest, SettingsKeepTheQueryInTheOpenYear) {
    // Both years are 2006 and must become the open year 2007, while months and days stay. The rate
    // kind is the eleventh entry, here 2.
    QStringList settings = {"2006", "02", "01", "2006", "11", "30", "1002", "0.0125",
                            "0",    "0",  "2",  "1",    "1",  "0",  "1"};
    int kind = 0;
    const CInterestQuery q = QueryFromSettings(settings, 2007, kind);
    EXPECT_EQ(q.startDate, QStringLiteral("20070201"));
    EXPECT_EQ(q.endDate, QStringLiteral("20071130"));
    EXPECT_EQ(kind, 2);
    EXPECT_DOUBLE_EQ(q.dailyRate, 0.0125);
    EXPECT_EQ(SettingsFromQuery(q, kind),
              QStringList({"2007", "02", "01", "2007", "11", "30", "1002", "0.0125", "0", "0", "2",
                           "1", "1", "0", "1"}));
    QStringList broken = {"x"};
    // A list that cannot be read is replaced in place by the defaults, so the caller's own list
    // changes.
    QueryFromSettings(broken, 2007, kind);
    EXPECT_EQ(broken, DefaultSettings(2007));
}

TEST_F(InterestTest, DialogRefusalsInOrder) {
    struct Case {
        CInterestFields fields;
        const char* message;
        int control;
    } cases[] = {
        {{"1989", "1", "1", "2007", "12", "31", "", "0.3"}, "起息日的年度不合理，请重输!", 1105},
        {{"2007", "13", "1", "2007", "12", "31", "", "0.3"}, "起息日的月份不合理，请重输!", 1201},
        {{"2007", "2", "29", "2007", "12", "31", "", "0.3"}, "起息日的日不合理，请重输!", 1202},
        {{"2007", "1", "1", "abc", "12", "31", "", "0.3"}, "止息日的年度不合理，请重输!", 1203},
        {{"2007", "1", "1", "2007", "0", "31", "", "0.3"}, "止息日的月份不合理，请重输!", 1204},
        {{"2007", "1", "1", "2007", "4", "31", "", "0.3"}, "止息日的日不合理，请重输!", 1205},
        {{"2007", "3", "1", "2007", "3", "1", "", "0.3"}, "止息日不合理，请重输!", 1203},
        {{"2007", "1", "1", "2007", "12", "31", "9", "0.3"}, "指定账户不存在，请重输!", 1211},
        {{"2007", "1", "1", "2007", "12", "31", "1002", "0"},
         "日利率是一个千分数，且不得小于或等“0”，请重输!",
         1206},
    };
    for (const Case& c : cases) {
        CInterestQuery q;
        const CRefusal refusal = CheckInterestFields(c.fields, Daily, true, q, &db);
        EXPECT_EQ(refusal.message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal.control, c.control) << c.message;
    }
    CInterestQuery q;
    // Typed fields are normalised on acceptance: the yearly 3.6 is stored as a daily 0.01, and
    // month "1" becomes "01" in the date.
    ASSERT_TRUE(CheckInterestFields({"2007", "1", "1", "2007", "12", "31", "1002", "3.6"}, Yearly,
                                    true, q, &db)
                    .accepted());
    EXPECT_DOUBLE_EQ(q.dailyRate, 0.01);
    EXPECT_EQ(q.startDate + q.endDate, QStringLiteral("2007010120071231"));
    EXPECT_EQ(CheckInterestBook(true, &db), QString());
}

// Posting writes reviewed lines of voucher "0" into the second book's
// table, numbered after the account's lines of that day, and names what it
// skipped; a closed month takes nothing.
TEST_F(InterestTest, PostingIntoTheSecondBook) {
    CreateTable(&db, LedgerTable("P0").Renamed("PX"));
    CreateTable(&db, LedgerTable("SUBT").Renamed("XM"));
    db.execute("Insert Into XM Select * From SUBT");
    // One entry for each outcome: an amount with a thousands comma is posted, an account with
    // subaccounts is skipped by name, a blank code is passed over unnamed, 0.00001 rounds to zero
    // and is skipped, and -2.345 is posted as -2.35.
    const QStringList codes = {"1001", "1002", "", "1101", "1201"};
    const QStringList interests = {"1,234.50", "9.00", "1.00", "0.00001", "-2.345"};
    CInterestPosting posting =
        PostInterestLines(&db, "20071231", "利息", codes, interests, "PX", 0, "101");
    EXPECT_EQ(posting.posted, 2);
    EXPECT_EQ(posting.skipped, QStringList({"1002：有下级账户", "1101：利息为零"}));
    // The flag before the operator sets the side: 0 gave F = -1, 1 gives F = 1. This second line
    // of 1001 on that day gets RN 2, while 1201 has its own count from 1.
    posting = PostInterestLines(&db, "20071231", "利息", {"1001"}, {"1"}, "PX", 1, "101");
    EXPECT_EQ(posting.posted, 1);
    // The counts 2, 1 and 4 must match the lengths of the name lists below. Values are then read
    // by their place in those lists, so RN is m_lValues.at(1) although it is fourth in the Select.
    KQ_Dbset set(2, 1, 4, &db);
    set.m_strLongNames = {"F", "RN"};
    set.m_strDoubleNames = {"MY"};
    set.m_strTextNames = {"KNO", "TT", "CER", "MK"};
    set.Open(fw::BoundSql("Select KNO,F,MY,RN,TT,CER,MK From PX Order By KNO,RN"));
    QStringList lines;
    for (; !set.IsEOF(); set.MoveNext())
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(set.m_strValues.at(0))
                     .arg(set.m_lValues.at(0))
                     .arg(set.m_dValues.at(0))
                     .arg(set.m_lValues.at(1))
                     .arg(set.m_strValues.at(1), set.m_strValues.at(2), set.m_strValues.at(3));
    EXPECT_EQ(lines, QStringList({"1001 -1 1234.5 1 12 0 4", "1001 1 1 2 12 0 4",
                                  "1201 -1 -2.35 1 12 0 4"}));

    // With MM at 3, March itself is already closed, so a line of 15 March is refused as a whole,
    // with the reason in refusal.
    db.execute("Update SYSTAB Set MM=3");
    posting = PostInterestLines(&db, "20070315", "利息", {"1001"}, {"5"}, "PX", 1, "101");
    EXPECT_EQ(posting.posted, 0);
    EXPECT_FALSE(posting.refusal.isEmpty());
    QString date;
    EXPECT_EQ(CheckPostingFields("2008", "1", "1", "利息", date, &db).message,
              QStringLiteral("记账日期已不在当前注册年度内，请重输!"));
    // A summary of spaces alone counts as missing.
    EXPECT_EQ(CheckPostingFields("2007", "1", "1", " ", date, &db).control, 1232);
    EXPECT_TRUE(CheckPostingFields("2007", "12", "31", "利息", date, &db).accepted());
    EXPECT_EQ(date, QStringLiteral("20071231"));
}

}  // namespace
