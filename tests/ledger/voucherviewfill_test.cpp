// The voucher window filled from an entry template (the choice in dialog
// 872, the run in dialog 877 with its buttons, the lines before the current
// row, the template's fetch mark) and from the exchange gain/loss transfer.
#include <gtest/gtest.h>

#include <QPushButton>

#include "ledger/entrytemplate.h"
#include "ledger/ui/dulkpzview.h"
#include "ledger/ui/entrytemplatedlg.h"
#include "ledger/ui/templatevoucherdlg.h"
#include "voucherdocfixture.h"

namespace {

// Fills a new voucher from an entry template and from the exchange transfer, and compares the
// resulting lines as text. SetUp leaves two balanced lines with the cursor on the second, so
// filled lines must land between them. The template runs through two modal dialogs, one to choose
// it and one to run it, whose handlers are queued before the command. The tests then check the
// cursor, the fetch mark, the messages and the log.
class VoucherFillTest : public VoucherDocTest {
protected:
    void SetUp() override {
        VoucherDocTest::SetUp();
        doc = NewVoucher();
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CDulkpzView*>(doc->views().first());
        ASSERT_NE(view, nullptr);
        SetHeader(doc, "20260331", "0001");
        SetRows(doc, {{"一", "1001", "1", ""}, {"二", "6001", "", "1"}});
        // The rows were set in the document directly, so the view lays itself out again before the
        // cursor can be put on the second line.
        view->InitLayout();
        view->SetCurrentCell(1, 0, 0, "TEXT");
    }
    // Gives each line as summary|account|debit|credit; an empty field keeps its bar, so
    // "一|1001|1|" has no credit.
    QStringList Rows() {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r)
            rows << QStringList({Cell(doc, r, CDulkpzDoc::FieldSummary),
                                 Cell(doc, r, CDulkpzDoc::FieldAccount),
                                 Cell(doc, r, CDulkpzDoc::FieldDebit),
                                 Cell(doc, r, CDulkpzDoc::FieldCredit)})
                        .join('|');
        return rows;
    }
    void AddTemplate() {
        // The 4 given here is the mark that must later appear in the voucher's head.
        ASSERT_EQ(CEntryTemplate::Insert({"3", QStringLiteral("提取备用金"), 4}, db), 1);
        // One template line can yield several vouchers lines: the second runs for 1002-01 with
        // 200.00 and for 1002-02 with 0.00. The first summary takes the 3 in "备用金3月" from the
        // voucher's date.
        const struct {
            const char *account, *amount, *summary;
            int direction;
        } lines[] = {{"1221*", "200", "\"备用金\"+str(pzt(1))+\"月\"", 1},
                     {"1002;9999", "1:jp()-dp()", "\"付款\"", -1}};
        int n = 0;
        for (const auto& l : lines) {
            CEntryTemplateLine line;
            line.lineNumber = QString::number(++n);
            line.account = QString::fromUtf8(l.account);
            line.direction = l.direction;
            line.amountFormula = QString::fromUtf8(l.amount);
            line.summary = QString::fromUtf8(l.summary);
            ASSERT_EQ(CEntryTemplateLine::Insert("3", line, db), 1);
        }
    }

    CDulkpzDoc* doc = nullptr;
    CDulkpzView* view = nullptr;
};

