// The account directory through its window: a bookkeeper builds a chart of
// five levels with its opening balances in a new year file, the directory's
// modes and the operator's right decide what may be done, accounts come
// from another year file, and the dialogs that pick accounts read back the
// choice.
#include "ledger/ui/accountdirdlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "base/ui/kqclipboard.h"
#include "ledger/closemonth.h"
#include "ledger/entrytemplate.h"
#include "ledger/ledgertables.h"
#include "ledger/ui/accounteditdlg.h"
#include "ledger/ui/accountpropdlg.h"
#include "ledger/ui/entrytemplateeditdlg.h"
#include "ledger/ui/entrytypedlg.h"
#include "ledger/voucherhead.h"
#include "ledgerapp.h"
#include "platform/db/recordset.h"
#include "res/commandids.h"
#include "shell/yeardatafile.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

using kqtest::LedgerApp;

// What the bookkeeper types into one account dialog.
struct Typed {
    QString code = {}, name = {};
    QString quantity = {}, amount = {};
    int direction = 1;
};

class AccountDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        la.grant("0111");
        ui.onModal<CAccountEditDlg>([this](CAccountEditDlg& d) { TypeInto(d); });
    }
    // Each account dialog takes the next typed entry; none left cancels it.
    void TypeInto(CAccountEditDlg& d) {
        if (typed.isEmpty()) return;
        const Typed t = typed.takeFirst();
        if (!t.code.isNull()) d.codeEdit()->setText(t.code);
        if (!t.name.isNull()) d.nameEdit()->setText(t.name);
        if (!t.quantity.isNull()) {
            d.quantityEdit()->setText(t.quantity);
            d.OnQuantityOrAmountLeft();
        }
        if (!t.amount.isNull()) {
            d.amountEdit()->setText(t.amount);
            d.OnQuantityOrAmountLeft();
        }
        (t.direction == 1 ? d.debitButton() : d.creditButton())->setChecked(true);
        prices << d.priceEdit()->text();
        d.pressOk();
    }
    void AddAccounts(const QList<Typed>& entries) {
        for (const Typed& t : entries) typed << t;
    }
    QString Account(const QString& code) {
        return QueryScalarString(
            la.db(), {"SELECT NA&'/'&CLAS&'/'&FZ&'/'&FZN FROM SUBT WHERE KNO=?", {code}});
    }
    void Select(CAccountDirDlg& dlg, const QStringList& codes) {
        dlg.list()->clearSelection();
        dlg.list()->SelectItems(codes);
    }

    LedgerApp la;
    kqtest::ScriptedInteraction ui;
    QList<Typed> typed;
    QStringList prices;
};

