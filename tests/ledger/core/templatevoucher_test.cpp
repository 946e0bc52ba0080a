// An entry template turned into voucher lines: the expansion of account
// patterns over a small chart, the refusal of patterns that are no code
// lists, the evaluation in passes with the running totals, the dropping of
// zero and failed lines, rounding, and the pause after each line.
#include <gtest/gtest.h>

#include "ledger/templatevoucher.h"
#include "ledgerbook.h"
#include "shell/operatorhost.h"
#include "voucherbook.h"

namespace {

// Amount, quantity and summary are formula texts, so a plain summary carries its own quotes inside
// the string. A number and colon before an amount, as in "1:jp()-dp()", name the pass that
// evaluates it.
struct TemplateLine {
    const char* account;
    int direction;
    const char* amount;
    const char* quantity;
    const char* summary;
};

// The small book of ledgerbook.h with a chart, voucher date 31 March 2007.
class TemplateVoucherTest : public ::testing::Test {
protected:
    // The level is the count of dashes plus one, so 1002-01 gets level 2. 1002 and 6601 have
    // accounts below them and can't take lines themselves. Template "1" is stored here without
    // lines; each test adds its own.
    void SetUp() override {
        db = GetCurDatabase();
        ASSERT_NE(db, nullptr);
        for (const char* code : {"1001", "1002", "1002-01", "1002-02", "2202", "5101", "6001",
                                 "6601", "6601-01", "6601-02", "6601-03", "6602"})
            db->execute(
                "INSERT INTO SUBT(KNO,NA,CLAS) VALUES(?,?,?)",
                {QString(code), QStringLiteral("科目") + code, int(QString(code).count('-') + 1)});
        ASSERT_EQ(CEntryTemplate::Insert({"1", QStringLiteral("月末结转"), 2}, db), 1);
    }
    // Numbering starts at 1 on every call, so a test passes all its lines in one call.
    void AddLines(const std::vector<TemplateLine>& lines) {
        int n = 0;
        for (const TemplateLine& l : lines) {
            CEntryTemplateLine line;
            line.lineNumber = QString::number(++n);
            line.account = QString::fromUtf8(l.account);
            line.direction = l.direction;
            line.amountFormula = QString::fromUtf8(l.amount);
            line.quantityFormula = QString::fromUtf8(l.quantity);
            line.summary = QString::fromUtf8(l.summary);
            ASSERT_EQ(CEntryTemplateLine::Insert("1", line, db), 1);
        }
    }

