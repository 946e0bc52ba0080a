// The record search, the interest table and the account catalogue in their
// windows: opened through their dialogs or at once, their rows and their
// commands, as a bookkeeper uses them.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "books/accountcatalogue.h"
#include "books/interesttable.h"
#include "books/ledgersearchform.h"
#include "books/ui/interestdlg.h"
#include "books/ui/kqxmdoc3.h"
#include "books/ui/kqxmview3.h"
#include "books/ui/ledgersearchdlg.h"
#include "books/ui/markydoc.h"
#include "books/ui/markyview.h"
#include "books/ui/zwsanldoc.h"
#include "books/ui/zwsubtprndoc.h"
#include "books/ui/zwsubtprnview.h"
#include "bookwindowfixture.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"

namespace {

class SearchWindowsTest : public kqtest::BookWindowTest {
protected:
    void SetUp() override {
        BookWindowTest::SetUp();
        for (const char* right : {"0107", "0108", "0109"})
            db->execute("INSERT INTO PWR(OPNO,PWR) VALUES('101',?)", {QString(right)});
        ASSERT_TRUE(app.GetEnvironment().LoadRights());
    }
    // 后退 beside another program's write through `writer`, which goes on
    // holding the file: the read's words once.
    void GoBackRefused(CKqFormView& view, fw::Database& writer) {
        const QString words = HoldTheFile(writer, 200);
        ASSERT_FALSE(words.isEmpty());
        const qsizetype shown = ui.messageTexts().size();
        EXPECT_TRUE(fw::runCommand(view, res::ID_KQ_GO_BACK));
        EXPECT_EQ(ui.messageTexts().mid(shown), QStringList{words});
    }
    // The interest table of the first-level accounts for January at 1‰ a
    // day, counted in calendar days.
    CKqxmDoc3* OpenInterestTable() {
        ui.onModal<CInterestDlg>([&](CInterestDlg& d) {
            Type(d, CInterestDlg::kEndMonthId, "01");
            Type(d, CInterestDlg::kEndDayId, "31");
            Type(d, CInterestDlg::kRateId, "1");
            qobject_cast<QRadioButton*>(d.control(CInterestDlg::kCalendarDaysId))->setChecked(true);
            d.pressOk();
            if (d.isVisible()) d.pressCancel();
        });
        return OpenEntry<CKqxmDoc3>(interesttable::kKind);
    }
};

// 打开 waits for a condition; a search that finds nothing keeps the dialog
// open; the window lists the reviewed lines with their total and opens a
// line's voucher.
TEST_F(SearchWindowsTest, SearchFindsLinesAndOpensTheirVoucher) {
    using namespace ledgersearch;
    bool openOffered = true;
    ui.onModal<CLedgerSearchDlg>([&](CLedgerSearchDlg& d) {
        openOffered = d.control(fw::IDOK)->isEnabled();
        Type(d, CLedgerSearchDlg::kWordsId, "工资");
        d.pressOk();
        Type(d, CLedgerSearchDlg::kWordsId, "收款");
        d.pressOk();
        if (d.isVisible()) d.pressCancel();
    });
    CMarkyDoc* doc = OpenEntry<CMarkyDoc>(kKind);
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_FALSE(openOffered);
    EXPECT_EQ(ui.messageTexts(), QStringList{"没有满足条件的记录"});
    EXPECT_EQ(Column(doc, FieldVoucher), QStringList({"记01", "记01", ""}));
    EXPECT_EQ(Column(doc, FieldAmount), QStringList({"100", "100", ""}));
    EXPECT_EQ(Column(doc, FieldDirection), QStringList({"借", "贷", "平"}));
    EXPECT_EQ(doc->m_strConditionText, "  2026 年 1 月 至 12 月 摘要包含“收款”");
    EXPECT_EQ(doc->Settings().at(0), "收款");

    CMarkyView* view = ViewOf<CMarkyView>(doc);
    ASSERT_NE(view, nullptr);
    view->SetCurrentCell(2, 0, 0, "TEXT");
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_ZW_VIEW_VOUCHER).enabled());
    view->SetCurrentCell(0, 0, 0, "TEXT");
    ASSERT_TRUE(fw::queryCommand(*view, res::ID_ZW_VIEW_VOUCHER).enabled());
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_VIEW_VOUCHER));
    EXPECT_EQ(OpenDocuments<CKqDoc>(), 2);
}

