/*
 * Checks the rules for editing a business calendar of 13 rows: twelve period starts and the year
 * end. SetPeriodValue checks a new value, reports a refusal as a message, and otherwise hands a
 * changed value to a callback that stores it through Save; the row changes when that succeeds. The
 * fixture loads the rows first, and the tests then compare memory, table, messages and log.
 */
#include <gtest/gtest.h>

#include "admin/businesscalendar.h"
#include "admin/core/adminbook.h"
#include "support/corescriptedinteraction.h"

namespace {

class BusinessCalendarTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(calendar.Load(), 13); }
    QString Stored(int number) {
        // CsN counts from 1 and rows from 0, so row 0 is stored under 1.
        return QueryScalarString(
            book.db(), {"Select RTrim(CsVal) From SysCsTab Where Cs=4 And CsN=?", {number}});
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook book{2007};
    // Built from the book's database, so it must be declared after the book.
    CBusinessCalendar calendar{book.db(), 2007};
};

// A value for a row: the message it is refused with, or the value stored.
TEST_F(BusinessCalendarTest, SetPeriodValueChecksDigitsYearDayAndTheNextRow) {
    const QString order = "设置无效\n本月份起始日已大于或等于所设置的下月起始!";
    // The cases run in order on one calendar, so a stored value counts for later ones. The year
    // end is still 20071231 when row 11 is given that date, hence the refusal; the next case moves
    // it to 20080115.
    const struct {
        int row;
        QString value;
        QString message;  // empty: stored
    } cases[] = {
        {2, "2007030", "设置无效,时期应为8位数字!"},
        {2, "2007O305", "设置无效,时期应为8位数字!"},
        {1, "20070229", "设置无效\n2007年2月份的有效时期范围是1日～28日"},
        {2, "20070300", "设置无效\n2007年3月份的有效时期范围是1日～31日"},
        {2, "20071300", "设置无效\n2007年13月份的有效时期范围是1日～0日"},
        {0, "20061231", ""},
        {0, "20051231", "所设置的年份无效!"},
        {2, "20060305", "所设置的年份无效!"},
        {11, "20071231", "设置无效\n12月份起始日已大于或等于所设置的年终日!"},
        {12, "20080115", ""},
        {12, "20090101", "所设置的年份无效!"},
        {12, "20071201", "设置无效\n12月结束日已小于或等于12月份起始日!"},
        {2, "20070401", order},
        {2, "20070420", order},
        {2, "20070115", ""},  // before February's start: only the next row counts
        {2, "20070115", ""},  // unchanged: nothing said, nothing written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QString::number(c.row) + " " + c.value).toStdString());
        // Messages pile up, so the count before the call marks where this case's begin.
        const int shown = ui.messageTexts().size();
        const QString before = calendar.Rows().at(c.row).m_strValue;
        int saves = 0;
        const bool written = calendar.SetPeriodValue(
            c.row, c.value, [&](int n, const QString& v, const QString& old) {
                ++saves;
                return CBusinessCalendar::Save(book.db(), {book.module}, n, v, old);
            });
        const bool unchanged = c.value == before;
        EXPECT_EQ(written, c.message.isEmpty() && !unchanged);
        EXPECT_EQ(saves, written ? 1 : 0);
        if (c.message.isEmpty()) {
            EXPECT_EQ(ui.messageTexts().size(), shown);
            EXPECT_EQ(Stored(c.row + 1), c.value);
            EXPECT_EQ(calendar.Rows().at(c.row).m_strValue, c.value);
        } else {
            EXPECT_EQ(ui.messageTexts().mid(shown), QStringList{c.message});
            EXPECT_EQ(Stored(c.row + 1), before);
        }
    }
    // Four cases are accepted and three notes follow: the repeated 20070115 writes nothing.
    EXPECT_EQ(book.logNotes(7),
              (QStringList{"修改业务月20070101为：20061231", "修改业务月20071231为：20080115",
                           "修改业务月20070301为：20070115"}));
}

TEST_F(BusinessCalendarTest, FebruaryTheTwentyNinthIsADayOfALeapYearOnly) {
    CBusinessCalendar leap(book.db(), 2008);
    // The 2008 defaults must be in the table before Load reads them; the fixture's calendar keeps
    // its 2007 rows.
    WriteDefaultCalendar(book.db(), 2008);
    leap.Load();
    EXPECT_TRUE(leap.Check(1, "20080229").isEmpty());
    EXPECT_EQ(calendar.Check(1, "20070229"), "设置无效\n2007年2月份的有效时期范围是1日～28日");
}

TEST_F(BusinessCalendarTest, AModuleThatRefusesLeavesTheRowAndWritesNothing) {
    // A voucher dated in the range between the old and the new start.
    book.voucherOf102();
    // The voucher is dated 20070105; a start of 20070110 would leave it before the first period,
    // so the change is refused.
    EXPECT_FALSE(
        calendar.SetPeriodValue(0, "20070110", [&](int n, const QString& v, const QString& old) {
            return CBusinessCalendar::Save(book.db(), {book.module}, n, v, old);
        }));
    EXPECT_EQ(Stored(1), "20070101");
    EXPECT_EQ(calendar.Rows().at(0).m_strValue, "20070101");
    EXPECT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(book.logNotes(7).isEmpty());
}

// A calendar the user kept damaged compares only with rows that exist.
TEST_F(BusinessCalendarTest, ADamagedCalendarComparesOnlyWithRowsThatExist) {
    book.db()->execute("Delete From SysCsTab Where Cs=4 And CsN In (3,12)");
    ASSERT_EQ(calendar.Load(), 11);
    EXPECT_FALSE(calendar.IsComplete());
    // Row 10 is November's start, row 11 now the year end: no December.
    EXPECT_EQ(calendar.Rows().at(10).m_nNumber, 13);
    // Counted from 0, November is index 9 and the year end index 10. With March gone, February's
    // next row is April: 20070405 is refused and 20070305 passes.
    EXPECT_TRUE(calendar.Check(10, "20071201").isEmpty());
    EXPECT_EQ(calendar.Check(9, "20071231"), "设置无效\n本月份起始日已大于或等于所设置的下月起始!");
    EXPECT_EQ(calendar.Check(1, "20070405"), "设置无效\n本月份起始日已大于或等于所设置的下月起始!");
    EXPECT_TRUE(calendar.Check(1, "20070305").isEmpty());
    EXPECT_FALSE(calendar.SetPeriodValue(11, "20071230", {}));
}

}  // namespace
