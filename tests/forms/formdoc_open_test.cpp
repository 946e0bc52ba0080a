// Opening form documents from the template box: the module, its templates,
// the child frame with its bars and merged menus, the log of the opening
// and the main frame's state when the last document window closes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "base/kqdbset.h"
#include "forms/ui/formchildfrm.h"
#include "forms/ui/formdatatype.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqdoctemplate.h"
#include "forms/ui/kqlogquerydlg.h"
#include "forms/ui/kqtemplatelist.h"
#include "platform/ui/commands.h"
#include "platform/ui/view.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

// Drives the opening of form documents through a real main frame, module and template list, using
// a small document kind defined here. TestModule registers the templates, the template creates an
// OpenDoc with its frame and view, and these append their steps to the shared g_calls, which the
// tests compare in order. The fixture opens a fresh year file as operator 101 and starts the log
// before creating the module and the frame. Changing g_calls before an opening steers it: a
// document can decline its arguments or cancel its query.
constexpr int kKind = 951;

// Collects what a document was asked to do and holds the answers it gives back. It has to be
// global because the template constructs the documents, leaving the test no chance to hand them
// anything.
struct Calls {
    QStringList events;
    bool acceptArgs = true;
    bool query = true;
    QStringList args;
};
Calls g_calls;

// A document kind of its own: two columns, the second one computed; it
// records the steps the template takes.
class OpenDoc : public CKqDoc {
public:
    void InitDefaultFormDef(CKqFormDef& def) override {
        def.sFna = QStringLiteral("测试文档");
        def.nTopNum = 1;
    }
    // The second column is computed from the first: #c1*2 turns the 21 set by LoadData into 42.
    void InitDefaultColumns(CKqFormDef& def) override {
        def.m_formulas = {
            CKqFormFormula(101, 1010, 0, 2, QStringLiteral("数量/NUMBER/RIGHT/10/0/")),
            CKqFormFormula(100, 1010, 0, 2, QStringLiteral("金额/NUMBER/RIGHT/12/0/#c1*2")),
        };
    }
    void OnInitDocument() override {
        g_calls.events << "init";
        // Appends one entry numbered by how many are there already: 第0次 on an empty list, 第1次 when
        // one was remembered. The tests tell from this whether settings survived between
        // documents.
        kqTemplate()->Settings << QStringLiteral("第%1次").arg(kqTemplate()->Settings.size());
    }
    // Returning false makes the opening fall back to PromptQuery.
    bool ApplyOpenArgs(const QStringList& args) override {
        g_calls.events << "args";
        g_calls.args = args;
        return g_calls.acceptArgs;
    }
    // Returning false cancels the opening, so no document or window remains.
    bool PromptQuery(int mode) override {
        g_calls.events << QStringLiteral("query %1").arg(mode);
        return g_calls.query;
    }
    // Fills the first column only, leaving the second to the calculation that follows loading.
    void LoadData() override {
        g_calls.events << "load";
        AppendEmptyRow();
        m_rows.ElementAt(0)[0] = QStringLiteral("21");
    }
    void NewData() override {
        g_calls.events << "new";
        CKqDoc::NewData();
    }
    // Records the request instead of showing a dialog, so the properties test runs without a modal
    // window.
    void ShowProperties() override { g_calls.events << "properties"; }
};

class OpenView : public fw::View {
public:
    void OnInitialUpdate() override { g_calls.events << "view"; }
};

// A frame that cannot be made.
class BrokenFrame : public CFormChildFrm {
public:
    // Refusing here comes after the template has made its document, which lets a test check that
    // the document is removed again.
    bool OnCreate(fw::Document*, fw::View*, fw::DocTemplate*) override { return false; }
};

// Module 1 with the test kind's template: entry 0 for the log-in operator,
// entry 1 open-only, entry 2 under a right the operator lacks.
class TestModule : public CFormDataType {
public:
    // The templates are registered before the base class initializes. Together they give four list
    // rows: entries 0 to 2 of the test kind and the broken one as row 3, the indices the tests
    // select by.
    void Initialize() override {
        m_nModuleNo = 1;
        m_strTabLabel = QStringLiteral("复式账");
        auto* t = CKqDocTemplate::create<OpenDoc, CFormChildFrm, OpenView>(600, kKind, true);
        t->ModuleNo = 1;
        t->AddFormEntry(0, QStringLiteral("测试文档"), QString(), 0, QStringLiteral("0001"), 130);
        t->AddFormEntry(1, QStringLiteral("只读文档"), QStringLiteral("只能打开"), 1,
                        QStringLiteral("0001"), 130);
        // Right 0116 is the one operator 101 does not hold, so this row is listed but not granted.
        t->AddFormEntry(2, QStringLiteral("无权文档"), QString(), 0, QStringLiteral("0116"), 130);
        AddDocTemplate(t);
        auto* broken =
            CKqDocTemplate::create<OpenDoc, BrokenFrame, OpenView>(601, kKind + 1, false);
        broken->ModuleNo = 1;
        broken->AddFormEntry(0, QStringLiteral("坏窗口"), QString(), 0, QStringLiteral("0001"),
                             130);
        // Registered through the module host directly, while the first template goes through the
        // module's own AddDocTemplate.
        KqModuleHost()->AddDocTemplate(broken);
        CFormDataType::Initialize();
    }
};

