// A new user's walk through the windows alone, offscreen through the
// interaction seam, on a fresh machine with a 2008 year file in Chinese:
// an office building on an asset card and its month's depreciation, worked
// out by hand as (120,000 − 6,000) / 240 = 475.00; a dollar account with
// its rate and a voucher of 11,000 dollars at 6.835 = 75,185.00; the year
// file's interface text taken into a new set of books; and a report of many
// rows printed over several pages.

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

#include "assets/astcardform.h"
#include "assets/ui/astcarddoc.h"
#include "assets/ui/astcardfrmview.h"
#include "assets/ui/astcardlistview.h"
#include "assets/ui/depreciationdlg.h"
#include "desktopuser.h"
#include "ledger/ui/accountpropdlg.h"
#include "ledger/ui/currencydlg.h"
#include "platform/print_pdf.h"
#include "report/ui/bbdatatype.h"
#include "report/ui/kqbbdoc.h"
#include "report/ui/kqbbsavedlg.h"
#include "report/ui/kqbbtree.h"
#include "reportview/ui/kqbbrowcoldlgs.h"
#include "reportview/ui/kqbbview.h"
#include "ui/kqfolderdlg.h"

namespace {

using kqtest::AccountEntry;
using kqtest::DesktopApp;

class NewUserWalkTest : public kqtest::DesktopUserTest {
protected:
    // A field of a dialog or a form emptied and typed anew.
    static void Retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        Key(edit, Qt::Key_Backspace);
        Type(edit, text);
    }
    static void Retype(QComboBox* combo, const QString& text) {
        ASSERT_NE(combo->lineEdit(), nullptr);
        Retype(combo->lineEdit(), text);
    }
    // The folder dialog answered with a folder.
    void ChooseFolder(const QString& folder) {
        ui.onModal<CKqFolderDlg>([folder](CKqFolderDlg& d) {
            d.m_pathEdit->setText(folder);
            d.pressOk();
        });
    }
    // Accounts added level by level in 设置→会计科目: the top level, then
    // below each parent the entries given.
    void AddChart(CKqAccountApp& app, const QList<AccountEntry>& top,
                  const QList<std::pair<QString, QList<AccountEntry>>>& below) {
        AnswerAccountDialogs();
        ui.onModal<CAccountDirDlg>([&](CAccountDirDlg& d) {
            accounts = top;
            d.press(CAccountDirDlg::kNewId);
            for (const auto& [parent, subs] : below) {
                Select(d, parent);
                d.press(CAccountDirDlg::kForwardId);
                EXPECT_EQ(d.currentLevel(), parent);
                accounts = subs;
                d.press(CAccountDirDlg::kNewId);
                d.press(CAccountDirDlg::kCloseId);  // 后退
            }
            d.press(CAccountDirDlg::kCloseId);
        });
        SelectTab(app, CZwDataType::kModuleNo);
        Menu(app, "设置", "会计科目");
        EXPECT_TRUE(accounts.isEmpty());
    }
};

