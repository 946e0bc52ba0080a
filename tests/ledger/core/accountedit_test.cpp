// Adding and changing one account with its opening balance, as the account
// edit dialog does without its window.
#include "ledger/accountedit.h"

#include <gtest/gtest.h>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "ledger/openingbalance.h"
#include "voucherbook.h"

namespace {

// Runs CAccountEdit against a test chart, without a window. EditBook makes 1001 a quantity account
// in 吨 and 1002-02 a foreign-currency account with currency 01. Open then builds and loads an
// edit, and the tests read the loaded fields, pass typed texts to Save and check what reached the
// tables through SQL or COpeningBalance. The tests that touch data each build their own EditBook,
// so none depends on rows left by another. The last test needs no book, since it calls static text
// helpers.
struct EditBook : kqtest::VoucherBook {
    EditBook() {
        db.execute("UPDATE SUBT SET NA='库存钢材',FZ='1',FZN='吨' WHERE KNO='1001'");
        db.execute("UPDATE SUBT SET NA='美元户',FZ='2',FZN='01' WHERE KNO='1002-02'");
        db.execute("INSERT INTO WBT(WNO,NA,HO) VALUES('01','美元','')");
    }
    // The opening mode must be set before Load, which picks the balance layout from it: 1001 loads
    // as QuantityPriceAmount with it and as NoBalance without. The edit works on the book's db by
    // pointer, so the book has to outlive it.
    CAccountEdit Open(const QString& parent, const QString& code, bool isNew, bool opening = true) {
        CAccountEdit edit(1, &db, parent, code, isNew);
        edit.m_bOpeningMode = opening;
        edit.Load();
        return edit;
    }
    QString Name(const QString& code) {
        return QueryScalarString(&db, {"SELECT Trim(NA) FROM SUBT WHERE KNO=?", {code}});
    }
};

TEST(AccountEdit, ANewAccountIsSuggestedTheNextCodeOfItsLevel) {
    EditBook book;
    const struct {
        const char* parent;
        // The suggestion is the highest number of the level plus one, without padding: 1002 has 01
        // and 02 below it, so 3 follows, while 2101 has no sub-account yet and starts at 1.
        const char* suggested;
    } cases[] = {{"", "5102"}, {"1002", "3"}, {"2101", "1"}};
    for (const auto& c : cases) {
        const CAccountEdit edit = book.Open(c.parent, c.parent, true);
        EXPECT_EQ(edit.m_strCodePart, c.suggested) << c.parent;
        // Prefix and typed part share 25 characters, so a prefix of 5 leaves 20 for the part.
        EXPECT_EQ(edit.m_nCodeLength, 25 - edit.m_strPrefix.size());
        EXPECT_EQ(edit.Caption(), "增加新账户...");
    }
    EXPECT_EQ(book.Open("2101", "2101", true).m_strName, "科目2101") << "the passed account's name";
    // The parts are compared as numbers and the largest wins: 007 counts as 7, x is passed over,
    // and 12 gives 13.
    EXPECT_EQ(CAccountEdit::NextCodePart({"007", "12", "x"}, 5), "13");
    EXPECT_EQ(CAccountEdit::NextCodePart({"99"}, 2), "99") << "too long: as many 9s as fit";
    // Twenty nines exceed a 64-bit integer, so the step to the next code must not overflow; the 21
    // digits of the result still fit into 22.
    EXPECT_EQ(CAccountEdit::NextCodePart({"99999999999999999999"}, 22), "100000000000000000000");
}

TEST(AccountEdit, TheCodePartIsAWholeNumberWithinRange) {
    EditBook book;
    const struct {
        const char* typed;
        // An accepted part is normalised to its number, so 007 becomes 7. Size is limited too:
        // eleven nines are refused just like a 25-digit number.
        const char* saved;  // empty: refused
        const char* message;
    } cases[] = {
        {"007", "1002-7", ""},
        {"0", "", "账户代码不能为空值或小于1！"},
        {"", "", "账户代码不能为空值或小于1！"},
        {"1234567890123456789012345", "", "账户代码“1234567890123456789012345”太大，请重输！"},
        {"99999999999", "", "账户代码“99999999999”太大，请重输！"},
    };
    for (const auto& c : cases) {
        CAccountEdit edit = book.Open("1002", "1002", true);
        const CAccountEdit::Outcome out = edit.Save(c.typed, "新户", 1, "", "");
        // The first character of saved is tested, so an empty string marks a case that must be
        // refused.
        EXPECT_EQ(out.saved, *c.saved != 0) << c.typed;
        EXPECT_EQ(out.message, QString::fromUtf8(c.message)) << c.typed;
        if (out.saved) {
            // After a successful Save, m_strPrefix holds the whole code of the account, here
            // 1002-7, and no longer just the part in front of the typed one.
            EXPECT_EQ(edit.m_strPrefix, c.saved);
            EXPECT_EQ(book.Name(c.saved), "新户");
            EXPECT_EQ(book.Count("SELECT CLAS FROM SUBT WHERE KNO=?", {QString(c.saved)}), 2);
        } else {
            // Each refusal of the code part reports the same field number, whether the part is
            // empty, zero or too large.
            EXPECT_EQ(out.field, 1023);
        }
    }
    // Only 007 may leave a row: the two accounts 1002-01 and 1002-02 plus 1002-7 make three.
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE KNO Like '1002-*'"), 3);
}

TEST(AccountEdit, BalanceFieldsFollowTheAccountsKindAndPlace) {
    EditBook book;
    book.db.execute(
        "INSERT INTO P0(T,CER,KNO,F,MY,NU,MK,TT) VALUES('20260101','    "
        "','1001',-1,25,10,'4','01')");
    const CAccountEdit steel = book.Open("", "1001", false);
    EXPECT_EQ(steel.m_nLayout, CAccountEdit::QuantityPriceAmount);
    EXPECT_EQ(steel.m_nDirection, -1);
    EXPECT_EQ(steel.m_strQuantity, "10.00");
    // No price is stored in the row; it is derived as amount by quantity, 25 / 10 = 2.50.
    EXPECT_EQ(steel.m_strPrice, "2.50");
    EXPECT_EQ(steel.m_strAmount, "25.00");
    EXPECT_EQ(steel.m_strUnit, "吨");
    EXPECT_EQ(steel.Label(0), "数    量：");
    EXPECT_EQ(steel.Caption(), "修改账户代码、名称和期初数...");

    const CAccountEdit dollars = book.Open("1002", "1002-02", false);
    // For a currency account FZN holds a code, so 01 is looked up in WBT and shown by its name,
    // whereas 1001 shows its FZN text 吨 directly.
    EXPECT_EQ(dollars.m_strUnit, "美元");
    EXPECT_EQ(dollars.Label(1), "汇    率：");
    EXPECT_EQ(book.Open("1002", "1002-01", false).m_nLayout, CAccountEdit::AmountOnly);
    // A parent, the maintenance mode and a generator link mark "a" show or
    // allow no balance.
    EXPECT_EQ(book.Open("", "1002", false).m_nLayout, CAccountEdit::NoBalance);
    EXPECT_EQ(book.Open("", "1002", false).Caption(), "修改账户代码和名称...");
    EXPECT_EQ(book.Open("", "1001", false, false).m_nLayout, CAccountEdit::NoBalance);
    book.db.execute("UPDATE SUBT SET OP='A' WHERE KNO='2101'");
    EXPECT_FALSE(book.Open("", "2101", false).m_bBalanceEnabled);
    EXPECT_TRUE(book.Open("", "5101", false).m_bBalanceEnabled);
    // The first sub-account of an account with a balance takes that balance
    // over and gets no fields of its own.
    EXPECT_EQ(book.Open("1001", "1001", true).m_nLayout, CAccountEdit::NoBalance);
    // 5101 has no opening balance to hand down, so its first sub-account gets an amount field,
    // unlike that of 1001, which has the row inserted above.
    EXPECT_EQ(book.Open("5101", "5101", true).m_nLayout, CAccountEdit::AmountOnly);
}

TEST(AccountEdit, AnUnchangedBalanceIsWrittenBackAsStored) {
    EditBook book;
    book.db.execute(
        "INSERT INTO P0(T,CER,KNO,F,MY,NU,MK,TT) VALUES('20260101','    ','1001',1,100,1.2345,'4',"
        "'01')");
    CAccountEdit edit = book.Open("", "1001", false);
    // The quantity 10 is shown as 10.00, but 1.2345 keeps its four decimals. Cut to 1.23, it would
    // change the stored quantity on a Save in which nothing was edited.
    EXPECT_EQ(edit.m_strQuantity, "1.2345");
    const CAccountEdit::Outcome out =
        edit.Save(edit.m_strCodePart, edit.m_strName, 1, edit.m_strQuantity, edit.m_strAmount);
    ASSERT_TRUE(out.saved);
    COpeningBalance balance;
    // Read returns the direction, 1 or -1, and fills in quantity and amount as members.
    EXPECT_EQ(balance.Read("1001", &book.db), 1);
    EXPECT_DOUBLE_EQ(balance.m_dQuantity, 1.2345);
    EXPECT_DOUBLE_EQ(balance.m_dAmount, 100);
}

TEST(AccountEdit, ANewAccountWithABalanceAndARenamedAccount) {
    EditBook book;
    // The code is empty here; the parent alone is enough to place the new account, which is saved
    // as 2101-1.
    CAccountEdit added = book.Open("2101", "", true);
    ASSERT_TRUE(added.Save("1", "应付甲", -1, "", "300.5").saved);
    COpeningBalance balance;
    EXPECT_EQ(balance.Read("2101-1", &book.db), -1);
    // The amount stays positive and the side is carried by the direction alone, so a balance of -1
    // and 300.5 is not stored as -300.5.
    EXPECT_DOUBLE_EQ(balance.m_dAmount, 300.5);
    EXPECT_EQ(added.m_nDirection, -1);

    // The code is changed with the codes below it; a balance on an account
    // of quantity accounting keeps its quantity.
    book.AddAccount("1002-01-01");
    CAccountEdit renamed = book.Open("1002", "1002-01", false);
    ASSERT_TRUE(renamed.Save("5", "农行", 1, "", "").saved);
    EXPECT_EQ(renamed.m_strPrefix, "1002-5");
    EXPECT_EQ(book.Name("1002-5"), "农行");
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE KNO='1002-5-01'"), 1);

    // A duplicate code is refused by the chart and nothing is written.
    ASSERT_TRUE(book.Open("1002", "", true).Save("3", "建行", 1, "", "").saved);
    CAccountEdit twin = book.Open("1002", "1002-5", false);
    // The name typed with the refused code must not be written either, so 1002-5 is still 农行
    // afterwards.
    EXPECT_FALSE(twin.Save("3", "重复", 1, "", "").saved);
    EXPECT_EQ(book.Name("1002-5"), "农行");
    EXPECT_EQ(book.Name("1002-3"), "建行");
    // This refusal reaches the user through the message box of the book's ui, so it is read there
    // and not from the outcome.
    EXPECT_EQ(book.ui.messageTexts().last(), "目标代码“1002-3”产生重码，不能修改！");
}

TEST(AccountEdit, AnAccountWhoseCodePartIsLeftAsItWasKeepsItsCode) {
    EditBook book;
    // Only the name changes: 1002-01 stays 1002-01.
    CAccountEdit renamed = book.Open("1002", "1002-01", false);
    ASSERT_EQ(renamed.m_strCodePart, "01");
    // The part equals the loaded one and is kept literally. Normalised like a newly typed part, 01
    // would become 1 and a mere change of name would move the account to 1002-1.
    ASSERT_TRUE(renamed.Save("01", "工行", 1, "", "12").saved);
    EXPECT_EQ(renamed.m_strPrefix, "1002-01");
    EXPECT_EQ(book.Name("1002-01"), "工行");
    COpeningBalance balance;
    EXPECT_EQ(balance.Read("1002-01", &book.db), 1);
    // A part typed anew loses its zeros.
    CAccountEdit moved = book.Open("1002", "1002-01", false);
    ASSERT_TRUE(moved.Save("007", "工行", 1, "", "12").saved);
    EXPECT_EQ(moved.m_strPrefix, "1002-7");
}

TEST(AccountEdit, PricesAndAmountsFollowEachOther) {
    EXPECT_EQ(CAccountEdit::PriceText(10, 25), "2.5000");
    // A negative price is not shown, and a quantity of 0 gives an empty text instead of a division
    // by zero.
    EXPECT_EQ(CAccountEdit::PriceText(10, -25), "");
    EXPECT_EQ(CAccountEdit::PriceText(0, 25), "");
    EXPECT_EQ(CAccountEdit::AmountText(3, 4), "12.00");
    EXPECT_EQ(CAccountEdit::NumberText(0, 2, 4), "");
    EXPECT_EQ(CAccountEdit::NumberText(1234567.5, 2, 2), "1234567.50");
}

}  // namespace
