// A bookkeeper's first days with the program, offscreen through the
// interaction seam: a fresh machine, a new 2008 year file, the bookkeeper's
// log-in, a small chart with opening balances, two vouchers of class 记
// typed and saved, opened again from the voucher list, reviewed by a second
// operator, summed, the month closed, the program closed and started again.
#include "admin/operatorstore.h"
#include "base/kqdbset.h"
#include "desktopuser.h"
#include "ledger/ui/closemonthdlg.h"
#include "ledger/ui/dulkpzalldoc.h"
#include "ledger/ui/dulkpzallview.h"
#include "ledger/voucherclass.h"
#include "ledger/zwsubt.h"
#include "shell/ui/opendatafiledlg.h"

namespace {

using NewcomerApp = kqtest::DesktopApp;
using NewcomerTest = kqtest::DesktopUserTest;

// Carries one year file through two runs of the application, with every stage building on the rows
// the earlier ones left, so the order of the steps is part of the test. Accounts, opening balances
// and the second operator go in through the database, while vouchers, review, summary and closing
// go through documents, commands and dialogs. Results are read back as SQL rows joined with "|"
// and compared whole. A dialog's handler is registered before the command that opens it, because
// the modal dialog is answered while that command is still running.
TEST_F(NewcomerTest, FromAFreshMachineToAClosedMonthAndBack) {
    // Declared outside the block because the second start compares the file its dialog selects
    // with this one.
    QString path;
    {
        NewcomerApp app(program());

        // --- The first start: a new year file, the bookkeeper proposed.
        const FirstStart start = StartWithNewYearFile(app, "2008", QString(), "Zw08");
        ASSERT_TRUE(start.started) << Messages().toStdString();
        path = start.path;
        const QString proposed = start.proposed;
        EXPECT_TRUE(path.endsWith("/2008.zwd")) << path.toStdString();
        EXPECT_EQ(proposed, "102 ×××") << "the bookkeeper, not the administrator";
        EXPECT_EQ(app.GetEnvironment().GetOperatorNo(), "102");
        EXPECT_TRUE(app.GetMainFrm()->windowTitle().contains("××单位"));
        fw::Database* db = app.GetEnvironment().GetDatabase();

        // --- A small chart, its opening balances and the class 记, through
        // the stores (the account windows come later).
        const char* chart[][2] = {{"1001", "库存现金"},
                                  {"1002", "银行存款"},
                                  {"4001", "实收资本"},
                                  {"6001", "主营业务收入"},
                                  {"6602", "管理费用"}};
        for (const auto& [code, name] : chart) {
            CZwSubt account(1);
            account.m_strValues[CZwSubt::KNO] = QString::fromUtf8(code);
            account.m_strValues[CZwSubt::NA] = QString::fromUtf8(name);
            account.m_strValues[CZwSubt::OP] = "0";
            account.m_strValues[CZwSubt::FZ] = "0";
            ASSERT_EQ(account.Insert(db, true), 1) << code;
        }
        // The direction is 1 for debit and -1 for credit. The three balances cancel out, 800 +
        // 9200 - 10000 = 0, so the books start balanced.
        const struct {
            const char* account;
            int direction;
            double amount;
        } opening[] = {{"1001", 1, 800}, {"1002", 1, 9200}, {"4001", -1, 10000}};
        // Opening rows carry a blank CER and RN 0, which is how the voucher query further down
        // filters them out. Their MK is set to 4 here already, and the check after the review
        // relies on that.
        for (const auto& o : opening)
            db->execute(
                "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "VALUES('20080101','',0,'年初余额',?,?,?,0,'4','01','102','0','0')",
                {QString::fromUtf8(o.account), o.direction, o.amount});
        ASSERT_EQ(InsertVoucherClass(db, {"记", "记账凭证"}), 1);

        // --- Two vouchers typed and saved.
        MakeVoucher(app, "20080115", "记1",
                    {{"收到货款", "1002", "500", ""}, {"收到货款", "6001", "", "500"}});
        MakeVoucher(app, "20080120", "记2",
                    {{"付办公费", "6602", "120.5", ""}, {"付办公费", "1001", "", "120.5"}});
        // The number typed as 记1 is stored as 记01. OPP holds the maker, while OPN stays empty and
        // MK 0 until someone reviews the voucher.
        EXPECT_EQ(Column(app, "SELECT TT,CER,T,OPP,OPN,MK FROM CERDIR ORDER BY CER"),
                  QStringList({"01|记01|20080115|102||0", "01|记02|20080120|102||0"}));
        // Each voucher line becomes one row numbered from 1, its amount kept positive in MY and
        // its side in F: 500 typed as credit is stored as -1 and 500.
        EXPECT_EQ(Column(app,
                         "SELECT CER,RN,MRY,KNO,F,MY FROM P0 WHERE Trim(CER)<>'' "
                         "ORDER BY CER,RN"),
                  QStringList({"记01|1|收到货款|1002|1|500", "记01|2|收到货款|6001|-1|500",
                               "记02|1|付办公费|6602|1|120.5", "记02|2|付办公费|1001|-1|120.5"}));

        // --- Both opened again from the list, one window each.
        OpenFromList(app, CDulkpzDoc::kKind);
        QList<CDulkpzDoc*> docs = Open<CDulkpzDoc>(app);
        ASSERT_EQ(docs.size(), 2) << ui.messageTexts().join('|').toStdString();
        QStringList shown;
        for (CDulkpzDoc* doc : docs)
            shown << Head(doc, "凭证号") + " " + Head(doc, "制证日") + " " + Rows(doc).join(' ');
        // Sorted so that the comparison does not depend on the order in which the windows are
        // listed.
        shown.sort();
        EXPECT_EQ(shown, QStringList({"记01 15 收到货款|1002|500| 收到货款|6001||500",
                                      "记02 20 付办公费|6602|120.5| 付办公费|1001||120.5"}));
        // Windows left open here would be counted again when the browsing step expects a single
        // voucher document.
        CloseAll(app);

        // --- A second operator, who reviews.
        COperatorStore operators(db, app.GetModules());
        ASSERT_TRUE(operators.Add("103", "王复核"));
        // Granted before 103 logs in, since the review, the summary and the month closing below
        // all run under that operator.
        for (const char* right : {"0114", "0115", "0116", "0117", "0119"})
            ASSERT_TRUE(operators.SetRight("103", right, QString(), true)) << right;
        // Operator 103 was added without a password, so the log-in asks for a first one; the
        // answer has to be prepared before OK is pressed. The second start logs in with the same
        // password.
        ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
            Choose(d.m_operators, "103");
            ExpectFirstPassword("Fh08");
            d.pressOk();
        });
        ASSERT_TRUE(fw::runCommand(app, res::ID_KQ_LOGIN));
        ASSERT_EQ(app.GetEnvironment().GetOperatorNo(), "103")
            << ui.messageTexts().join('|').toStdString();
        db = app.GetEnvironment().GetDatabase();

