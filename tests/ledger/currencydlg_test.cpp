// The currency dialogs as a bookkeeper uses them: the currency and rate
// edit dialogs with their refusals in order, and the two lists of dialog 863
// with their question before a delete.
#include <gtest/gtest.h>

#include <QPushButton>

#include "ledger/currency.h"
#include "ledger/ui/currencydlg.h"
#include "ledgerapp.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

class CurrencyDlgTest : public ::testing::Test {
protected:
    // 1002 has the sub-account 1002-01 and so is not a lowest-level account, while 6603 has
    // nothing below it. The edit test needs one of each kind.
    void SetUp() override {
        for (const char* code : {"1002", "1002-01", "6603"})
            books.db()->execute("Insert Into SUBT(KNO,NA,CLAS) Values(?,?,1)",
                                {QString(code), QStringLiteral("科目")});
    }
    // Runs a dialog whose fields the callback fills before OK; the messages
    // it showed and whether it stayed open.
    template <class Dlg, class Fill>
    QStringList Run(Dlg& dlg, Fill fill, int* focus = nullptr) {
        // The interaction collects messages over the whole test, so the count taken here lets
        // mid() return those of this run alone.
        const qsizetype before = ui.messages().size();
        ui.onModal<Dlg>([&](Dlg& d) {
            fill(d);
            d.pressOk();
            // The focus is read straight after OK, while a refused dialog still points at the
            // field to correct; cancelling first could lose it.
            if (focus) *focus = fw::Dialog::controlId(d.focusWidget());
            // A refused OK leaves the dialog open, so it is cancelled to let DoModal return.
            if (!d.hasEnded()) d.pressCancel();
        });
        dlg.DoModal();
        return ui.messageTexts().mid(before);
    }

    kqtest::ScriptedInteraction ui;
    kqtest::LedgerApp books;
};

TEST_F(CurrencyDlgTest, CurrencyEditChecksCodeNameAndAccountInOrder) {
    const struct {
        const char* code;
        const char* name;
        const char* account;
        const char* refusal;  // null: stored
        int focus;
    } cases[] = {
        {"0", "美元", "", "币种代码不能小于1或大于9999，请重输！", CCurrencyEditDlg::kCodeId},
        {"12", "", "", "币名不能为空，请重输!", CCurrencyEditDlg::kNameId},
        {"12", "港币", "1002", "汇兑损益科目不存在或非最低明细科目，请重输！",
         CCurrencyEditDlg::kAccountId},
        {"12", "港币", "9999", "汇兑损益科目不存在或非最低明细科目，请重输！",
         CCurrencyEditDlg::kAccountId},
        {"12", "港币", "6603", nullptr, 0},
        {"0012", "again", "", "代码为0012的外币已存在，重新指定代码！", CCurrencyEditDlg::kCodeId},
    };
    // The cases depend on their order. The fifth stores code 12 as 0012, and only then can the
    // sixth be refused as a duplicate.
    for (const auto& c : cases) {
        CCurrencyEditDlg dlg(books.db(), {}, true);
        int focus = 0;
        const QStringList shown = Run(
            dlg,
            [&](CCurrencyEditDlg& d) {
                d.codeEdit()->setText(c.code);
                d.nameEdit()->setText(QString::fromUtf8(c.name));
                d.accountEdit()->setText(c.account);
            },
            &focus);
        EXPECT_EQ(shown, c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList())
            << c.code << ' ' << c.account;
        if (c.refusal) {
            // A stored case has already ended its dialog, so the focus is compared for refusals
            // only.
            EXPECT_EQ(focus, c.focus) << c.code;
        }
    }
    QString name, account;
    // The first stored name and account are still there, so the refused duplicate did not
    // overwrite them.
    ASSERT_TRUE(ReadCurrency("0012", name, account, books.db()));
    EXPECT_EQ(name + account, "港币6603");
    // Refused attempts leave no log note; only the stored currency has one.
    EXPECT_EQ(books.opened.logNotes(QStringLiteral("nTaskID=20")).filter("外币"),
              QStringList({"设置外币(0012)：港币"}));
}

