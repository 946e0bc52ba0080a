// The voucher summary: the chosen vouchers' lines summed by account at one
// level of the chart, on the voucher tests' year file.
#include <QImage>
#include <QMenu>
#include <QPainter>
#include "ledger/ui/dulkpzalldoc.h"
#include "ledger/ui/dulkpzallview.h"
#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "voucherdocfixture.h"

namespace {

// Opens the summary the way the program does, with a scripted voucher list dialog, and compares
// rows, notes, menu and commands with sums worked out by hand. SetUp stores four vouchers that the
// tests share, OpenSummary picks some of them by entry text, and Rows turns the document's grid
// into strings. A test that changes the level or layout itself has to call Compute before it reads
// the rows, whereas the view's commands bring the rows up to date on their own.
class VoucherSummaryTest : public VoucherDocTest {
protected:
    void SetUp() override {
        VoucherDocTest::SetUp();
        ASSERT_TRUE(SaveNew("20260110", "0001",
                            {{"收款", "1002-01", "100", ""}, {"收款", "6001", "", "100"}}));
        // Puts 1001 on both sides (20 debit, 50.5 credit) and uses two sub-accounts of 1002, so a
        // row has to show both sums and a first-level sum has to gather sub-accounts.
        ASSERT_TRUE(SaveNew("20260111", "0002",
                            {{"存现", "1002-02", "50.5", ""},
                             {"存现", "1001", "", "50.5"},
                             {"取现", "1001", "20", ""},
                             {"取现", "1002-01", "", "20"}}));
        ASSERT_TRUE(SaveNew("20260112", "0003",
                            {{"收款", "1002-01", "30", ""}, {"收款", "6001", "", "30"}}));
        // If this voucher slipped into a sum without being chosen, 1001 would show 1019 on debit
        // instead of 20.
        ASSERT_TRUE(SaveNew("20260113", "0004",
                            {{"收款", "1001", "999", ""}, {"收款", "6001", "", "999"}}));
        // The third voucher reviewed: the summary counts it all the same.
        db->execute("UPDATE CERDIR SET OPN='103',MK='4' WHERE CER='0003'");
        // The mark stands in the voucher's directory row and on its lines, so both tables are
        // changed.
        db->execute("UPDATE P0 SET MK='4' WHERE CER='0003'");
    }
    // Opens the summary choosing the given vouchers in the list; null when
    // the opening stopped.
    CDulkpzAllDoc* OpenSummary(const QStringList& entries) {
        // The dialog runs inside OpenWithProperties, so its script has to be registered before
        // that call.
        ui.onModal<CVoucherListDlg>([entries](CVoucherListDlg& d) {
            d.combo(CVoucherListDlg::kMonthId)->setCurrentIndex(0);
            d.OnComboChosen(CVoucherListDlg::kMonthId);
            // Drops any selection the dialog starts with, so that only the named entries are
            // chosen.
            d.list()->clearSelection();
            for (int i = 0; i < d.list()->topLevelItemCount(); ++i)
                if (entries.contains(d.list()->topLevelItem(i)->text(0)))
                    d.list()->topLevelItem(i)->setSelected(true);
            // An empty list means Cancel. Names that match no item still go through OK, with
            // nothing selected.
            if (entries.isEmpty())
                d.pressCancel();
            else
                d.pressOk();
        });
        // FindFormEntry fills the entry and returns its template, and the opening needs both.
        CKqFormEntry entry;
        CKqDocTemplate* t = module->FindFormEntry(entry, CDulkpzAllDoc::kKind, 0);
        return t ? dynamic_cast<CDulkpzAllDoc*>(t->OpenWithProperties(entry, 1, true, false))
                 : nullptr;
    }
    // Each row as "account|name|debit|credit".
    static QStringList Rows(CDulkpzAllDoc* doc) {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            QStringList cells;
            // A field without a column gives column -1, and value(-1) is an empty string, so a
            // hidden name reads as "1001||999|".
            for (int field : {CDulkpzAllDoc::FieldAccount, CDulkpzAllDoc::FieldName,
                              CDulkpzAllDoc::FieldDebit, CDulkpzAllDoc::FieldCredit})
                cells << doc->m_rows[r].value(doc->FindColumnByField(field));
            rows << cells.join('|');
        }
        return rows;
    }
    // Accepts a null document, so a test can pass on the result of OpenSummary and check only the
    // view.
    static CDulkpzAllView* ViewOf(CDulkpzAllDoc* doc) {
        return doc && !doc->views().isEmpty() ? dynamic_cast<CDulkpzAllView*>(doc->views().first())
                                              : nullptr;
    }
    static bool Enabled(CDulkpzAllView* view, fw::CommandId id) {
        return fw::queryCommand(*view, id).enabled();
    }
    // The summing keeps its temporary rows under Cs=2000; a count of 0 means they were removed
    // again.
    int TemporaryRows() { return Count("SELECT Count(*) FROM SYSCSTAB WHERE Cs=2000"); }
};

