// Documents, views, templates and child frames in the main frame's MDI area.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include "platform/sys/application.h"
#include "platform/ui/childframe.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/mainframe.h"
#include "platform/ui/view.h"
#include "support/scriptedinteraction.h"

namespace {

// Opens, closes and updates documents through a real template, main frame and child frames, with a
// document and a view that record what happens to them. The documents write to one shared log,
// which outlives them and so can also show their deletion; the same log decides whether an open
// succeeds. Answers to the save question are queued before the close that asks it. Closed frames
// and their documents go through Qt's deferred deletion, so the tests call flushDeletes before
// they look at what is left.
struct DocLog {
    QStringList events;
    bool openSucceeds = true;
};
DocLog g_doc;

class LogDoc : public fw::Document {
public:
    // Runs when the document is destroyed, so the log has to be a global and not part of the
    // document or of a test's locals.
    ~LogDoc() override { g_doc.events << "deleted"; }
    bool OnNewDocument() override {
        g_doc.events << "new";
        return fw::Document::OnNewDocument();
    }
    // Does not call the base or touch the disk. The paths in the tests need not exist, and
    // openSucceeds alone decides the result.
    bool OnOpenDocument(const QString& path) override {
        g_doc.events << "open " + path;
        return g_doc.openSucceeds;
    }
    bool OnSaveDocument(const QString& path) override {
        g_doc.events << "save " + path;
        return fw::Document::OnSaveDocument(path);
    }
};

class LogView : public fw::View {
public:
    void OnInitialUpdate() override {
        ++initialUpdates;
        fw::View::OnInitialUpdate();
    }
    void OnUpdate(fw::View* sender, int hint) override {
        updates << hint;
        fw::View::OnUpdate(sender, hint);
    }
    int initialUpdates = 0;
    // The hints in the order they came, including any from the first showing; a test that compares
    // them clears the list first.
    QList<int> updates;
};

class DocView : public ::testing::Test {
protected:
    void SetUp() override {
        // Also sets openSucceeds back to true, so a test that makes opening fail does not affect
        // the next.
        g_doc = {};
        // OpenDocumentFile is given no frame; the child frames it makes turn up in this main
        // window.
        app.setMainWindow(&frame);
        frame.show();
    }
    // The order matters. Documents are closed and deleted while the application still knows its
    // main window. The window is then taken back, because members are destroyed in reverse order
    // and the frame goes before the application, which would otherwise be left with a dangling
    // pointer.
    void TearDown() override {
        docTemplate->CloseAllDocuments();
        flushDeletes();
        app.setMainWindow(nullptr);
    }
    static void flushDeletes() {
        // Objects given to deleteLater wait for an event loop, and the tests run none. Sending the
        // pending DeferredDelete events for all receivers (nullptr) deletes them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    kqtest::ScriptedInteraction ui;
    fw::Application app;
    fw::MainFrame frame;
    std::unique_ptr<fw::DocTemplate> docTemplate{fw::DocTemplate::create<LogDoc, LogView>(600)};
};

TEST_F(DocView, NewAndOpenedDocumentsGetAFrameWithAnInitialisedView) {
    fw::Document* untitled = docTemplate->OpenDocumentFile(QString());
    fw::Document* opened = docTemplate->OpenDocumentFile(QStringLiteral("/data/账簿.zwd"));
    ASSERT_NE(untitled, nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(g_doc.events, (QStringList{"new", "open /data/账簿.zwd"}));
    // A document without a path gets a numbered title, while one with a path takes the file name:
    // /data/账簿.zwd gives 账簿.zwd.
    EXPECT_EQ(untitled->title(), QStringLiteral("无标题1"));
    EXPECT_EQ(opened->title(), QStringLiteral("账簿.zwd"));
    EXPECT_EQ(opened->pathName(), QStringLiteral("/data/账簿.zwd"));
    EXPECT_EQ(docTemplate->documents().size(), 2);
    EXPECT_EQ(frame.childFrames().size(), 2);

    // The last opened is the active window; its view belongs to its document.
    fw::ChildFrame* active = frame.activeChild();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->document(), opened);
    EXPECT_EQ(active->windowTitle(), QStringLiteral("账簿.zwd"));
    // The cast is sound because the fixture's template creates only LogView objects.
    auto* view = static_cast<LogView*>(active->activeView());
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_EQ(view->document(), opened);
}

TEST_F(DocView, AFailedOpenLeavesNoFrameAndNoDocument) {
    g_doc.openSucceeds = false;
    EXPECT_EQ(docTemplate->OpenDocumentFile(QStringLiteral("/data/坏.zwd")), nullptr);
    flushDeletes();
    EXPECT_TRUE(docTemplate->documents().isEmpty());
    EXPECT_TRUE(frame.childFrames().isEmpty());
    // The document was created before its open failed, so it must also be deleted; the log shows
    // both steps.
    EXPECT_EQ(g_doc.events, (QStringList{"open /data/坏.zwd", "deleted"}));
}

TEST_F(DocView, ATemplateThatCannotMakeAFrameSaysSo) {
    // The document factory works but the view factory returns null, so the failure comes after the
    // document exists. It must not stay in the template's list.
    fw::DocTemplate broken(
        601, [] { return new LogDoc; }, [] { return static_cast<fw::View*>(nullptr); });
    EXPECT_EQ(broken.OpenDocumentFile(QString()), nullptr);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("建立空文档失败。")});
    EXPECT_TRUE(broken.documents().isEmpty());
}