class FormDocOpen : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder outlives a single test, so steps and answers left by an earlier one must be
        // cleared first.
        g_calls = {};
        ASSERT_TRUE(app.OpenParamDatabase());
        const QString yearFile = dir.file("2008.zwd");
        {
            fw::Database db;
            db.create(yearFile);
            app.CreateDataFileSchema(&db);
            app.InsertDefaults(&db, 2008);
        }
        ASSERT_TRUE(app.GetEnvironment().Open(yearFile, "101", false, "zwd"));
        // Loaded for operator 101 before the module exists, since the template list shows which
        // entries are granted.
        app.GetEnvironment().LoadRights();
        ASSERT_TRUE(CKqLogTask::StartWork(""));
        module = app.CreateModule<TestModule>();
        frame = new CKqMainFrm(&app);
        ASSERT_TRUE(frame->Create());
        app.setMainWindow(frame);
        frame->show();
        list = module->TemplateList();
        ASSERT_NE(list, nullptr);
    }
    // Documents close first and their pending deletions run while the main frame still exists. The
    // frame is then detached from the application and deleted, and the log ends last.
    void TearDown() override {
        for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
        flush();
        app.setMainWindow(nullptr);
        delete frame;
        CKqLogTask::EndWork("");
    }
    // Qt holds back deleteLater objects until control returns to an event loop. The tests run
    // none, so the deferred deletions are sent explicitly.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Clears the old selection first, so an empty list means that nothing is selected.
    void Select(QList<int> rows) {
        list->clearSelection();
        for (int row : rows) list->topLevelItem(row)->setSelected(true);
    }
    QStringList MenuTexts() {
        QStringList texts;
        for (QAction* a : frame->menuBar()->actions()) texts << a->text();
        return texts;
    }
    qint32 LogCount(const QString& where) {
        return QueryScalarLong(&app.GetLogDatabase(), "SELECT Count(*) FROM KqLog WHERE " + where);
    }
    CKqDocTemplate* Template(int kind) { return module->FindTemplate(kind); }

    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    // Declared after dir because its initializer takes a path from it; members are also destroyed
    // in reverse, so the application goes before the directory.
    kqtest::TestApp app{dir.file("korvane")};
    TestModule* module = nullptr;  // owned by the application
    CKqMainFrm* frame = nullptr;
    CKqTemplateList* list = nullptr;
};