// 1002 adds up from its sub-accounts: 100 + 50.5 + 30 = 180.5 on debit and 20 on credit. 6001
// gathers 100 + 30 = 130 on credit.
TEST_F(VoucherSummaryTest, SumsTheChosenVouchersByFirstLevelAccount) {
    CDulkpzAllDoc* doc = OpenSummary({"01_0001", "01_0002", "01_0003"});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->ChosenCount(), 3);
    EXPECT_EQ(doc->m_strLevel, "");
    // Numeric order of the first level; each account one row with both sides,
    // an account with credit lines only leaves its debit empty.
    EXPECT_EQ(Rows(doc),
              (QStringList{"1001|现金|20|50.5", "1002|银行存款|180.5|20", "6001|收入||130"}));
    EXPECT_EQ(TemporaryRows(), 0);
    // The entries are stored joined without a separator: three times the 7 characters of "01_0001"
    // makes 21.
    EXPECT_EQ(doc->Settings().value(CDulkpzAllDoc::SetChosen).size(), 21);
}

// Level "1002" gives a row for each account directly below it: 1002-01 has 100 + 30 = 130 on debit
// and 20 on credit. The fourth voucher is chosen too, but has no line under 1002.
TEST_F(VoucherSummaryTest, ALevelAccountSumsItsDirectSubAccounts) {
    CDulkpzAllDoc* doc = OpenSummary({"01_0001", "01_0002", "01_0003", "01_0004"});
    ASSERT_NE(doc, nullptr);
    doc->m_strLevel = "1002";
    doc->Compute();
    EXPECT_EQ(Rows(doc), (QStringList{"1002-01|工行|130|20", "1002-02|建行|50.5|"}));
    doc->m_strLevel = "1001";
    doc->Compute();
    EXPECT_EQ(Rows(doc), QStringList{}) << "1001 has no sub-accounts";
    EXPECT_EQ(TemporaryRows(), 0);
}

TEST_F(VoucherSummaryTest, SumsAndQuantitiesOfTheLevelAreReturnedAsLines) {
    // A level account that holds wildcard characters matches only itself.
    db->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1_2*','星号','1','0','0')");
    db->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1_2*-01','子','2','0','0')");
    // Both inserted lines join voucher 0001, so 1002 grows from 100 to 107 with quantity 2, and
    // the new account brings an amount of 7 and a quantity of 2.
    db->execute(
        "INSERT INTO P0(T,TT,CER,RN,KNO,F,MY,NU,MK) "
        "VALUES('20260110','01','0001',9,'1_2*-01',1,7,2,'0')");
    db->execute(
        "INSERT INTO P0(T,TT,CER,RN,KNO,F,MY,NU,MK) "
        "VALUES('20260110','01','0001',10,'1002-01',1,7,2,'0')");
    struct Case {
        const char* level;
        // F is 1 for a debit sum and -1 for a credit sum.
        QStringList expected;  // account F amount quantity
    } cases[] = {
        {"", {"1_2* 1 7 2", "1002 1 107 2", "6001 -1 100 0"}},  // Val("1_2*") is 1
        {"1_2*", {"1_2*-01 1 7 2"}},
        {"1_2?", {}},
    };
    // Used as a pattern, "1_2?" would find "1_2*"; compared as plain text it has no sub-accounts
    // and gives no lines.
    for (const Case& c : cases) {
        CVoucherLineArray lines;
        const int n = CDulkpzAllDoc::SumByAccount("01_0001", c.level, lines, db);
        QStringList got;
        for (const CVoucherLine& l : lines)
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(l.m_strAccount)
                       .arg(l.m_nDirection)
                       .arg(l.m_dAmount)
                       .arg(l.m_dQuantity);
        EXPECT_EQ(n, got.size());
        EXPECT_EQ(got, c.expected) << c.level;
    }
    EXPECT_EQ(TemporaryRows(), 0);
}

