// The account book and the balance table in their windows: opening by
// drill-down and through their queries, the layouts, the commands, the
// carry rows of a printed book and the settings that outlive the window.
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include "books/accountbookform.h"
#include "books/balancetable.h"
#include "books/ui/ledgerquerydlg.h"
#include "books/ui/zwfashengedoc.h"
#include "books/ui/zwfashengeview.h"
#include "books/ui/zwsanldoc.h"
#include "books/ui/zwsanlview.h"
#include "bookwindowfixture.h"
#include "forms/kqdocsettings.h"
#include "ledger/ui/accountdirdlg.h"
#include "ledger/ui/dulkpzdoc.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"

namespace {

using kqtest::BookWindowTest;
using namespace accountbook;

class AccountBookWindowTest : public BookWindowTest {
protected:
    // Print jobs go into a PDF file while it lives.
    struct PdfPrinting {
        explicit PdfPrinting(const QString& file) {
            fw::PdfPrinters::Printer pdf;
            pdf.name = QStringLiteral("文件打印机");
            printers.addPrinter(pdf);
            printers.setOutputFile(file);
            AppPrinterSettings().Clear();
        }
        fw::PdfPrinters printers;
        fw::ScopedPrinters scoped{&printers};
    };

    CZwSanLDoc* Book(const QString& account, const QString& first = "01",
                     const QString& last = "12") {
        return OpenWithArgs<CZwSanLDoc>(kKind, {first, last, account});
    }
    static QStringList Summaries(CZwSanLDoc* doc) {
        QStringList texts;
        for (int r = 0; r < doc->GetRowCount(); ++r) texts << Cell(doc, r, FieldSummary);
        return texts;
    }
};

// A lowest-level account opens in three columns, line by line, with its
// title, notes and hidden date and voucher cells.
TEST_F(AccountBookWindowTest, DrillDownOpensTheBookOfAnAccount) {
    CZwSanLDoc* doc = Book("1001");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FormNo(), kThreeColumn);
    EXPECT_EQ(doc->m_formDef.sFna, "总 分 类 账");
    EXPECT_EQ(doc->m_strAccountName, "库存现金");
    EXPECT_EQ(doc->m_strPeriodCaption, "2026 年 01 月至 12 月");
    EXPECT_EQ(doc->m_nDetail, 1);
    EXPECT_EQ(Summaries(doc), QStringList({"年初余额", "存现"}));
    EXPECT_EQ(Cell(doc, 1, FieldBalance), "450");
    EXPECT_EQ(doc->RowVoucher(1), "记02");
    EXPECT_EQ(doc->RowDate(1), "20260112");
    // The unreviewed voucher counts once the include toggle is set.
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    view->OnToggleIncludeFlag();
    EXPECT_EQ(Summaries(doc).mid(2), QStringList({"收款", "  本 年 累 计"}));
    EXPECT_EQ(fw::queryCommand(*view, res::ID_ZW_INCLUDE_RECORDS).checked(), true);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// The quantity account switches to its layout with its unit; several
// accounts give monthly totals until the detail output is chosen.
TEST_F(AccountBookWindowTest, LayoutFollowsTheAccountAndTheOutputMode) {
    CZwSanLDoc* quantity = Book("1403");
    ASSERT_NE(quantity, nullptr);
    EXPECT_EQ(quantity->FormNo(), 1);
    EXPECT_EQ(quantity->m_formDef.sFna, "会 计 账 页");
    EXPECT_EQ(quantity->m_strUnitNote, "公斤");
    EXPECT_EQ(Cell(quantity, 0, FieldDebitQuantity), "10");
    EXPECT_EQ(Cell(quantity, 0, FieldDebitPrice), "30.00");

    CZwSanLDoc* bank = Book("1002");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->FormNo(), kThreeColumn);
    EXPECT_EQ(bank->m_nSeveralAccounts, 1);
    EXPECT_EQ(bank->m_nDetail, 0);
    EXPECT_TRUE(Summaries(bank).contains("本 月 合 计"));
    CZwSanLView* view = ViewOf<CZwSanLView>(bank);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_ZW_OUTPUT_AUTO).enabled());
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_OUTPUT_DETAIL));
    EXPECT_EQ(bank->m_nDetail, 1);
    EXPECT_EQ(bank->Settings().value(SetOutputMode), "1");
    EXPECT_TRUE(Summaries(bank).contains("收款"));
}

