// Quantity or foreign-currency accounting and multi-column pages of one
// account or of several, as the properties dialog sets them.
#include "ledger/accountproperties.h"

#include <gtest/gtest.h>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "voucherbook.h"

namespace {

using P = CAccountProperties;

// Checks how CAccountProperties loads the settings of the selected accounts and writes them back.
// PropBook prepares 1002 with its own multi-column page and three sub-accounts whose debit
// directions differ, and adds two currencies out of order. The tests call Load, fill an Input,
// pass it to Save and compare the row through Fields. One selected account shows its own values,
// several show what they share, and a value left open in the Input leaves each account's own in
// place.
struct PropBook : kqtest::VoucherBook {
    PropBook() {
        AddAccount("1002-03");
        db.execute("UPDATE SUBT SET DL='1' WHERE KNO='1002'");
        db.execute("UPDATE SUBT SET FZ='0',DL='0',DLF=1,DLW=4 WHERE KNO Like '1002-*'");
        // This must follow the update of all sub-accounts, which sets DLF to 1 and would overwrite
        // the -1.
        db.execute("UPDATE SUBT SET DLF=-1 WHERE KNO='1002-03'");
        db.execute("INSERT INTO WBT(WNO,NA,HO) VALUES('12','港币','')");
        db.execute("INSERT INTO WBT(WNO,NA,HO) VALUES('2','美元','')");
    }
    QString Fields(const QString& code) {
        // The five settings are joined in a fixed order, so 2/12/0/1/6 reads as FZ 2, FZN 12, DL
        // 0, DLF 1 and DLW 6.
        return QueryScalarString(
            &db, {"SELECT FZ&'/'&FZN&'/'&DL&'/'&DLF&'/'&DLW FROM SUBT WHERE KNO=?", {code}});
    }
};

TEST(AccountProperties, OneAccountShowsItsOwnSettingsAndNeedsAUnit) {
    PropBook book;
    P one(1, &book.db, "1002", {"1002-01"});
    one.Load();
    ASSERT_EQ(one.m_currencies.size(), 2);
    // Currency 12 is inserted before 2 and would also sort first as text; only a comparison by
    // number puts 2 in front.
    EXPECT_EQ(one.m_currencies[0].ItemText(), "2    美元") << "ordered by the code's number";
    EXPECT_TRUE(one.m_bColumns);
    EXPECT_EQ(one.m_debitColumn, P::Checked);
    EXPECT_EQ(one.m_nWidth, 4);
    EXPECT_FALSE(one.m_bMultiEnabled) << "a lowest-level account has no page of its own";
    EXPECT_FALSE(one.m_bUnitEnabled);

    P::Input in;
    in.quantity = true;
    in.width = 6;
    P::Outcome out = one.Save(in);
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(out.message, "你已设置了数量金额式核算，请确定计量单位。");
    EXPECT_EQ(out.field, 1001);
    in.quantity = false;
    in.currency = true;
    EXPECT_EQ(one.Save(in).message, "你已设置了外币核算，请选择币种。");
    // Save takes the whole list text of the currency but stores just its code, here 12, in FZN.
    in.currencyItem = one.m_currencies[1].ItemText();
    ASSERT_TRUE(one.Save(in).saved);
    EXPECT_EQ(book.Fields("1002-01"), "2/12/0/1/6");

    // A parent: only its page.
    P parent(1, &book.db, "", {"1002"});
    parent.Load();
    EXPECT_FALSE(parent.m_bQuantityEnabled);
    EXPECT_FALSE(parent.m_bColumns);
    EXPECT_EQ(parent.m_multi, P::Checked);
}

TEST(AccountProperties, SeveralAccountsShareOnlyWhatTheyHaveInCommon) {
    PropBook book;
    book.db.execute("UPDATE SUBT SET FZ='1',FZN='吨' WHERE KNO Like '1002-*'");
    book.db.execute("UPDATE SUBT SET FZN='箱' WHERE KNO='1002-03'");
    P several(1, &book.db, "1002", {"1002-01", "1002-03"});
    several.Load();
    EXPECT_EQ(several.m_quantity, P::Checked);
    EXPECT_TRUE(several.m_bUnitEnabled);
    EXPECT_TRUE(several.m_strUnit.isEmpty()) << "the units differ";
    // 1002-01 has DLF 1 and 1002-03 has -1, so neither state holds for both, while the common
    // width 4 can be shown.
    EXPECT_EQ(several.m_debitColumn, P::Undecided);
    EXPECT_EQ(several.m_nWidth, 4);

    // An undecided direction and an empty unit leave each account's own.
    P::Input in;
    in.quantity = true;
    in.debitColumn = P::Undecided;
    in.multi = P::Unchecked;
    ASSERT_TRUE(several.Save(in).saved);
    // The Input sets no width either, and the 4 of each account stays.
    EXPECT_EQ(book.Fields("1002-01"), "1/吨/0/1/4");
    EXPECT_EQ(book.Fields("1002-03"), "1/箱/0/-1/4");
    in.unit = "件";
    in.debitColumn = P::Checked;
    in.width = 8;
    ASSERT_TRUE(several.Save(in).saved);
    EXPECT_EQ(book.Fields("1002-01"), "1/件/0/1/8");
    EXPECT_EQ(book.Fields("1002-03"), "1/件/0/1/8");
    EXPECT_EQ(book.Fields("1002-02"), "1/吨/0/1/4") << "not selected";
}

TEST(AccountProperties, AnAccountDeletedMeanwhileCancelsTheDialog) {
    PropBook book;
    P gone(1, &book.db, "1002", {"1002-03"});
    gone.Load();
    // The row goes after Load and before Save, so Save itself has to notice that its account no
    // longer exists.
    book.db.execute("DELETE FROM SUBT WHERE KNO='1002-03'");
    const P::Outcome out = gone.Save({});
    EXPECT_TRUE(out.cancel);
    EXPECT_EQ(out.message, "被选择对象已被删除，无法更新设置！");
}

}  // namespace