        OpenFromList(app, CDulkpzDoc::kKind, [](CVoucherListDlg& d) {
            EXPECT_TRUE(d.list()->SendCommand(res::ID_ZW_BROWSE_VOUCHERS));
        });
        docs = Open<CDulkpzDoc>(app);
        ASSERT_EQ(docs.size(), 1) << "browsing shows them in one window";
        CDulkpzDoc* doc = docs.first();
        auto* view = dynamic_cast<CDulkpzView*>(doc->views().value(0));
        ASSERT_NE(view, nullptr);
        // Read-only does not stop a review: the toggle below still works on this document.
        EXPECT_TRUE(doc->IsReadOnly()) << "another maker's voucher";
        // One pass for each voucher. The step to the neighbouring voucher matters because the
        // command is a toggle: pressed twice on the same voucher, it would not leave both
        // reviewed.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fw::runCommand(*view, res::ID_ZW_REVIEW_TOGGLE));  // F11
            EXPECT_EQ(doc->m_strReviewerText, "王复核(103)");
            doc->BrowseVoucher(false);
        }
        EXPECT_EQ(Column(app, "SELECT CER,OPN,MK FROM CERDIR ORDER BY CER"),
                  QStringList({"记01|103|4", "记02|103|4"}));
        // Covers the whole table: the voucher rows have gone from 0 to 4 along with their CERDIR
        // entries, and the opening rows held 4 from the start, so a single value remains.
        EXPECT_EQ(Column(app, "SELECT DISTINCT MK FROM P0"), QStringList{"4"});
        CloseAll(app);

        // --- The summary of both.
        OpenFromList(app, CDulkpzAllDoc::kKind);
        const QList<CDulkpzAllDoc*> sums = Open<CDulkpzAllDoc>(app);
        ASSERT_EQ(sums.size(), 1);
        CDulkpzAllDoc* sum = sums.first();
        QStringList rows;
        for (int r = 0; r < sum->GetRowCount(); ++r) {
            QStringList cells;
            // Columns are looked up by field, so the check does not depend on how the sheet
            // arranges them.
            for (int field : {CDulkpzAllDoc::FieldAccount, CDulkpzAllDoc::FieldName,
                              CDulkpzAllDoc::FieldDebit, CDulkpzAllDoc::FieldCredit})
                cells << sum->m_rows[r].value(sum->FindColumnByField(field));
            rows << cells.join('|');
        }
        // The summary counts voucher movements without opening balances: 1001 shows 120.5 and not
        // 679.5, and 4001, which has just an opening balance, is absent. Both sides add up to
        // 620.5.
        EXPECT_EQ(rows, QStringList({"1001|库存现金||120.5", "1002|银行存款|500|",
                                     "6001|主营业务收入||500", "6602|管理费用|120.5|"}));
        auto* sumView = dynamic_cast<CDulkpzAllView*>(sum->views().value(0));
        ASSERT_NE(sumView, nullptr);
        QStringList notes;
        for (const char* name : {"汇总凭证数", "起始凭证号", "终止凭证号"}) {
            QString text;
            sumView->FillNoteFieldValues(name, text);
            notes << text;
        }
        // The count is asked for first but ends up last, as "2" sorts after the texts starting
        // with "01_".
        notes.sort();
        EXPECT_EQ(notes, QStringList({"01_记01", "01_记02", "2"}));
        CloseAll(app);

        // --- The month closed.
        ui.onModal<CCloseMonthDlg>([&](CCloseMonthDlg& d) {
            EXPECT_EQ(d.monthField()->text(), "2008 年 01 月");
            // Queued before OK is pressed, because pressing it raises the confirmation question
            // whose text is checked below.
            ui.answerNext(fw::MsgAnswer::Yes);
            d.pressOk();
        });
        ASSERT_TRUE(fw::runCommand(app, res::ID_ZW_CLOSE_MONTH));
        EXPECT_EQ(ui.messageTexts().last(), "结账后，永远不能操纵本月数据。\r\r立即结账吗？");
        EXPECT_EQ(Column(app, "SELECT MM FROM SYSTAB"), QStringList{"1"});
        EXPECT_EQ(app.GetEnvironment().GetMonth(), 1);

        // --- The program closed (文件→退出).
        EXPECT_TRUE(fw::runCommand(*app.GetMainFrm(), res::ID_APP_EXIT));
        // Called while the first instance still exists; the end of the block then destroys it
        // before the second one is built on the same program data.
        app.ExitInstance();
    }

    // --- Started again: the reviewer proposed, asked for the password; the
    // books are as they were left.
    NewcomerApp again(program());
    QString proposed;
    // Registered before InitInstance, which shows this dialog during start-up. The proposed
    // operator is read before OK closes the dialog, and the password is now typed directly because
    // 103 already has one.
    ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
        EXPECT_EQ(d.SelectedPath(), path);
        proposed = d.m_operators->currentText();
        d.m_password->setText("Fh08");
        d.pressOk();
    });
    ASSERT_TRUE(again.InitInstance()) << ui.messageTexts().join('|').toStdString();
    // The proposal follows the last log-in, so it is now 103 and no longer the bookkeeper 102.
    EXPECT_EQ(proposed, "103 王复核");
    EXPECT_EQ(again.GetEnvironment().GetOperatorNo(), "103");
    EXPECT_EQ(again.GetEnvironment().GetMonth(), 1);
    EXPECT_EQ(Column(again, "SELECT CER,OPP,OPN,MK FROM CERDIR ORDER BY CER"),
              QStringList({"记01|102|103|4", "记02|102|103|4"}));
    // Opening balance plus movements, signed by F: 1001 gives 800 - 120.5 = 679.5 and 1002 gives
    // 9200 + 500 = 9700. The five sums add up to zero, so the books still balance after the
    // restart.
    EXPECT_EQ(Column(again, "SELECT KNO,Sum(F*MY) FROM P0 GROUP BY KNO ORDER BY KNO"),
              QStringList({"1001|679.5", "1002|9700", "4001|-10000", "6001|-500", "6602|120.5"}));

    // A voucher of the closed month opens read-only from the list.
    OpenFromList(again, CDulkpzDoc::kKind, [](CVoucherListDlg& d) {
        // Clearing first leaves one voucher selected, so one window opens instead of the two seen
        // in the first run.
        d.list()->clearSelection();
        d.list()->topLevelItem(0)->setSelected(true);
        d.pressOk();
    });
    const QList<CDulkpzDoc*> docs = Open<CDulkpzDoc>(again);
    ASSERT_EQ(docs.size(), 1);
    EXPECT_TRUE(docs.first()->IsReadOnly());
    EXPECT_EQ(Rows(docs.first()).size(), 2);
    CloseAll(again);
    again.ExitInstance();
}

}  // namespace