TEST_F(NewUserWalkTest, AssetsDollarsTheInterfaceTextAndALongReport) {
    DesktopApp app(program());

    // --- The first start: a new year file for 2008, the bookkeeper that
    // the log-in proposes, the class 记 and a chart with sub-accounts.
    const FirstStart start = StartWithNewYearFile(app, "2008", QString(), "Zw08");
    ASSERT_TRUE(start.started) << Messages().toStdString();
    ASSERT_EQ(app.GetEnvironment().GetOperatorNo(), "102");
    AddVoucherClass(app, "记", "记账凭证");
    AddChart(app,
             {{"1001", "库存现金"},
              {"1002", "银行存款"},
              {"1601", "固定资产"},
              {"1602", "累计折旧"},
              {"4001", "实收资本"},
              {"6602", "管理费用"},
              {"6603", "财务费用"}},
             {{"1002", {{"1", "人民币户"}, {"2", "美元户"}}},
              {"1601", {{"1", "办公楼"}}},
              {"1602", {{"1", "房屋折旧"}}},
              {"6602", {{"1", "折旧费"}}},
              {"6603", {{"1", "汇兑损益"}}}});
    EXPECT_EQ(Column(app, "SELECT Count(*) FROM SUBT"), QStringList{"13"});

    // --- 设置→年初科目余额: the building's cost and what was depreciated
    // before the year, against the capital.
    ui.onModal<CAccountDirDlg>([&](CAccountDirDlg& d) {
        for (const auto& [parent, code, amount, direction] :
             {std::tuple{"1601", "1601-1", "120000", 1}, {"1602", "1602-1", "20000", -1}}) {
            Select(d, parent);
            d.press(CAccountDirDlg::kOpenId);  // walks in
            Select(d, code);
            accounts = {{QString(), QString(), amount, direction}};
            d.press(CAccountDirDlg::kOpenId);
            d.press(CAccountDirDlg::kCloseId);
        }
        Select(d, "4001");
        accounts = {{QString(), QString(), "100000", -1}};
        d.press(CAccountDirDlg::kOpenId);
        EXPECT_EQ(d.totalText(CAccountDirDlg::kBalanceTotalId).trimmed(), "0.00");
        d.press(CAccountDirDlg::kCloseId);
    });
    Menu(app, "设置", "年初科目余额");

    // --- The asset card: the window opens on the class 1601; the card is
    // typed field by field, its account's cost and booked depreciation
    // appear as the codes are typed, and Ctrl+S stores it.
    {
        SelectTemplate(app, CAstCardDoc::kKind);
        ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
            EXPECT_EQ(d.mode(), 2);
            Select(d, "1601");
            d.pressOk();
        });
        Menu(app, "文件", "打开");
        const QList<CAstCardDoc*> docs = Open<CAstCardDoc>(app);
        ASSERT_EQ(docs.size(), 1) << Messages().toStdString();
        CAstCardDoc* doc = docs.first();
        CAstCardFrmView* form = doc->FormView();
        ASSERT_NE(form, nullptr);
        const auto edit = [form](int id) { return qobject_cast<QLineEdit*>(form->Control(id)); };
        const auto combo = [form](int id) { return qobject_cast<QComboBox*>(form->Control(id)); };
        Retype(edit(kAstCodeId), "1601-1");
        EXPECT_EQ(doc->m_layout.cells[3].text, "固定资产/办公楼");
        EXPECT_EQ(doc->m_layout.cells[11].text, "120,000.00");
        Retype(combo(kAstSpecificationId), "砖混五层");
        Retype(combo(kAstLocationId), "本部");
        Retype(combo(kAstDepartmentId), "行政部");
        Retype(edit(kAstQuantityId), "1");
        Retype(combo(kAstUnitId), "栋");
        Retype(edit(kAstPriceId), "120000");
        Retype(edit(kAstSalvageId), "6000");
        Retype(edit(kAstAccumulatedId), "1602-1");
        EXPECT_EQ(doc->m_layout.cells[37].text, "20,000.00");
        Retype(edit(kAstExpenseId), "6602-1");
        Retype(edit(kAstPurchaseMonthId), "200712");
        Choose(combo(kAstMethodId), "平均年限法");
        Retype(edit(kAstLifeId), "20");
        Retype(edit(kAstChargeId), "1");
        const qsizetype said = ui.messages().size();
        Key(edit(kAstChargeId), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
        EXPECT_EQ(ui.messages().size(), said) << Messages().toStdString();
        EXPECT_EQ(Column(app, "SELECT KNO,MO,ZO,BT,K,zy,uy,zt,dw,sybm FROM AST"),
                  QStringList{"1601-1|1602-1|6602-1|200712|0|6000|20|1|栋|行政部"});
        ASSERT_NE(doc->ListView(), nullptr);
        EXPECT_EQ(doc->ListView()->list()->topLevelItemCount(), 1);
        CloseAll(app);
    }

    // --- 设置→计提固定资产折旧 for January: the number offered follows the
    // month typed; the voucher books 475.00. A second run for January says
    // that the month has its voucher already.
    {
        QString number, note = "unseen";
        const qsizetype said = ui.messages().size();
        ui.onModal<CDepreciationDlg>([&](CDepreciationDlg& d) {
            Retype(d.monthEdit(), "01");
            number = d.numberEdit()->text();
            Type(d.dayEdit(), "31");
            Type(d.attachmentsEdit(), "1");
            d.pressOk();
        });
        SelectTab(app, CZwDataType::kModuleNo);
        Menu(app, "设置", "计提固定资产折旧");
        EXPECT_EQ(number, "记01");
        EXPECT_EQ(ui.messageTexts().mid(said), QStringList{"凭证生成完毕！"})
            << Messages().toStdString();
        EXPECT_EQ(Column(app,
                         "SELECT CER,KNO,F,MY FROM P0 WHERE TT='01' AND MRY='计提01月折旧' "
                         "ORDER BY F DESC"),
                  QStringList({"记01|6602-1|1|475", "记01|1602-1|-1|475"}));
        ui.onModal<CDepreciationDlg>([&](CDepreciationDlg& d) {
            Retype(d.monthEdit(), "01");
            number = d.numberEdit()->text();
            note = d.noteLabel()->isHidden() ? QString() : d.noteLabel()->text();
            d.pressCancel();
        });
        Menu(app, "设置", "计提固定资产折旧");
        EXPECT_EQ(number, "记02");
        EXPECT_EQ(note, "01月已有折旧凭证：记01。再次生成将重复计提折旧。");
    }

    // --- 设置→外币科目设置: the dollar with its exchange account and the
    // rate of 6.835 from New Year's Day; then the dollar account kept in
    // dollars (会计科目, 属性).
    {
        ui.onModal<CCurrencyEditDlg>([](CCurrencyEditDlg& d) {
            Retype(d.codeEdit(), "1");
            Retype(d.nameEdit(), "美元");
            Retype(d.accountEdit(), "6603-1");
            d.pressOk();
        });
        ui.onModal<CRateEditDlg>([](CRateEditDlg& d) {
            Retype(d.yearEdit(), "2008");
            Retype(d.monthEdit(), "01");
            Retype(d.dayEdit(), "01");
            Retype(d.foreignEdit(), "1");
            Retype(d.homeEdit(), "6.835");
            d.pressOk();
        });
        ui.onModal<CCurrencyDlg>([](CCurrencyDlg& d) {
            d.SetRateListCurrent(false);
            d.press(CCurrencyDlg::kAddId);
            d.currencyList()->SelectItems({"0001"});
            d.SetRateListCurrent(true);
            d.press(CCurrencyDlg::kAddId);
            d.pressCancel();
        });
        SelectTab(app, CZwDataType::kModuleNo);
        Menu(app, "设置", "外币科目设置");

        ui.onModal<CAccountPropDlg>([](CAccountPropDlg& d) {
            d.currencyBox()->click();
            Choose(d.currencyList(), "0001");
            d.pressOk();
        });
        ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
            Select(d, "1002");
            d.press(CAccountDirDlg::kForwardId);
            Select(d, "1002-2");
            d.press(CAccountDirDlg::kPropertiesId);
            d.press(CAccountDirDlg::kCloseId);
            d.press(CAccountDirDlg::kCloseId);
        });
        Menu(app, "设置", "会计科目");
        EXPECT_EQ(Column(app, "SELECT FZ,Trim(FZN) FROM SUBT WHERE KNO='1002-2'"),
                  QStringList{"2|0001"});
    }

    // --- A dollar voucher: 11,000 dollars paid in as capital; the rate of
    // the day is offered and the amount follows, 11,000 × 6.835.
    {
        CDulkpzView* view = NewVoucher(app, "20080115", "记2");
        ASSERT_NE(view, nullptr);
        auto* doc = dynamic_cast<CDulkpzDoc*>(view->document());
        ASSERT_NE(doc, nullptr);
        const auto typeInto = [&](int row, int field, const QString& text) {
            view->SetCurrentCell(row, doc->FindColumnByField(field), 0, "TEXT");
            Type(view->area(), text);
            Key(view->area(), Qt::Key_Tab);
        };
        // The capital's line first, typed cell after cell into the next row.
        view->SetCurrentCell(0, doc->FindColumnByField(CDulkpzDoc::FieldSummary), 0, "TEXT");
        for (const char* text : {"收到美元投资", "4001", "", "75185"}) {
            Type(view->area(), QString::fromUtf8(text));
            Key(view->area(), Qt::Key_Tab);
        }
        typeInto(1, CDulkpzDoc::FieldSummary, "收到美元投资");
        typeInto(1, CDulkpzDoc::FieldAccount, "1002-2");
        ASSERT_GE(doc->FindColumnByField(CDulkpzDoc::FieldRate), 0)
            << "the dollar account shows the foreign amount and the rate";
        typeInto(1, CDulkpzDoc::FieldQuantity, "11000");
        EXPECT_EQ(doc->m_rows[1].value(doc->FindColumnByField(CDulkpzDoc::FieldRate)), "6.835");
        EXPECT_EQ(doc->m_rows[1].value(doc->FindColumnByField(CDulkpzDoc::FieldDebit)), "75185");
        Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
        EXPECT_TRUE(doc->IsStored()) << doc->saveReport().join('|').toStdString();
        CloseAll(app);
        EXPECT_EQ(Column(app, "SELECT KNO,F,MY,NU FROM P0 WHERE CER='记02' ORDER BY RN"),
                  QStringList({"4001|-1|75185|0", "1002-2|1|75185|11000"}));
    }

    // --- The administrator writes the year file's interface text into a
    // folder, makes a new set of books in a folder typed by hand, and takes
    // the interface text into it.
    const QString exported = dir.file("接口");
    QDir().mkpath(exported);
    const QString newBooks = QFileInfo(start.path).absolutePath() + "/新账套";
    {
        LogIn(app, "101", "gl2008", true);
        ChooseFolder(exported);
        Menu(app, "系统", "导出标准接口数据");
        EXPECT_TRUE(QFileInfo::exists(QDir(exported).filePath("Format.int")))
            << Messages().toStdString();

        ui.onModal<CNewYearFileDlg>([&](CNewYearFileDlg& n) {
            Retype(n.m_folderEdit, newBooks);
            Key(n.m_folderEdit, Qt::Key_Return);
            EXPECT_TRUE(n.ListedYears().isEmpty()) << "the typed folder's years";
            Type(n.m_yearEdit, "2008");
            EXPECT_TRUE(n.m_ok->isEnabled());
            ui.answerNext(fw::MsgAnswer::Yes);
            n.pressOk();
            n.pressCancel();
        });
        Menu(app, "系统", "建立新年度数据文件");
        ASSERT_TRUE(QFileInfo::exists(newBooks + "/2008.zwd")) << Messages().toStdString();

        ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
            Choose(d.m_years, "2008");
            d.m_sets->clearSelection();
            for (int i = 0; i < d.m_sets->topLevelItemCount(); ++i)
                if (QFileInfo(d.m_sets->topLevelItem(i)->text(2)).absolutePath() == newBooks)
                    d.m_sets->topLevelItem(i)->setSelected(true);
            ASSERT_EQ(QFileInfo(d.SelectedPath()).absolutePath(), newBooks);
            Choose(d.m_operators, "101");
            ExpectFirstPassword("xz2008");
            d.pressOk();
        });
        Menu(app, "文件", "操作环境注册");
        ASSERT_EQ(QFileInfo(app.GetEnvironment().GetDataFilePath()).absolutePath(), newBooks);
        EXPECT_EQ(Column(app, "SELECT Count(*) FROM SUBT"), QStringList{"0"});

        ChooseFolder(exported);
        ui.answerNext(fw::MsgAnswer::Yes);
        ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
            // The rebuilt file's operators have no passwords yet.
            Choose(d.m_operators, "102");
            ExpectFirstPassword("Zw08");
            d.pressOk();
        });
        const qsizetype before = ui.messages().size();
        Menu(app, "系统", "导入标准接口数据");
        QStringList said;
        for (qsizetype i = before; i < ui.messages().size(); ++i) said << ui.messages()[i].text;
        EXPECT_TRUE(said.join('|').contains("导入完毕！")) << said.join('|').toStdString();
        ASSERT_EQ(QFileInfo(app.GetEnvironment().GetDataFilePath()).absolutePath(), newBooks);
        EXPECT_EQ(Column(app, "SELECT Count(*) FROM SUBT"), QStringList{"13"});
        EXPECT_EQ(Column(app,
                         "SELECT KNO,F,MY,NU FROM P0 WHERE TT='01' AND Trim(CER)<>'' "
                         "ORDER BY CER,RN"),
                  QStringList({"6602-1|1|475|0", "1602-1|-1|475|0", "4001|-1|75185|0",
                               "1002-2|1|75185|11000"}));
        EXPECT_EQ(Column(app, "SELECT FZ,Trim(FZN) FROM SUBT WHERE KNO='1002-2'"),
                  QStringList{"2|0001"});
    }

    // --- A report of ninety rows, the first and the last captioned, saved
    // and printed: it runs over several pages, the first row on the first
    // page and the last on the last.
    {
        CKqbbDoc* sheet = NewReportSheet(app);
        ASSERT_NE(sheet, nullptr);
        AddRowsAndColumns(app, "90", "3");
        ASSERT_GE(sheet->m_data.nRowNum, 90);
        auto* view = dynamic_cast<CKqbbView*>(sheet->views().value(0));
        ASSERT_NE(view, nullptr);
        view->setFocus();
        Type(view, "第一行资产");
        Key(view, Qt::Key_Return);
        // Down to the last row of the body, above the sheet's bottom row.
        for (int r = 0; r < 200 && sheet->m_data.ptCur.y < sheet->m_data.nRowNum - 2; ++r)
            Key(view, Qt::Key_Down);
        ASSERT_EQ(sheet->m_data.ptCur.y, sheet->m_data.nRowNum - 2);
        Type(view, "末行合计");
        Key(view, Qt::Key_Return);
        ui.onModal<CKqbbSaveDlg>([](CKqbbSaveDlg& d) {
            d.edit(CKqbbSaveDlg::kMotherNameId)->clear();
            Type(d.edit(CKqbbSaveDlg::kMotherNameId), "资产明细表");
            d.pressOk();
        });
        Menu(app, "文件", "保存");

        const QString pdfPath = dir.file("资产明细表.pdf");
        kqtest::PdfPrinterScope printers(pdfPath, 300);
        ui.onPrint([](fw::PrintChoice&) { return true; });
        Menu(app, "文件", "打印");
        const QStringList pages = kqtest::pdfPages(pdfPath);
        ASSERT_GE(pages.size(), 2) << Messages().toStdString();
        EXPECT_TRUE(pages.first().contains("第一行资产"));
        EXPECT_FALSE(pages.first().contains("末行合计"));
        EXPECT_TRUE(pages.last().contains("末行合计")) << pages.last().toStdString();
        CloseAll(app);
    }

    EXPECT_TRUE(fw::runCommand(*app.GetMainFrm(), res::ID_APP_EXIT));
    app.ExitInstance();
}

}  // namespace