TEST_F(AccountDirTest, ABookkeeperBuildsAChartWithOpeningBalances) {
    // The chart: typed level by level, walking into each new account.
    CAccountDirDlg chart(1, la.db(), 0, QString());
    chart.beginModal();
    EXPECT_EQ(chart.windowTitle(), "设置或修改账户");
    EXPECT_TRUE(chart.rowCodes().isEmpty());
    AddAccounts({{"1001", "库存钢材"}, {"1002", "银行存款"}});
    chart.press(CAccountDirDlg::kNewId);
    EXPECT_EQ(chart.rowCodes(), QStringList({"1001", "1002"}));
    for (const QString& level : QStringList{"1002", "1002-1", "1002-1-1", "1002-1-1-1"}) {
        Select(chart, {level});
        chart.press(CAccountDirDlg::kForwardId);
        ASSERT_EQ(chart.currentLevel(), level);
        AddAccounts({{"01", "户" + level}});  // typed with a leading zero
        chart.press(CAccountDirDlg::kNewId);
    }
    AddAccounts({{QString(), "第二户"}});  // the suggested code
    chart.press(CAccountDirDlg::kNewId);
    EXPECT_EQ(chart.rowCodes(), QStringList({"1002-1-1-1-1", "1002-1-1-1-2"}));
    EXPECT_EQ(chart.headerText(), "1002-1-1-1  户1002-1-1");
    EXPECT_EQ(Account("1002-1-1-1-2"), "第二户/5/0/");

    // 1001 is kept in tons (dialog 862).
    chart.ShowLevel({});
    Select(chart, {"1001"});
    ui.onModal<CAccountPropDlg>([](CAccountPropDlg& d) {
        d.quantityBox()->click();
        d.unitEdit()->setText("吨");
        d.pressOk();
    });
    chart.press(CAccountDirDlg::kPropertiesId);
    EXPECT_EQ(Account("1001"), "库存钢材/1/1/吨");
    EXPECT_EQ(chart.rowTexts(0).at(2), "数量(吨)");
    chart.press(CAccountDirDlg::kCloseId);
    EXPECT_TRUE(chart.hasEnded());

    // Opening balances on the lowest accounts; each parent shows the sum.
    CAccountDirDlg opening(1, la.db(), 0, "1002-1-1-1-1", false, true);
    opening.beginModal();
    EXPECT_EQ(opening.currentLevel(), "1002-1-1-1");
    typed << Typed{QString(), QString(), QString(), "300"};
    opening.press(CAccountDirDlg::kOpenId);
    Select(opening, {"1002-1-1-1-2"});
    typed << Typed{QString(), QString(), QString(), "120.5", -1};
    opening.press(CAccountDirDlg::kOpenId);
    EXPECT_EQ(opening.totalText(CAccountDirDlg::kBalanceTotalId).trimmed(), "179.50");
    opening.ShowLevel({});
    typed << Typed{QString(), QString(), "10", "25"};
    opening.press(CAccountDirDlg::kOpenId);  // 1001, the first row
    EXPECT_EQ(prices.last(), "2.5000");
    EXPECT_EQ(opening.rowTexts(0), QStringList({"1001", "库存钢材", "10", "2.50", "借", "25.00"}));
    EXPECT_EQ(opening.rowTexts(1).mid(4), QStringList({"借", "179.50"}));
    EXPECT_EQ(opening.totalText(CAccountDirDlg::kDebitTotalId).trimmed(), "204.50");
    EXPECT_EQ(QueryScalarString(la.db(), "SELECT Trim(MRY) FROM P0 WHERE KNO='1001'"),
              "期 初 余 额");

    // A voucher against the balances leaves them as they are.
    CVoucherHead head;
    head.m_strDate = "20080310";
    head.m_strMonth = "03";
    head.m_strNumber = "0001";
    head.m_strMaker = "101";
    CVoucherLineArray lines;
    for (auto [account, direction] : {std::pair{"1001", 1}, std::pair{"1002-1-1-1-1", -1}}) {
        CVoucherLine line;
        line.m_strSummary = "购入钢材";
        line.m_strAccount = account;
        line.m_nDirection = direction;
        line.m_dAmount = 50;
        lines.Add(line);
    }
    ASSERT_EQ(CVoucherHead::Save(head, lines, {}, {}, la.db()), CVoucherHead::Saved);
    opening.ShowLevel({});
    EXPECT_EQ(opening.rowTexts(1).mid(4), QStringList({"借", "179.50"}));

    EXPECT_TRUE(la.logNotes().contains("增加科目：第二户(1002-1-1-1-2)"));
    EXPECT_TRUE(la.logNotes().contains("将(1001)的期初余额修改成：25"));
    EXPECT_TRUE(la.logNotes().contains("修改科目：1001的属性。"));

    // With last year's file beside it a written line says so.
    QFile lastYear(la.dir.file("2007.zwd"));
    ASSERT_TRUE(lastYear.open(QIODevice::WriteOnly));
    lastYear.close();
    typed << Typed{QString(), QString(), "10", "30"};
    opening.press(CAccountDirDlg::kOpenId);
    EXPECT_EQ(
        QueryScalarString(la.db(), "SELECT Trim(MRY) FROM P0 WHERE KNO='1001' AND CER='    '"),
        "上 年 结 转");
}

