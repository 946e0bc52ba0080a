// The voucher-making dialog with a derived dialog that supplies two lines:
// refusals keep it open on the field to correct, a save stores one voucher
// and closes, 最大号 numbers within the typed number's class.
#include <gtest/gtest.h>

#include "ledger/ui/makevoucherdlg.h"
#include "ledger/voucherclass.h"
#include "ledgerapp.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

// Stands in for a real voucher source: the base dialog calls the two overrides, one to get the
// lines and one to report a save, so the test can drive the dialog's own checks.
class TwoLineDlg : public CMakeVoucherDlg {
public:
    using CMakeVoucherDlg::CMakeVoucherDlg;
    int saved = 0;

protected:
    // Yields 5101 debit 100, 1602 credit 100, 5101 debit 100. The repeated account and direction
    // give the save something to merge.
    bool BuildLines() override {
        for (int direction : {1, -1, 1}) {
            CVoucherLine line;
            line.m_strSummary = QStringLiteral("计提03月折旧");
            line.m_strAccount = direction > 0 ? QStringLiteral("5101") : QStringLiteral("1602");
            line.m_nDirection = direction;
            line.m_dAmount = 100;
            m_lines.Add(line);
        }
        return true;
    }
    void OnVoucherSaved() override { ++saved; }
};

class MakeVoucherDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InsertVoucherClass(books.db(), {"记", "记账"}), 1);
        ASSERT_EQ(InsertVoucherClass(books.db(), {"转", "转账"}), 1);
        for (const char* code : {"5101", "1602"})
            books.db()->execute("Insert Into SUBT(KNO,NA,CLAS) Values(?,'科目',1)",
                                {QString(code)});
    }
    kqtest::ScriptedInteraction ui;
    kqtest::LedgerApp books;
};

TEST_F(MakeVoucherDlgTest, RefusesOnTheFieldThenSavesOneMergedVoucher) {
    // A stored 转01 in month 03 gives the two classes different next numbers: 转02, but still 记01.
    books.voucher("03", "转01", {{"5101", 1, 1}, {"1602", -1, 1}});
    int focus = 0;
    QString number, afterMax;
    // Registered before DoModal, which blocks until the dialog ends; the script runs inside that
    // call.
    ui.onModal<TwoLineDlg>([&](TwoLineDlg& d) {
        EXPECT_EQ(d.yearEdit()->text(), "2008");
        number = d.numberEdit()->text();
        // Only the class of the typed number counts: 99 is dropped and 转02 follows the stored 转01.
        d.numberEdit()->setText("转99");
        d.SetMaxNumber();
        afterMax = d.numberEdit()->text();
        d.numberEdit()->setText(number);
        // April has no 31st, so the first OK is refused on the date alone, the attachments being
        // filled in.
        d.dayEdit()->setText("31");
        d.monthEdit()->setText("4");
        d.attachmentsEdit()->setText("1");
        d.pressOk();
        focus = fw::Dialog::controlId(d.focusWidget());
        EXPECT_FALSE(d.hasEnded());
        // 31 March is valid, which leaves the emptied attachments field as the only reason for the
        // second refusal.
        d.monthEdit()->setText("3");
        d.attachmentsEdit()->clear();
        d.pressOk();
        EXPECT_EQ(fw::Dialog::controlId(d.focusWidget()), CMakeVoucherDlg::kAttachmentsId);
        d.attachmentsEdit()->setText("2");
        d.pressOk();
    });
    TwoLineDlg dlg(books.db(), "03", QStringLiteral("计提03月折旧"));
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(number, "记01");
    EXPECT_EQ(afterMax, "转02");
    EXPECT_EQ(focus, CMakeVoucherDlg::kDayId);
    EXPECT_EQ(ui.messageTexts(), QStringList({"日期不合适！", "未录入附件数！", "凭证生成完毕！"}));
    EXPECT_EQ(dlg.saved, 1);
    // Three lines become two rows: 5101 with 100 + 100 = 200, then 1602 as row 2.
    EXPECT_EQ(books.count("Select Count(*) From P0 Where CER='记01' And TT='03'"), 2);
    EXPECT_EQ(books.count("Select Sum(MY) From P0 Where CER='记01' And KNO='5101'"), 200);
    EXPECT_EQ(books.count("Select Max(RN) From P0 Where CER='记01' And F=-1"), 2);
}

}  // namespace
