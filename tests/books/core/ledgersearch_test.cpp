/*
 * Follows a search of the ledger's lines from the typed condition to the cells on the form. A
 * CLedgerSearchCondition carries words, account, amounts and months as texts; CheckLedgerSearch
 * refuses it or tidies it, QuerySearchHits fills an array of hits from the database, and
 * SearchRows turns the hits into cells for the shown columns. The same condition is also written
 * out in words and stored as a list of settings. The expected lines and sums rest on the fixture's
 * vouchers, so a change to those changes the results here.
 */
#include <gtest/gtest.h>

#include "bookfixture.h"
#include "books/ledgersearch.h"
#include "books/ledgersearchform.h"
#include "platform/db/recordset.h"

namespace {

using namespace ledgersearch;

// Hits are flattened to texts so that one comparison covers the lines, their order and the total,
// and a failure prints them all.
class LedgerSearchTest : public kqtest::BookFixture {
protected:
    // The found lines as "CER KNO ±MY", the total line as "合计 ±MY".
    QStringList Find(CLedgerSearchCondition c) {
        // The condition is taken by value, so the caller's copy keeps its own year.
        c.year = QStringLiteral("2007");
        CLedgerSearchHitArray hits;
        QuerySearchHits(c, hits, &db);
        QStringList found;
        for (const CLedgerSearchHit& hit : hits) {
            // Debit is 1 and credit -1, so a credit of 100 reads "-100" and the texts add up to
            // the total line.
            const QString amount = QString::number(hit.direction * hit.amount);
            // Only the total line has no account code. An empty voucher number would not tell it
            // apart, since an opening line has none either.
            if (hit.code.isEmpty())
                found << QStringLiteral("合计 ") + amount;
            else
                found << hit.voucher + QLatin1Char(' ') + hit.code + QLatin1Char(' ') + amount;
        }
        return found;
    }
};

// The year stays unset: Find fills it in, and tests that need it elsewhere set it themselves. The
// months default to the whole year, written without a leading zero.
CLedgerSearchCondition Condition(const QString& words, const QString& account, const QString& lower,
                                 const QString& upper,
                                 int direction = CLedgerSearchCondition::Either,
                                 const QString& first = "1", const QString& last = "12") {
    CLedgerSearchCondition c;
    c.words = words;
    c.account = account;
    c.lower = lower;
    c.upper = upper;
    c.direction = direction;
    c.firstMonth = first;
    c.lastMonth = last;
    return c;
}

// Each condition alone and together, over reviewed lines only (记03 is not
// reviewed), with the total line after two lines or more.
TEST_F(LedgerSearchTest, ConditionsFindTheirLines) {
    using C = CLedgerSearchCondition;
    // The total is debit less credit over the lines found, an opening line included: 300 - 400 +
    // 30 + 20 = -50 for 1002-02. A search that finds one line or none has no total line. A lower
    // amount of "0" still counts as given, so "0" to "50" is a range and not the single amount 50.
    struct Case {
        const char* what;
        CLedgerSearchCondition condition;
        QStringList found;
    } cases[] = {
        {"one amount, either side",
         Condition("", "", "100", ""),
         {"记02 1002-01 100", "记02 1001 -100", "合计 0"}},
        {"one amount, debit only", Condition("", "", "100", "", C::Debit), {"记02 1002-01 100"}},
        {"upper amount alone is one amount",
         Condition("", "", "", "70", C::Credit),
         {"记08 2001 -70", "记09 4001 -70", "合计 -140"}},
        {"zero to fifty is a range",
         Condition("", "", "0", "50"),
         {"记06 1002-02-01 30", "记06 1002-02-01 20", "记06 1002-01 10", "合计 60"}},
        {"words", Condition("借款", "", "", ""), {"记08 4001 70", "记08 2001 -70", "合计 0"}},
        {"account with its sub-accounts, by date",
         Condition("", "1002-02", "", ""),
         {" 1002-02-01 300", "记04 1002-02-02 -400", "记06 1002-02-01 30", "记06 1002-02-01 20",
          "合计 -50"}},
        {"months", Condition("", "", "", "", C::Either, "2", "2"), {}},
        {"words, account and credit",
         Condition("存现", "1001", "", "", C::Credit),
         {"记02 1001 -100"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.condition), c.found) << c.what;
}

// By account the lines come in code order, each account's by date.
TEST_F(LedgerSearchTest, OrderByAccount) {
    // In date order the 1002-01 line of 记06 comes after the two of 1002-02-01; here its code puts
    // it first.
    CLedgerSearchCondition c = Condition("转账", "1002", "", "");
    c.byAccount = true;
    EXPECT_EQ(Find(c), QStringList({"记06 1002-01 10", "记06 1002-02-01 30", "记06 1002-02-01 20",
                                    "合计 60"}));
}

// The date order is the one the database gives the same lines: voucher
// numbers compared without the case of their Latin letters, empty, blank
// and missing numbers, line numbers missing or not numbers, a short date,
// and lines of equal keys kept in the order they were entered.
TEST_F(LedgerSearchTest, DateOrderAsTheDatabaseSortsIt) {
    // A default QVariant has no type, so it stands for the missing value and also fails the
    // QString test below.
    const QVariant none;
    struct Odd {
        const char* t;
        QVariant cer;
        QVariant rn;
        const char* code;
        double my;
    } odd[] = {
        {"20070305", QStringLiteral("记b1"), 1, "1001", 1},
        {"20070305", QStringLiteral("记B1"), 1, "1002", 2},
        {"20070305", QStringLiteral("记a2"), 2, "1001", 3},
        {"20070305", QStringLiteral("记A1"), 2, "1002", 4},
        {"20070305", QStringLiteral("记A1"), 2, "2001", 5},
        {"20070305", QStringLiteral("记A1"), none, "1001", 6},
        {"20070305", QStringLiteral("记A1"), QStringLiteral("x"), "1001", 7},
        {"20070305", QStringLiteral("记A1"), 1.5, "1001", 8},
        {"20070305", none, 0, "1001", 9},
        {"20070305", QStringLiteral("    "), 0, "1002", 10},
        {"20070305", QString(""), 0, "2001", 11},
        {"2007030", QStringLiteral("记Z9"), 1, "1001", 12},
        {"20070305", QStringLiteral("记a1"), 1, "2001", 13},
    };
    // Every line, and then only the lines whose voucher numbers are texts
    // and line numbers are not, as the voucher store writes them.
    for (const bool storeKinds : {false, true}) {
        // Removes the round before; otherwise its lines would be found again while `total` starts
        // from zero.
        db.execute("Delete From P0 Where MRY='排序'");
        double total = 0;
        for (const Odd& o : odd) {
            // Drops the line without a voucher number and the one numbered "x", so the totals are
            // 91 in the first round and 91 - 9 - 7 = 75 in the second. The line with a missing
            // line number stays in both.
            if (storeKinds &&
                (o.cer.typeId() != QMetaType::QString || o.rn.typeId() == QMetaType::QString))
                continue;
            // Each line has its own amount, which tells apart lines that share voucher and code,
            // such as 6, 7 and 8. All are debits and reviewed, so none is filtered out.
            db.execute(
                "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "Values(?,?,?,'排序',?,1,?,0,'4','03','101','0','0')",
                {QString::fromLatin1(o.t), o.cer, o.rn, QString::fromLatin1(o.code), o.my});
            total += o.my;
        }
        QStringList expected;
        fw::Recordset set(db);
        set.open(
            "Select CER,KNO,F,MY From P0 Where MK='4' And Instr(1,MRY,'排序',0)>0 "
            "Order By T,CER,RN");
        // The number is trimmed here but not in Find, so a voucher number of four blanks must come
        // out of the search already empty.
        for (; !set.isEOF(); set.moveNext())
            expected << set.getText(0).trimmed() + QLatin1Char(' ') + set.getText(1) +
                            QLatin1Char(' ') + QString::number(set.getLong(2) * set.getDouble(3));
        expected << QStringLiteral("合计 %1").arg(total);
        // The order must be the same with the index and without it.
        for (const bool index : {true, false}) {
            CLedgerSearchCondition c = Condition("排序", "", "", "");
            c.useIndex = index;
            EXPECT_EQ(Find(c), expected) << index << storeKinds;
        }
    }
}

// The words are a substring that must match exactly: case counts, and a
// word found only in an unreviewed line finds nothing.
TEST_F(LedgerSearchTest, WordsMatchExactly) {
    // Differs from the second search only in the case of one letter, so that search fails on case
    // alone.
    line("20070501", QStringLiteral("记10"), 1, "Fee 手续费", "1001", -1, 5, 0, "4", "05");
    EXPECT_EQ(Find(Condition("Fee", "", "", "")), QStringList({"记10 1001 -5"}));
    EXPECT_EQ(Find(Condition("fee", "", "", "")), QStringList());
    EXPECT_EQ(Find(Condition("取现", "", "", "")), QStringList());
}

// Each refusal carries the number of the control at fault. "100" is refused although 1001 exists,
// as a prefix is no account; a range the wrong way round is charged to the upper amount. The last
// condition is well formed and is refused only because it finds nothing.
TEST_F(LedgerSearchTest, RefusalsInTheDialogsOrder) {
    struct Case {
        CLedgerSearchCondition condition;
        const char* message;
        int control;
    } cases[] = {
        {Condition("", "9999", "", ""), "给定的科代码不存在，请重输!", 1019},
        {Condition("", "100", "", ""), "给定的科代码不存在，请重输!", 1019},
        {Condition("", "1001", "12a", ""), "非法的金额，请重输!", 1187},
        {Condition("", "", "1", "5..0"), "非法的金额，请重输!", 1105},
        {Condition("", "", "100", "50"), "后一个金额应不小于前一个金额", 1105},
        {Condition("", "", "100", "", 3, "0", "12"), "起始月份不合理，请重输!", 1112},
        {Condition("", "", "100", "", 3, "3", "2"), "终止月份不合理，请重输!", 1113},
        {Condition("", "", "100", "", 3, "3", "13"), "终止月份不合理，请重输!", 1113},
        {Condition("工资", "", "", ""), "没有满足条件的记录", 1018},
    };
    // Not const, because the check may rewrite the condition it is given.
    for (Case& c : cases) {
        const CLedgerSearchRefusal refusal = CheckLedgerSearch(c.condition, &db);
        EXPECT_EQ(refusal.message, QString::fromUtf8(c.message))
            << c.condition.account.toStdString();
        EXPECT_EQ(refusal.control, c.control) << c.message;
    }
    // Blanks inside the words are removed in the caller's own condition, which is what a search
    // afterwards uses.
    CLedgerSearchCondition spaced = Condition("收 款", "", "", "");
    EXPECT_TRUE(CheckLedgerSearch(spaced, &db).accepted());
    EXPECT_EQ(spaced.words, QStringLiteral("收款"));
}

TEST_F(LedgerSearchTest, ConditionInWords) {
    // Without an account the text starts with the two blanks that otherwise follow its name, and
    // direction 3 adds nothing.
    CLedgerSearchCondition months = Condition("", "", "", "", 3, "3", "5");
    months.year = "2007";
    EXPECT_EQ(SearchConditionText(months, &db), QStringLiteral("  2007 年 3 月 至 5 月"));
    // Equal first and last months are written as one month, and amounts get two decimals.
    CLedgerSearchCondition all = Condition("转账", "1002", "10", "30", 1, "3", "3");
    all.year = "2007";
    EXPECT_EQ(SearchConditionText(all, &db),
              QStringLiteral(
                  "账户：银行存款  2007 年 3 月 金额在[10.00 ～ 30.00]内(借方) 摘要包含“转账”"));
    // An upper amount alone is worded as one exact amount, as the search treats it.
    CLedgerSearchCondition one = Condition("", "", "", "83", 2);
    one.year = "2007";
    EXPECT_EQ(SearchConditionText(one, &db),
              QStringLiteral("  2007 年 1 月 至 12 月 限制金额 = 83.00(贷方)"));
}

TEST_F(LedgerSearchTest, SettingsKeepTheConditions) {
    EXPECT_EQ(DefaultSearchSettings("2007"),
              QStringList({"", "", "", "", "2007", "01", "12", "0", "3"}));
    // Every value differs from its default, so a setting lost on the way would show. The literal
    // list pins the position of each one, which the round trip alone would not.
    CLedgerSearchCondition c = Condition("转账", "1002", "10", "30", 2, "03", "05");
    c.byAccount = true;
    c.year = "2007";
    const QStringList settings = SearchSettings(c);
    EXPECT_EQ(settings, QStringList({"转账", "1002", "10", "30", "2007", "03", "05", "1", "2"}));
    EXPECT_EQ(SearchSettings(SearchConditionFromSettings(settings, true)), settings);
}

// The rows of the default form: month, day, voucher, code (with the name
// in an extra cell), summary, direction, amount; the header blocks put the
// year over month and day and one block over direction and amount.
TEST_F(LedgerSearchTest, RowsAndHeaderBlocksOfTheDefaultForm) {
    CKqFormDef def;
    InitFormDef(def);
    InitColumns(def);
    for (CKqFormFormula& f : def.m_formulas) {
        // A result of 2 leaves the column's type as InitColumns set it; otherwise the type is the
        // field number, plus 100 if the column is shown.
        const int shown = ColumnVisibility(f.FieldNo(), true);
        if (shown != 2) f.nType = f.FieldNo() + (shown ? 100 : 0);
    }
    InitHeaderBlocks(def);
    ExpandYearInHeaders(def, 2007);
    // Each corner is column-row: "6-1,7-3" covers columns 6 to 7 over rows 1 to 3.
    EXPECT_EQ(kqtest::BlockTexts(def),
              QStringList({"1-1,2-1 2007年", "1-2,1-3 月", "2-2,2-3 日", "3-1,3-3 凭证\\号码",
                           "4-1,4-3 账     户", "5-1,5-3 摘        要", "6-1,7-3 金    额"}));
    QVector<int> fields;
    for (const CKqFormFormula& f : def.m_formulas)
        if (f.IsShown()) fields << f.FieldNo();

    CLedgerSearchCondition c = Condition("购汇", "", "", "");
    CLedgerSearchHitArray hits;
    // Two lines of 记05 and their total; the count includes the total line.
    ASSERT_EQ(QuerySearchHits(c, hits, &db), 3);
    const std::unique_ptr<CKqRowSource> rows = SearchRows(hits, fields);
    ASSERT_EQ(rows->RowCount(), 3);
    // Seven shown columns and the extra cells, which hold the account's name and the full date.
    const int cells = int(fields.size()) + kExtraCells;
    EXPECT_EQ(rows->Cells(0, cells),
              QStringList({"03", "06", "记05", "1003", "购汇", "借", "83", "美元户", "20070306"}));
    // Debit and credit of 83 cancel out, so the total row shows 平 and leaves the amount blank.
    EXPECT_EQ(rows->Cells(2, cells),
              QStringList({"", "", "", "", "  合      计", "平", "", "", ""}));
    // The month is padded to two digits.
    EXPECT_EQ(VoucherArgument(3, "记05"), QStringLiteral("03_记05"));
    EXPECT_EQ(VoucherArgument(11, "记05"), QStringLiteral("11_记05"));
}

}  // namespace
