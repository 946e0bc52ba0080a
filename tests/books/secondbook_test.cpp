// The books' windows on the second book: the lines of PX and the chart of
// XM, opened by a template of module 2. Its lines carry the side in CER
// ('0' this side, '1' the other side, '2' both, blank an opening line), its
// books have no voucher numbers to open, and the interest table posts into
// it.
#include <QLineEdit>
#include <QRadioButton>

#include "base/kqdbset.h"
#include "base/kqtabledef.h"
#include "books/accountbookform.h"
#include "books/accountcatalogue.h"
#include "books/balancetable.h"
#include "books/interesttable.h"
#include "books/ledgersearchform.h"
#include "books/ui/interestdlg.h"
#include "books/ui/kqxmdoc3.h"
#include "books/ui/kqxmview3.h"
#include "books/ui/ledgerquerydlg.h"
#include "books/ui/ledgersearchdlg.h"
#include "books/ui/markydoc.h"
#include "books/ui/markyview.h"
#include "books/ui/zwfashengedoc.h"
#include "books/ui/zwfashengeview.h"
#include "books/ui/zwsanldoc.h"
#include "books/ui/zwsanlview.h"
#include "books/ui/zwsubtprndoc.h"
#include "bookwindowfixture.h"
#include "ledger/ledgertables.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"

namespace {

// The second book of the year file: its own chart (other names than the
// main book's) and lines, all reviewed, in January.
//
//   code      lines (T CER F MY)
//   1001      0101 blank +1000 年初余额; 0105 '0' -100 本方付款;
//             0110 '1' +40 对方收款; 0115 '2' +10 双方确认
//   1002-01   0120 '0' +100 本方存款
//   1002-02   0108 '1' -30 对方划款
class SecondBookTest : public kqtest::BookWindowTest {
protected:
    void SetUp() override {
        BookWindowTest::SetUp();
        CreateTable(db, LedgerTable("P0").Renamed("PX"));
        CreateTable(db, LedgerTable("SUBT").Renamed("XM"));
        const char* accounts[][2] = {
            {"1001", "备用金"}, {"1002", "往来银行"}, {"1002-01", "甲行"}, {"1002-02", "乙行"}};
        for (const auto& a : accounts)
            db->execute("INSERT INTO XM(KNO,NA,CLAS,OP,FZ,FZN) VALUES(?,?,?,'0','0','')",
                        {QString::fromUtf8(a[0]), QString::fromUtf8(a[1]),
                         int(QString::fromUtf8(a[0]).count('-') + 1)});
        Line("20260101", "    ", 0, "年初余额", "1001", 1, 1000);
        Line("20260105", "0", 1, "本方付款", "1001", -1, 100);
        Line("20260110", "1", 1, "对方收款", "1001", 1, 40);
        Line("20260115", "2", 1, "双方确认", "1001", 1, 10);
        Line("20260120", "0", 1, "本方存款", "1002-01", 1, 100);
        Line("20260108", "1", 1, "对方划款", "1002-02", -1, 30);
        for (const char* right : {"0107", "0108", "0109", "0201", "0213"})
            db->execute("INSERT INTO PWR(OPNO,PWR) VALUES('101',?)", {QString(right)});
        ASSERT_TRUE(app.GetEnvironment().LoadRights());
    }
    void Line(const QString& t, const QString& cer, int rn, const QString& summary,
              const QString& account, int f, double my) {
        db->execute(
            "INSERT INTO PX(T,CER,TT,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz) "
            "VALUES(?,?,'01',?,?,?,?,?,0,'4','101','0','0')",
            {t, cer, rn, summary, account, f, my});
    }

    // A document of the kind opened by a template of the second book's
    // module: by drill-down with arguments, else through its query.
    template <class Doc>
    Doc* OpenSecond(int kind, const QStringList& args = {}) {
        if (!m_templates.contains(kind)) {
            CKqFormEntry entry;
            CKqDocTemplate* t = module->FindFormEntry(entry, kind, 0);
            if (!t) return nullptr;
            t->ModuleNo = 2;
            m_templates.insert(kind, {t, entry});
        }
        const auto& [t, entry] = m_templates.value(kind);
        CKqDoc* doc = args.isEmpty() ? t->OpenWithProperties(entry, 1, true, false)
                                     : t->OpenWithArgs(entry, args, true);
        return dynamic_cast<Doc*>(doc);
    }
    QMap<int, std::pair<CKqDocTemplate*, CKqFormEntry>> m_templates;

