#include <gtest/gtest.h>

#include <algorithm>

#include "admin/admincommandrules.h"
#include "admin/ui/admincommands.h"
#include "app/accountcommands.h"
#include "app/ui/kqaccountapp.h"
#include "assets/ui/depreciationdlg.h"
#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "ledger/ledgertables.h"
#include "ledger/ui/accountdirdlg.h"
#include "ledger/ui/entrytemplatedlg.h"
#include "ledger/ui/entrytypedlg.h"
#include "platform/ui/commands.h"
#include "report/ui/kqvartabledlg.h"
#include "res/commandids.h"
#include "shell/env_fixture.h"
#include "shell/kqvar.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "ui/kqcatalogdlg.h"
#include "ui/kqedit.h"

namespace {

const QString kNoRight = QStringLiteral("当前操作员没有此项操作的权限！");

// The accounting application on a year file with variables, logged in as
// the given operator; operator 102 also holds the ledger's template,
// variable, depreciation and entry-type rights.
class CommandRunTest : public ::testing::Test {
protected:
    void LogIn(const QString& operatorNo) {
        const QString path = dir.file("2008.zwd");
        envtest::MakeYearFile(path, 2008, envtest::DefaultOperators());
        {
            fw::Database db;
            db.open(path, false);
            CreateTable(&db, CKqVarList::Table());
            for (const char* code : {"0121", "0123", "0131", "0132"})
                db.execute("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)", {QString(code)});
            CKqVarList stored(1, 0);
            stored.Add(CKqVar("#A", "1+1", CKqVar::TypeNumber, "两"));
            SaveVars(stored, &db);
        }
        app.SetIdentity();
        ASSERT_TRUE(app.GetEnvironment().Open(path, operatorNo, false, "zwd"));
        ASSERT_TRUE(app.GetEnvironment().LoadRights());
    }

    CKqVarList Stored() {
        CKqVarList list(1, 0);
        LoadVars(list, app.GetEnvironment().GetDatabase());
        return list;
    }

