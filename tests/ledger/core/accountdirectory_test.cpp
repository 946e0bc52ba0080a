// The account directory without its window: the rows of a level in each mode,
// which accounts can be walked into, where the list starts, the commands the
// operator's right allows and the query's months.
#include "ledger/accountdirectory.h"

#include <gtest/gtest.h>

#include "res/commandids.h"
#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;
using Mode = CAccountDirectory::Mode;

// A chart of five levels below 1002 (bank deposits, one of them in dollars,
// one kept in tons) besides the fixture's 1001, 2101 and 5101.
struct DirectoryBook : VoucherBook {
    // The UPDATE statements below only change accounts that already exist, so the base fixture
    // must supply 1002, 1002-01, 1002-02 and 1001. The loop adds just the deeper levels. With them
    // the tree under 1002-01 has five accounts counting itself, a number the paste tests rely on.
    DirectoryBook() {
        for (const char* code :
             {"1002-01-01", "1002-01-01-01", "1002-01-01-01-01", "1002-01-01-01-02"})
            AddAccount(QString::fromUtf8(code));
        db.execute("UPDATE SUBT SET NA='银行存款',DL='1' WHERE KNO='1002'");
        // DLF and DLW are the column settings the maintenance list prints for a sub-account: -1
        // appears as 贷方 and 6 as 6个汉字. 1002-02 gets neither here and is expected to show 借方 with
        // no width.
        db.execute("UPDATE SUBT SET NA='工行',FZ='0',DLF=-1,DLW=6 WHERE KNO='1002-01'");
        // With FZ='2' the FZN value is a key into WBT, so the name 美元 is only found through the
        // row inserted below. With FZ='1', as on 1001, FZN holds the unit text itself.
        db.execute("UPDATE SUBT SET NA='美元户',FZ='2',FZN='01',OP='0' WHERE KNO='1002-02'");
        db.execute("UPDATE SUBT SET NA='库存钢材',FZ='1',FZN='吨' WHERE KNO='1001'");
        db.execute("INSERT INTO WBT(WNO,NA,HO) VALUES('01','美元','')");
    }
    // An opening line (no voucher) or, with a voucher number, a movement.
    void Line(const char* code, int direction, double amount, double quantity = 0,
              const QVariant& cer = QStringLiteral("    ")) {
        // The amount is given unsigned and the direction carries its sign: 1 for debit, -1 for
        // credit. The default CER of four blanks marks an opening line just as a null does, so
        // both forms must keep counting.
        db.execute(
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
            "VALUES('20260101',?,1,'期初',?,?,?,?,'4','01')",
            {cer, QString::fromUtf8(code), direction, amount, quantity});
    }
};

TEST(AccountDirectory, MaintenanceRowsShowAuxiliaryAndMultiColumnSettings) {
    DirectoryBook book;
    CAccountDirectory dir(1, &book.db, 0, false, false);
    EXPECT_EQ(dir.Caption(), "设置或修改账户");
    EXPECT_EQ(dir.Columns().at(2).caption, "辅助核算");

    const CAccountDirectory::Level top = dir.ReadLevel({});
    EXPECT_TRUE(top.header.isEmpty());
    // The rows are indexed right after this, so the test has to stop here if the count is wrong;
    // an EXPECT would carry on and read past the end of the list.
    ASSERT_EQ(top.rows.size(), 4);
    EXPECT_EQ(top.rows[0].texts, QStringList({"1001", "库存钢材", "数量(吨)", "", "", ""}));
    EXPECT_EQ(top.rows[1].texts, QStringList({"1002", "银行存款", "", "多栏账", "", ""}));

    // Below a multi-column account its sub-accounts show their column.
    const CAccountDirectory::Level bank = dir.ReadLevel("1002");
    EXPECT_EQ(bank.header, "1002  银行存款");
    EXPECT_TRUE(bank.multiColumnParent);
    ASSERT_EQ(bank.rows.size(), 2);
    EXPECT_EQ(bank.rows[0].texts, QStringList({"1002-01", "工行", "", "", "贷方", "6个汉字"}));
    EXPECT_EQ(bank.rows[1].texts, QStringList({"1002-02", "美元户", "外币(美元)", "", "借方", ""}));
    EXPECT_EQ(dir.ReadLevel("1002-01-01-01").rows.size(), 2);  // the fifth level
}