TEST_F(CurrencyDlgTest, RateEditRefusesBadDatesAndAmountsAndKeepsRatesOnADuplicateDate) {
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, books.db()));
    ASSERT_TRUE(InsertExchangeRate("0001", {"20080101", 100, 690}, books.db()));
    ASSERT_TRUE(InsertExchangeRate("0001", {"20080301", 100, 680}, books.db()));
    // Each row fails one check. 2007 is no leap year, so February 29 is refused, while the same
    // day in 2008 passes the date check and fails on the amount. The last row is valid in itself
    // but meets the stored rate of 20080101.
    const struct {
        const char* y;
        const char* m;
        const char* d;
        const char* foreign;
        const char* home;
        const char* refusal;
    } cases[] = {
        {"1989", "1", "1", "100", "690", "设置的年份不合理，输入一数!"},
        {"2008", "13", "1", "100", "690", "设置的月份不合理，输入一数!"},
        {"2007", "2", "29", "100", "690", "设置的日期不合理，输入一数!"},
        {"2008", "2", "30", "100", "690", "设置的日期不合理，输入一数!"},
        {"2008", "2", "29", "0", "690", "外币数不合理，输入一数!"},
        {"2008", "2", "29", "1", "", "本位币数不合理，输入一数!"},
        {"2008", "1", "1", "1", "6.8", "当前设置日期的汇率已存在，重新指定一个日期！"},
    };
    for (const auto& c : cases) {
        // Modifying the rate of March onto the other dates.
        CRateEditDlg dlg(books.db(), "0001", {"20080301", 100, 680}, false);
        const QStringList shown = Run(dlg, [&](CRateEditDlg& d) {
            d.yearEdit()->setText(c.y);
            d.monthEdit()->setText(c.m);
            d.dayEdit()->setText(c.d);
            d.foreignEdit()->setText(c.foreign);
            d.homeEdit()->setText(c.home);
        });
        // Comparing the whole list also shows that a refusal stops at its first message.
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.refusal)}) << c.y << c.m << c.d;
    }
    CExchangeRateArray rates;
    LoadExchangeRates("0001", rates, books.db());
    EXPECT_EQ(rates, (CExchangeRateArray{{"20080101", 100, 690}, {"20080301", 100, 680}}));

    // A valid change replaces the rate; the edit shows the decimals stored.
    CRateEditDlg dlg(books.db(), "0001", {"20080301", 100, 680}, false);
    QString shownHome;
    // Only the day is changed. Year and month stay as the dialog filled them from the record, so
    // 20080301 becomes 20080302.
    EXPECT_TRUE(Run(dlg, [&](CRateEditDlg& d) {
                    d.dayEdit()->setText("2");
                    d.foreignEdit()->setText("1");
                    d.homeEdit()->setText("6.812345");
                }).isEmpty());
    rates.clear();
    LoadExchangeRates("0001", rates, books.db());
    EXPECT_EQ(rates.last(), (CExchangeRate{"20080302", 1, 6.812345}));
    // The text keeps all six decimals, so opening and saving a rate does not round it.
    EXPECT_EQ(CRateEditDlg::AmountText(6.812345), "6.812345");
}

TEST_F(CurrencyDlgTest, ListsAskBeforeDeletingAndRefuseACurrencyAnAccountKeeps) {
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, books.db()));
    ASSERT_TRUE(InsertCurrency({"0002", "日元", ""}, books.db()));
    ASSERT_TRUE(InsertExchangeRate("0002", {"20080101", 100, 5}, books.db()));
    ASSERT_TRUE(InsertExchangeRate("0002", {"20080201", 100, 6}, books.db()));
    // This ties 1002-01 to currency 0001, which blocks the delete of 0001 further down; 0002 stays
    // free.
    books.db()->execute("Update SUBT Set FZ='2',FZN='0001' Where KNO='1002-01'");
    // The checks inside the script would be skipped silently if the dialog never opened, so the
    // flag is tested at the end.
    bool ran = false;
    ui.onModal<CCurrencyDlg>([&](CCurrencyDlg& d) {
        ran = true;
        // The dialog opens with the first currency selected, and 0001 has no rates.
        EXPECT_EQ(kqtest::SelectedCodes(d.currencyList()), QStringList{"0001"});
        EXPECT_EQ(d.rateList()->topLevelItemCount(), 0);
        // Selecting the second currency, 0002, loads its two rates into the other list.
        d.currencyList()->SelectIndex(1);
        EXPECT_EQ(kqtest::ListCodes(d.rateList()), QStringList({"20080101", "20080201"}));

        // The rate list current: 删除 asks; No keeps the rates.
        d.SetRateListCurrent(true);
        // The answer is queued before the click, because the question is asked while click() is
        // still running.
        ui.answerNext(fw::MsgAnswer::No);
        d.deleteButton()->click();
        EXPECT_EQ(d.rateList()->topLevelItemCount(), 2);
        ui.answerNext(fw::MsgAnswer::Yes);
        d.deleteButton()->click();
        // After Yes only the selected rate, 20080101, is gone.
        EXPECT_EQ(kqtest::ListCodes(d.rateList()), QStringList({"20080201"}));

        d.SetRateListCurrent(false);
        // Both currencies are selected. 0001 is refused and 0002 is still deleted, so one refusal
        // does not stop the rest of the selection.
        d.currencyList()->selectAll();
        ui.answerNext(fw::MsgAnswer::Yes);
        d.deleteButton()->click();
        EXPECT_EQ(kqtest::ListCodes(d.currencyList()), QStringList({"0001"}));
        d.pressCancel();
    });
    CCurrencyDlg(books.db()).DoModal();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ui.messageTexts().contains("外币0001已被会计科目1002-01使用，不能删除！"));
    // The rate 20080201 was still stored when 0002 was deleted, so an empty WBR shows that a
    // currency takes its rates with it.
    EXPECT_EQ(books.count("Select Count(*) From WBR"), 0);
    // The delete answered with No leaves no note, and neither does the rate that went along with
    // its currency.
    EXPECT_EQ(books.opened.logNotes(QStringLiteral("nTaskID=20")).filter("删除"),
              QStringList({"删除科目“0002”下列时间的汇率：20080101", "删除外币科目：0002"}));
}

}  // namespace