TEST_F(AccountDirTest, TheModesAndTheRightDecideWhatMayBeDone) {
    la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1001','现金',1,'0','0')");
    la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1001-01','零钱',2,'0','0')");
    using D = CAccountDirDlg;
    const struct {
        const char* mode;
        bool query, opening, right;
        const char* caption;
        bool periodShown, totalsShown;
    } cases[] = {
        {"maintenance", false, false, true, "设置或修改账户", false, false},
        {"maintenance without 0111", false, false, false, "设置或修改账户", false, false},
        {"opening balances", false, true, true, "设置修改账户、调整年初账户余额", false, true},
        {"opening balances without 0111", false, true, false, "设置修改账户、调整年初账户余额",
         false, true},
        {"query", true, false, true, "查询选取账户", true, false},
        {"query without 0111", true, true, false, "查询选取账户", true, false},
    };
    for (const auto& c : cases) {
        la.db()->execute("DELETE FROM PWR WHERE PWR='0111'");
        if (c.right) la.grant("0111");
        la.app.GetEnvironment().LoadRights();
        D dlg(1, la.db(), 3, "1001", c.query, c.opening);
        dlg.m_strPeriod = "20080112";
        dlg.beginModal();
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), c.caption) << c.mode;
        EXPECT_EQ(dlg.control(D::kStartMonthId)->isVisible(), c.periodShown) << c.mode;
        EXPECT_EQ(dlg.control(D::kDebitTotalId)->isVisible(), c.totalsShown) << c.mode;
        for (int id : {D::kNewId, D::kModifyId, D::kDeleteId, D::kPropertiesId})
            EXPECT_EQ(dlg.control(id)->isEnabled(), c.right) << c.mode << " " << id;
        const QList<std::pair<unsigned, bool>> commands = {
            {res::ID_KQ_NEW, c.right},    {res::ID_KQ_MODIFY, c.right},
            {res::ID_KQ_DELETE, c.right}, {res::ID_KQ_PROPERTIES, c.right},
            {res::ID_EDIT_CUT, c.right},  {res::ID_KQ_OPEN, true},
            {res::ID_EDIT_COPY, true},    {res::ID_KQ_GO_FORWARD, true}};
        for (auto [id, enabled] : commands)
            EXPECT_EQ(dlg.list()->IsCommandEnabled(id), enabled) << c.mode << " " << id;
        // Without the right the steps refuse even when reached directly.
        if (!c.right) {
            QString code = "1001";
            EXPECT_FALSE(dlg.EditItem(code, true));
            EXPECT_FALSE(dlg.CanDelete("1001"));
        }
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(AccountDirTest, TheQueryModeChecksItsMonthsAndHandsBackItsChoices) {
    la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1001','现金',1,'0','0')");
    la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1002','银行',1,'0','0')");
    la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1002-01','工行',2,'0','0')");
    CAccountDirDlg dlg(1, la.db(), 3, "1002", true, false, true);
    dlg.m_strPeriod = "20080312";
    dlg.beginModal();
    dlg.show();
    auto* start = static_cast<QLineEdit*>(dlg.control(CAccountDirDlg::kStartMonthId));
    EXPECT_EQ(start->text(), "03");
    EXPECT_TRUE(dlg.control(CAccountDirDlg::kMultiColumnId)->isVisible()) << "1002 has levels";
    start->setText("13");
    dlg.press(CAccountDirDlg::kOpenId);
    EXPECT_FALSE(dlg.hasEnded());
    EXPECT_EQ(ui.messageTexts().last(), "起始月份必须在1～12之内，请重输！");
    start->setText("1");
    dlg.press(CAccountDirDlg::kOpenId);
    ASSERT_TRUE(dlg.hasEnded());
    EXPECT_EQ(dlg.startMonth(), "01");
    EXPECT_EQ(dlg.endMonth(), "12");
    EXPECT_EQ(dlg.chosenCode(), "1002");
    EXPECT_EQ(dlg.accountText(), "1002");
    EXPECT_TRUE(dlg.includeUnreviewed());
}

TEST_F(AccountDirTest, AccountsOfAnotherYearFileArriveWithoutGeneratorLinks) {
    const QString otherPath = la.dir.file("2007.zwd");
    {
        fw::Database other;
        other.create(otherPath);
        CreateShellTables(&other);
        InsertShellDefaults(&other, 2007, {});
        CreateLedgerTables(&other);
        for (const char* code : {"6001", "6001-01"})
            other.execute(
                "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,K0) VALUES(?,'主营业务收入',?,'1','0','X')",
                {QString(code), int(QString(code).count('-') + 1)});
    }
    ASSERT_TRUE(
        PutRowsOnClipboard(true, otherPath, {"6001"}, CAccountDirDlg::kMainClipboardFormat));
    CAccountDirDlg dlg(1, la.db(), 0, QString());
    dlg.beginModal();
    ASSERT_TRUE(dlg.list()->SendCommand(res::ID_EDIT_PASTE));
    EXPECT_EQ(dlg.rowCodes(), QStringList({"6001"}));
    EXPECT_EQ(la.count("SELECT Count(*) FROM SUBT WHERE OP='0' AND K0=''"), 2);
    EXPECT_TRUE(la.logNotes().contains("复制：科目：6001->6001"))
        << "a cut of another file is a copy";
    fw::Database other;
    other.open(otherPath, true);
    EXPECT_EQ(QueryScalarLong(&other, "SELECT Count(*) FROM SUBT"), 2) << "the source is untouched";
}