TEST_F(DocView, ClosingTheLastFrameOfAModifiedDocumentAsksFirst) {
    const QString question = QStringLiteral("是否保存对“账簿.zwd”的修改？");
    fw::Document* doc = docTemplate->OpenDocumentFile(QStringLiteral("/data/账簿.zwd"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    fw::ChildFrame* child = frame.activeChild();

    // Cancel keeps it open.
    ui.answerNext(fw::MsgAnswer::Cancel);
    // close returns false when the answer was Cancel, and frame and document stay.
    EXPECT_FALSE(child->close());
    flushDeletes();
    EXPECT_EQ(docTemplate->documents().size(), 1);
    EXPECT_EQ(ui.messages().last().text, question);
    EXPECT_EQ(ui.messages().last().buttons, fw::MsgButtons::YesNoCancel);

    // Yes saves under its path, then the document closes with its frame.
    ui.answerNext(fw::MsgAnswer::Yes);
    child->close();
    flushDeletes();
    EXPECT_TRUE(docTemplate->documents().isEmpty());
    EXPECT_TRUE(frame.childFrames().isEmpty());
    // mid(1) leaves out the opening entry. Exactly one save remains, so the cancelled attempt
    // saved nothing.
    EXPECT_EQ(g_doc.events.mid(1), (QStringList{"save /data/账簿.zwd", "deleted"}));
}

TEST_F(DocView, TheMainFrameClosesOnlyWhenEveryDocumentAgrees) {
    docTemplate->OpenDocumentFile(QString());
    fw::Document* modified = docTemplate->OpenDocumentFile(QStringLiteral("/data/b.zwd"));
    ASSERT_NE(modified, nullptr);
    modified->SetModifiedFlag();

    ui.answerNext(fw::MsgAnswer::Cancel);
    EXPECT_FALSE(frame.close());
    flushDeletes();
    EXPECT_TRUE(frame.isVisible());
    // The cancelled close is not undone for the others: the unmodified document has already gone
    // without a question, and only the modified one is left.
    EXPECT_EQ(docTemplate->documents(), QList<fw::Document*>{modified});

    ui.answerNext(fw::MsgAnswer::No);
    EXPECT_TRUE(frame.close());
    flushDeletes();
    EXPECT_TRUE(docTemplate->documents().isEmpty());
    // One question for each attempt, both about the modified document.
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_FALSE(g_doc.events.contains(QStringLiteral("save /data/b.zwd")));
}

TEST_F(DocView, AnUnmodifiedDocumentClosesWithoutAQuestion) {
    docTemplate->OpenDocumentFile(QString());
    frame.activeChild()->close();
    flushDeletes();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(docTemplate->documents().isEmpty());
    EXPECT_EQ(g_doc.events.last(), QStringLiteral("deleted"));
}

TEST_F(DocView, ASecondWindowOfADocumentClosesAloneAndViewsHearOfChanges) {
    fw::Document* doc = docTemplate->OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    fw::ChildFrame* second = docTemplate->CreateNewFrame(doc, &frame);
    ASSERT_NE(second, nullptr);
    // CreateNewFrame only builds the frame and its view on the existing document; the first update
    // of the view is this separate step.
    docTemplate->InitialUpdateFrame(second, doc);
    ASSERT_EQ(doc->views().size(), 2);
    auto* first = static_cast<LogView*>(doc->views()[0]);
    auto* other = static_cast<LogView*>(doc->views()[1]);

    first->updates.clear();
    other->updates.clear();
    // The view given as the sender is left out, so hint 7 reaches only the other one.
    doc->UpdateAllViews(first, 7);
    EXPECT_TRUE(first->updates.isEmpty());
    EXPECT_EQ(other->updates, QList<int>{7});

    doc->SetModifiedFlag();
    // The document is modified, but another window still shows it. No question is asked until the
    // last one closes.
    second->close();
    flushDeletes();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(doc->views().size(), 1);
    EXPECT_EQ(docTemplate->documents().size(), 1);
}

// The menu that holds the window commands lists the open windows after them,
// the active one checked, each bringing its window to the front.
TEST_F(DocView, TheWindowMenuListsTheOpenWindows) {
    fw::Document* untitled = docTemplate->OpenDocumentFile(QString());
    // The "&" in the file name is doubled in the menu text, so that it is shown as a character and
    // does not mark a shortcut key.
    fw::Document* opened = docTemplate->OpenDocumentFile(QStringLiteral("/data/账&簿.zwd"));
    ASSERT_NE(untitled, nullptr);
    ASSERT_NE(opened, nullptr);
    const fw::MenuDef menu{
        QString(),
        0,
        {fw::MenuDef::popup(QStringLiteral("文件(&F)"), {{"关闭(&C)", 57602, {}}}),
         fw::MenuDef::popup(QStringLiteral("窗口(&W)"), {{"层叠(&C)", 0xE132, {}}})}};
    for (fw::ChildFrame* child : frame.childFrames()) child->setMenu(menu);
    // The children got their menus after they were opened. Setting the main menu again lets the
    // bar be built with them, so the window menu is found at position 1 below.
    frame.setMainMenu(frame.mainMenu());

    QMenu* window = frame.menuBar()->actions().at(1)->menu();
    ASSERT_NE(window, nullptr);
    // Emits aboutToShow as opening the menu would, because the window list is filled in at that
    // moment. Separators are written as "-" and a checked entry gets a "*". It captures window by
    // reference, so after the pointer is fetched anew below it reads the new menu.
    const auto listed = [&] {
        Q_EMIT window->aboutToShow();
        QStringList texts;
        for (QAction* action : window->actions())
            texts << (action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + (action->isChecked() ? "*" : ""));
        return texts;
    };
    const QStringList expected{"层叠(&C)", "-", "&1 无标题1", "&2 账&&簿.zwd*"};
    EXPECT_EQ(listed(), expected);
    // Shown again, the list is not repeated.
    EXPECT_EQ(listed(), expected);
    EXPECT_TRUE(frame.menuBar()->actions().at(0)->menu()->actions().size() == 1);

    // Entry 0 is the command and 1 the separator, so 2 is the first window, the untitled document.
    window->actions().at(2)->trigger();
    ASSERT_NE(frame.activeChild(), nullptr);
    EXPECT_EQ(frame.activeChild()->document(), untitled);
    // Activating another child may put other menus in the bar, so the old pointer is not used
    // again.
    window = frame.menuBar()->actions().at(1)->menu();
    EXPECT_EQ(listed(), (QStringList{"层叠(&C)", "-", "&1 无标题1*", "&2 账&&簿.zwd"}));
}

}  // namespace