TEST_F(FormDocOpen, AnEntryOfTheTemplateBoxOpensInItsOwnWindowAndIsLogged) {
    // The page lists every entry of the module's templates, granted by right.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "测试文档");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "951");
    EXPECT_EQ(list->topLevelItem(1)->text(3), "只能打开");
    EXPECT_EQ(list->topLevelItem(0)->text(3), "测试文档") << "no description: the name";
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_FALSE(list->GetCheck(2));

    Select({0});
    module->OpenDocument();
    ASSERT_EQ(frame->childFrames().size(), 1);
    auto* child = qobject_cast<CFormChildFrm*>(frame->childFrames().first());
    ASSERT_NE(child, nullptr);
    auto* doc = dynamic_cast<OpenDoc*>(child->document());
    ASSERT_NE(doc, nullptr);
    // The query runs before loading, and the view gets its first update once the data is there. No
    // \"args\" step appears, as this opening has none.
    EXPECT_EQ(g_calls.events, QStringList({"init", "query 1", "load", "view"}));
    EXPECT_EQ(doc->title(), "测试文档");
    EXPECT_EQ(doc->m_rows[0][1], "42") << "formula columns computed after loading";
    EXPECT_EQ(doc->m_nModuleNo, 1);
    EXPECT_EQ(doc->m_nFlag, kKind);
    // Opening the document also wrote its default definition to the year file, where there was
    // none for this kind.
    EXPECT_EQ(QueryScalarLong(GetCurDatabase(), "SELECT Count(*) FROM KqFormList WHERE nFlag=951"),
              1);

    // The window's own bars; the main frame's are put away, as is the box.
    EXPECT_EQ(child->pane(1)->text(), "操作：101,管理员");
    EXPECT_EQ(child->pane(2)->text(), "大写");
    EXPECT_TRUE(frame->toolBar()->isHidden());
    EXPECT_TRUE(frame->statusBarWidget()->isHidden());
    EXPECT_TRUE(frame->templateBox()->isHidden());
    EXPECT_EQ(MenuTexts(),
              QStringList({"文件(&F)", "编辑(&E)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
    EXPECT_EQ(LogCount("nTaskID=13 AND sNote='打开文档：测试文档'"), 1);

    // 查看 switches the window's own bars, not the main frame's. This
    // template has no tool buttons: no empty strip, and 工具栏 is off.
    EXPECT_TRUE(child->toolBar()->isHidden());
    EXPECT_FALSE(fw::queryCommand(*frame, res::ID_VIEW_TOOLBAR).enabled());
    // The command goes to the main frame but acts on the active child: its status bar hides, and
    // the second call brings it back.
    EXPECT_TRUE(frame->sendCommand(res::ID_VIEW_STATUS_BAR));
    EXPECT_TRUE(child->statusBarWidget()->isHidden());
    EXPECT_TRUE(frame->toolBar()->isHidden());
    EXPECT_TRUE(frame->sendCommand(res::ID_VIEW_STATUS_BAR));
    EXPECT_FALSE(child->statusBarWidget()->isHidden());

    // A new document of the same template: merged once, logged as new.
    module->NewDocument();
    ASSERT_EQ(frame->childFrames().size(), 2);
    auto* second = qobject_cast<CFormChildFrm*>(frame->childFrames().last());
    // The menus were merged when the window was made; merging again must still leave five items,
    // not add them a second time.
    second->MergeMenus();
    EXPECT_EQ(second->menu().items.size(), 5);
    EXPECT_EQ(LogCount("nTaskID=12 AND sNote='新建文档：测试文档'"), 1);
    EXPECT_TRUE(g_calls.events.contains("new"));

    // Closing stores the settings; after the last window the main frame
    // has its bars and the box back.
    for (fw::ChildFrame* f : frame->childFrames()) f->document()->OnCloseDocument();
    // The closed windows go away by deferred deletion, so the checks on the main frame have to
    // wait for this.
    flush();
    EXPECT_TRUE(frame->childFrames().isEmpty());
    EXPECT_FALSE(frame->toolBar()->isHidden());
    EXPECT_FALSE(frame->statusBarWidget()->isHidden());
    EXPECT_FALSE(frame->templateBox()->isHidden());
    // Two documents ran OnInitDocument, yet only 第0次 is stored: the second was created before the
    // first had closed and saved anything, so it did not build on it.
    EXPECT_EQ(QueryScalarString(
                  &app.GetParamDB(),
                  "SELECT RTrim(CsVal) FROM SysCsTab WHERE Cs=9000 AND CsN=951 AND CsNa='0'"),
              "  0第0次");
    EXPECT_EQ(list->topLevelItemCount(), 4);

    // The next document of the kind starts from what the last one remembered.
    Select({0});
    module->OpenDocument();
    // One entry came from the store and one was added by this opening.
    EXPECT_EQ(Template(kKind)->Settings, QStringList({"第0次", "第1次"}));
}

// Mode 1 opens and mode 0 asks for a new document. Entry 1 is refused under mode 0 but opens under
// mode 1 further down, so the refusal depends on the mode and not on the entry.
TEST_F(FormDocOpen, OnlyOneGrantedEntryOpensAndNeverNewWhenOpenOnly) {
    const struct {
        const char* what;
        QList<int> rows;
        int mode;
    } refused[] = {
        {"nothing selected", {}, 1},
        {"two selected", {0, 1}, 1},
        {"open-only asked new", {1}, 0},
        {"not granted", {2}, 1},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        Select(c.rows);
        EXPECT_EQ(module->OpenFormDocument(c.mode, false), nullptr);
        EXPECT_TRUE(frame->childFrames().isEmpty());
    }
    // Not even \"init\" was recorded: the refusals come before a document is set up.
    EXPECT_TRUE(g_calls.events.isEmpty());
    Select({1});
    EXPECT_NE(module->OpenFormDocument(1, false), nullptr);

    // A window that cannot be made: the message, and no document stays.
    Select({3});
    EXPECT_EQ(module->OpenFormDocument(1, false), nullptr);
    EXPECT_EQ(ui.messageTexts().last(), "建立空文档失败。");
    EXPECT_TRUE(Template(kKind + 1)->documents().isEmpty());
}

TEST_F(FormDocOpen, ADrillDownSkipsTheQueryWhenTheDocumentTakesItsArguments) {
    CKqDoc* doc = module->OpenDocumentWithArgs(kKind, 0, {"1001", "03"});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(g_calls.args, QStringList({"1001", "03"}));
    EXPECT_FALSE(g_calls.events.contains("query 1"));

    g_calls = {};
    // Resetting g_calls restores the accepting defaults, so the answers must be set again after
    // each reset.
    g_calls.acceptArgs = false;
    EXPECT_NE(module->OpenDocumentWithArg(kKind, 0, "x"), nullptr);
    // The arguments are offered first, and the query follows only because they were declined.
    EXPECT_EQ(g_calls.events.mid(0, 3), QStringList({"init", "args", "query 1"}));

    g_calls = {};
    g_calls.acceptArgs = false;
    g_calls.query = false;
    EXPECT_EQ(module->OpenDocumentWithArg(kKind, 0, "x"), nullptr) << "the query cancelled";
    EXPECT_EQ(module->OpenDocumentWithArg(kKind, 9, "x"), nullptr) << "no such entry";
    EXPECT_EQ(module->OpenDocumentWithArg(kKind, 2, "x"), nullptr) << "not granted";
    // The two successful openings above account for both windows. The cancelled query, the unknown
    // entry 9 and the ungranted entry 2 left neither a window nor a document behind.
    EXPECT_EQ(frame->childFrames().size(), 2);
    EXPECT_EQ(Template(kKind)->documents().size(), 2);
}

TEST_F(FormDocOpen, PropertiesOnlyStoreTheDefinitionAndMakeNoWindow) {
    Select({0});
    module->OpenSelectedProps();
    // No query, load or view step: the document is set up just far enough to show its properties.
    EXPECT_EQ(g_calls.events, QStringList({"init", "properties"}));
    EXPECT_TRUE(frame->childFrames().isEmpty());
    EXPECT_TRUE(Template(kKind)->documents().isEmpty());
    // The two default columns are stored under template 0, although no window was opened.
    EXPECT_EQ(QueryScalarLong(GetCurDatabase(),
                              "SELECT Count(*) FROM KqFormFormula WHERE nFlag=951 AND nForm=0"),
              2);
}

TEST_F(FormDocOpen, TheOperationLogTemplateIsRegisteredOnceAndOpensAfterItsQuery) {
    CKqDocTemplate* logTemplate = nullptr;
    // Counts the templates with module number 0 and keeps the last one found in logTemplate.
    // Templates of another class are skipped by the cast.
    const auto logTemplates = [&] {
        int n = 0;
        for (fw::DocTemplate* t : app.GetDocTemplates())
            if (auto* kq = dynamic_cast<CKqDocTemplate*>(t); kq && kq->ModuleNo == 0) {
                logTemplate = kq;
                ++n;
            }
        return n;
    };
    EXPECT_EQ(logTemplates(), 1);
    // A second module is created to show that the log template is not registered again with it.
    app.CreateModule<TestModule>();
    EXPECT_EQ(logTemplates(), 1);

    // Closing its query opens nothing.
    ASSERT_NE(logTemplate, nullptr);
    // No handler is set for the query dialog yet, so it ends without being accepted, and the
    // opening is neither shown nor logged.
    module->OpenLogDocument();
    EXPECT_TRUE(frame->childFrames().isEmpty());
    EXPECT_EQ(LogCount("sNote='打开文档：操作日志'"), 0);

    // The handler must be in place before OpenLogDocument, because it runs while that call is
    // waiting on the dialog.
    ui.onModal<CKqLogQueryDlg>([](CKqLogQueryDlg& d) {
        ASSERT_EQ(d.taskList()->topLevelItemCount(), 1);
        d.taskList()->topLevelItem(0)->setSelected(true);
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    EXPECT_TRUE(module->OpenLogDocument());
    ASSERT_EQ(frame->childFrames().size(), 1);
    CKqDoc* doc = dynamic_cast<CKqDoc*>(frame->childFrames().first()->document());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nFlag, 990);
    EXPECT_EQ(doc->title(), "操作日志");
    EXPECT_EQ(MenuTexts(),
              QStringList({"文件(&F)", "编辑(&E)", "查看(&V)", "窗口(&W)", "帮助(&H)"}))
        << "the template's placeholder menu goes";
    EXPECT_EQ(LogCount("nTaskID=13 AND sNote='打开文档：操作日志'"), 1);
}

}  // namespace