TEST(AccountDirectory, OpeningBalancesSumEachListedAccountsTree) {
    DirectoryBook book;
    // The unit price is derived, not stored: 5000 divided by 2.5 gives the 2000.00 expected in the
    // fourth column.
    book.Line("1001", 1, 5000, 2.5);
    book.Line("1002-01-01-01-01", 1, 300, 0, QVariant());  // a null CER is an opening line too
    book.Line("1002-01-01-01-02", 1, 200);
    // Direction applies to the quantity as well as the amount. The amount becomes -700 and the
    // quantity -1 × -100 = 100, which is why the row shows 100 beside a credit of 700.00.
    book.Line("1002-02", -1, 700, -100);
    book.Line("2101", 1, 0);
    // This line must stay out of the opening balance: 1002-01 has to come to 300 + 200 = 500, not
    // 1499.
    book.Line("1002-01-01-01-01", 1, 999, 0, QStringLiteral("0001"));  // a voucher's line
    CAccountDirectory dir(1, &book.db, 0, false, true);
    EXPECT_EQ(dir.Caption(), "设置修改账户、调整年初账户余额");
    EXPECT_EQ(dir.Columns().at(4).align, CAccountDirectory::Align::Centre);

    const CAccountDirectory::Level top = dir.ReadLevel({});
    ASSERT_EQ(top.rows.size(), 4);
    EXPECT_EQ(top.rows[0].texts,
              QStringList({"1001", "库存钢材", "2.5", "2000.00", "借", "5000.00"}));
    // The amount is the net of the whole tree: 300 + 200 - 700 = -200, shown as a credit of
    // 200.00. The quantity stays 0 although 1002-02 holds 100, so it is not carried up into this
    // row as the amount is.
    EXPECT_EQ(top.rows[1].texts, QStringList({"1002", "银行存款", "0", "", "贷", "200.00"}));
    EXPECT_EQ(top.rows[2].texts.mid(4), QStringList({"平", "0.00"}));
    // The level totals add up the net balance of each listed row, not the gross lines beneath it.
    // 1002 therefore adds only 200 to the credit side here, while one level down the same lines
    // give 500 debit and 700 credit.
    EXPECT_DOUBLE_EQ(top.debit, 5000);
    EXPECT_DOUBLE_EQ(top.credit, 200);
    EXPECT_EQ(CAccountDirectory::TotalText(top.debit - top.credit), "          4800.00");

    // A quantity against an amount of the other sign gives no unit price.
    const CAccountDirectory::Level bank = dir.ReadLevel("1002");
    EXPECT_EQ(bank.rows[0].texts.mid(2), QStringList({"0", "", "借", "500.00"}));
    EXPECT_EQ(bank.rows[1].texts.mid(2), QStringList({"100", "", "贷", "700.00"}));
    EXPECT_DOUBLE_EQ(bank.debit, 500);
    EXPECT_DOUBLE_EQ(bank.credit, 700);
}