    static void Check(fw::Dialog& d, int id, bool on) {
        qobject_cast<QAbstractButton*>(d.control(id))->setChecked(on);
    }
};

// The account book reads this side's lines of PX by default; the toggles
// add the other side's and drop this side's. The book has account pages
// only, no voucher column and no 查凭证.
TEST_F(SecondBookTest, AccountBookTakesTheSidesOfItsLines) {
    using namespace accountbook;
    CZwSanLDoc* doc = OpenSecond<CZwSanLDoc>(kKind, {"01", "12", "1001"});
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_FALSE(doc->IsMainBook());
    EXPECT_EQ(doc->m_formDef.sFna, "会 计 账 页");
    EXPECT_EQ(doc->m_strAccountName, "备用金");
    EXPECT_LT(doc->FindColumnByField(FieldVoucher), 0);
    EXPECT_EQ(Column(doc, FieldSummary),
              QStringList({"年初余额", "本方付款", "双方确认", "  本 月 合 计"}));
    EXPECT_EQ(Column(doc, FieldBalance).at(2), "910");

    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    view->SetCurrentCell(1, 0, 0, "TEXT");
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_ZW_VIEW_VOUCHER).enabled());
    EXPECT_TRUE(fw::queryCommand(*view, res::ID_ZW_OWN_RECORDS).checked());

    // The other side's lines join; then this side's drop out.
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_INCLUDE_RECORDS));
    EXPECT_EQ(Column(doc, FieldSummary).mid(0, 4),
              QStringList({"年初余额", "本方付款", "对方收款", "双方确认"}));
    EXPECT_EQ(Column(doc, FieldBalance).at(3), "950");
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_OWN_RECORDS));
    EXPECT_FALSE(Column(doc, FieldSummary).contains("本方付款"));
    EXPECT_TRUE(Column(doc, FieldSummary).contains("对方收款"));
    EXPECT_TRUE(Column(doc, FieldSummary).contains("双方确认"));
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// The balance table sums PX by the sides chosen in its query (the other
// side through the dialog's 对方账户 box) and names the accounts from XM.
TEST_F(SecondBookTest, BalanceTableSumsTheChosenSides) {
    using namespace balancetable;
    for (const bool otherSide : {false, true}) {
        ui.onModal<CLedgerQueryDlg>([=](CLedgerQueryDlg& d) {
            Type(d, CLedgerQueryDlg::kStartYearId, "2026");
            Type(d, CLedgerQueryDlg::kStartMonthId, "1");
            Type(d, CLedgerQueryDlg::kStartDayId, "1");
            Type(d, CLedgerQueryDlg::kEndYearId, "2026");
            Type(d, CLedgerQueryDlg::kEndMonthId, "1");
            Type(d, CLedgerQueryDlg::kEndDayId, "31");
            Type(d, CLedgerQueryDlg::kAccountId, "");
            Check(d, CLedgerQueryDlg::kWithPeriodId, true);
            Check(d, CLedgerQueryDlg::kOwnId, true);
            Check(d, CLedgerQueryDlg::kOtherSideId, otherSide);
            d.pressOk();
            if (d.isVisible()) d.pressCancel();
        });
        CZwFaShengEDoc* doc = OpenSecond<CZwFaShengEDoc>(kKind);
        ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
        QStringList codes, names;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            codes << doc->AccountOf(r);
            names << doc->CellText(r, doc->GetColumnCount());  // the name drawn for the code
        }
        EXPECT_EQ(codes, QStringList({"1001", "1002"}));
        EXPECT_EQ(names, QStringList({"备用金", "往来银行"}));
        // Cash: 1000 - 100 + 10 (+ 40 from the other side); the bank: 100 (- 30).
        EXPECT_EQ(Column(doc, FieldClosing),
                  otherSide ? QStringList({"950", "70"}) : QStringList({"910", "100"}))
            << otherSide;
        EXPECT_EQ(Column(doc, FieldOpening).at(0), "1000");

        CZwFaShengEView* view = ViewOf<CZwFaShengEView>(doc);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(fw::queryCommand(*view, res::ID_ZW_INCLUDE_RECORDS).checked(), otherSide);
        EXPECT_TRUE(fw::queryCommand(*view, res::ID_ZW_OWN_RECORDS).checked());
        doc->OnCloseDocument();
        flush();
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// The search reads PX without the main book's summary index, always in
// date order, and offers no voucher to open.
TEST_F(SecondBookTest, SearchReadsTheSecondBookInDateOrder) {
    using namespace ledgersearch;
    ui.onModal<CLedgerSearchDlg>([&](CLedgerSearchDlg& d) {
        Type(d, CLedgerSearchDlg::kAccountId, "1002");
        Type(d, CLedgerSearchDlg::kWordsId, "方");
        Check(d, CLedgerSearchDlg::kByAccountId, true);
        d.pressOk();
        if (d.isVisible()) d.pressCancel();
    });
    CMarkyDoc* doc = OpenSecond<CMarkyDoc>(kKind);
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(Column(doc, FieldCode), QStringList({"1002-02", "1002-01", ""}));
    EXPECT_EQ(Column(doc, FieldSummary), QStringList({"对方划款", "本方存款", "  合      计"}));
    EXPECT_EQ(Column(doc, FieldAmount), QStringList({"30", "100", "70"}));
    EXPECT_LT(doc->FindColumnByField(FieldVoucher), 0);
    CMarkyView* view = ViewOf<CMarkyView>(doc);
    ASSERT_NE(view, nullptr);
    view->SetCurrentCell(0, 0, 0, "TEXT");
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_ZW_VIEW_VOUCHER).enabled());
}

