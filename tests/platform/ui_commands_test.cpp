// Command tables, the routing order view -> document -> child frame -> main
// frame -> application, update handlers, menus, tool bars and keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "platform/sys/application.h"
#include "platform/ui/childframe.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/mainframe.h"
#include "platform/ui/menus.h"
#include "platform/ui/view.h"
#include "support/scriptedinteraction.h"

namespace {

// Each target on the route handles its own level's command and those of
// the levels before it, so that each command shows which target comes first.
enum : fw::CommandId {
    // CMD_VIEW to CMD_APP must stay consecutive and in route order, since the targets claim ranges
    // that all start at CMD_VIEW: the document 100 to 101, the child 100 to 102, the main frame
    // 100 to 103, the application 100 to 104.
    CMD_VIEW = 100,      // the view, the document, the child, the main frame, the application
    CMD_DOC = 101,       // the document and the targets after it
    CMD_CHILD = 102,     // the child frame, the main frame, the application
    CMD_MAIN = 103,      // the main frame and the application
    CMD_APP = 104,       // the application
    CMD_SHARED = 105,    // the view and the application: the view goes first
    CMD_DISABLED = 106,  // a handler in the document, disabled by the application's update
    CMD_NONE = 107,      // nobody
    // The range lies clear of the single ids above, so no level's range can catch its commands.
    CMD_RANGE_FIRST = 200,
    CMD_RANGE_LAST = 209,
    CMD_CHECKED = 110,  // checked and renamed by the view's update handler
};

// Every handler below appends its mark here, so the order of entries is the order in which
// handlers ran. It is global and outlives a test, so SetUp() empties it.
QStringList g_log;

class TestDoc : public fw::Document {
public:
    const fw::CommandTable* commandTable() const override {
        // The table is built once, on the first call, and linked to the base class's table. The
        // base call must stay qualified: an unqualified one would be virtual and enter this same
        // function again while its static is still being built.
        static const auto table = fw::CommandTableOf<TestDoc>(fw::Document::commandTable())
                                      .onRange(CMD_VIEW, CMD_DOC, &TestDoc::onLevel)
                                      .on(CMD_DISABLED, &TestDoc::onDisabled);
        return &table;
    }
    void onLevel(fw::CommandId) { g_log << "doc"; }
    void onDisabled() { g_log << "disabled ran"; }
};

// A middle class between fw::View and the view in use. Its commands are missing from TestView's
// own table, so they are found only if the lookup follows the link to the base table.
class BaseView : public fw::View {
public:
    const fw::CommandTable* commandTable() const override {
        static const auto table = fw::CommandTableOf<BaseView>(fw::View::commandTable())
                                      .on(CMD_VIEW, &BaseView::onBase)
                                      .onRange(CMD_RANGE_FIRST, CMD_RANGE_LAST, &BaseView::onRange);
        return &table;
    }
    virtual void onBase() { g_log << "base view"; }
    // Receives the id because one handler serves the whole range: 203 is logged as "range 203".
    void onRange(fw::CommandId id) { g_log << QStringLiteral("range %1").arg(id); }
};

class TestView : public BaseView {
public:
    const fw::CommandTable* commandTable() const override {
        static const auto table = fw::CommandTableOf<TestView>(BaseView::commandTable())
                                      .on(CMD_SHARED, &TestView::onShared)
                                      .update(CMD_CHECKED, &TestView::onUpdateChecked)
                                      .on(CMD_CHECKED, &TestView::onChecked);
        return &table;
    }
    void onShared() { g_log << "view shared"; }
    void onChecked() { g_log << "checked"; }
    // Sets the check and the text but not the enabling, so the command is enabled only because
    // onChecked() exists for it.
    void onUpdateChecked(fw::CommandState& state) {
        state.setCheck(true);
        state.setText(QStringLiteral("已选中"));
    }
};

class TestChild : public fw::ChildFrame {
public:
    const fw::CommandTable* commandTable() const override {
        static const auto table = fw::CommandTableOf<TestChild>(fw::ChildFrame::commandTable())
                                      .onRange(CMD_VIEW, CMD_CHILD, &TestChild::onLevel);
        return &table;
    }
    void onLevel(fw::CommandId) { g_log << "child"; }
};

class TestMain : public fw::MainFrame {
public:
    const fw::CommandTable* commandTable() const override {
        static const auto table = fw::CommandTableOf<TestMain>(fw::MainFrame::commandTable())
                                      .onRange(CMD_VIEW, CMD_MAIN, &TestMain::onLevel);
        return &table;
    }
    void onLevel(fw::CommandId) { g_log << "main"; }
};

// Both the application and a command target, which makes it the last stop of the route. Its table
// therefore builds on CmdTarget's.
class TestApp : public fw::Application, public fw::CmdTarget {
public:
    const fw::CommandTable* commandTable() const override {
        static const auto table = fw::CommandTableOf<TestApp>(fw::CmdTarget::commandTable())
                                      .onRange(CMD_VIEW, CMD_APP, &TestApp::onLevel)
                                      .on(CMD_SHARED, &TestApp::onShared)
                                      .update(CMD_DISABLED, &TestApp::onUpdateDisabled);
        return &table;
    }
    void onLevel(fw::CommandId) { g_log << "app"; }
    void onShared() { g_log << "app shared"; }
    // The handler of this command sits in the document, so the state is right only if the update
    // search goes on past the target that handles the command.
    void onUpdateDisabled(fw::CommandState& state) { state.enable(false); }
};

// Builds the full route for each test: an application, a shown main frame and one open document
// with its view and child frame. Tests send commands to the frame and then read g_log.
class CommandRouting : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        app.setMainWindow(&frame);
        frame.resize(800, 600);
        frame.show();
        doc = docTemplate->OpenDocumentFile(QString());
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override {
        docTemplate->CloseAllDocuments();
        // Closing leaves objects waiting for deferred deletion, and no event loop runs here to
        // carry it out. Sending the events now destroys them while the frame and the application
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.setMainWindow(nullptr);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // template goes before the frame and the application goes last.
    TestApp app;
    TestMain frame;
    std::unique_ptr<fw::DocTemplate> docTemplate{
        fw::DocTemplate::create<TestDoc, TestView, TestChild>(500)};
    // Does not own the document. It must not be used once CloseAllDocuments() has run.
    fw::Document* doc = nullptr;
};

TEST_F(CommandRouting, EachCommandReachesTheFirstTargetOnTheRouteThatHandlesIt) {
    const struct {
        fw::CommandId id;
        const char* handledBy;
    } cases[] = {
        {CMD_VIEW, "base view"},
        {CMD_DOC, "doc"},
        {CMD_CHILD, "child"},
        {CMD_MAIN, "main"},
        {CMD_APP, "app"},
        {CMD_SHARED, "view shared"},
        {CMD_RANGE_FIRST + 3, "range 203"},
    };
    for (const auto& c : cases) {
        g_log.clear();
        EXPECT_TRUE(frame.sendCommand(c.id)) << c.id;
        // Comparing the whole log also catches a command handled twice. CMD_VIEW is claimed by all
        // five targets, yet only "base view" may appear.
        EXPECT_EQ(g_log, QStringList{QString::fromUtf8(c.handledBy)}) << c.id;
    }
    g_log.clear();
    EXPECT_FALSE(frame.sendCommand(CMD_NONE));
    // The range includes its last id, 209, so 210 is the first one without a handler.
    EXPECT_FALSE(frame.sendCommand(CMD_RANGE_LAST + 1));
    EXPECT_TRUE(g_log.isEmpty());
}

TEST_F(CommandRouting, UpdateHandlersDecideEnablingCheckAndText) {
    // A handler alone enables; an update handler anywhere on the route
    // decides before that; nothing at all disables.
    EXPECT_TRUE(fw::queryCommand(frame, CMD_DOC).enabled());
    EXPECT_FALSE(fw::queryCommand(frame, CMD_NONE).enabled());
    EXPECT_FALSE(fw::queryCommand(frame, CMD_DISABLED).enabled());
    // The state is a snapshot returned by value, and querying it runs update handlers only, so
    // g_log stays empty for the checks below.
    const fw::CommandState checked = fw::queryCommand(frame, CMD_CHECKED);
    EXPECT_TRUE(checked.enabled());
    EXPECT_TRUE(checked.checkSet());
    EXPECT_TRUE(checked.checked());
    EXPECT_EQ(checked.text(), QStringLiteral("已选中"));

    // A disabled command is not run from menus and keys, but a direct
    // route still reaches its handler.
    EXPECT_FALSE(frame.sendCommand(CMD_DISABLED));
    EXPECT_TRUE(g_log.isEmpty());
    EXPECT_TRUE(fw::routeCommand(frame, CMD_DISABLED));
    EXPECT_EQ(g_log, QStringList{"disabled ran"});
}

TEST_F(CommandRouting, WithoutADocumentWindowTheMainFrameAndApplicationRemain) {
    docTemplate->CloseAllDocuments();
    // The child frame must really be gone before activeChild() is asked, so its deferred deletion
    // is carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.activeChild(), nullptr);
    for (fw::CommandId id : {CMD_VIEW, CMD_DOC, CMD_MAIN, CMD_APP, CMD_SHARED})
        EXPECT_TRUE(frame.sendCommand(id)) << id;
    // Only the view handled this command, so it has no target left.
    EXPECT_FALSE(frame.sendCommand(CMD_CHECKED));
    // The main frame's range ends at 103, so it takes 100, 101 and 103, while 104 and 105 fall
    // through to the application. The refused command adds nothing.
    EXPECT_EQ(g_log, (QStringList{"main", "main", "main", "app", "app shared"}));
}

TEST_F(CommandRouting, MenusFromTablesShowTheUpdatedStateAndSendCommands) {
    frame.setMainMenu(fw::MenuDef{
        QString(),
        0,
        {fw::MenuDef::popup(QStringLiteral("文件(&F)"),
                            {{QStringLiteral("文档(&D)\tCtrl+D"), CMD_DOC, {}},
                             fw::MenuDef::separator(),
                             {QStringLiteral("无处理"), CMD_NONE, {}},
                             {QStringLiteral("禁止"), CMD_DISABLED, {}},
                             {QStringLiteral("选中"), CMD_CHECKED, {}},
                             fw::MenuDef::popup(QStringLiteral("更多"),
                                                {{QStringLiteral("应用"), CMD_APP, {}}})})}});
    ASSERT_EQ(frame.menuBar()->actions().size(), 1);
    QMenu* file = frame.menuBar()->actions().first()->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), QStringLiteral("文件(&F)"));
    // The menu is never shown in the test, so the signal that brings its items up to date is sent
    // by hand.
    Q_EMIT file->aboutToShow();

    const QList<QAction*> actions = file->actions();
    // Separator and submenu count as actions too, so the indexes below follow the order of the
    // definition: 1 is the separator and 5 the submenu.
    ASSERT_EQ(actions.size(), 6);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_FALSE(actions[3]->isEnabled());
    EXPECT_TRUE(actions[4]->isChecked());
    EXPECT_EQ(actions[4]->text(), QStringLiteral("已选中"));

    actions[0]->trigger();
    // The submenu gets no aboutToShow of its own, and trigger() does nothing on a disabled action,
    // so this item has to be enabled already.
    actions[5]->menu()->actions().first()->trigger();
    EXPECT_EQ(g_log, (QStringList{"doc", "app"}));
}