    // The book is built before SetUp runs, which then asks for the current database; db is only
    // borrowed from there.
    kqtest::LedgerBook book;
    fw::Database* db = nullptr;
    CTemplateVoucher Make() { return CTemplateVoucher("1", 2007, 3, 31, db); }
};

// A parent code expands to its lowest accounts with or without the star. A quoted pattern is
// evaluated first: "60"+"01" gives 6001, while a result that is no code list is reported as a
// fault. The unknown 9999 and the empty pattern drop out without a word.
TEST_F(TemplateVoucherTest, PatternsExpandToLowestLevelAccountsAndFaultsAreSaid) {
    AddLines({{"6601*", 1, "1", "", "\"费用\""},
              {"1002", -1, "1", "", "\"银行\""},
              {"9999", 1, "1", "", "\"无\""},
              {"", 1, "1", "", "\"空\""},
              {"\"1001' Or '1'='1\"", 1, "1", "", "\"注入\""},
              {"\"60\"+\"01\"", -1, "1", "", "\"表达式\""}});
    CTemplateVoucher run = Make();
    EXPECT_EQ(run.Open(), "");
    QStringList faults;
    // A faulty pattern is listed in faults, but Start still returns an empty message and the other
    // lines go on.
    EXPECT_EQ(run.Start(faults), "");
    EXPECT_EQ(faults, QStringList({"科目“\"1001' Or '1'='1\"”出错！"}));
    QStringList accounts;
    for (const CEntryTemplateLine& line : run.Lines()) accounts << line.account;
    EXPECT_EQ(accounts,
              QStringList({"6601-01", "6601-02", "6601-03", "1002-01", "1002-02", "6001"}));
    // Index 4 is 1002-02, the second account of its pattern; the summary is copied from the
    // template line still as a formula.
    EXPECT_EQ(run.Lines().at(4).summary, "\"银行\"");
}

// Open only looks for the template itself; that it has no lines comes out in Start.
TEST_F(TemplateVoucherTest, MissingTemplateOrLinesAreRefused) {
    CTemplateVoucher none("7", 2007, 3, 31, db);
    EXPECT_EQ(none.Open(), "无此凭证分录模板！");
    CTemplateVoucher empty = Make();
    EXPECT_EQ(empty.Open(), "");
    QStringList faults;
    EXPECT_EQ(empty.Start(faults), "此模板未定义凭证分录行！");
}

// Month 3 of the book: 1001 debits 30, 5101 debits 50 (reviewed only).
TEST_F(TemplateVoucherTest, PassesBalanceTheVoucherAndDropZeroOrFailedLines) {
    // 2202 waits for the second pass and takes 30+50=80. The debits of 1002-02 and 6602 don't
    // count in that total, since their summary or quantity failed. A failed amount counts as 0,
    // and 1002-01 survives only through its quantity 2.3457.
    AddLines({
        {"1001", 1, "fj()", "", "\"提现\"+str(pzt(1))+\"月\""},
        {"2202", -1, "1:jp()-dp()", "", "\"平衡\""},  // the second pass
        {"5101", 1, "fj()", "", "\"费用\""},
        {"6001", -1, "0.0004", "", "\"零\""},            // rounds to nothing
        {"1002-01", -1, "1/0", "2.345678", "\"数量\""},  // amount fails, quantity stands
        {"1002-02", 1, "7", "", "1/0"},                  // summary fails
        {"6602", 1, "2.345678", "1/0", "\"y\""},         // quantity fails
        {"6601*", 1, "yjm()", "", "\"空\""},             // accounts without lines
    });
    CTemplateVoucher run = Make();
    ASSERT_EQ(run.Open(), "");
    EXPECT_EQ(run.ButtonText(), "开始(&S)");
    QStringList faults;
    ASSERT_EQ(run.Start(faults), "");
    QStringList shown;
    // The callback hears of every evaluated line, also those the result drops, and in order of
    // evaluation: 2202 comes last here but second in the result, which keeps the template's order.
    run.Run(false, [&](const CTemplateVoucher::LineResult& r) {
        shown << r.line.account + ":" + r.amountText + ":" + r.quantityText + ":" + r.summary;
    });
    EXPECT_TRUE(run.IsDone());
    EXPECT_EQ(run.ButtonText(), "确认(&S)");
    EXPECT_EQ(kqtest::VoucherBook::Texts(run.Result()),
              QStringList({"1001 1 30 0 提现3月", "2202 -1 80 0 平衡", "5101 1 50 0 费用",
                           "1002-01 -1 0 2.3457 数量"}));
    EXPECT_EQ(shown, QStringList({"1001:30.00::提现3月", "5101:50.00::费用", "6001:0.00::零",
                                  "1002-01:除数为零！:2.3457:数量", "1002-02:7.00::除数为零！",
                                  "6602:2.35:除数为零！:y", "6601-01:0.00::空", "6601-02:0.00::空",
                                  "6601-03:0.00::空", "2202:80.00::平衡"}));
    // Passes count from 0, so 1 is the second one.
    EXPECT_EQ(run.Pass(), 1);
}

TEST_F(TemplateVoucherTest, PauseStopsAfterEachEvaluatedLineSkippingDeferredOnes) {
    AddLines({{"1001", 1, "10", "", "\"一\""},
              {"2202", -1, "1:p()", "", "\"平\""},
              {"5101", 1, "5", "", "\"二\""}});
    CTemplateVoucher run = Make();
    ASSERT_EQ(run.Open(), "");
    QStringList faults;
    ASSERT_EQ(run.Start(faults), "");
    QStringList steps;
    // Each call resumes where the last one stopped and evaluates one line. The deferred 2202 is
    // passed over without using up a step, so the second step reaches 5101, and the third gives
    // 2202 its 10+5=15.
    const auto step = [&] {
        QString account;
        run.Run(true, [&](const CTemplateVoucher::LineResult& r) { account = r.line.account; });
        steps << account + " " + run.ButtonText();
    };
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(steps, QStringList({"1001 继续(&S)", "5101 继续(&S)", "2202 确认(&S)"}));
    EXPECT_EQ(kqtest::VoucherBook::Texts(run.Result()),
              QStringList({"1001 1 10 0 一", "2202 -1 15 0 平", "5101 1 5 0 二"}));
}

// Labels may leave gaps: no line asks for a pass between the unlabelled one and 99, yet the run
// must go on until 99 is done, or 1001 would lose its 12.5.
TEST_F(TemplateVoucherTest, EveryLabelGetsItsPass) {
    AddLines({{"1001", 1, "99:12.5", "", "\"晚\""}, {"2202", -1, "1", "", "\"早\""}});
    CTemplateVoucher run = Make();
    ASSERT_EQ(run.Open(), "");
    QStringList faults;
    ASSERT_EQ(run.Start(faults), "");
    run.Run(false, [](const CTemplateVoucher::LineResult&) {});
    EXPECT_TRUE(run.IsDone());
    EXPECT_EQ(kqtest::VoucherBook::Texts(run.Result()),
              QStringList({"1001 1 12.5 0 晚", "2202 -1 1 0 早"}));
}

}  // namespace