// Without the table of voucher lines the summing throws, and the count afterwards shows that the
// clean-up doesn't depend on the query succeeding.
TEST_F(VoucherSummaryTest, TheTemporaryRowsGoAlsoWhenTheQueryFails) {
    db->execute("DROP TABLE P0");
    CVoucherLineArray lines;
    EXPECT_THROW(CDulkpzAllDoc::SumByAccount("01_0001", "", lines, db), fw::DbError);
    EXPECT_EQ(TemporaryRows(), 0);
}

// Neither way of choosing nothing yields a document, and the stopped opening must not leave a
// child frame behind.
TEST_F(VoucherSummaryTest, NoChoiceOrCancelStopsTheOpening) {
    EXPECT_EQ(OpenSummary({}), nullptr);
    EXPECT_EQ(OpenSummary({"09_9999"}), nullptr) << "OK with nothing selected";
    EXPECT_TRUE(frame->childFrames().isEmpty());
}

// The settings sit on the template, so the two stray strings put there are met by the next
// opening, which has to restore the full list and then store the new choice.
TEST_F(VoucherSummaryTest, SettingsOfAnotherShapeAreRepaired) {
    CKqFormEntry entry;
    module->FindFormEntry(entry, CDulkpzAllDoc::kKind, 0)->Settings = QStringList{"x", "y"};
    CDulkpzAllDoc* doc = OpenSummary({"01_0004"});
    ASSERT_NE(doc, nullptr);
    const QStringList& settings = doc->Settings();
    // Stops the test here on a wrong size, because the at() calls below need the entries to exist.
    ASSERT_EQ(settings.size(), CDulkpzAllDoc::SettingCount);
    EXPECT_EQ(settings.at(1), "0001");
    EXPECT_EQ(settings.at(2).left(4), "2026");
    EXPECT_EQ(settings.at(CDulkpzAllDoc::SetChosen), "01_0004");
    EXPECT_EQ(doc->m_formDef.sFna, "记账凭证汇总表");
    EXPECT_EQ(doc->GetColumnCount(), 4);
    EXPECT_EQ(Rows(doc), (QStringList{"1001|现金|999|", "6001|收入||999"}));
}

// The row numbers below rest on the first-level order: 1001 is row 0, 1002 is row 1 and 6001 is
// row 2.
TEST_F(VoucherSummaryTest, DescendingGoingBackAndRefreshingFollowTheLevel) {
    CDulkpzAllDoc* doc = OpenSummary({"01_0001", "01_0002", "01_0003"});
    CDulkpzAllView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    const int account = doc->FindColumnByField(CDulkpzAllDoc::FieldAccount);
    // 1001 has no sub-accounts; 1002 has.
    view->SetCurrentCell(0, account, 0, "TEXT");
    EXPECT_FALSE(Enabled(view, res::ID_KQ_GO_FORWARD));
    EXPECT_FALSE(Enabled(view, res::ID_KQ_GO_BACK));
    EXPECT_TRUE(Enabled(view, res::ID_ZW_LOOK_UP_LEDGER));
    view->SetCurrentCell(1, account, 0, "TEXT");
    ASSERT_TRUE(Enabled(view, res::ID_KQ_GO_FORWARD));
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_FORWARD));
    EXPECT_EQ(doc->m_strLevel, "1002");
    EXPECT_EQ(Rows(doc), (QStringList{"1002-01|工行|130|20", "1002-02|建行|50.5|"}));
    EXPECT_EQ(view->CurrentCell().row, 0);
    // The current row is now 1002-01, which has no sub-accounts, so only the way back is open.
    EXPECT_FALSE(Enabled(view, res::ID_KQ_GO_FORWARD));
    EXPECT_TRUE(Enabled(view, res::ID_KQ_GO_BACK));
    // Back up: the first level, with the account left as the current row.
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_BACK));
    EXPECT_EQ(doc->m_strLevel, "");
    EXPECT_EQ(doc->GetRowCount(), 3);
    EXPECT_EQ(view->CurrentCell().row, 1);
    // Refresh keeps the row, limited to the rows that remain.
    view->SetCurrentCell(2, account, 0, "TEXT");
    // Without the lines of 6001 two rows remain, so the current row has to move from 2 to 1.
    db->execute("DELETE FROM P0 WHERE KNO='6001'");
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_REFRESH));
    EXPECT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(view->CurrentCell().row, 1);
    EXPECT_EQ(TemporaryRows(), 0);
    // In the head nothing refers to a row.
    view->SetCurrentCell(0, 0, 0, "HEAD");
    EXPECT_FALSE(Enabled(view, res::ID_ZW_LOOK_UP_LEDGER));
    EXPECT_FALSE(Enabled(view, res::ID_KQ_GO_FORWARD));
}