TEST(AccountDirectory, WhichAccountsCanBeWalkedInto) {
    DirectoryBook book;
    book.AddAccount("5101-01");
    book.db.execute("UPDATE SUBT SET OP='1' WHERE KNO='5101-01'");
    book.db.execute("UPDATE SUBT SET FZ='0',OP='0' WHERE KNO='2101'");
    book.db.execute("INSERT INTO AST(KNO) VALUES('1002-01-01-01-01')");
    const QString longCode = QStringLiteral("1002-01-01-01-01-01-0001");  // 24 characters
    // This account lies below 1002-01-01-01-01, which therefore is not a leaf until the row is
    // deleted at the end of the test.
    book.AddAccount(longCode + "9");
    const struct {
        QString code;
        bool exists, leaf, canOpen;
    } cases[] = {
        {"1002", true, false, true},             // has sub-accounts
        {"2101", true, true, true},              // a plain leaf may get a first one
        {"1001", true, true, false},             // quantity accounting
        {"1002-02", true, true, false},          // foreign currency
        {"5101-01", true, true, false},          // linked to the voucher generator
        {"1002-01-01-01-02", true, true, true},  //
        {longCode + "9", true, true, false},     // 25 characters
        {"1003", false, false, false},           //
        {"10*", false, false, false},            // a wildcard matches nothing
        {"1002'", false, false, false},          // nor does a quote
        {"", false, false, false},
    };
    CAccountDirectory dir(1, &book.db, 0, false, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(dir.CodeExists(c.code), c.exists);
        EXPECT_EQ(dir.IsLeafCode(c.code), c.leaf);
        EXPECT_EQ(dir.CanOpenCode(c.code), c.canOpen);
    }
    // An asset card keeps its account at the lowest level.
    book.db.execute("DELETE FROM SUBT WHERE KNO=?", {longCode + "9"});
    EXPECT_FALSE(dir.CanOpenCode("1002-01-01-01-01"));
}

