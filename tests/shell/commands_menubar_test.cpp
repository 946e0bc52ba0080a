#include <gtest/gtest.h>

#include <QMenuBar>

#include "platform/ui/mainframe.h"
#include "res/commandids.h"
#include "res/menus.h"
#include "shell/kqmainfrm.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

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
    EXPECT_FALSE(frame->sendCommand(res::ID_KQ_YEAR_END));
    EXPECT_TRUE(ui.messages().isEmpty());
    app.ExitInstance();
}

}  // namespace