// A class code of one Chinese character: each chosen entry is 7 GBK bytes
// but 6 characters; every entry still names its voucher.
TEST_F(VoucherSummaryTest, VouchersOfAChineseClassAreSummedAndNamedInTheHead) {
    db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账凭证')");
    ASSERT_TRUE(
        SaveNew("20260120", "记01", {{"收款", "1001", "7", ""}, {"收款", "6001", "", "7"}}));
    ASSERT_TRUE(
        SaveNew("20260121", "记02", {{"付款", "6001", "5", ""}, {"付款", "1001", "", "5"}}));
    // The two entries make 12 characters when joined, so cutting the choice into pieces of 7
    // characters would break the names.
    CDulkpzAllDoc* doc = OpenSummary({"01_记01", "01_记02"});
    CDulkpzAllView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Rows(doc), (QStringList{"1001|现金|7|5", "6001|收入|5|7"}));
    for (const auto& [name, expected] : QList<std::pair<QString, QString>>{
             {"汇总凭证数", "2"}, {"起始凭证号", "01_记02"}, {"终止凭证号", "01_记01"}}) {
        QString text;
        view->FillNoteFieldValues(name, text);
        EXPECT_EQ(text, expected) << name.toStdString();
    }
}

// Vouchers 0001 and 0003 touch only 1002 and 6001, so row 0 is 1002, an account with sub-accounts.
TEST_F(VoucherSummaryTest, NotesMenuAndAccountInformation) {
    CDulkpzAllDoc* doc = OpenSummary({"01_0001", "01_0003"});
    CDulkpzAllView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    const QList<std::pair<QString, QString>> notes = {{"汇总凭证数", "2"},
                                                      {"起始凭证号", "01_0003"},
                                                      {"终止凭证号", "01_0001"},
                                                      {"主管前导", "x"}};
    // The text starts as "x", which shows that a note the view doesn't fill, the last in the list,
    // is left as it was.
    for (const auto& [name, expected] : notes) {
        QString text = "x";
        view->FillNoteFieldValues(name, text);
        EXPECT_EQ(text, expected) << name.toStdString();
    }
    QList<fw::CommandId> items;  // 0 a separator
    for (QAction* action : view->ContextMenu()->actions()) items << fw::commandIdOf(action);
    const qsizetype at = items.indexOf(res::ID_ZW_LOOK_UP_LEDGER);
    // indexOf gives -1 for a missing command, and the checks below need a real position.
    ASSERT_GE(at, 0);
    EXPECT_EQ(items.mid(at, 6),
              (QList<fw::CommandId>{res::ID_ZW_LOOK_UP_LEDGER, 0, res::ID_KQ_GO_FORWARD,
                                    res::ID_KQ_GO_BACK, 0, res::ID_EDIT_CUT}));
    // 刷新 goes before the grid menu's 全选.
    const qsizetype refresh = items.indexOf(res::ID_KQ_REFRESH);
    ASSERT_GE(refresh, 0);
    EXPECT_EQ(items.value(refresh + 1), res::ID_EDIT_SELECT_ALL);
    EXPECT_EQ(view->ContextMenu()->actions().at(at)->text(), "查分类账");

    frame->outBox()->show();
    const int account = doc->FindColumnByField(CDulkpzAllDoc::FieldAccount);
    view->SetCurrentCell(0, doc->FindColumnByField(CDulkpzAllDoc::FieldDebit), 0, "TEXT");
    EXPECT_EQ(InfoList(), QStringList{}) << "an amount shows nothing";
    view->SetCurrentCell(0, account, 0, "TEXT");
    EXPECT_EQ(InfoList(), (QStringList{"科目：1002 非最低级！", "代码：1002", "名称：银行存款",
                                       "1  级：银行存款"}));
    // For a code outside the chart one line replaces everything shown for 1002.
    view->ShowAccountInfo(0, "9999");
    EXPECT_EQ(InfoList(), QStringList{"科目：9999 不存在！"});
}