// A cut of this very file, however its path was written, moves the account.
TEST_F(AccountDirTest, ACutOfTheSameFileUnderAnotherPathMovesTheAccount) {
    for (const char* code : {"1001", "1001-1", "2101"})
        la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES(?,'科目',?,'0','0')",
                         {QString(code), int(QString(code).count('-') + 1)});
    const QString samePath = la.dir.file("./2008.zwd");
    ASSERT_NE(samePath, la.db()->path());
    ASSERT_TRUE(
        PutRowsOnClipboard(true, samePath, {"1001-1"}, CAccountDirDlg::kMainClipboardFormat));
    CAccountDirDlg dlg(1, la.db(), 0, "2101-");
    dlg.beginModal();
    dlg.list()->clearSelection();
    dlg.list()->SelectItems({"2101"});
    dlg.press(CAccountDirDlg::kForwardId);
    ASSERT_EQ(dlg.currentLevel(), "2101");
    ASSERT_TRUE(dlg.list()->SendCommand(res::ID_EDIT_PASTE));
    EXPECT_EQ(dlg.rowCodes(), QStringList({"2101-1"}));
    EXPECT_EQ(la.count("SELECT Count(*) FROM SUBT WHERE KNO='1001-1'"), 0);
    EXPECT_TRUE(la.logNotes().contains("移动：科目：1001-1->2101-1"));
}

TEST_F(AccountDirTest, DialogsThatPickAccountsReadBackTheChoice) {
    for (const char* code : {"1001", "1002", "1002-01", "2101"})
        la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES(?,'科目',?,'0','0')",
                         {QString(code), int(QString(code).count('-') + 1)});
    // The entry-type dialog chooses several accounts at once and adds them
    // to the side's pattern.
    QList<kqtest::ScriptedInteraction::MenuItem> pickerMenu;
    ui.onModal<CAccountDirDlg>([this, &pickerMenu](CAccountDirDlg& d) {
        EXPECT_EQ(d.mode(), 2);
        d.list()->SelectItems({"1001", "2101"});
        d.list()->ShowContextMenu(QPoint());  // dismissed
        pickerMenu = ui.menus().last();
        d.pressOk();
    });
    CEntryTypeEditDlg type(1, QString(), la.db());
    type.beginModal();
    type.debitEdit()->setText("1009");
    type.press(CEntryTypeEditDlg::kDebitAccountsId);
    EXPECT_EQ(type.debitEdit()->text(), "1009;1001;2101");
    // Its menu opens by choosing, and offers the properties.
    QMap<fw::CommandId, QString> items;
    for (const auto& item : pickerMenu) items.insert(item.id, item.text);
    EXPECT_EQ(items.value(res::ID_KQ_OPEN_CHOOSE), "打开(&O)");
    EXPECT_FALSE(items.contains(res::ID_KQ_OPEN));
    EXPECT_EQ(items.value(res::ID_KQ_PROPERTIES), "属性(&K)");

    // The template line takes the account opened in the directory.
    ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
        EXPECT_EQ(d.mode(), 3);
        EXPECT_EQ(d.currentLevel(), "1002");
        d.list()->SelectItems({"1002-01"});
        d.pressOk();
    });
    CEntryTemplateLine record;
    record.account = "1002-01";
    CTemplateLineEditDlg line(la.db(), "1", record, 0);
    line.beginModal();
    line.press(CTemplateLineEditDlg::kBrowseAccountId);
    EXPECT_EQ(line.accountEdit()->text(), "1002-01");
}