// 查凭证 on a line row opens that voucher: month, "_" and its number.
TEST_F(AccountBookWindowTest, ViewVoucherOpensTheVoucherOfTheRow) {
    CZwSanLDoc* doc = Book("1002-01");
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->VoucherArgument(0), "01_记01");
    EXPECT_EQ(view->VoucherArgument(1), "03_记03");
    view->SetCurrentCell(1, 0, 0, "TEXT");
    ASSERT_TRUE(fw::queryCommand(*view, res::ID_ZW_VIEW_VOUCHER).enabled());
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_VIEW_VOUCHER));
    EXPECT_EQ(OpenDocuments<CDulkpzDoc>(), 1);
}

// The query of the template box runs through the account directory; the
// nine settings outlive the window and a drill-down leaves them alone.
TEST_F(AccountBookWindowTest, SettingsPersistAcrossAReopening) {
    ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
        qobject_cast<QLineEdit*>(d.control(CAccountDirDlg::kAccountId))->setText("1002-01");
        qobject_cast<QLineEdit*>(d.control(CAccountDirDlg::kStartMonthId))->setText("03");
        qobject_cast<QLineEdit*>(d.control(CAccountDirDlg::kEndMonthId))->setText("12");
        d.press(CAccountDirDlg::kOpenId);
    });
    CZwSanLDoc* doc = OpenEntry<CZwSanLDoc>(kKind);
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(doc->m_strAccount, "1002-01");
    EXPECT_EQ(doc->m_strFirstMonth, "03");
    doc->OnCloseDocument();
    flush();
    const QStringList stored = LoadDocSettings(&app.GetParamDB(), kKind, 0);
    ASSERT_EQ(stored.size(), SettingCount);
    EXPECT_EQ(stored.at(SetAccount), "1002-01");
    EXPECT_EQ(stored.at(SetFirstMonth), "03");

    CZwSanLDoc* drilled = Book("1001");
    ASSERT_NE(drilled, nullptr);
    EXPECT_EQ(drilled->m_strFirstMonth, "01");
    drilled->OnCloseDocument();
    flush();
    EXPECT_EQ(LoadDocSettings(&app.GetParamDB(), kKind, 0).at(SetAccount), "1002-01");
}