    kqtest::TempDir dir;
    CKqAccountApp app;
    kqtest::ScriptedInteraction ui;
};

// A key or a routed call reaches the handler even when the menu item is
// disabled: the handler judges the right again and only says no.
TEST_F(CommandRunTest, ARoutedCommandWithoutTheRightIsRefusedWithAMessage) {
    LogIn("102");
    for (const fw::CommandId id : {res::ID_KQ_YEAR_END, res::ID_KQ_OPERATORS, res::ID_KQ_RESTORE,
                                   res::ID_ZW_OPENING_BALANCES, res::ID_ZW_GENERATOR_SELECT}) {
        EXPECT_FALSE(fw::queryCommand(app, id).enabled()) << id;
        EXPECT_FALSE(fw::runCommand(app, id)) << id;
        EXPECT_TRUE(fw::routeCommand(app, id)) << id;
    }
    EXPECT_EQ(ui.messageTexts(), QStringList(5, kNoRight));
    EXPECT_TRUE(ui.modals().isEmpty());
    EXPECT_EQ(Stored().GetSize(), 1);
}

// Each layer declares the rules of the commands it builds and the handlers
// beside them: the application handles exactly the commands with a rule.
TEST(AccountAppCommands, EveryCommandWithARuleHasItsHandlerAndNoOther) {
    QList<unsigned> ruled, handled;
    for (const CKqCommandRules* rules :
         {&ShellCommandRules(), &AdminCommandRules(), &AccountCommandRules()})
        for (const CKqCommandRuleEntry& entry : *rules) ruled << entry.id;
    for (const auto& handler : CKqApp::Commands()) handled << handler.id;
    for (const auto& handler : CKqAdminCommands::Handlers()) handled << handler.id;
    for (const auto& handler : CKqAccountApp::Commands()) handled << handler.id;
    std::sort(ruled.begin(), ruled.end());
    std::sort(handled.begin(), handled.end());
    EXPECT_EQ(handled, ruled);
    EXPECT_EQ(std::adjacent_find(ruled.begin(), ruled.end()), ruled.end()) << "one rule a command";
    CKqAccountApp app;
    for (const unsigned id : std::as_const(ruled)) {
        EXPECT_NE(app.commandTable()->findHandler(id), nullptr) << id;
        EXPECT_NE(app.commandTable()->findUpdater(id), nullptr) << id;
    }
}

// An allowed command runs its dialog: the year-end transfer finds no
// earlier year file beside the test's one and says so.
TEST_F(CommandRunTest, AnAllowedCommandRunsItsDialog) {
    LogIn("101");
    EXPECT_TRUE(fw::queryCommand(app, res::ID_KQ_YEAR_END).enabled());
    EXPECT_TRUE(fw::runCommand(app, res::ID_KQ_YEAR_END));
    EXPECT_EQ(ui.messageTexts(),
              QStringList({QStringLiteral("无最近十年内的年度数据文件，无法结转!")}));
}

// The depreciation voucher is offered for the year file's next month to
// depreciate: the test file's business month is 0, so January.
TEST_F(CommandRunTest, DepreciationOffersTheYearFilesNextMonth) {
    LogIn("102");
    CreateLedgerTables(app.GetEnvironment().GetDatabase());
    QString month;
    ui.onModal<CDepreciationDlg>([&](CDepreciationDlg& d) { month = d.monthEdit()->text(); });
    EXPECT_TRUE(fw::runCommand(app, res::ID_ZW_DEPRECIATION));
    EXPECT_EQ(month, "01");
    EXPECT_EQ(ui.messageTexts(), QStringList());
}

TEST_F(CommandRunTest, VariablesAreStoredOnlyWhenOkEndsAChangedTable) {
    LogIn("102");
    const CKqVarList before = Stored();
    struct Case {
        const char* name;
        bool change;
        bool ok;
        int stored;
    };
    const Case cases[] = {
        {"cancel", true, false, 1},
        {"unchanged OK", false, true, 1},
        {"changed OK", true, true, 2},
    };
    for (const Case& c : cases) {
        ui.onModal<CKqVarTableDlg>([&c](CKqVarTableDlg& d) {
            EXPECT_EQ(d.m_listCtrl->topLevelItemCount(), 1);
            EXPECT_EQ(d.m_listCtrl->CellText(0, 0), "#A");
            if (c.change) d.m_listCtrl->m_list.Add(CKqVar("#B", "#A*2", CKqVar::TypeAuto, ""));
            if (c.ok)
                d.pressOk();
            else
                d.pressCancel();
        });
        ASSERT_TRUE(fw::runCommand(app, res::ID_KQ_VARIABLES)) << c.name;
        EXPECT_EQ(Stored().GetSize(), c.stored) << c.name;
        if (c.stored == 1) {
            EXPECT_TRUE(Stored().IsEqual(before)) << c.name;
        }
    }
    EXPECT_EQ(Stored().GetAt(1).m_strExp, "#A*2");
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A catalogue of the year file pastes from another file only when the
// application's opener takes it for a year data file.
TEST_F(CommandRunTest, CataloguePastesFromYearFilesOnly) {
    LogIn("101");
    const QString other = dir.file("2007.zwd");
    envtest::MakeYearFile(other, 2007, envtest::DefaultOperators());
    const QString notes = dir.file("notes.txt");
    envtest::MakeYearFile(notes, 2007, envtest::DefaultOperators());
    CKqCatalogDlg dlg(860, 1010, app.GetEnvironment().GetDatabase(), 0);
    dlg.beginModal();
    for (const QString& source : {other, notes}) {
        PutRowsOnClipboard(false, source, {"1001"}, 512);
        dlg.Paste();
    }
    EXPECT_EQ(ui.messageTexts(),
              QStringList({QStringLiteral("打开源数据库：") + notes + QStringLiteral(" 失败！")}));
}

// The ledger's template command opens the template dialog for upkeep.
TEST_F(CommandRunTest, EntryTemplatesOpenTheTemplateDialog) {
    LogIn("102");
    CreateLedgerTables(app.GetEnvironment().GetDatabase());
    ui.onModal<CEntryTemplateDlg>([](CEntryTemplateDlg& d) { EXPECT_FALSE(d.choosing()); });
    ASSERT_TRUE(fw::runCommand(app, res::ID_ZW_ENTRY_TEMPLATES));
    ASSERT_EQ(ui.modals().size(), 1);
    EXPECT_EQ(ui.modals().first().templateId, CEntryTemplateDlg::kTemplateId);
    EXPECT_TRUE(ui.messages().isEmpty());
}

// The entry-type command opens the list of the year file's entry types for
// an operator with its right only.
TEST_F(CommandRunTest, EntryTypesOpenTheirListWithTheRight) {
    LogIn("102");
    CreateLedgerTables(app.GetEnvironment().GetDatabase());
    ui.onModal<CEntryTypeListDlg>(
        [](CEntryTypeListDlg& d) { EXPECT_EQ(d.list()->columnCount(), 5); });
    ASSERT_TRUE(fw::runCommand(app, res::ID_ZW_ENTRY_TYPES));
    ASSERT_EQ(ui.modals().size(), 1);
    EXPECT_EQ(ui.modals().first().templateId, CEntryTypeListDlg::kTemplateId);
    EXPECT_TRUE(ui.messages().isEmpty());

    ASSERT_TRUE(app.GetEnvironment().Open(dir.file("2008.zwd"), "101", false, "zwd"));
    ASSERT_TRUE(app.GetEnvironment().LoadRights());
    EXPECT_FALSE(fw::queryCommand(app, res::ID_ZW_ENTRY_TYPES).enabled());
}

// 会计科目 opens the account directory for everyone, 年初科目余额 with the
// opening balances for an operator holding right 0112.
TEST_F(CommandRunTest, TheAccountCommandsOpenTheDirectoryInTheirModes) {
    LogIn("101");
    CreateLedgerTables(app.GetEnvironment().GetDatabase());
    app.GetEnvironment().GetDatabase()->execute("INSERT INTO PWR(OPNO,PWR) VALUES('101','0112')");
    ASSERT_TRUE(app.GetEnvironment().LoadRights());
    QStringList captions;
    ui.onModal<CAccountDirDlg>([&captions](CAccountDirDlg& d) {
        captions << d.windowTitle();
        EXPECT_EQ(d.mode(), 0);
    });
    ASSERT_TRUE(fw::runCommand(app, res::ID_ZW_ACCOUNTS));
    ASSERT_TRUE(fw::runCommand(app, res::ID_ZW_OPENING_BALANCES));
    EXPECT_EQ(captions, QStringList({"设置或修改账户", "设置修改账户、调整年初账户余额"}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

}  // namespace