// Alt with a letter belongs to the dialog's buttons, as everywhere on the
// desktop: 删除 is pressed, and when it is greyed nothing happens at all,
// where the list's search once took the letter.
TEST_F(AccountDirTest, AltLettersPressTheButtonsAndNeverSearchTheList) {
    la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1001','库存现金',1,'0','0')");
    la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1002','银行存款',1,'0','0')");
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "with 0111" : "without 0111");
        la.db()->execute("DELETE FROM PWR WHERE PWR='0111'");
        if (right) la.grant("0111");
        la.app.GetEnvironment().LoadRights();
        const qsizetype before = ui.messages().size();
        CAccountDirDlg dlg(1, la.db(), 0, QString());
        dlg.beginModal();
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        dlg.list()->setFocus();
        ui.answerNext(fw::MsgAnswer::No);
        QTest::keyClick(dlg.list(), Qt::Key_D, Qt::AltModifier);
        (void)QTest::qWaitFor([&] { return ui.messages().size() > before; }, 300);
        EXPECT_EQ(ui.messageTexts().mid(before),
                  right ? QStringList{"真的要删除吗？"} : QStringList{});
        QTest::keyClick(dlg.list(), Qt::Key_X, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.hasEnded(); }, 1000)) << "关闭";
        EXPECT_EQ(la.count("SELECT Count(*) FROM SUBT"), 2);
    }
}

// A first-level code keeps the width of the chart's first level, so that
// 10011 typed for 1001-1 is refused and the dialog stays open for the code;
// a sub-level's numbers grow as they will (1002-9, then 1002-10).
TEST_F(AccountDirTest, FirstLevelCodesKeepTheWidthOfTheFirstLevel) {
    for (const char* code : {"1001", "1002", "1002-9"})
        la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES(?,'科目',?,'0','0')",
                         {QString(code), int(QString(code).count('-') + 1)});
    const QString refusal = "一级账户代码应为4位数字，请重输！";
    CAccountDirDlg chart(1, la.db(), 0, QString());
    chart.beginModal();
    const struct {
        const char* level;
        const char* typed;
        const char* stored;  // null: refused
    } cases[] = {
        {"", "10011", nullptr},    {"", "102", nullptr},        {"", "01003", "1003"},
        {"1002", "10", "1002-10"}, {"1002", "100", "1002-100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const qsizetype before = ui.messages().size();
        chart.ShowLevel(QString::fromUtf8(c.level));
        AddAccounts({{c.typed, "新科目"}});
        chart.press(CAccountDirDlg::kNewId);
        EXPECT_EQ(ui.messageTexts().mid(before), c.stored ? QStringList() : QStringList{refusal});
        if (c.stored) {
            EXPECT_EQ(Account(c.stored),
                      "新科目/" + QString::number(QString(c.stored).count('-') + 1) + "/0/");
        }
    }
    EXPECT_EQ(la.count("SELECT Count(*) FROM SUBT WHERE Len(KNO)<>4 AND CLAS=1"), 0);

    // A changed first-level code is held to the same width; a name changed
    // under an old code of another width is not.
    la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('99','旧科目',1,'0','0')");
    chart.ShowLevel({});
    Select(chart, {"1001"});
    typed << Typed{"10011", "库存现金"};
    chart.press(CAccountDirDlg::kModifyId);
    EXPECT_EQ(ui.messageTexts().last(), refusal);
    EXPECT_EQ(Account("1001"), "科目/1/0/");
    Select(chart, {"99"});
    typed << Typed{"99", "旧科目改名"};
    chart.press(CAccountDirDlg::kModifyId);
    EXPECT_EQ(Account("99"), "旧科目改名/1/0/");
}

// Opening balances by the keyboard: each account opens on the side of its
// own opening line; an account without one opens on the side chosen last in
// the directory, which hands it on from one account to the next.
TEST_F(AccountDirTest, EachAccountOpensOnItsStoredSideElseOnTheSideChosenLast) {
    for (const char* code : {"1001", "1002", "1002-1", "4001"})
        la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES(?,'科目',?,'0','0')",
                         {QString(code), int(QString(code).count('-') + 1)});
    la.db()->execute(
        "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "VALUES('20080101','    ',0,'期 初 余 额','1002-1',1,6000,0,'4','01','101','0','0')");
    QStringList sides;
    ui.onModal<CAccountEditDlg>([&](CAccountEditDlg& d) {
        const QString code = d.codeEdit()->text();
        sides << code + (d.debitButton()->isChecked() ? "借" : "贷");
        if (code != "4001") return;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.creditButton()->click();
        QTest::keyClicks(d.amountEdit(), "11000");
        QTest::keyClick(d.amountEdit(), Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.hasEnded(); }, 1000)) << "确认";
    });
    CAccountDirDlg dlg(1, la.db(), 0, QString(), false, true);
    dlg.beginModal();
    dlg.show();
    dlg.activateWindow();
    const auto open = [&](const QString& code) {
        Select(dlg, {code});
        dlg.list()->setFocus();
        QTest::keyClick(dlg.list(), Qt::Key_Return);
    };
    open("4001");
    open("1002");  // walks in
    open("1002-1");
    dlg.press(CAccountDirDlg::kCloseId);  // back
    open("1001");
    EXPECT_EQ(sides, QStringList({"4001借", "1借", "1001贷"}));
    EXPECT_EQ(la.count("SELECT Count(*) FROM P0 WHERE KNO='4001' AND F=-1 AND MY=11000"), 1);
}