TEST_F(CommandRouting, KeysOfTheActiveChildGoBeforeTheMainFramesAndOnlyWhenEnabled) {
    // Ctrl+D is bound in both frames to different commands, so the log tells whose table was asked
    // first: "doc" for the child's, "main" for the main frame's.
    frame.setAccelerators({{QStringLiteral("Ctrl+D"), CMD_MAIN},
                           {QStringLiteral("F5"), CMD_APP},
                           {QStringLiteral("F6"), CMD_DISABLED}});
    fw::ChildFrame* child = frame.activeChild();
    ASSERT_NE(child, nullptr);
    child->setAccelerators({{QStringLiteral("Ctrl+D"), CMD_DOC}});
    fw::View* view = child->activeView();
    ASSERT_NE(view, nullptr);

    for (const auto& [key, mods] :
         {std::pair{Qt::Key_D, Qt::ControlModifier}, std::pair{Qt::Key_F5, Qt::NoModifier},
          std::pair{Qt::Key_F6, Qt::NoModifier}}) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        // The keys go straight to the view, so no window needs the focus. Ctrl+D is found in the
        // child's table, F5 only in the main frame's, and F6 finds a disabled command and logs
        // nothing.
        QApplication::sendEvent(view, &press);
    }
    EXPECT_EQ(g_log, (QStringList{"doc", "app"}));
}

TEST_F(CommandRouting, ToolBarButtonsFollowTheUpdateHandlers) {
    QToolBar* bar =
        frame.addToolBarFrom(QStringLiteral("标准"), {{CMD_VIEW, QStringLiteral("视图"), {}},
                                                      {0, {}, {}},
                                                      {CMD_NONE, QStringLiteral("无"), {}}});
    // Refreshes the buttons at once instead of relying on an event loop, which the test does not
    // run.
    frame.updateCommandUI();
    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[0]->isEnabled());
    // The entry with id 0 takes a place among the actions as well, so the button without a handler
    // is at index 2.
    EXPECT_FALSE(actions[2]->isEnabled());
    actions[0]->trigger();
    EXPECT_EQ(g_log, QStringList{"base view"});
}

}  // namespace
