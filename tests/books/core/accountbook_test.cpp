// The account book's layouts, titles and rows, without a window.
#include <gtest/gtest.h>

#include "bookfixture.h"
#include "books/accountbookform.h"
#include "books/accountbookrows.h"
#include "books/qtyledger.h"

namespace {

using namespace accountbook;

// The captions of the shown columns, "|"-joined.
QString ShownCaptions(const CKqFormDef& def) {
    // Only the part of sFormula before its first slash is the caption, so what follows the slash
    // does not enter the comparison. A backslash inside a caption stays, as in "凭证\号码".
    QStringList captions;
    for (const CKqFormFormula& f : def.m_formulas)
        if (f.IsShown()) captions << f.sFormula.section('/', 0, 0);
    return captions.join('|');
}

// Builds a definition of its own for each call and returns it by value, so a test can expand
// macros or insert columns without touching another test's layout. The mainBook switch reaches
// InitColumns alone; notes and header blocks go by the form number.
CKqFormDef Layout(int form, bool mainBook = true) {
    CKqFormDef def;
    InitFormDef(def);
    InitColumns(def, form, mainBook);
    InitNotes(def, form);
    InitHeaderBlocks(def, form);
    return def;
}

// Each layout by the account's kind and the several-accounts mode: the form
// number, the title of a two-level main-book code and the shown columns.
TEST(AccountBookLayout, ByKindAndSeveralAccounts) {
    // The several-accounts mode decides before the kind: kind 1 with multiColumn gives form 9 when
    // several is set, but form 1 when it is not. With one account the form equals the kind in
    // these cases, and forms 1 and 5 show the same columns.
    struct Case {
        bool several, multiColumn;
        int kind;
        int form;
        const char* title;
        const char* columns;
    } cases[] = {
        {true, false, 0, 0, "二 级 分 类 账",
         "月|日|凭证\\号码|摘        要|借方发生额|贷方发生额|余额方向|余      额"},
        {true, true, 1, 9, "二 级 分 类 账", "月|日|凭证\\号码|摘        要|余额方向|余      额"},
        {false, false, 0, 0, "二 级 分 类 账",
         "月|日|凭证\\号码|摘        要|借方发生额|贷方发生额|余额方向|余      额"},
        {false, true, 1, 1, "会 计 账 页",
         "月|日|凭证\\号码|摘        要|数  量|单  价|借方发生额|数  量|单  "
         "价|贷方发生额|余额方向|数  量|单  价|余      额"},
        {false, false, 2, 2, "会 计 账 页",
         "月|日|凭证\\号码|摘        要|外币数|汇  率|借方发生额|外币数|汇  "
         "率|贷方发生额|余额方向|外币数|汇  率|余      额"},
        {false, false, 5, 5, "会 计 账 页",
         "月|日|凭证\\号码|摘        要|数  量|单  价|借方发生额|数  量|单  "
         "价|贷方发生额|余额方向|数  量|单  价|余      额"},
        {false, false, 9, 9, "二 级 分 类 账", "月|日|凭证\\号码|摘        要|余额方向|余      额"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " several " << c.several);
        const int form = FormForQuery(c.several, c.multiColumn, c.kind);
        EXPECT_EQ(form, c.form);
        // The code "1002-02" has two segments, so forms 0 and 9 name the second level. Forms 1, 2
        // and 5 give the account page title whatever the level.
        EXPECT_EQ(Title(form, true, "1002-02"), QString::fromUtf8(c.title));
        const CKqFormDef def = Layout(form);
        EXPECT_EQ(def.sFna, "会计账簿");
        EXPECT_EQ(def.nTopNum, 3);
        EXPECT_EQ(ShownCaptions(def), QString::fromUtf8(c.columns));
    }
    // The second book has no voucher column and only account pages.
    EXPECT_EQ(ShownCaptions(Layout(0, false)),
              "月|日|摘        要|借方发生额|贷方发生额|余额方向|余      额");
    EXPECT_EQ(Title(0, false, "1001"), "会 计 账 页");
}

// The level in a title is the number of dash-separated segments: "1001-1-2" has three. Thirteen is
// the last level with a numeral; a code of fourteen segments falls back to the plain detail title.
// A period that starts and ends in the same month names that month once.
TEST(AccountBookLayout, TitlesByLevelAndPeriodCaptions) {
    EXPECT_EQ(Title(0, true, "1001"), "总 分 类 账");
    EXPECT_EQ(Title(9, true, "1001-1-2"), "三 级 分 类 账");
    EXPECT_EQ(Title(0, true, "1-2-3-4-5-6-7-8-9-10-11-12-13"), "十三 级 分 类 账");
    EXPECT_EQ(Title(0, true, "1-2-3-4-5-6-7-8-9-10-11-12-13-14"), "明 细 账");
    EXPECT_EQ(PeriodCaption("2007", "03", "03"), "2007 年 03 月");
    EXPECT_EQ(PeriodCaption("2007", "01", "12"), "2007 年 01 月至 12 月");
    // Automatic output: one account every line, several accounts month
    // totals, the multi-column book every line.
    EXPECT_EQ(DetailFlag(0, 0, false), 1);
    // An explicit first argument overrides the automatic choice: 1 gives every line even for
    // several accounts, and 2 gives month totals even for one.
    EXPECT_EQ(DetailFlag(0, 0, true), 0);
    EXPECT_EQ(DetailFlag(0, 9, true), 1);
    EXPECT_EQ(DetailFlag(1, 0, true), 1);
    EXPECT_EQ(DetailFlag(2, 0, false), 0);
}

TEST(AccountBookLayout, DrillDownArgumentsAndSettings) {
    // The arguments are first month, last month and account code. Refused are a missing argument,
    // months in reverse order, a month outside 01 to 12 and an empty code; equal months are
    // accepted.
    EXPECT_TRUE(AcceptsOpenArgs({"01", "12", "1001"}));
    EXPECT_TRUE(AcceptsOpenArgs({"03", "03", "1001"}));
    EXPECT_FALSE(AcceptsOpenArgs({"01", "12"}));
    EXPECT_FALSE(AcceptsOpenArgs({"05", "03", "1001"}));
    EXPECT_FALSE(AcceptsOpenArgs({"00", "12", "1001"}));
    EXPECT_FALSE(AcceptsOpenArgs({"01", "13", "1001"}));
    EXPECT_FALSE(AcceptsOpenArgs({"01", "12", ""}));
    // A list that is too short is replaced as a whole: its "02" and "03" do not survive into the
    // defaults.
    EXPECT_EQ(CheckedSettings({"02", "03"}), DefaultSettings());
    EXPECT_EQ(DefaultSettings().join(','), "01,12,,0,1,0,1,0,1");
}

// The three-column header: the year over month and day, the balance block
// over direction and amount; the quantity book's sides over three columns.
TEST(AccountBookLayout, HeaderBlocks) {
    // The year block gets its text from the macro expansion, so this has to run before the block
    // texts are compared.
    CKqFormDef def = Layout(0);
    ExpandHeaderMacros(def, "2007");
    const QStringList blocks = kqtest::BlockTexts(def);
    // Each text reads column-row of the first cell, column-row of the last cell, then the words:
    // "1-1,2-1" covers columns 1 and 2 in the top row, and "4-1,4-3" covers column 4 through all
    // three header rows.
    EXPECT_EQ(blocks,
              QStringList({"3-1,3-3 凭证\\号码", "4-1,4-3 摘        要", "1-1,2-1 2007年",
                           "1-2,1-3 月", "2-2,2-3 日", "5-1,5-3 借方发生额", "6-1,6-3 贷方发生额",
                           "7-1,8-1 余      额", "7-2,7-3 方\\向", "8-2,8-3 金  额"}));
    const CKqFormDef quantity = Layout(1);
    // Starts as false, so a missing debit block fails the test just as a misplaced one does.
    // Columns 5 to 7 are the debit side's quantity, unit price and amount.
    bool debitOver = false;
    for (const CKqFormTopWord& b : quantity.m_topWords)
        if (b.sWords == "借        方") debitOver = b.nCol1 == 5 && b.nCol2 == 7 && b.nRow2 == 1;
    EXPECT_TRUE(debitOver);
    // The multi-column book's sub-account columns after the summary.
    CKqFormDef multi = Layout(9);
    // Two names with a debit count of 1 give one column to each side, hence both side headings
    // below. The long name is broken after four characters in the header block, while the column's
    // own caption stays whole.
    InsertSubAccountColumns(multi, {"工行", "建设银行长名账户"}, {7, 6}, 1);
    EXPECT_EQ(ShownCaptions(multi),
              "月|日|凭证\\号码|摘        要|工行|建设银行长名账户|余额方向|余      额");
    QStringList words;
    for (const CKqFormTopWord& b : multi.m_topWords) words << b.sWords;
    EXPECT_TRUE(words.contains("借     方"));
    EXPECT_TRUE(words.contains("贷     方"));
    EXPECT_TRUE(words.contains("建设银行\\长名账户"));
}

// Runs the ledger queries on the fixture's database and flattens the resulting rows to text, so
// that the tests compare cells without a grid.
class AccountBookRowsTest : public kqtest::BookFixture {
protected:
    // The last day is fixed to 2007, the fixture's year, and comes back as the hidden date of the
    // carry line.
    CarryRule Carry(bool nextYear, int businessMonth, const char* lastMonth = "12") {
        CarryRule rule;
        rule.nextYearFileExists = nextYear;
        rule.businessMonth = businessMonth;
        rule.lastMonth = lastMonth;
        rule.lastDayOfYear = "20071231";
        return rule;
    }
    // Every cell of the rows: the shown columns and the hidden cells.
    static QVector<CKqStringArray> Texts(const CKqRowSource& rows, const CBookColumns& columns) {
        // The hidden cells follow the shown ones, so a hidden cell's index is columns.Count() plus
        // its own constant. Asking for fewer cells would cut them off.
        QVector<CKqStringArray> texts;
        for (int r = 0; r < rows.RowCount(); ++r)
            texts << rows.Cells(r, columns.Count() + kExtraCells);
        return texts;
    }
    // The last month goes to the query, while the carry rule holds its own copy; a caller that
    // shortens the book must change both, as the "03" cases do.
    QVector<CKqStringArray> ThreeColumn(const QString& account, const CarryRule& carry,
                                        const char* last = "12") {
        CLedgerRowArray records;
        CLedgerRow("P0").QueryDetail(0, 0, account, "01", last, records, &db);
        const CBookColumns columns(Layout(0));
        return Texts(*ThreeColumnRows(records, columns, carry), columns);
    }
};

// Cells by field, the hidden date and voucher after them, totals without
// balances, and the carry line only when the book reaches the year's end.
TEST_F(AccountBookRowsTest, ThreeColumnRowsAndTheCarryLine) {
    const CBookColumns columns(Layout(0));
    const QVector<CKqStringArray> rows = ThreeColumn("1001", Carry(false, 12));
    // The fixed positions and last() below need rows to exist, so a short result ends the test
    // here.
    ASSERT_GE(rows.size(), 3);
    const CKqStringArray& opening = rows.at(0);
    EXPECT_EQ(opening.value(columns.Of(FieldSummary)), "上年结转");
    EXPECT_EQ(opening.value(columns.Of(FieldBalance)), "1000");
    EXPECT_EQ(opening.value(columns.Of(FieldDirection)), "借");
    EXPECT_EQ(opening.value(columns.Of(FieldDebit)), "");
    EXPECT_EQ(opening.value(columns.Count() + kDateCell), "20070101");
    // The opening 1000 plus this line's debit of 200 gives the balance 1200.
    const CKqStringArray& first = rows.at(1);
    EXPECT_EQ(first.value(columns.Of(FieldVoucher)), "记01");
    EXPECT_EQ(first.value(columns.Count() + kVoucherCell), "记01");
    EXPECT_EQ(first.value(columns.Of(FieldDebit)), "200");
    EXPECT_EQ(first.value(columns.Of(FieldBalance)), "1200");
    const CKqStringArray& carry = rows.last();
    EXPECT_EQ(carry.value(columns.Of(FieldSummary)), "  结 转 下 年");
    EXPECT_EQ(carry.value(columns.Count() + kDateCell), "20071231");
    EXPECT_EQ(carry.value(columns.Of(FieldBalance)), "");
    EXPECT_EQ(carry.value(columns.Of(FieldDirection)), "");
    for (const CKqStringArray& row : rows) {
        if (row.value(columns.Of(FieldSummary)) == "  本 年 累 计") {
            EXPECT_EQ(row.value(columns.Of(FieldBalance)), "");
        }
    }

    // The next year's file, the business month and the book's last month.
    const auto carried = [&](const CarryRule& rule, const char* last) {
        const QVector<CKqStringArray> r = ThreeColumn("1001", rule, last);
        return r.last().value(columns.Of(FieldSummary)) == "  结 转 下 年";
    };
    // A next year's file is enough even in business month 3. Without it the business month must be
    // 12, so 11 carries nothing. A book that ends in March carries nothing even when both
    // conditions hold.
    EXPECT_TRUE(carried(Carry(true, 3), "12"));
    EXPECT_FALSE(carried(Carry(false, 11), "12"));
    EXPECT_FALSE(carried(Carry(false, 12, "03"), "03"));
    EXPECT_FALSE(carried(Carry(true, 12, "03"), "03"));
    // A level account carries nothing; no lines give no rows.
    EXPECT_NE(ThreeColumn("2001", Carry(true, 12)).last().value(columns.Of(FieldSummary)),
              "  结 转 下 年");
    EXPECT_TRUE(ThreeColumn("5001", Carry(true, 12)).isEmpty());
}

TEST_F(AccountBookRowsTest, QuantityRowsWithUnitPrices) {
    const CBookColumns columns(Layout(1));
    CQtyLedgerLineArray records;
    QueryQtyLedger(0, 0, "1201", "01", "12", records, &db, "P0");
    const QVector<CKqStringArray> rows =
        Texts(*QuantityRows(records, columns, Carry(false, 1)), columns);
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.at(0).value(columns.Of(FieldBalanceQuantity)), "10");
    EXPECT_EQ(rows.at(0).value(columns.Of(FieldBalancePrice)), "200.00");
    // Two units for 400 give the price 200.00, and 10 + 2 = 12 units stand at 2000 + 400 = 2400.
    // The credit side has no quantity, so its price stays blank instead of showing a zero.
    const CKqStringArray& bought = rows.at(1);
    EXPECT_EQ(bought.value(columns.Of(FieldDebitQuantity)), "2");
    EXPECT_EQ(bought.value(columns.Of(FieldDebitPrice)), "200.00");
    EXPECT_EQ(bought.value(columns.Of(FieldDebit)), "400");
    EXPECT_EQ(bought.value(columns.Of(FieldCreditPrice)), "");
    EXPECT_EQ(bought.value(columns.Of(FieldBalanceQuantity)), "12");
    EXPECT_EQ(bought.value(columns.Of(FieldBalance)), "2400");
    // The year's total row shows no balance at all: neither the amount and
    // its direction nor the quantity and its price.
    int yearRows = 0;
    for (const CKqStringArray& row : rows) {
        if (row.value(columns.Of(FieldSummary)) != "  本 年 累 计") continue;
        ++yearRows;
        EXPECT_NE(row.value(columns.Of(FieldDebitQuantity)), "");
        for (int field : {FieldBalance, FieldDirection, FieldBalanceQuantity, FieldBalancePrice})
            EXPECT_EQ(row.value(columns.Of(field)), "") << field;
    }
    // Without this count the loop would pass on a result that has no year total row.
    EXPECT_GT(yearRows, 0);
}

TEST(AccountBookRows, EmptyColumnsDropOut) {
    QStringList codes{"a", "b", "c"}, names{"A", "B", "C"};
    QVector<int> widths{1, 2, 3};
    int debit = 2;
    CColumnLedgerRowArray rows(2);
    // The amounts need their size before the assignment by index below.
    for (CColumnLedgerRow& r : rows) r.SetColumnCount(3);
    rows[1].m_dAmounts[2] = 5;
    // Columns a and b are zero in both rows and go; c stays because of a single 5. Codes, names,
    // widths and amounts must shrink together, since they share one index. The first two columns
    // were the debit side, so the debit count falls from 2 to 0, and the result is the number of
    // columns left.
    EXPECT_EQ(DropEmptyColumns(codes, names, widths, debit, rows), 1);
    EXPECT_EQ(codes, QStringList{"c"});
    EXPECT_EQ(widths, QVector<int>{3});
    EXPECT_EQ(debit, 0);
    EXPECT_EQ(rows[1].m_dAmounts, QVector<double>{5});
}

}  // namespace