// Both sides come to 100 + 50.5 + 20 = 170.5, since each of the two vouchers balances.
TEST_F(VoucherSummaryTest, TheTotalRowShowsTheDifferenceOnlyWhenTheSidesDisagree) {
    CDulkpzAllDoc* doc = OpenSummary({"01_0001", "01_0002"});
    CDulkpzAllView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    CKqGridDC screen;
    double debit = 0, credit = 0;
    view->SumDebitCredit(screen, debit, credit);
    EXPECT_DOUBLE_EQ(debit, 170.5);
    EXPECT_DOUBLE_EQ(credit, 170.5);
    struct Case {
        double debit, credit;
        const char* text;
    } cases[] = {{170.5, 170.5, ""},
                 {100.005, 100, "借-贷=0.01"},
                 {100.0005, 100, ""},
                 {10, 1234.5, "借-贷=-1,224.50"}};
    // The difference counts as rounded to two places: 0.005 shows as 0.01, while 0.0005 shows
    // nothing. A larger credit gives a negative text: 10 - 1234.5 = -1,224.50.
    for (const Case& c : cases)
        EXPECT_EQ(CDulkpzAllView::DifferenceText(c.debit, c.credit), QString::fromUtf8(c.text))
            << c.debit << " " << c.credit;
    // The whole page paints on the screen and on paper.
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    CKqGridDC paper{&painter, true, 0};
    CKqGridDC onScreen{&painter, false, 0};
    // Painting only has to run through; no pixels are compared.
    view->OnDraw(onScreen);
    view->OnDraw(paper);
}

// Once its column is gone, the name is kept just past the visible ones: columns 0 to 2 remain and
// the name stands at 3, where the account cell finds it for drawing.
TEST_F(VoucherSummaryTest, WithoutTheNameColumnTheAccountCellDrawsTheHiddenName) {
    CDulkpzAllDoc* doc = OpenSummary({"01_0004"});
    CDulkpzAllView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // With the bare field number as its type, the name field no longer gets a column.
    for (CKqFormFormula& f : doc->m_formDef.m_formulas)
        if (f.FieldNo() == CDulkpzAllDoc::FieldName) f.nType = CDulkpzAllDoc::FieldName;
    // The order matters: the formulas are stored in the form, the layout is rebuilt from it, and
    // then the rows are computed for the new columns.
    doc->m_formDef.StoreFormulas();
    ASSERT_TRUE(doc->RebuildLayout());
    doc->Compute();
    ASSERT_EQ(doc->FindColumnByField(CDulkpzAllDoc::FieldName), -1);
    EXPECT_EQ(doc->GetColumnCount(), 3);
    EXPECT_EQ(doc->m_rows[0].value(3), "现金");
    EXPECT_EQ(Rows(doc), (QStringList{"1001||999|", "6001|||999"}));
    // The view takes over the changed columns before it is asked to draw.
    view->InitLayout();
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    CKqGridDC screen{&painter, false, 0};
    const int account = doc->FindColumnByField(CDulkpzAllDoc::FieldAccount);
    EXPECT_TRUE(view->DrawSpecialCell(screen, 0, account, "TEXT"));
    EXPECT_FALSE(view->DrawSpecialCell(screen, 0, account + 1, "TEXT"));
}

}  // namespace