// The chart listing shows XM.
TEST_F(SecondBookTest, CatalogueListsTheSecondChart) {
    using namespace accountcatalogue;
    CZwSubtPrnDoc* doc = OpenSecond<CZwSubtPrnDoc>(kKind);
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(Column(doc, FieldName), QStringList({"备用金", "往来银行", "  甲行", "  乙行"}));
}

// The interest on this side's lines, posted once into PX as reviewed lines
// of this side; an account with sub-accounts is named as skipped, and 查账
// finds no second ledger module to open a book.
TEST_F(SecondBookTest, InterestIsPostedIntoTheSecondBookOnce) {
    using namespace interesttable;
    ui.onModal<CInterestDlg>([&](CInterestDlg& d) {
        Type(d, CInterestDlg::kStartMonthId, "01");
        Type(d, CInterestDlg::kStartDayId, "01");
        Type(d, CInterestDlg::kEndMonthId, "01");
        Type(d, CInterestDlg::kEndDayId, "31");
        Type(d, CInterestDlg::kRateId, "1");
        Check(d, CInterestDlg::kCalendarDaysId, true);
        d.pressOk();
        if (d.isVisible()) d.pressCancel();
    });
    CKqxmDoc3* doc = OpenSecond<CKqxmDoc3>(kKind);
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(Column(doc, FieldCode), QStringList({"1001", "1002"}));
    // 1000 for 30 days, -100 from the 5th for 26, +10 from the 15th for 16.
    EXPECT_EQ(Cell(doc, 0, FieldProduct), "27560.00");
    EXPECT_EQ(Cell(doc, 0, FieldInterest), "27.56");

    CKqxmView3* view = ViewOf<CKqxmView3>(doc);
    ASSERT_NE(view, nullptr);
    view->SetCurrentCell(0, 0, 0, "TEXT");
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_OPEN_ACCOUNT_BOOK));
    EXPECT_EQ(OpenDocuments<CZwSanLDoc>(), 0);

    ASSERT_TRUE(fw::queryCommand(*view, res::ID_ZW_POST_INTEREST).enabled());
    QString defaultDate;
    ui.onModal<CInterestPostDlg>([&](CInterestPostDlg& d) {
        defaultDate = qobject_cast<QLineEdit*>(d.control(CInterestPostDlg::kYearId))->text() +
                      qobject_cast<QLineEdit*>(d.control(CInterestPostDlg::kMonthId))->text() +
                      qobject_cast<QLineEdit*>(d.control(CInterestPostDlg::kDayId))->text();
        d.pressOk();
    });
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_POST_INTEREST));
    EXPECT_EQ(defaultDate, "20260131");
    ASSERT_FALSE(ui.messageTexts().isEmpty());
    EXPECT_EQ(ui.messageTexts().last(), "记账完毕！\n未记账的账户：\n1002：有下级账户");
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_ZW_POST_INTEREST).enabled());

    KQ_Dbset set(1, 1, 5, db);
    set.m_strLongNames = {"F"};
    set.m_strDoubleNames = {"MY"};
    set.m_strTextNames = {"KNO", "CER", "MK", "TT", "MRY"};
    set.Open(fw::BoundSql("Select KNO,F,MY,CER,MK,TT,MRY From PX Where T='20260131'"));
    QStringList posted;
    for (; !set.IsEOF(); set.MoveNext())
        posted << QStringLiteral("%1 %2 %3")
                      .arg(set.m_lValues.at(0))
                      .arg(set.m_dValues.at(0))
                      .arg(set.m_strValues.join(' '));
    EXPECT_EQ(posted, QStringList{"1 27.56 1001 0 4 01 利息"});
    // The main book is untouched.
    EXPECT_EQ(QueryScalarLong(db, fw::BoundSql("Select Count(*) From P0 Where T='20260131'")), 0);
}

}  // namespace
