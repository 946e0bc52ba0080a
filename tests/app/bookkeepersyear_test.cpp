// A bookkeeper's year through the windows alone, offscreen through the
// interaction seam: a new year file for 2008 and the administrator's
// password; a bookkeeper and a reviewer with their rights; the voucher
// class 记, a two-level chart and its opening balances; ten vouchers typed
// in January and February, the maker's own review refused, an unbalanced
// voucher refused by the reviewer and put right; both months closed; the
// detail book and the balance table against sums worked out by hand; a
// report whose ledger formula is calculated and printed to PDF; a backup,
// a change and the restore; and the year-end transfer into 2009 with its
// opening balances. Nothing is written into the books but through the
// windows; the year file is only read to check what they wrote.

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "admin/ui/backuprestoredlg.h"
#include "admin/ui/operatorrightsdlg.h"
#include "admin/ui/yearendtransferdlg.h"
#include "books/accountbookform.h"
#include "books/balancetable.h"
#include "books/ui/ledgerquerydlg.h"
#include "books/ui/zwfashengedoc.h"
#include "books/ui/zwsanldoc.h"
#include "desktopuser.h"
#include "ledger/ui/accountdirdlg.h"
#include "ledger/ui/accounteditdlg.h"
#include "ledger/ui/closemonthdlg.h"
#include "ledger/ui/voucherclassdlg.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/print_pdf.h"
#include "report/ui/bbdatatype.h"
#include "report/ui/kqbbdoc.h"
#include "report/ui/kqbbsavedlg.h"
#include "report/ui/kqbbtree.h"
#include "reportview/ui/kqbbcalcdlg.h"
#include "reportview/ui/kqbbrowcoldlgs.h"
#include "reportview/ui/kqbbview.h"
#include "shell/ui/newyearfiledlg.h"
#include "shell/ui/opendatafiledlg.h"
#include "ui/kqfolderdlg.h"