// A foreign-currency account's opening balance starts at the rate that
// holds on the opening date (not an earlier or a later one); the foreign
// amount typed and left gives the home amount at that rate.
TEST_F(AccountDirTest, AForeignBalanceStartsAtTheRateOfTheOpeningDate) {
    la.db()->execute(
        "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN) VALUES('1002','美元存款',1,'0','2','USD')");
    la.db()->execute("INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','')");
    for (const auto& [date, home] :
         {std::pair{"20071201", 700.0}, {"20080101", 683.50}, {"20080201", 650.0}})
        la.db()->execute("INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('USD',?,100,?)",
                         {QString(date), home});
    QString proposed;
    ui.onModal<CAccountEditDlg>([&](CAccountEditDlg& d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        proposed = d.priceEdit()->text();
        ASSERT_TRUE(d.quantityEdit()->hasFocus());
        QTest::keyClicks(d.quantityEdit(), "1000");
        QTest::keyClick(d.quantityEdit(), Qt::Key_Tab);
        EXPECT_EQ(d.amountEdit()->text(), "6835.00");
        QTest::keyClick(d.focusWidget(), Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.hasEnded(); }, 1000)) << "确认";
    });
    CAccountDirDlg dlg(1, la.db(), 0, QString(), false, true);
    dlg.beginModal();
    dlg.show();
    dlg.activateWindow();
    Select(dlg, {"1002"});
    dlg.list()->setFocus();
    QTest::keyClick(dlg.list(), Qt::Key_Return);
    EXPECT_EQ(proposed, "6.835");
    EXPECT_EQ(la.count("SELECT Count(*) FROM P0 WHERE KNO='1002' AND NU=1000 AND MY=6835"), 1);
}