// A printed detail book gets its carry rows for the job only: printed into
// a PDF file, its rows are the book's own again afterwards.
TEST_F(AccountBookWindowTest, PrintingInsertsAndRemovesCarryRows) {
    PdfPrinting printing(dir.file("book.pdf"));

    CZwSanLDoc* doc = Book("1001");
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    const int rows = doc->GetRowCount();
    EXPECT_TRUE(view->InsertPageLines());
    view->RemovePageLines();
    EXPECT_EQ(doc->GetRowCount(), rows);
    view->OnFilePrintDirect();
    EXPECT_GT(QFileInfo(dir.file("book.pdf")).size(), 0);
    EXPECT_EQ(doc->GetRowCount(), rows);
    EXPECT_TRUE(view->PageLineRows.isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// A long book shows its first months at once and loads the others while
// the window is up; the rows it ends with are those of the book read whole,
// and printing reads the rest before it counts the pages.
TEST_F(AccountBookWindowTest, LongBookLoadsOnWhileShown) {
    {
        fw::Database& file = *db;
        for (int month = 1; month <= 12; ++month) {
            if (month == 7) continue;  // a month without lines
            const QString tt = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
            for (int n = 1; n <= 8; ++n) {
                const QString t = QStringLiteral("2026%1%2").arg(tt).arg(n + 10);
                const QString cer =
                    QStringLiteral("记%1").arg((month - 1) * 8 + n + 3, 2, 10, QLatin1Char('0'));
                const int f = n % 3 ? 1 : -1;
                Voucher(file, t, cer, tt, {{"零星收支", "1001", f, 10.0 * n, 0}});
            }
        }
    }
    CLedgerRowArray records;
    CLedgerRow("P0").QueryDetail(0, 0, "1001", "01", "12", records, db);

    PdfPrinting printing(dir.file("long.pdf"));

    for (const bool print : {false, true}) {
        CZwSanLDoc* doc = Book("1001");
        CZwSanLView* view = ViewOf<CZwSanLView>(doc);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(doc->IsLoading());
        EXPECT_LT(doc->GetRowCount(), records.size());
        EXPECT_GT(doc->MonthsLoaded(), 0);
        EXPECT_EQ(doc->MonthsToLoad(), 12);
        const QVector<CKqStringArray> whole =
            ThreeColumnRows(records, CBookColumns(doc->m_formDef), CarryRule());
        if (print) {
            view->OnFilePrintDirect();
            EXPECT_GT(QFileInfo(dir.file("long.pdf")).size(), 0);
        } else {
            for (int turn = 0; turn < 100 && doc->IsLoading(); ++turn)
                QCoreApplication::processEvents();
        }
        ASSERT_FALSE(doc->IsLoading());
        ASSERT_EQ(doc->GetRowCount(), whole.size());
        for (int r = 0; r < whole.size(); ++r)
            EXPECT_EQ(QStringList(doc->m_rows[r]).mid(0, whole[r].size()), QStringList(whole[r]))
                << "row " << r;
        EXPECT_EQ(Summaries(doc).last(), "  本 年 累 计");
        doc->OnCloseDocument();
        flush();
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

class BalanceTableWindowTest : public BookWindowTest {
protected:
    // Opens the table through dialog 870, typing the end date and the account.
    CZwFaShengEDoc* OpenTable(const QString& account, bool withPeriod, const QString& endMonth,
                              const QString& endDay) {
        ui.onModal<CLedgerQueryDlg>([=](CLedgerQueryDlg& d) {
            const auto set = [&d](int id, const QString& text) {
                qobject_cast<QLineEdit*>(d.control(id))->setText(text);
            };
            set(CLedgerQueryDlg::kStartYearId, "2026");
            set(CLedgerQueryDlg::kStartMonthId, "1");
            set(CLedgerQueryDlg::kStartDayId, "1");
            set(CLedgerQueryDlg::kEndYearId, "2026");
            set(CLedgerQueryDlg::kEndMonthId, endMonth);
            set(CLedgerQueryDlg::kEndDayId, endDay);
            set(CLedgerQueryDlg::kAccountId, account);
            qobject_cast<QRadioButton*>(d.control(withPeriod ? CLedgerQueryDlg::kWithPeriodId
                                                             : CLedgerQueryDlg::kBalanceOnlyId))
                ->setChecked(true);
            d.pressOk();
            if (d.isVisible()) d.pressCancel();
        });
        return OpenEntry<CZwFaShengEDoc>(balancetable::kKind);
    }
    static QStringList Codes(CZwFaShengEDoc* doc) {
        QStringList codes;
        for (int r = 0; r < doc->GetRowCount(); ++r) codes << doc->AccountOf(r);
        return codes;
    }
};

TEST_F(BalanceTableWindowTest, QueryRefusalsKeepTheDialogOpen) {
    EXPECT_EQ(OpenTable("", true, "2", "30"), nullptr);
    EXPECT_EQ(ui.messageTexts(), QStringList{"终止日不合理，请重输！"});
    EXPECT_EQ(OpenTable("1001", true, "12", "31"), nullptr);
    EXPECT_EQ(ui.messageTexts().last(), "科目“1001”不存在或没有子科目，请重输！");
}

// Opening, period and closing amounts by account; 子目余额 and 后退 step
// through the chart and back onto the account left.
TEST_F(BalanceTableWindowTest, AmountsAndSteppingThroughTheChart) {
    CZwFaShengEDoc* doc = OpenTable("", true, "12", "31");
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(doc->FormNo(), balancetable::FormNumber(true, 1));
    EXPECT_EQ(Codes(doc), QStringList({"1001", "1002", "1403", "6001"}));
    using balancetable::FieldClosing;
    EXPECT_EQ(Cell(doc, 0, FieldClosing), "450");
    EXPECT_EQ(Cell(doc, 1, FieldClosing), "150");
    EXPECT_EQ(Cell(doc, 1, balancetable::FieldClosingDirection), "贷");
    EXPECT_EQ(Cell(doc, 3, balancetable::FieldCredit), "100");

    CZwFaShengEView* view = ViewOf<CZwFaShengEView>(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_KQ_GO_BACK).enabled());
    view->SetCurrentCell(1, 0, 0, "TEXT");
    ASSERT_TRUE(fw::queryCommand(*view, res::ID_KQ_GO_FORWARD).enabled());
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_FORWARD));
    EXPECT_EQ(doc->m_query.account, "1002");
    EXPECT_EQ(Codes(doc), QStringList({"1002-01", "1002-02"}));

    // The book of a row's account, and from it the voucher of its first line.
    CZwSanLDoc* book =
        OpenWithArgs<CZwSanLDoc>(accountbook::kKind, {"01", "12", doc->AccountOf(0)});
    CZwSanLView* bookView = ViewOf<CZwSanLView>(book);
    ASSERT_NE(bookView, nullptr);
    EXPECT_EQ(book->m_strAccount, "1002-01");
    bookView->SetCurrentCell(0, 0, 0, "TEXT");
    EXPECT_TRUE(fw::runCommand(*bookView, res::ID_ZW_VIEW_VOUCHER));
    EXPECT_EQ(OpenDocuments<CDulkpzDoc>(), 1);

    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_BACK));
    EXPECT_EQ(doc->m_query.account, "");
    EXPECT_EQ(view->CurrentCell().row, 1);
}

}  // namespace