TEST(AccountDirectory, StartCodeChoosesLevelAndSelection) {
    DirectoryBook book;
    // Each case gives the level to list and the account to select in it. In mode 1 an account with
    // sub-accounts is entered, so nothing is selected. Modes 0 and 3 stay on the level above and
    // select the account even if it has sub-accounts, as 1002-01-01 does.
    const struct {
        int catalogMode;
        const char* start;
        const char* level;
        const char* select;
    } cases[] = {
        {1, "1002-", "1002", ""},           // a trailing "-" is dropped
        {1, "1002-02", "1002", "1002-02"},  // a leaf shows its level
        {0, "1002", "", "1002"},            // browsing shows the account itself
        {3, "1002-01-01", "1002-01", "1002-01-01"},
        {1, "9999", "", ""},  // unknown: the top level
        {1, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const auto start = CAccountDirectory(1, &book.db, c.catalogMode, false, false)
                               .ResolveStart(QString::fromUtf8(c.start));
        EXPECT_EQ(start.level, QString::fromUtf8(c.level));
        EXPECT_EQ(start.select, QString::fromUtf8(c.select));
    }
}

TEST(AccountDirectory, QueryModeMonthsAndMultiColumnOption) {
    DirectoryBook book;
    CAccountDirectory dir(1, &book.db, 3, true, true);
    EXPECT_EQ(dir.mode(), Mode::Query);  // the query wins over opening balances
    EXPECT_EQ(dir.Caption(), "查询选取账户");
    EXPECT_EQ(dir.Columns().at(2).caption, "辅助核算");
    EXPECT_TRUE(dir.ShowsMultiColumn("1002"));
    // A list of codes or a pattern passes as a whole, even though 1001 is not a multi-column
    // account itself. A single code is judged by its own setting, so 1002-02 is refused.
    EXPECT_TRUE(dir.ShowsMultiColumn("1001;2101"));
    EXPECT_TRUE(dir.ShowsMultiColumn("10*"));
    EXPECT_FALSE(dir.ShowsMultiColumn("1002-02"));
    EXPECT_FALSE(dir.ShowsMultiColumn(""));
    EXPECT_FALSE(CAccountDirectory(1, &book.db, 3, false, false).ShowsMultiColumn("1002"));

    // The start month is checked before the end month, and the order of the two last. Equal months
    // are accepted. On success both strings are rewritten with two digits; on failure they keep
    // what was typed, and the field number tells which entry was wrong: 1001 for the start, 1009
    // for the end.
    const struct {
        const char *start, *end;
        const char* message;  // empty: accepted
        int field;
        const char *startOut, *endOut;
    } cases[] = {
        {"1", "12", "", 0, "01", "12"},
        {"3", "3", "", 0, "03", "03"},
        {"0", "12", "起始月份必须在1～12之内，请重输！", 1001, "0", "12"},
        {"", "12", "起始月份必须在1～12之内，请重输！", 1001, "", "12"},
        {"1", "13", "终止月份必须在1～12之内，请重输！", 1009, "1", "13"},
        {"5", "", "终止月份必须在1～12之内，请重输！", 1009, "5", ""},
        {"5", "4", "终止月份不得小于起始月份，请重输！", 1009, "5", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "/" + c.end);
        QString start = QString::fromUtf8(c.start), end = QString::fromUtf8(c.end);
        // Preset to 0 because the accepted cases expect 0 after the call.
        int field = 0;
        EXPECT_EQ(CAccountDirectory::CheckMonths(start, end, &field), QString::fromUtf8(c.message));
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(start, QString::fromUtf8(c.startOut));
        EXPECT_EQ(end, QString::fromUtf8(c.endOut));
    }
}

TEST(AccountDirectory, CommandsFollowTheEditRightAndTheSelection) {
    using namespace res;
    // The edit right governs new, modify, delete, cut, paste and properties, while copying and
    // opening work without it. Modify and open need exactly one selected account, whereas
    // properties takes several but not none. Choosing by open accepts several only with
    // acceptOnOpen set, and still needs at least one.
    const struct {
        unsigned id;
        bool right;
        int selected;
        bool acceptOnOpen, enabled;
    } cases[] = {
        {ID_KQ_NEW, true, 0, false, true},           {ID_KQ_NEW, false, 0, false, false},
        {ID_KQ_MODIFY, true, 1, false, true},        {ID_KQ_MODIFY, true, 2, false, false},
        {ID_KQ_MODIFY, false, 1, false, false},      {ID_KQ_DELETE, false, 1, false, false},
        {ID_KQ_PROPERTIES, true, 3, false, true},    {ID_KQ_PROPERTIES, true, 0, false, false},
        {ID_KQ_PROPERTIES, false, 1, false, false},  {ID_EDIT_CUT, false, 1, false, false},
        {ID_EDIT_PASTE, false, 0, false, false},     {ID_EDIT_COPY, false, 1, false, true},
        {ID_KQ_OPEN, false, 1, false, true},         {ID_KQ_OPEN, false, 2, false, false},
        {ID_KQ_GO_FORWARD, false, 1, false, true},   {ID_KQ_OPEN_CHOOSE, false, 2, true, true},
        {ID_KQ_OPEN_CHOOSE, false, 2, false, false}, {ID_KQ_OPEN_CHOOSE, false, 0, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAccountDirectory::IsCommandEnabled(c.id, c.right, c.selected, c.acceptOnOpen),
                  c.enabled)
            << c.id << " right " << c.right << " selected " << c.selected;
    DirectoryBook book;
    // The first constructor argument decides which right is asked for: 1 gives 0111 and 0 gives
    // 0211.
    EXPECT_EQ(CAccountDirectory(1, &book.db, 0, false, false).EditRight(), "0111");
    EXPECT_EQ(CAccountDirectory(0, &book.db, 0, false, false).EditRight(), "0211");
}

TEST(AccountDirectory, DeletingRefusesAnAccountInUseAndTakesTheTreeOtherwise) {
    DirectoryBook book;
    // The movement sits three levels below the account to be deleted, so the refusal shows that
    // the check covers the whole tree and not just the named code.
    book.Line("1002-01-01-01-01", 1, 300);
    CAccountDirectory dir(1, &book.db, 0, false, false);
    QString refusal;
    EXPECT_FALSE(dir.CanDeleteAccount("1002-01", refusal));
    EXPECT_EQ(refusal, "“1002-01”已被引用，不能删除！");
    EXPECT_TRUE(dir.IsReferenced("1002-01"));

    book.db.execute("DELETE FROM P0");
    // An ASSERT, so that the deletion is not attempted when the check has refused it.
    ASSERT_TRUE(dir.CanDeleteAccount("1002-01", refusal));
    dir.DeleteAccount("1002-01");
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE KNO Like '1002-01*'"), 0);
    // The sibling must survive, as the deletion may not reach beyond codes under 1002-01.
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE KNO='1002-02'"), 1);
}

TEST(AccountDirectory, APastedCopyKeepsNoGeneratorLinkAndACutMovesTheTree) {
    DirectoryBook book;
    // The links are set on all five accounts of the tree, so the copy has to clear them at each
    // level and not only at its root.
    book.db.execute("UPDATE SUBT SET OP='1',K0='A',K1='B',DW='C' WHERE KNO Like '1002-01*'");
    CAccountDirectory dir(1, &book.db, 0, false, false);
    ASSERT_TRUE(dir.PasteAccount(&book.db, "1002-01", "2101-01", false));
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE KNO Like '2101-01*'"), 5);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE KNO Like '2101-01*' AND (OP<>'0' OR "
                         "K0<>'' OR K1<>'' OR DW<>'')"),
              0);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE KNO Like '1002-01*' AND OP='1'"), 5)
        << "the source keeps its links";

    // The final argument makes this a cut. It moves the copy made above, so the 2101-01 tree must
    // vanish and its five accounts reappear under 5101-01.
    ASSERT_TRUE(dir.PasteAccount(&book.db, "2101-01", "5101-01", true));
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE KNO Like '2101-01*'"), 0);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE KNO Like '5101-01*'"), 5);
    // Count is used here to read a single value: CLAS must match the depth of the new code, and
    // 5101-01-01-01-01 has five parts.
    EXPECT_EQ(book.Count("SELECT CLAS FROM SUBT WHERE KNO='5101-01-01-01-01'"), 5);
}