// Once January is closed the opening balances stay as they are: a changed
// amount, a changed side and a new account's balance are each refused in
// the account dialog with the reason, which stays open; the figures do not
// move. A name may still change beside the balance typed as it stands.
TEST_F(AccountDirTest, AClosedMonthKeepsTheOpeningBalances) {
    for (const char* code : {"1601", "1602", "4001"})
        la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES(?,'科目',1,'0','0')",
                         {QString(code)});
    for (auto [code, side, amount] :
         {std::tuple{"1601", 1, 80000.0}, {"1602", -1, 12000.0}, {"4001", -1, 68000.0}})
        la.db()->execute(
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "VALUES('20080101','    ',0,'期 初 余 额',?,?,?,0,'4','01','102','0','0')",
            {QString(code), side, amount});
    la.voucher("01", "0001", {{"1601", 1, 500}, {"4001", -1, 500}});
    ASSERT_EQ(CMonthClosing(la.db()).Close("01"), "");
    const auto figures = [&] {
        QStringList rows;
        fw::Recordset rs(*la.db());
        for (rs.open("SELECT KNO,F,MY,NU,MRY,OPNO FROM P0 ORDER BY KNO,CER"); !rs.isEOF();
             rs.moveNext())
            rows << QStringList{rs.getText(0), rs.getText(1), rs.getText(2),
                                rs.getText(3), rs.getText(4), rs.getText(5)}
                        .join('|');
        return rows;
    };
    const QStringList before = figures();
    const QString refusal = "本年度已结账至01月份，不能再修改期初余额！";

    // Each try types into the dialog, confirms with Alt+S and is refused.
    struct Try {
        const char* account;
        const char* amount;
        bool credit;
    };
    const QList<Try> tries{{"1601", "90000", false},  // another amount
                           {"1602", "12000", false},  // the other side
                           {"4001", "", true}};       // no balance at all
    QList<Try> pending = tries;
    QStringList stillOpen;
    ui.onModal<CAccountEditDlg>([&](CAccountEditDlg& d) {
        if (pending.isEmpty()) return TypeInto(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        const Try t = pending.takeFirst();
        EXPECT_EQ(d.windowTitle(), "修改账户代码、名称和期初数...");
        d.amountEdit()->selectAll();
        if (*t.amount)
            QTest::keyClicks(d.amountEdit(), t.amount);
        else
            QTest::keyClick(d.amountEdit(), Qt::Key_Delete);
        (t.credit ? d.creditButton() : d.debitButton())->click();
        d.amountEdit()->setFocus();
        const qsizetype shown = ui.messages().size();
        QTest::keyClick(d.amountEdit(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.messages().size() > shown; }, 1000));
        EXPECT_EQ(ui.messageTexts().last(), refusal);
        if (!d.hasEnded()) stillOpen << t.account;
        EXPECT_TRUE(d.amountEdit()->hasFocus());
        QTest::keyClick(d.amountEdit(), Qt::Key_Escape);
    });
    CAccountDirDlg dlg(1, la.db(), 0, QString(), false, true);
    dlg.beginModal();
    dlg.show();
    dlg.activateWindow();
    for (const Try& t : tries) {
        Select(dlg, {t.account});
        dlg.list()->setFocus();
        QTest::keyClick(dlg.list(), Qt::Key_Return);
    }
    EXPECT_EQ(stillOpen, QStringList({"1601", "1602", "4001"}));
    EXPECT_EQ(figures(), before);
    EXPECT_EQ(dlg.rowTexts(0).mid(4), QStringList({"借", "80000.00"}));
    EXPECT_EQ(dlg.totalText(CAccountDirDlg::kDebitTotalId).trimmed(), "80000.00");

    // A new account with an opening balance is refused before it is added.
    AddAccounts({{"1603", "在建工程", QString(), "300"}});
    dlg.press(CAccountDirDlg::kNewId);
    EXPECT_EQ(ui.messageTexts().last(), refusal);
    EXPECT_EQ(la.count("SELECT Count(*) FROM SUBT WHERE KNO='1603'"), 0);

    // The name changes; the balance, typed as it stands, is left untouched.
    Select(dlg, {"1602"});
    typed << Typed{QString(), "累计折旧", QString(), "12000.00", -1};
    dlg.press(CAccountDirDlg::kOpenId);
    EXPECT_EQ(Account("1602"), "累计折旧/1/0/");
    EXPECT_EQ(figures(), before);
    EXPECT_FALSE(la.logNotes().join('\n').contains("期初余额"));
}