namespace {

using kqtest::AccountEntry;
using kqtest::DesktopApp;

class BookkeepersYearTest : public kqtest::DesktopUserTest {
protected:
    // Ticks the rights of an operator on the ledger's tab of dialog 810, as
    // a click on each box does.
    static void Grant(COperatorRightsDlg& d, const QString& code, const QStringList& rights) {
        COperatorListCtrl* operators = d.operatorList();
        operators->clearSelection();
        for (int i = 0; i < operators->topLevelItemCount(); ++i)
            if (operators->topLevelItem(i)->text(0) == code)
                operators->topLevelItem(i)->setSelected(true);
        d.tabs()->setCurrentIndex(1);
        EXPECT_EQ(d.tabs()->tabText(1), "复式账");
        CRightListCtrl* list = d.rightList();
        for (const QString& right : rights) {
            int row = 0;
            while (row < list->topLevelItemCount() && list->topLevelItem(row)->text(0) != right)
                ++row;
            ASSERT_LT(row, list->topLevelItemCount()) << right.toStdString();
            list->topLevelItem(row)->setCheckState(0, Qt::Checked);
        }
    }
};

TEST_F(BookkeepersYearTest, FromANewYearFileToTheNextYearsOpeningBalances) {
    DesktopApp app(program());

    // --- The first start: a new year file for 2008; the administrator
    // logs in and sets his password.
    const FirstStart start = StartWithNewYearFile(app, "2008", "101", "gl2008");
    ASSERT_TRUE(start.started) << Messages().toStdString();
    ASSERT_TRUE(start.path.endsWith("/2008.zwd")) << start.path.toStdString();
    ASSERT_EQ(app.GetEnvironment().GetOperatorNo(), "101");

    // --- 系统→操作员及操作权限: a bookkeeper and a reviewer, each with the
    // ledger's rights of his work.
    {
        const QStringList names{"李记账", "王复核"};
        QStringList proposed;
        ui.onModal<CKqOperatorDlg>([&](CKqOperatorDlg& d) {
            if (proposed.size() == names.size()) return;  // no third one
            proposed << d.codeEdit()->text();
            d.nameEdit()->clear();
            Type(d.nameEdit(), names.at(proposed.size() - 1));
            d.pressOk();
        });
        ui.onModal<COperatorRightsDlg>([&](COperatorRightsDlg& d) {
            d.operatorList()->SendCommand(res::ID_KQ_NEW);
            Grant(d, "103",
                  {"会计账簿", "账簿余额及发生额表", "会计科目设置", "年初会计科目余额", "凭证查询",
                   "凭证汇总", "凭证制作", "凭证复核登账", "凭证分类设置"});
            EXPECT_EQ(d.caption()->text(), "“103李记账”的操作权限：");
            Grant(d, "104",
                  {"会计账簿", "账簿余额及发生额表", "凭证查询", "凭证复核登账", "取消凭证复核",
                   "结账"});
            d.pressCancel();
        });
        Menu(app, "系统", "操作员及操作权限");
        EXPECT_EQ(proposed, QStringList({"103", "104"}));
        EXPECT_EQ(Column(app, "SELECT OPNO,NA FROM OPR ORDER BY OPNO"),
                  QStringList({"101|管理员", "102|×××", "103|李记账", "104|王复核"}));
        EXPECT_EQ(Column(app, "SELECT OPNO,Count(*) FROM PWR WHERE OPNO>'102' GROUP BY OPNO"),
                  QStringList({"103|9", "104|6"}));
    }

    // --- The bookkeeper's first log-in; the voucher class 记 through
    // 设置→凭证分类设置.
    LogIn(app, "103", "lj2008", true);
    AddVoucherClass(app, "记", "记账凭证");

    // --- 设置→会计科目: a two-level chart, the sub-accounts added after
    // walking into their parent (进子目).
    AnswerAccountDialogs();
    ui.onModal<CAccountDirDlg>([&](CAccountDirDlg& d) {
        EXPECT_EQ(d.windowTitle(), "设置或修改账户");
        accounts = {{"1001", "库存现金"}, {"1002", "银行存款"},     {"1122", "应收账款"},
                    {"4001", "实收资本"}, {"6001", "主营业务收入"}, {"6602", "管理费用"}};
        d.press(CAccountDirDlg::kNewId);
        EXPECT_EQ(d.rowCodes(), QStringList({"1001", "1002", "1122", "4001", "6001", "6602"}));
        const struct {
            const char* parent;
            QList<AccountEntry> subs;
        } levels[] = {{"1002", {{"1", "工商银行"}, {"2", "建设银行"}}},
                      {"6602", {{"1", "办公费"}, {"2", "差旅费"}}}};
        for (const auto& level : levels) {
            Select(d, level.parent);
            d.press(CAccountDirDlg::kForwardId);
            ASSERT_EQ(d.currentLevel(), level.parent);
            accounts = level.subs;
            d.press(CAccountDirDlg::kNewId);
            EXPECT_EQ(d.rowCodes(),
                      QStringList({QString(level.parent) + "-1", QString(level.parent) + "-2"}));
            d.press(CAccountDirDlg::kCloseId);  // 后退
        }
        d.press(CAccountDirDlg::kCloseId);
    });
    Menu(app, "设置", "会计科目");
    EXPECT_EQ(
        Column(app, "SELECT KNO,NA,CLAS FROM SUBT ORDER BY KNO"),
        QStringList({"1001|库存现金|1", "1002|银行存款|1", "1002-1|工商银行|2", "1002-2|建设银行|2",
                     "1122|应收账款|1", "4001|实收资本|1", "6001|主营业务收入|1", "6602|管理费用|1",
                     "6602-1|办公费|2", "6602-2|差旅费|2"}));

    // --- 设置→年初科目余额: each lowest account opened and its balance typed
    // on the side it stands; a parent shows the sum of its sub-accounts.
    ui.onModal<CAccountDirDlg>([&](CAccountDirDlg& d) {
        EXPECT_EQ(d.windowTitle(), "设置修改账户、调整年初账户余额");
        for (const auto& [code, amount, direction] :
             {std::tuple{"1001", "800", 1}, {"1122", "1000", 1}, {"4001", "11000", -1}}) {
            Select(d, code);
            accounts = {{QString(), QString(), amount, direction}};
            d.press(CAccountDirDlg::kOpenId);
        }
        Select(d, "1002");
        d.press(CAccountDirDlg::kOpenId);  // walks in
        ASSERT_EQ(d.currentLevel(), "1002");
        for (const auto& [code, amount] : {std::pair{"1002-1", "6000"}, {"1002-2", "3200"}}) {
            Select(d, code);
            accounts = {{QString(), QString(), amount, 1}};
            d.press(CAccountDirDlg::kOpenId);
        }
        d.press(CAccountDirDlg::kCloseId);
        EXPECT_EQ(d.rowTexts(0).mid(0, 2), QStringList({"1001", "库存现金"}));
        EXPECT_EQ(d.rowTexts(0).mid(4), QStringList({"借", "800.00"}));
        EXPECT_EQ(d.rowTexts(1).mid(4), QStringList({"借", "9200.00"}));
        EXPECT_EQ(d.rowTexts(3).mid(4), QStringList({"贷", "11000.00"}));
        EXPECT_EQ(d.totalText(CAccountDirDlg::kDebitTotalId).trimmed(), "11000.00");
        EXPECT_EQ(d.totalText(CAccountDirDlg::kCreditTotalId).trimmed(), "11000.00");
        EXPECT_EQ(d.totalText(CAccountDirDlg::kBalanceTotalId).trimmed(), "0.00");
        d.press(CAccountDirDlg::kCloseId);
    });
    Menu(app, "设置", "年初科目余额");
    EXPECT_TRUE(accounts.isEmpty());
    EXPECT_EQ(Column(app, "SELECT KNO,F,MY FROM P0 WHERE Trim(CER)='' ORDER BY KNO"),
              QStringList({"1001|1|800", "1002-1|1|6000", "1002-2|1|3200", "1122|1|1000",
                           "4001|-1|11000"}));

    // --- Ten vouchers of class 记, five a month; January's fifth is typed
    // with its credit short by 54.
    const struct {
        const char* date;
        const char* number;
        QList<Typed> rows;
    } vouchers[] = {
        {"20080105", "记1", {{"提取现金", "1001", "500", ""}, {"提取现金", "1002-1", "", "500"}}},
        {"20080110", "记2", {{"销售收入", "1002-1", "3000", ""}, {"销售收入", "6001", "", "3000"}}},
        {"20080115",
         "记3",
         {{"付办公费", "6602-1", "120.5", ""}, {"付办公费", "1001", "", "120.5"}}},
        {"20080120", "记4", {{"收回欠款", "1002-2", "800", ""}, {"收回欠款", "1122", "", "800"}}},
        {"20080125", "记5", {{"报差旅费", "6602-2", "260", ""}, {"报差旅费", "1001", "", "206"}}},
        {"20080203", "记1", {{"销售收入", "1002-1", "4500", ""}, {"销售收入", "6001", "", "4500"}}},
        {"20080208", "记2", {{"提取现金", "1001", "1000", ""}, {"提取现金", "1002-2", "", "1000"}}},
        {"20080214", "记3", {{"付办公费", "6602-1", "86.3", ""}, {"付办公费", "1001", "", "86.3"}}},
        {"20080220", "记4", {{"报差旅费", "6602-2", "340", ""}, {"报差旅费", "1001", "", "340"}}},
        {"20080226", "记5", {{"赊销商品", "1122", "2000", ""}, {"赊销商品", "6001", "", "2000"}}},
    };
    for (const auto& v : vouchers) {
        SCOPED_TRACE(v.date);
        MakeVoucher(app, v.date, v.number, v.rows);
    }
    EXPECT_EQ(
        Column(app, "SELECT TT,CER,T,OPP,MK FROM CERDIR ORDER BY TT,CER"),
        QStringList({"01|记01|20080105|103|0", "01|记02|20080110|103|0", "01|记03|20080115|103|0",
                     "01|记04|20080120|103|0", "01|记05|20080125|103|0", "02|记01|20080203|103|0",
                     "02|记02|20080208|103|0", "02|记03|20080214|103|0", "02|记04|20080220|103|0",
                     "02|记05|20080226|103|0"}));
    EXPECT_EQ(Column(app, "SELECT Count(*) FROM P0 WHERE Trim(CER)<>''"), QStringList{"20"});
    EXPECT_EQ(Amount(app, "SELECT Sum(F*MY) FROM P0 WHERE Trim(CER)<>''"), "54.00");

    // --- The maker's own review, from the voucher list, is refused.
    const int before = int(ui.messages().size());
    OpenFromList(app, CDulkpzDoc::kKind, [](CVoucherListDlg& d) {
        EXPECT_EQ(d.list()->topLevelItemCount(), 10);
        EXPECT_TRUE(d.list()->SendCommand(res::ID_ZW_REVIEW_VOUCHERS));
        d.pressCancel();
    });
    ASSERT_EQ(ui.messages().size(), before + 10) << Messages().toStdString();
    EXPECT_EQ(ui.messages().at(before).text, "凭证：01_记01\n\t操作员与复核员相同，不能复核！");
    EXPECT_EQ(Column(app, "SELECT Count(*) FROM CERDIR WHERE MK='4'"), QStringList({"0"}));

    // --- The reviewer reviews them all; the unbalanced one is refused.
    LogIn(app, "104", "fh2008", true);
    OpenFromList(app, CDulkpzDoc::kKind, [](CVoucherListDlg& d) {
        EXPECT_TRUE(d.list()->SendCommand(res::ID_ZW_REVIEW_VOUCHERS));
        d.pressCancel();
    });
    EXPECT_EQ(ui.messageTexts().last(), "凭证：01_记05\n\t借贷不平，不能复核！");
    EXPECT_EQ(Column(app, "SELECT TT,CER FROM CERDIR WHERE MK<>'4' OR Trim(OPN)<>'104'"),
              QStringList({"01|记05"}));

    // --- The bookkeeper puts the credit right; the reviewer reviews it in
    // its window (F11).
    const auto openJanuarysFifth = [&] {
        OpenFromList(app, CDulkpzDoc::kKind, [](CVoucherListDlg& d) {
            d.list()->clearSelection();
            d.list()->SelectItems({"01_记05"});
            d.pressOk();
        });
        const QList<CDulkpzDoc*> docs = Open<CDulkpzDoc>(app);
        return docs.size() == 1 ? docs.first() : nullptr;
    };
    LogIn(app, "103", "lj2008", false);
    {
        CDulkpzDoc* doc = openJanuarysFifth();
        ASSERT_NE(doc, nullptr) << Messages().toStdString();
        auto* view = dynamic_cast<CDulkpzView*>(doc->views().value(0));
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(doc->IsReadOnly());
        view->area()->setFocus();
        view->SetCurrentCell(1, doc->FindColumnByField(CDulkpzDoc::FieldCredit), 0, "TEXT");
        Key(view->area(), Qt::Key_End);
        for (int i = 0; i < 3; ++i) Key(view->area(), Qt::Key_Backspace);
        Type(view->area(), "260");
        Key(view->area(), Qt::Key_Tab);
        Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
        EXPECT_EQ(Rows(doc), QStringList({"报差旅费|6602-2|260|", "报差旅费|1001||260"}));
        CloseAll(app);
    }
    LogIn(app, "104", "fh2008", false);
    {
        CDulkpzDoc* doc = openJanuarysFifth();
        ASSERT_NE(doc, nullptr) << Messages().toStdString();
        auto* view = dynamic_cast<CDulkpzView*>(doc->views().value(0));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(doc->IsReadOnly()) << "another maker's voucher";
        view->area()->setFocus();
        Key(view->area(), Qt::Key_F11);
        EXPECT_EQ(doc->m_strReviewerText, "王复核(104)");
        CloseAll(app);
    }
    EXPECT_EQ(Column(app, "SELECT Count(*) FROM CERDIR WHERE MK='4' AND Trim(OPN)='104'"),
              QStringList({"10"}));
    EXPECT_EQ(Column(app, "SELECT Count(*) FROM P0 WHERE MK='4'"), QStringList{"25"});
    EXPECT_EQ(Amount(app, "SELECT Sum(F*MY) FROM P0 WHERE MK='4'"), "0.00");

    // --- 设置→结账: January, then February.
    for (const char* month : {"2008 年 01 月", "2008 年 02 月"}) {
        ui.onModal<CCloseMonthDlg>([&, month](CCloseMonthDlg& d) {
            EXPECT_EQ(d.monthField()->text(), month);
            ui.answerNext(fw::MsgAnswer::Yes);
            d.pressOk();
        });
        SelectTab(app, CZwDataType::kModuleNo);
        Menu(app, "设置", "结账");
    }
    EXPECT_EQ(Column(app, "SELECT MM FROM SYSTAB"), QStringList{"2"}) << Messages().toStdString();

    // --- The detail book of 库存现金 for January and February, line by
    // line against the hand sums: 800 + 500 - 120.50 - 260 = 919.50 at the
    // end of January, + 1,000 - 86.30 - 340 = 1,493.20 at the end of
    // February.
    {
        ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
            EXPECT_EQ(d.windowTitle(), "查询选取账户");
            const auto set = [&d](int id, const QString& text) {
                auto* edit = qobject_cast<QLineEdit*>(d.control(id));
                edit->clear();
                Type(edit, text);
            };
            set(CAccountDirDlg::kAccountId, "1001");
            set(CAccountDirDlg::kStartMonthId, "01");
            set(CAccountDirDlg::kEndMonthId, "02");
            d.press(CAccountDirDlg::kOpenId);
        });
        SelectTemplate(app, accountbook::kKind);
        Menu(app, "文件", "打开");
        const QList<CZwSanLDoc*> books = Open<CZwSanLDoc>(app);
        ASSERT_EQ(books.size(), 1) << Messages().toStdString();
        CZwSanLDoc* book = books.first();
        EXPECT_EQ(book->m_strPeriodCaption, "2008 年 01 月至 02 月");
        using namespace accountbook;
        const QStringList summaries = Cells(book, FieldSummary);
        ASSERT_GE(summaries.size(), 10);
        EXPECT_EQ(
            summaries.mid(0, 10),
            QStringList({"期 初 余 额", "提取现金", "付办公费", "报差旅费", "  本 月 合 计",
                         "提取现金", "付办公费", "报差旅费", "  本 月 合 计", "  本 年 累 计"}));
        EXPECT_EQ(Cells(book, FieldVoucher).mid(1, 3), QStringList({"记01", "记03", "记05"}));
        EXPECT_EQ(Cells(book, FieldDebit).mid(0, 10),
                  QStringList({"", "500", "", "", "500", "1000", "", "", "1000", "1500"}));
        EXPECT_EQ(
            Cells(book, FieldCredit).mid(0, 10),
            QStringList({"", "", "120.5", "260", "380.5", "", "86.3", "340", "426.3", "806.8"}));
        EXPECT_EQ(Cells(book, FieldBalance).mid(0, 9),
                  QStringList({"800", "1300", "1179.5", "919.5", "919.5", "1919.5", "1833.2",
                               "1493.2", "1493.2"}));
        EXPECT_EQ(Cells(book, FieldDirection).mid(0, 9), QStringList(9, "借"));
        CloseAll(app);
    }

    // --- The balance and period-amount table of both months, at every
    // level: each account's opening, debits, credits and closing.
    {
        ui.onModal<CLedgerQueryDlg>([](CLedgerQueryDlg& d) {
            const auto set = [&d](int id, const QString& text) {
                auto* edit = qobject_cast<QLineEdit*>(d.control(id));
                edit->clear();
                Type(edit, text);
            };
            // The start date opens for typing once the period amounts are asked for.
            qobject_cast<QRadioButton*>(d.control(CLedgerQueryDlg::kWithPeriodId))->click();
            set(CLedgerQueryDlg::kStartYearId, "2008");
            set(CLedgerQueryDlg::kStartMonthId, "1");
            set(CLedgerQueryDlg::kStartDayId, "1");
            set(CLedgerQueryDlg::kEndYearId, "2008");
            set(CLedgerQueryDlg::kEndMonthId, "2");
            set(CLedgerQueryDlg::kEndDayId, "29");
            set(CLedgerQueryDlg::kAccountId, "");
            qobject_cast<QRadioButton*>(d.control(CLedgerQueryDlg::kAllLevelsId))->click();
            d.pressOk();
        });
        SelectTemplate(app, balancetable::kKind);
        Menu(app, "文件", "打开");
        const QList<CZwFaShengEDoc*> tables = Open<CZwFaShengEDoc>(app);
        ASSERT_EQ(tables.size(), 1) << Messages().toStdString();
        CZwFaShengEDoc* table = tables.first();
        using namespace balancetable;
        QStringList rows;
        for (int r = 0; r < table->GetRowCount(); ++r) {
            QStringList cells{table->AccountOf(r)};
            for (int field : {FieldOpeningDirection, FieldOpening, FieldDebit, FieldCredit,
                              FieldClosingDirection, FieldClosing})
                cells << Cells(table, field).at(r);
            rows << cells.join('|');
        }
        EXPECT_EQ(rows, QStringList(
                            {"1001|借|800|1500|806.8|借|1493.2", "1002|借|9200|8300|1500|借|16000",
                             "1002-1|借|6000|7500|500|借|13000", "1002-2|借|3200|800|1000|借|3000",
                             "1122|借|1000|2000|800|借|2200", "4001|贷|11000|||贷|11000",
                             "6001||||9500|贷|9500", "6602|||806.8||借|806.8",
                             "6602-1|||206.8||借|206.8", "6602-2|||600||借|600"}));
        CloseAll(app);
    }

    // --- A report: a new sheet in the report tree with a caption and the
    // formula of the cash balance at the end of February, saved; its month
    // sub-tables made from the tree's menu; February's calculated and
    // printed.
    {
        CKqbbTree* tree = ReportTree(app);
        ASSERT_NE(tree, nullptr);
        CKqbbDoc* sheet = NewReportSheet(app);
        ASSERT_NE(sheet, nullptr);
        // A sheet without cells gets some: a body of two rows and two
        // columns inside the sheet's fixed rows and columns (two title
        // rows, a bottom row, a column at either side).
        if (sheet->m_data.nRowNum == 0) {
            AddRowsAndColumns(app, "5", "4");
        }
        ASSERT_GE(sheet->m_data.nColNum, 2);
        auto* view = dynamic_cast<CKqbbView*>(sheet->views().value(0));
        ASSERT_NE(view, nullptr);
        view->setFocus();
        EXPECT_EQ(sheet->m_data.ptCur, (CKqbbPair{0, 0}));
        Type(view, "现金余额");
        Key(view, Qt::Key_End);
        Key(view, Qt::Key_Right);
        Menu(app, "编辑", "取数公式编辑状态");
        Type(view, "yjm(1001,2)");
        Key(view, Qt::Key_Return);
        EXPECT_EQ(sheet->GetCellText(0, 0, 0), "现金余额");
        EXPECT_EQ(sheet->GetCellText(1, 0, 1), "yjm(1001,2)");
        ui.onModal<CKqbbSaveDlg>([](CKqbbSaveDlg& d) {
            EXPECT_EQ(d.edit(CKqbbSaveDlg::kMotherNoId)->text(), "1");
            d.edit(CKqbbSaveDlg::kMotherNameId)->clear();
            Type(d.edit(CKqbbSaveDlg::kMotherNameId), "现金表");
            d.pressOk();
        });
        Menu(app, "文件", "保存");
        CloseAll(app);

        // The tree's item along the path of numbers below its top item.
        const auto find = [tree](const QStringList& path) {
            QTreeWidgetItem* item = tree->topLevelItem(0);
            for (const QString& number : path) {
                QTreeWidgetItem* next = nullptr;
                for (int i = 0; item && i < item->childCount() && !next; ++i)
                    if (item->child(i)->text(0).startsWith("(" + number + ")"))
                        next = item->child(i);
                item = next;
            }
            return item;
        };
        ASSERT_NE(find({"1"}), nullptr) << "the saved report in the tree";
        tree->setCurrentItem(find({"1"}));
        ui.chooseMenuNext(CKqbbTree::kGenerateMonths);
        tree->TrackContextMenu(QPoint());
        ASSERT_NE(find({"1"}), nullptr);
        EXPECT_EQ(find({"1"})->childCount(), 12) << Messages().toStdString();
        ASSERT_NE(find({"1", "2"}), nullptr);
        tree->setCurrentItem(find({"1", "2"}));
        Menu(app, "文件", "打开");
        const QList<CKqbbDoc*> docs = Open<CKqbbDoc>(app);
        ASSERT_EQ(docs.size(), 1) << Messages().toStdString();
        CKqbbDoc* february = docs.first();
        EXPECT_TRUE(february->m_bSubTable);
        EXPECT_EQ(february->m_strSubNo, "2");
        ui.onModal<CKqbbCalcDlg>([](CKqbbCalcDlg& d) {
            d.pressOk();  // runs to the end
            EXPECT_EQ(d.RunButton()->text(), "&S.确认");
            d.pressOk();
        });
        Menu(app, "报表", "报表计算");
        EXPECT_EQ(february->GetCellText(1, 0, 3), "1493.20");

        fw::PdfPrinters printers;
        fw::PdfPrinters::Printer pdf;
        pdf.name = QStringLiteral("文件打印机");
        printers.addPrinter(pdf);
        const QString pdfPath = dir.file("现金表.pdf");
        printers.setOutputFile(pdfPath);
        fw::ScopedPrinters scoped(&printers);
        AppPrinterSettings().Clear();
        ui.onPrint([](fw::PrintChoice&) { return true; });
        Menu(app, "文件", "打印");
        const QString printed = kqtest::pdfTextWithoutSpaces(pdfPath);
        EXPECT_TRUE(printed.contains("现金余额")) << printed.toStdString();
        EXPECT_TRUE(printed.contains("1493.20") || printed.contains("1,493.20"))
            << printed.toStdString();
        Menu(app, "文件", "保存");
        CloseAll(app);
        AppPrinterSettings().Clear();
    }

    // --- The administrator backs the year file up onto a medium, adds an
    // operator, and restores the backup: the operator is gone.
    LogIn(app, "101", "gl2008", false);
    const QString medium = dir.file("备份盘");
    QDir().mkpath(medium);
    const auto chooseMedium = [&] {
        ui.onModal<CKqFolderDlg>([medium](CKqFolderDlg& d) {
            d.m_pathEdit->setText(medium);
            d.pressOk();
        });
    };
    ui.onModal<CBackupRestoreDlg>([&](CBackupRestoreDlg& d) {
        EXPECT_EQ(d.windowTitle(), "数据备份");
        d.pressOk();  // the archive beside the year file
        chooseMedium();
        d.browseButton()->click();
        d.pressOk();  // copied onto the medium
        d.pressCancel();
    });
    Menu(app, "系统", "数据备份");
    EXPECT_EQ(QDir(medium).entryList({"*_2008_zwd.bak"}).size(), 1) << Messages().toStdString();

    ui.onModal<CKqOperatorDlg>([&](CKqOperatorDlg& d) {
        if (d.codeEdit()->text() != "105") return;
        d.nameEdit()->clear();
        Type(d.nameEdit(), "赵出纳");
        d.pressOk();
    });
    ui.onModal<COperatorRightsDlg>([](COperatorRightsDlg& d) {
        d.operatorList()->SendCommand(res::ID_KQ_NEW);
        d.pressCancel();
    });
    Menu(app, "系统", "操作员及操作权限");
    ASSERT_EQ(Column(app, "SELECT NA FROM OPR WHERE OPNO='105'"), QStringList{"赵出纳"});

    chooseMedium();
    ui.onModal<CBackupRestoreDlg>([&](CBackupRestoreDlg& d) {
        EXPECT_EQ(d.windowTitle(), "数据恢复");
        d.browseButton()->click();
        ASSERT_EQ(d.backups()->count(), 1);
        d.pressOk();  // restored
        d.pressOk();  // 重新注册
    });
    ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
        Choose(d.m_operators, "101");
        Type(d.m_password, "gl2008");
        d.pressOk();
    });
    Menu(app, "系统", "数据恢复");
    ASSERT_EQ(app.GetEnvironment().GetOperatorNo(), "101") << Messages().toStdString();
    EXPECT_EQ(Column(app, "SELECT OPNO FROM OPR ORDER BY OPNO"),
              QStringList({"101", "102", "103", "104"}));
    EXPECT_EQ(Column(app, "SELECT Count(*) FROM CERDIR WHERE MK='4'"), QStringList{"10"});

    // --- The year-end transfer: a new year file for 2009, and the chart,
    // the voucher class and the balances carried into it from 2008.
    ui.onModal<CNewYearFileDlg>([&](CNewYearFileDlg& n) {
        n.m_yearEdit->clear();
        Type(n.m_yearEdit, "2009");
        ui.answerNext(fw::MsgAnswer::Yes);
        n.pressOk();
    });
    Menu(app, "系统", "建立新年度数据文件");
    LogIn(app, "101", "gl2009", true, "2009");
    ASSERT_EQ(app.GetEnvironment().GetYear(), 2009);
    ui.onModal<CYearEndTransferDlg>([&](CYearEndTransferDlg& d) {
        EXPECT_EQ(d.sourceYearLabel()->text(), "2008");
        EXPECT_EQ(d.yearLabel()->text(), "2009");
        for (int i = 0; i < d.list()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = d.list()->topLevelItem(i);
            item->setSelected(
                QStringList({"会计科目", "会计凭证类别", "会计账余额"}).contains(item->text(0)));
        }
        d.pressOk();
        EXPECT_EQ(ui.messageTexts().last(), "结转完毕！");
        d.pressCancel();
    });
    Menu(app, "系统", "年末转账");

    // The next year's bookkeeper sees the closing balances of 2008 as his
    // opening balances, level by level, and they balance.
    LogIn(app, "102", "zw2009", true, "2009");
    ui.onModal<CAccountDirDlg>([&](CAccountDirDlg& d) {
        QStringList rows;
        for (int r = 0; r < d.rowCodes().size(); ++r)
            rows << (QStringList{d.rowTexts(r).at(0)} + d.rowTexts(r).mid(4)).join('|');
        EXPECT_EQ(rows, QStringList({"1001|借|1493.20", "1002|借|16000.00", "1122|借|2200.00",
                                     "4001|贷|11000.00", "6001|贷|9500.00", "6602|借|806.80"}));
        EXPECT_EQ(d.totalText(CAccountDirDlg::kDebitTotalId).trimmed(), "20500.00");
        EXPECT_EQ(d.totalText(CAccountDirDlg::kCreditTotalId).trimmed(), "20500.00");
        Select(d, "1002");
        d.press(CAccountDirDlg::kOpenId);
        EXPECT_EQ(d.rowTexts(0).mid(4), QStringList({"借", "13000.00"}));
        EXPECT_EQ(d.rowTexts(1).mid(4), QStringList({"借", "3000.00"}));
        d.press(CAccountDirDlg::kCloseId);
        d.press(CAccountDirDlg::kCloseId);
    });
    SelectTab(app, CZwDataType::kModuleNo);
    Menu(app, "设置", "年初科目余额");
    EXPECT_EQ(Column(app, "SELECT CNO FROM CERCLS"), QStringList{"记"});

    EXPECT_TRUE(fw::runCommand(*app.GetMainFrm(), res::ID_APP_EXIT));
    app.ExitInstance();
}

}  // namespace