TEST_F(VoucherFillTest, TemplateLinesGoBeforeTheCurrentRowStepByStep) {
    AddTemplate();
    ui.onModal<CEntryTemplateDlg>([](CEntryTemplateDlg& d) {
        EXPECT_TRUE(d.choosing());
        d.templateList()->clearSelection();
        d.templateList()->topLevelItem(0)->setSelected(true);
        d.pressOk();
    });
    QStringList seen;
    ui.onModal<CTemplateVoucherDlg>([&](CTemplateVoucherDlg& d) {
        seen << d.windowTitle() << d.RunButton()->text();
        // With the pause on, each OK runs a single step, which lets the loop read the row after
        // every one.
        d.press(CTemplateVoucherDlg::kPauseId);
        EXPECT_TRUE(d.Paused());
        // Three clicks show three accounts, and the third turns the button into the confirmation.
        // The fourth confirms and ends the dialog, so the last two texts seen are equal.
        for (int click = 0; click < 4; ++click) {
            d.pressOk();
            seen << d.RunButton()->text() + " " + d.RowText(CTemplateVoucherDlg::AccountRow, 1) +
                        " " + d.RowText(CTemplateVoucherDlg::AmountRow, 1) + " " +
                        d.RowText(CTemplateVoucherDlg::SummaryRow, 1);
        }
        EXPECT_TRUE(d.hasEnded());
    });
    fw::runCommand(*view, res::ID_ZW_ENTRY_TEMPLATES);
    EXPECT_EQ(seen,
              QStringList({"利用分录模板--(3)提取备用金：自动生成凭证", "开始(&S)",
                           "继续(&S) 1221-01 200.00 备用金3月", "继续(&S) 1002-01 200.00 付款",
                           "确认(&S) 1002-02 0.00 付款", "确认(&S) 1002-02 0.00 付款"}));
    // The step for 1002-02 came to 0.00 and leaves no line in the voucher.
    EXPECT_EQ(Rows(), QStringList({"一|1001|1|", "备用金3月|1221-01|200|", "付款|1002-01||200",
                                   "二|6001||1"}));
    EXPECT_EQ(doc->m_head.m_strFetchMark, "4");
    // The cursor stood on row 1 and two lines went before it, so it follows its line to row 3.
    EXPECT_EQ(view->CurrentCell(), (CKqCellRef{3, 0, "TEXT"}));
    EXPECT_EQ(LogCount("使用分录模板“提取备用金”生成记账凭证"), 1);
}

TEST_F(VoucherFillTest, CancelledOrFaultyRunsFillNothing) {
    AddTemplate();
    // Queues the answer for one opening of the choice dialog, so it is called anew before each
    // run.
    const auto choose = [&] {
        ui.onModal<CEntryTemplateDlg>([](CEntryTemplateDlg& d) {
            d.templateList()->topLevelItem(0)->setSelected(true);
            d.pressOk();
        });
    };
    // Cancelled after the run.
    choose();
    ui.onModal<CTemplateVoucherDlg>([](CTemplateVoucherDlg& d) {
        d.pressOk();
        d.pressCancel();
    });
    fw::runCommand(*view, res::ID_ZW_ENTRY_TEMPLATES);
    // A date outside the year is said before the template runs.
    SetHead(doc, "制证年", "2027");
    choose();
    // No handler is queued for the run dialog, since the date is refused before that dialog would
    // open.
    fw::runCommand(*view, res::ID_ZW_ENTRY_TEMPLATES);
    EXPECT_EQ(ui.messageTexts(), QStringList({"时间不在本年度内"}));
    EXPECT_EQ(Rows(), QStringList({"一|1001|1|", "二|6001||1"}));
    EXPECT_EQ(doc->m_head.m_strFetchMark, "0");
}

// A dollar account of the chart with 1000 dollars worth 6800 and a rate of
// 6.9 at the end of May: 100 gained.
TEST_F(VoucherFillTest, ExchangeTransferFillsTheWorkedExample) {
    db->execute(
        "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN) VALUES('1002-03','美元户',2,'0','2','0001')");
    db->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('6603','财务费用',1,'0','0')");
    // The account names currency 0001, and this row names 6603 as the account that takes the other
    // side of the gain.
    db->execute("INSERT INTO WBT(WNO,NA,HO) VALUES('0001','美元','6603')");
    db->execute("INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('0001','20260501',1,6.9)");
    db->execute(
        "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "VALUES('20260101','    ',0,'','1002-03',1,6800,1000,'4','01','102','0','0')");
    // The date selects the month to transfer: 1000 at 6.9 is 6900, less the booked 6800 gives 100,
    // a debit to 1002-03 and a credit to 6603.
    SetHeader(doc, "20260531", "0001");
    fw::runCommand(*view, res::ID_ZW_TRANSFER_EXCHANGE);
    EXPECT_EQ(Rows(), QStringList({"一|1001|1|", "转出5月份汇兑收益|1002-03|100|",
                                   "转入5月份汇兑收益|6603||100", "二|6001||1"}));
    EXPECT_EQ(LogCount("结转汇兑损益"), 1);
    // Nothing more to transfer in another voucher of the month without lines.
    db->execute("DELETE FROM P0");
    fw::runCommand(*view, res::ID_ZW_TRANSFER_EXCHANGE);
    EXPECT_EQ(ui.messageTexts(), QStringList({"没有有效的凭证分录行！"}));
    EXPECT_EQ(LogCount("结转汇兑损益"), 2);
}

}  // namespace