TEST(AccountDirectory, ADamagedTreeIsPastedWholeOrNotAtAll) {
    DirectoryBook book;
    // The damage is in the middle of the tree, with two accounts below it, so a paste could get
    // partway before failing. Nothing may then remain under 2101.
    book.db.execute("UPDATE SUBT SET CLAS=99 WHERE KNO='1002-01-01-01'");
    CAccountDirectory dir(1, &book.db, 0, false, false);
    EXPECT_FALSE(dir.PasteAccount(&book.db, "1002-01", "2101-01", false));
    // The hyphen in the pattern leaves 2101 itself out of the count, since that account exists
    // before the paste.
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE KNO Like '2101-*'"), 0);
    EXPECT_EQ(book.ui.messageTexts().last(), "“1002-01”的下级账户未能全部粘贴，未做任何改动！");
}

TEST(AccountDirectory, AccountsStoredWithAWrongLevelAreListedByTheirCode) {
    DirectoryBook book;
    book.db.execute("UPDATE SUBT SET CLAS=0 WHERE KNO='2101'");
    book.db.execute("UPDATE SUBT SET CLAS=NULL WHERE KNO='1002-02'");
    // A stored level of 2 would place this fifth-level account directly under 1002. The lists
    // below must show it under 1002-01-01-01 instead, and likewise keep 2101 and 1002-02 in place
    // despite their 0 and null.
    book.db.execute("UPDATE SUBT SET CLAS=2 WHERE KNO='1002-01-01-01-02'");
    CAccountDirectory dir(1, &book.db, 0, false, false);
    const auto codes = [&](const QString& level) {
        QStringList list;
        for (const CAccountDirectory::Row& row : dir.ReadLevel(level).rows) list << row.code;
        return list;
    };
    EXPECT_EQ(codes({}), QStringList({"1001", "1002", "2101", "5101"}));
    EXPECT_EQ(codes("1002"), QStringList({"1002-01", "1002-02"}));
    EXPECT_EQ(codes("1002-01-01-01"), QStringList({"1002-01-01-01-01", "1002-01-01-01-02"}));
}

}  // namespace