// Once January is closed, travel expenses cut from 6602 管理费用 and pasted
// under 1221 其他应收款 would make January's expense an asset: the paste is
// refused with the reason and both levels stay as they were.
TEST_F(AccountDirTest, AfterClosingAnAccountWithClosedLinesStaysUnderItsParent) {
    for (auto [code, name] : {std::pair{"1001", "库存现金"},
                              {"1221", "其他应收款"},
                              {"6602", "管理费用"},
                              {"6602-1", "办公费"},
                              {"6602-2", "差旅费"}})
        la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES(?,?,?,'0','0')",
                         {QString(code), QString(name), int(QString(code).count('-') + 1)});
    la.voucher("01", "0001", {{"6602-1", 1, 800}, {"1001", -1, 800}});
    la.voucher("01", "0002", {{"6602-2", 1, 1700}, {"1001", -1, 1700}});
    ASSERT_EQ(CMonthClosing(la.db()).Close("01"), "");
    const auto lines = [&] {
        QStringList rows;
        fw::Recordset rs(*la.db());
        for (rs.open("SELECT KNO,F,MY FROM P0 ORDER BY CER,RN"); !rs.isEOF(); rs.moveNext())
            rows << rs.getText(0) + '|' + rs.getText(1) + '|' + rs.getText(2);
        return rows;
    };
    const QStringList before = lines();

    CAccountDirDlg dlg(1, la.db(), 0, "6602-2");
    dlg.beginModal();
    dlg.show();
    ASSERT_EQ(dlg.currentLevel(), "6602");
    Select(dlg, {"6602-2"});
    QTest::keyClick(dlg.list(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(dlg.list(), Qt::Key_Left);  // back to the first level
    ASSERT_EQ(dlg.currentLevel(), "");
    Select(dlg, {"1221"});
    QTest::keyClick(dlg.list(), Qt::Key_Right);
    ASSERT_EQ(dlg.currentLevel(), "1221");
    QTest::keyClick(dlg.list(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ui.messageTexts(),
              QStringList("本年度已结账至01月份，“6602-2”在已结账的月份已有会计记录，"
                          "不能再移到其他上级账户下！"));
    EXPECT_TRUE(dlg.rowCodes().isEmpty());
    dlg.ShowLevel("6602");
    EXPECT_EQ(dlg.rowCodes(), QStringList({"6602-1", "6602-2"}));
    EXPECT_EQ(lines(), before);
    EXPECT_FALSE(la.logNotes().join('\n').contains("移动："));
}

// Once January is closed with quantities of 1403 原材料 and 1405 库存商品 in
// it, the properties dialog refuses to take their unit away, for one account
// and for both at once, each time with a warning.
TEST_F(AccountDirTest, AfterClosingTheKindOfAnAccountWithClosedQuantitiesIsRefusedWithAWarning) {
    for (auto [code, name] :
         {std::pair{"1403", "原材料"}, {"1405", "库存商品"}, {"2202", "应付账款"}})
        la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN) VALUES(?,?,1,'0',?,?)",
                         {QString(code), QString(name), QString(code) == "2202" ? "0" : "1",
                          QString(code) == "2202" ? "" : "千克"});
    la.voucher("01", "0001", {{"1403", 1, 2000}, {"1405", 1, 300}, {"2202", -1, 2300}});
    la.db()->execute("UPDATE P0 SET NU=10 WHERE KNO IN ('1403','1405')");
    ASSERT_EQ(CMonthClosing(la.db()).Close("01"), "");
    const QString refusal =
        "本年度已结账至01月份，“%1”在已结账的月份已有会计记录，"
        "不能再改变数量金额式核算或外币核算！";
    ui.onModal<CAccountPropDlg>([](CAccountPropDlg& d) {
        d.quantityBox()->click();
        d.pressOk();
    });
    CAccountDirDlg dlg(1, la.db(), 0, QString());
    dlg.beginModal();
    dlg.show();
    for (const QStringList& codes : {QStringList{"1403"}, QStringList{"1403", "1405"}}) {
        SCOPED_TRACE(codes.join(u'、').toStdString());
        const qsizetype shown = ui.messages().size();
        Select(dlg, codes);
        dlg.press(CAccountDirDlg::kPropertiesId);
        ASSERT_EQ(ui.messages().size(), shown + codes.size());
        for (qsizetype i = 0; i < codes.size(); ++i) {
            EXPECT_EQ(ui.messages().at(shown + i).text, refusal.arg(codes.at(i)));
            EXPECT_EQ(ui.messages().at(shown + i).icon, fw::MsgIcon::Warning);
        }
    }
    EXPECT_EQ(Account("1403"), "原材料/1/1/千克");
    EXPECT_EQ(Account("1405"), "库存商品/1/1/千克");
}

// Deleting an account that holds voucher lines asks once, as for every
// deletion, and is then refused with the account's code; nothing goes.
TEST_F(AccountDirTest, AUsedAccountIsRefusedAfterTheQuestion) {
    for (const char* code : {"1001", "1002"})
        la.db()->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES(?,'科目',1,'0','0')",
                         {QString(code)});
    la.db()->execute(
        "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "VALUES('20080105','记01',1,'提取现金','1001',1,500,0,'0','01','101','0','0')");
    CAccountDirDlg dlg(1, la.db(), 0, QString());
    dlg.beginModal();
    dlg.show();
    Select(dlg, {"1001"});
    ui.answerNext(fw::MsgAnswer::Yes);
    QTest::keyClick(dlg.list(), Qt::Key_Delete);
    EXPECT_EQ(ui.messageTexts(), QStringList({"真的要删除吗？", "“1001”已被引用，不能删除！"}));
    EXPECT_EQ(dlg.rowCodes(), QStringList({"1001", "1002"}));
}

}  // namespace
