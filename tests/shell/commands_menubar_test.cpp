#include <gtest/gtest.h>

#include <QMenuBar>

#include "platform/ui/mainframe.h"
#include "res/commandids.h"
#include "res/menus.h"
#include "shell/ui/kqmainfrm.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

// A module that counts the documents it was asked for.
class CountingModule : public CKqDataType {
public:
    CountingModule() {
        m_nModuleNo = 1;
        m_strTabLabel = QStringLiteral("账务处理");
    }
    void NewDocument() override { ++news; }
    void OpenDocument() override { ++opens; }
    int news = 0;
    int opens = 0;
};

// The started main frame shows the main menu; its keys and items send the
// application's commands, only those the operator may run.
TEST(CommandsMenuBar, TheMainMenuAndItsKeysReachTheApplication) {
    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
    kqtest::TestApp app(dir.file("korvane"), {QStringLiteral("/data/2008.zwd")});
    ASSERT_TRUE(app.InitInstance());
    CKqMainFrm* frame = app.GetMainFrm();
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions()) titles << action->text();
    EXPECT_EQ(titles, QStringList({"文件(&F)", "系统(&X)", "查看(&V)", "帮助(&H)"}));

    const QList<fw::AccelDef> keys = res::accelerators(res::IDR_MAINFRAME);
    EXPECT_EQ(fw::findAccelerator(keys, QKeyCombination(Qt::Key_F12)), res::ID_KQ_CALCULATOR);
    EXPECT_EQ(fw::findAccelerator(keys, QKeyCombination(Qt::AltModifier, Qt::Key_1)),
              res::ID_KQ_LOGIN);

    EXPECT_TRUE(frame->sendCommand(res::ID_KQ_CALCULATOR));
    ASSERT_EQ(ui.modals().size(), 1);
    EXPECT_EQ(ui.modals().first().className, "CKqCalcDlg");
    // Nobody is logged in here: the administrator's commands stay shut.
    EXPECT_FALSE(frame->sendCommand(res::ID_KQ_NEW_YEAR_FILE));
    EXPECT_TRUE(ui.messages().isEmpty());
    app.ExitInstance();
}

// File New and File Open first only show a hidden template box; with the
// box shown they ask the current module.
TEST(CommandsMenuBar, NewAndOpenShowTheHiddenTemplateBoxFirst) {
    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
    kqtest::TestApp app(dir.file("korvane"), {QStringLiteral("/data/2008.zwd")});
    CountingModule* module = nullptr;
    app.registerModules = [&module](kqtest::TestApp& a) {
        module = a.ListModule<CountingModule>();
    };
    app.currentTab = 0;
    ASSERT_TRUE(app.InitInstance());
    CKqMainFrm* frame = app.GetMainFrm();
    for (const fw::CommandId id : {res::ID_FILE_NEW, res::ID_FILE_OPEN}) {
        app.ShowTemplateBox(false);
        ASSERT_FALSE(app.IsTemplateBoxVisible());
        const int asked = module->news + module->opens;
        EXPECT_TRUE(frame->sendCommand(id));
        EXPECT_TRUE(app.IsTemplateBoxVisible());
        EXPECT_EQ(module->news + module->opens, asked);
        EXPECT_TRUE(frame->sendCommand(id));
    }
    EXPECT_EQ(module->news, 1);
    EXPECT_EQ(module->opens, 1);
    app.ExitInstance();
}

}  // namespace