// The interest of the first-level accounts for January at 1‰ a day, then
// 子目 into the bank, 后退 onto it again and 查账 into its book; posting is
// the second book's and stays off.
TEST_F(SearchWindowsTest, InterestTableThroughTheLevels) {
    using namespace interesttable;
    CKqxmDoc3* doc = OpenInterestTable();
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(Column(doc, FieldCode), QStringList({"1001", "1002", "1403", "6001"}));
    // Cash: the opening 500 for 30 days, the 50 paid out on the 12th for 19.
    EXPECT_EQ(Cell(doc, 0, FieldProduct), "14050.00");
    EXPECT_EQ(Cell(doc, 0, FieldInterest), "14.05");
    EXPECT_EQ(doc->Settings().mid(3, 5), QStringList({"2026", "01", "31", "", "1"}));

    CKqxmView3* view = ViewOf<CKqxmView3>(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_ZW_POST_INTEREST).enabled());
    view->SetCurrentCell(1, 0, 0, "TEXT");
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_KQ_GO_BACK).enabled());
    ASSERT_TRUE(fw::queryCommand(*view, res::ID_KQ_GO_FORWARD).enabled());
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_FORWARD));
    EXPECT_EQ(Column(doc, FieldCode), QStringList({"1002-01", "1002-02"}));
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_KQ_GO_FORWARD).enabled());
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_BACK));
    EXPECT_EQ(doc->m_query.account, "");
    EXPECT_EQ(doc->RowCode(view->CurrentCell().row), "1002");
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_OPEN_ACCOUNT_BOOK));
    EXPECT_EQ(OpenDocuments<CZwSanLDoc>(), 1);
}

// Beside another program's write, 后退 from the bank's accounts says the
// read's words once and leaves the table's rows, root and name; once the
// other program is done it steps back.
TEST_F(SearchWindowsTest, AnInterestTableReadThatFailsLeavesItsRows) {
    using namespace interesttable;
    CKqxmDoc3* doc = OpenInterestTable();
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    CKqxmView3* view = ViewOf<CKqxmView3>(doc);
    ASSERT_NE(view, nullptr);
    view->SetCurrentCell(1, 0, 0, "TEXT");
    ASSERT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_FORWARD));
    ASSERT_EQ(Column(doc, FieldCode), QStringList({"1002-01", "1002-02"}));
    const QStringList interest = Column(doc, FieldInterest);
    const QString name = doc->m_strAccountName;
    ASSERT_FALSE(name.isEmpty());

    fw::Database writer;
    GoBackRefused(*view, writer);
    EXPECT_EQ(Column(doc, FieldCode), QStringList({"1002-01", "1002-02"}));
    EXPECT_EQ(Column(doc, FieldInterest), interest);
    EXPECT_EQ(doc->m_query.account, "1002");
    EXPECT_EQ(doc->m_strAccountName, name);
    writer.executeNative("ROLLBACK");
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_BACK));
    EXPECT_EQ(doc->m_query.account, "");
}

// The chart opens at once; 前进 walks into the bank, 后退 back onto it,
// and the root outlives the window.
TEST_F(SearchWindowsTest, CatalogueWalksTheChart) {
    using namespace accountcatalogue;
    CZwSubtPrnDoc* doc = OpenEntry<CZwSubtPrnDoc>(kKind);
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(Column(doc, FieldName),
              QStringList({"库存现金", "银行存款", "  工行", "  建行", "原材料", "主营业务收入"}));
    EXPECT_EQ(Column(doc, FieldKind), QStringList({"", "", "", "", "数量核算", ""}));
    CZwSubtPrnView* view = ViewOf<CZwSubtPrnView>(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_KQ_GO_BACK).enabled());
    view->SetCurrentCell(1, 0, 0, "TEXT");
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_FORWARD));
    EXPECT_EQ(Column(doc, FieldCode), QStringList({"1002-01", "1002-02"}))
        << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(doc->m_strRoot, "1002");
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_BACK));
    EXPECT_EQ(doc->RowCode(view->CurrentCell().row), "1002");

    view->SetCurrentCell(1, 0, 0, "TEXT");
    fw::runCommand(*view, res::ID_KQ_GO_FORWARD);
    for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
    flush();
    CZwSubtPrnDoc* again = OpenEntry<CZwSubtPrnDoc>(kKind);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_strRoot, "1002");
    EXPECT_EQ(Column(again, FieldCode), QStringList({"1002-01", "1002-02"}));
}

// Beside another program's write a step back that cannot read the chart
// says the read's words once and leaves the list and its root.
TEST_F(SearchWindowsTest, ACatalogueReadThatFailsLeavesTheList) {
    using namespace accountcatalogue;
    CZwSubtPrnDoc* doc = OpenEntry<CZwSubtPrnDoc>(kKind);
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    CZwSubtPrnView* view = ViewOf<CZwSubtPrnView>(doc);
    ASSERT_NE(view, nullptr);
    view->SetCurrentCell(1, 0, 0, "TEXT");
    ASSERT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_FORWARD));
    fw::Database writer;
    GoBackRefused(*view, writer);
    EXPECT_EQ(doc->m_strRoot, "1002");
    EXPECT_EQ(Column(doc, FieldCode), QStringList({"1002-01", "1002-02"}));
    writer.executeNative("ROLLBACK");
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_BACK));
    EXPECT_EQ(doc->m_strRoot, "");
}

}  // namespace
