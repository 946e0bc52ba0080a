/*
 * Starts the application on a temporary program path and checks the main window that start-up
 * builds: bars, module tabs, settings menu, background picture and the state kept for the next
 * start. AddPageModules must run before InitInstance, since start-up calls the registerModules
 * hook to fill the module list; Ledger and Report then reach the two modules by position.
 * ScriptedInteraction answers menus, dialogs and file choosers, so an answer is queued before the
 * command that opens them. Tests of stored state end one application in an inner scope and start a
 * second with the same program path.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <memory>

#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"
#include "shell/ui/outbox.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"
#include "support/toolbaricons.h"

namespace {

// A module with a page and, when asked to, a settings menu.
class PageModule : public CKqDataType {
public:
    // Without withMenu, m_menu stays null and GetSettingsMenu returns null, which is how a module
    // says that it has no settings menu.
    PageModule(int no, const QString& label, bool withMenu) {
        m_nModuleNo = no;
        // The resource ids of the ledger's and the report's pictures.
        m_nResourceId = no == 1 ? 309 : 304;
        m_strTabLabel = label;
        if (withMenu) m_menu = std::make_unique<QMenu>(QStringLiteral("模块设置"));
    }
    // With failPage set, false comes back before a widget is made, so m_pPage is not touched.
    // Otherwise the page becomes a child of parent, which deletes it; the module holds a plain
    // pointer and must not delete it.
    bool CreateTreePage(QWidget* parent) override {
        if (failPage) return false;
        m_pPage = new QListWidget(parent);
        return true;
    }
    // Lends the menu to the caller; ownership stays with m_menu, so the menu lives as long as the
    // module.
    QMenu* GetSettingsMenu() override { return m_menu.get(); }
    void SavePageStyle() override { ++styleSaves; }

    std::unique_ptr<QMenu> m_menu;
    bool failPage = false;
    int styleSaves = 0;
};

// Start-up registers a ledger-like module 1 and a report-like module 2, each
// with a page; the ledger has a settings menu, the report one when asked.
void AddPageModules(kqtest::TestApp& app, bool reportMenu = false, bool failPage = false) {
    // The flags are captured by value because the hook runs later, inside InitInstance, when this
    // function has already returned. The order of the two ListModule calls fixes the positions:
    // ledger 0, report 1.
    app.registerModules = [reportMenu, failPage](kqtest::TestApp& a) {
        a.ListModule<PageModule>(1, QStringLiteral("账务处理"), true);
        a.ListModule<PageModule>(2, QStringLiteral("报表"), reportMenu)->failPage = failPage;
    };
}

// The cast holds because AddPageModules lists nothing but PageModule objects. value() gives null
// instead of asserting when the list is too short.
PageModule* Ledger(const CKqApp& app) {
    return static_cast<PageModule*>(app.GetModules().value(0));
}
PageModule* Report(const CKqApp& app) {
    return static_cast<PageModule*>(app.GetModules().value(1));
}

// The main menu as the application gives it: 文件, 系统, 查看, 帮助.
fw::MenuDef fourMenus() {
    fw::MenuDef menu;
    // The popups share one item with command 40001; the test that uses this menu compares titles
    // and menu actions and sends no command from it.
    for (const char* title : {"文件(&F)", "系统(&Y)", "查看(&V)", "帮助(&H)"})
        menu.items.append(fw::MenuDef::popup(QString::fromUtf8(title), {{"项", 40001, {}}}));
    return menu;
}

// Titles come in bar order with their mnemonic marks, so an expected text must be written as
// 文件(&F), not 文件.
QStringList menuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* action : bar->actions()) titles << action->text();
    return titles;
}

class MainFrmTest : public ::testing::Test {
protected:
    // A path inside the temporary directory, so files that the program puts beside itself, such as
    // the background picture, vanish with the test.
    QString program() const { return dir.file("korvane"); }
    const QStringList dataFile{QStringLiteral("/data/2008.zwd")};
    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
};

TEST_F(MainFrmTest, StartUpBuildsTheBarsAndOneTabPerModule) {
    kqtest::TestApp app(program(), dataFile);
    AddPageModules(app);
    ASSERT_TRUE(app.InitInstance());
    CKqMainFrm* frame = app.GetMainFrm();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "Korvane财务软件");
    ASSERT_NE(frame->templateBox(), nullptr);
    // 43101, 43102 and 43120 name bars here and are sent as commands further down to show or hide
    // the same bars.
    EXPECT_EQ(frame->controlBar(43101), frame->templateBox());
    EXPECT_EQ(frame->controlBar(43102), frame->outBox());
    EXPECT_EQ(frame->controlBar(43120), frame->toolBar());
    EXPECT_EQ(frame->controlBar(43121), frame->statusBarWidget());
    EXPECT_EQ(frame->templateBox()->DockSide(), CKqBar::kDockLeft);
    EXPECT_EQ(frame->outBox()->DockSide(), CKqBar::kDockBottom);
    EXPECT_TRUE(frame->templateBox()->isVisible());
    // The message box starts hidden; the 43102 toggle below depends on this, since it expects the
    // first command to show it.
    EXPECT_FALSE(frame->outBox()->isVisible());
    EXPECT_EQ(frame->templateBox()->windowTitle(), "文档模板目录");
    QStringList panes;
    // The panes are gathered in child order, which need not be the order on screen, so the check
    // asks for contained texts and not for positions.
    for (const QLabel* pane : frame->statusBarWidget()->findChildren<QLabel*>())
        panes << pane->text();
    EXPECT_TRUE(panes.contains("大写") && panes.contains("数字")) << panes.join('|').toStdString();
    EXPECT_EQ(frame->outBox()->windowTitle(), "信息框");

    QTabBar* tabs = frame->templateBox()->tabControl();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "账务处理");
    EXPECT_EQ(tabs->tabText(1), "报表");
    // Each tab shows the picture of its module's resource id, and the two differ.
    const QImage ledgerIcon = tabs->tabIcon(0).pixmap(16, 16).toImage();
    const QImage reportIcon = tabs->tabIcon(1).pixmap(16, 16).toImage();
    EXPECT_FALSE(ledgerIcon.isNull());
    EXPECT_FALSE(reportIcon.isNull());
    EXPECT_NE(ledgerIcon, reportIcon);
    // The first tab is current after this start, and just the current module's page is enabled.
    EXPECT_EQ(app.GetCurModule(), Ledger(app));
    EXPECT_TRUE(Ledger(app)->m_pPage->isEnabled());
    EXPECT_FALSE(Report(app)->m_pPage->isEnabled());

    // The view commands show and hide the bars and check their items.
    EXPECT_TRUE(fw::queryCommand(*frame, 43101).checked());
    EXPECT_FALSE(fw::queryCommand(*frame, 43102).checked());
    ASSERT_TRUE(frame->sendCommand(43102));
    EXPECT_TRUE(frame->outBox()->isVisible());
    EXPECT_TRUE(fw::queryCommand(*frame, 43102).checked());
    // The opposite direction of the toggle: the out box went from hidden to shown, the tool bar
    // goes from shown to hidden.
    ASSERT_TRUE(frame->sendCommand(43120));
    EXPECT_FALSE(frame->toolBar()->isVisible());

    // The title after log-in: product, edition, unit, file; the operator pane.
    frame->OnUpdateFrameTitle();
    EXPECT_TRUE(frame->windowTitle().startsWith("Korvane财务软件(标准)："));
    EXPECT_TRUE(frame->operatorPane()->text().startsWith("操作："));
    app.ExitInstance();
}

// Tool bar buttons show pictures, the desktop's or the program's own, and
// their texts as tips.
// Counts the paints of the main window's widgets.
class MainWindowPaints : public QObject {
public:
    // window() climbs from a child widget to its top-level window, so paints of bars and panes
    // inside the frame count, while those of a separate dialog don't. isWidgetType must be tested
    // before the static_cast, as the filter sees events of plain objects too. Returning false lets
    // every event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<CKqMainFrm*>(static_cast<QWidget*>(watched)->window()))
            ++count;
        return false;
    }
    int count = 0;
};

// Notes how many paints the main window had when the log-in began.
class PaintBeforeLoginApp : public kqtest::TestApp {
public:
    using kqtest::TestApp::TestApp;
    bool OpenDataFileAtStart(const QString& fileName) override {
        // The count is taken before the base call, because paints during the log-in itself would
        // otherwise be included. The value is -1 when no counter was attached, which keeps that
        // case apart from zero paints.
        paintsAtLogin = paints ? paints->count : -1;
        return kqtest::TestApp::OpenDataFileAtStart(fileName);
    }
    MainWindowPaints* paints = nullptr;
    int paintsAtLogin = -1;
};

TEST_F(MainFrmTest, TheMainWindowStandsPaintedBeforeTheLogIn) {
    // Declared before the app, so the counter outlives the application that points to it.
    MainWindowPaints paints;
    // Installed on the application object before InitInstance, so that it sees the events of
    // windows that do not exist yet.
    qApp->installEventFilter(&paints);
    PaintBeforeLoginApp app(program(), dataFile);
    app.paints = &paints;
    AddPageModules(app);
    ASSERT_TRUE(app.InitInstance());
    qApp->removeEventFilter(&paints);
    // Also fails at -1, the value left when the log-in was never reached.
    EXPECT_GT(app.paintsAtLogin, 0);
}

TEST_F(MainFrmTest, EveryToolBarButtonShowsAPicture) {
    // Declared before the app, so it is in force while the tool bar is built and is destroyed
    // after the application.
    kqtest::NoIconTheme noTheme;
    kqtest::TestApp app(program(), dataFile);
    AddPageModules(app);
    ASSERT_TRUE(app.InitInstance());
    // The count backs up the next check: if no button were found at all, the list of buttons
    // without a picture would be empty as well.
    EXPECT_EQ(kqtest::CommandButtons(*app.GetMainFrm()), 5);
    EXPECT_EQ(kqtest::ButtonsWithoutIcon(*app.GetMainFrm()), QStringList());
    app.ExitInstance();
}

TEST_F(MainFrmTest, TheClientAreaOffersTheViewPopup) {
    kqtest::TestApp app(program(), dataFile);
    AddPageModules(app);
    ASSERT_TRUE(app.InitInstance());
    CKqMainFrm* frame = app.GetMainFrm();
    const QPoint inside = frame->mdiArea()->geometry().center();
    // Queued first, because the popup opens and is answered inside sendEvent.
    ui.chooseMenuNext(43102);
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, frame->mapToGlobal(inside));
    QApplication::sendEvent(frame, &click);
    ASSERT_EQ(ui.menus().size(), 1);
    QStringList texts;
    for (const auto& item : ui.menus().first()) texts << item.text;
    EXPECT_EQ(texts.first(), "操作环境注册...");
    EXPECT_EQ(texts.last(), "改变框架背景图案...");
    EXPECT_TRUE(frame->outBox()->isVisible()) << "the chosen command went to the frame";
    app.ExitInstance();
}

// The second flag makes the report's page fail while the ledger's can be created, so one failing
// module is enough to end start-up. No main window is left behind, and ExitInstance is not called
// after the failed start.
TEST_F(MainFrmTest, AModulePageThatCannotBeCreatedEndsStartUp) {
    kqtest::TestApp app(program(), dataFile);
    AddPageModules(app, false, true);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.mainWindow(), nullptr);
}

TEST_F(MainFrmTest, SwitchingTabsSwapsTheSettingsMenuOnlyWithoutADocument) {
    for (const bool reportMenu : {false, true}) {
        kqtest::TestApp app(program(), dataFile);
        AddPageModules(app, reportMenu);
        ASSERT_TRUE(app.InitInstance());
        CKqMainFrm* frame = app.GetMainFrm();
        // Replaces the menu from start-up by four known titles, so the lists below can be exact.
        // It must come before SwitchModuleMenu, which inserts the settings menu into the bar as it
        // then stands.
        frame->setMainMenu(fourMenus());
        CKqTemplateBox* box = frame->templateBox();

        box->SwitchModuleMenu(0);
        EXPECT_EQ(menuTitles(frame->menuBar()),
                  QStringList({"文件(&F)", "设置(&S)", "系统(&Y)", "查看(&V)", "帮助(&H)"}));
        // The bar holds the module's own menu action, not a copy. The menu was built as 模块设置, yet
        // appears under 设置(&S), so the switch also sets its title.
        EXPECT_EQ(frame->menuBar()->actions().at(1), Ledger(app)->m_menu->menuAction());

        box->SwitchModuleMenu(1);
        EXPECT_EQ(app.GetCurModule(), Report(app));
        EXPECT_EQ(box->currentPage(), Report(app)->m_pPage);
        EXPECT_FALSE(Ledger(app)->m_pPage->isEnabled());
        EXPECT_TRUE(Report(app)->m_pPage->isEnabled());
        // Five entries mean that the ledger's menu was taken out before the report's went in;
        // otherwise there would be six. Without a report menu the bar returns to the original
        // four.
        if (reportMenu) {
            EXPECT_EQ(frame->menuBar()->actions().size(), 5);
            EXPECT_EQ(frame->menuBar()->actions().at(1), Report(app)->m_menu->menuAction());
        } else {
            EXPECT_EQ(menuTitles(frame->menuBar()),
                      QStringList({"文件(&F)", "系统(&Y)", "查看(&V)", "帮助(&H)"}));
        }
        // Selecting a tab with the mouse does the same.
        box->tabControl()->setCurrentIndex(0);
        EXPECT_EQ(app.GetCurModule(), Ledger(app));
        EXPECT_EQ(frame->menuBar()->actions().at(1), Ledger(app)->m_menu->menuAction());
        app.ExitInstance();
    }
}

TEST_F(MainFrmTest, ClosingStoresTheBoxSizeAndTabForTheNextStart) {
    {
        kqtest::TestApp app(program(), dataFile);
        AddPageModules(app);
        ASSERT_TRUE(app.InitInstance());
        CKqMainFrm* frame = app.GetMainFrm();
        // Floated first, so that 300 by 400 is the box's own size and not one given by a dock
        // area.
        frame->templateBox()->Float(QPoint(40, 40));
        frame->templateBox()->resize(300, 400);
        frame->templateBox()->SwitchModuleMenu(1);
        // Closing the frame does the storing, so the checks can follow before ExitInstance. Each
        // module must save its page style exactly once.
        frame->close();
        EXPECT_EQ(Ledger(app)->styleSaves, 1);
        EXPECT_EQ(Report(app)->styleSaves, 1);
        // The first eight characters are width and height with their blanks; the dock bar number
        // after them is left out of the comparison.
        EXPECT_EQ(app.GetParam().ReadValue(1201, -1).left(8), "300 400 ");
        CKqParam tab;
        // A result above 0 means that the entry was found; without it the fields of tab would say
        // nothing.
        ASSERT_GT(app.GetParam().Read(1201, -2, tab), 0);
        EXPECT_EQ(tab.CsNa, "初始模块标签索引");
        EXPECT_EQ(tab.CsVal, "1");
        app.ExitInstance();
    }
    kqtest::TestApp again(program(), dataFile);
    AddPageModules(again);
    ASSERT_TRUE(again.InitInstance());
    EXPECT_EQ(again.GetCurModule(), Report(again)) << "start-up selects the stored tab";
    again.ExitInstance();
}

TEST_F(MainFrmTest, StoredValuesAreReadBackWithinTheirLimits) {
    // A tab that is not selected or out of range is stored as 0.
    for (const auto& [selected, count, stored] :
         {std::tuple{-1, 2, 0}, {2, 2, 0}, {1, 2, 1}, {0, 0, 0}})
        EXPECT_EQ(CKqMainFrm::StoredTabIndex(selected, count), stored) << selected;

    // Size and dock bar are judged apart. "300 400 7" keeps its size while 7 becomes 59420; "300
    // 800 59421" keeps its dock bar but falls back to 250 by 150. Width and height fall back
    // together, though 300 alone is accepted elsewhere. Two numbers without a third, as in "300
    // 400", give the defaults throughout.
    const QSize client(1200, 900);
    struct Case {
        const char* value;
        int width, height, dockBar;
    };
    for (const Case& c :
         {Case{"10 10 59420", 250, 150, 59420}, Case{"300 400 59422", 300, 400, 59422},
          Case{"  300   400 59419", 300, 400, 59419}, Case{"300 800 59421", 250, 150, 59421},
          Case{"300 400", 250, 150, 59420}, Case{"abc", 250, 150, 59420},
          Case{"300 400 7", 300, 400, 59420}}) {
        const CKqMainFrm::BoxPlace place = CKqMainFrm::ParseBoxPlace(c.value, client);
        EXPECT_EQ(place.width, c.width) << c.value;
        EXPECT_EQ(place.height, c.height) << c.value;
        EXPECT_EQ(place.dockBar, c.dockBar) << c.value;
    }
    EXPECT_EQ(CKqMainFrm::BoxPlaceText({300, 400, 59420}), "300 400 59420");
}

TEST_F(MainFrmTest, HelpDataChoosesAPopupOrTheContents) {
    using Kind = fw::HelpRequest::Kind;
    // The upper 16 bits decide: 1, 3 and 5 give the popup, 0, 2 and 6 the contents. The lower 16
    // bits do not matter, as 0x10000 and 0x1FFFF show.
    for (const auto& [data, kind] : {std::pair{0x10000u, Kind::ContextPopup},
                                     {0x1FFFFu, Kind::ContextPopup},
                                     {0x20000u, Kind::Contents},
                                     {0x30000u, Kind::ContextPopup},
                                     {0x5FFFFu, Kind::ContextPopup},
                                     {0x60000u, Kind::Contents},
                                     {0u, Kind::Contents}})
        EXPECT_EQ(CKqMainFrm::HelpRequestFor(data).kind, kind) << data;
}

TEST_F(MainFrmTest, ChangingTheBackgroundCopiesTheChosenPicture) {
    kqtest::TestApp app(program(), dataFile);
    AddPageModules(app);
    ASSERT_TRUE(app.InitInstance());
    CKqMainFrm* frame = app.GetMainFrm();
    // The picture's path is the program's path with _MainFrm.bmp added.
    const QString target = CKqMainFrm::BackgroundPicturePath(program());
    EXPECT_EQ(target, dir.file("korvane_MainFrm.bmp"));

    // Choosing the target itself copies nothing.
    ui.chooseFileNext(target.toUpper());
    // The chosen path differs from the target in case alone and still counts as the target, so
    // paths are compared without regard to case.
    frame->sendCommand(CKqMainFrm::kChangeBackgroundCommand);
    EXPECT_FALSE(QFile::exists(target));

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString chosen = dir.file("red.bmp");
    ASSERT_TRUE(picture.save(chosen, "BMP"));
    ui.chooseFileNext(chosen);
    frame->sendCommand(CKqMainFrm::kChangeBackgroundCommand);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(frame->mdiClient().HasBackground());
    // Covers the first choice too: picking the target itself must not raise a message either.
    EXPECT_TRUE(ui.messages().isEmpty());

    // A file that cannot be read is reported and the old picture stays.
    ui.chooseFileNext(dir.file("missing.bmp"));
    // missing.bmp was never written, so the copy fails; the picture set before must outlast the
    // failed attempt.
    frame->sendCommand(CKqMainFrm::kChangeBackgroundCommand);
    ASSERT_EQ(ui.messageTexts(), QStringList{"拷贝文件失败！"});
    EXPECT_TRUE(QFile::exists(target));
    app.ExitInstance();
}

TEST_F(MainFrmTest, RenamingAModuleShowsAndKeepsTheNewLabel) {
    {
        kqtest::TestApp app(program(), dataFile);
        AddPageModules(app);
        ASSERT_TRUE(app.InitInstance());
        CKqTemplateBox* box = app.GetMainFrm()->templateBox();
        // The rename applies to the current module, so the report's tab is selected first.
        box->SwitchModuleMenu(1);
        // Registered ahead of OnRenameModule, which does not return until the modal dialog is
        // closed.
        ui.onModal<CRenameModuleDlg>([](CRenameModuleDlg& d) {
            EXPECT_EQ(d.m_edit->text(), "报表");
            d.m_edit->setText("凭证报表");
            d.pressOk();
        });
        box->OnRenameModule();
        EXPECT_EQ(box->tabControl()->tabText(1), "凭证报表");
        EXPECT_EQ(Report(app)->m_strTabLabel, "凭证报表");
        app.ExitInstance();
    }
    // The next start reads the stored label.
    kqtest::TestApp again(program(), dataFile);
    AddPageModules(again);
    ASSERT_TRUE(again.InitInstance());
    // The constructor gave the module the label 报表; Initialize replaces it with the stored one.
    Report(again)->Initialize();
    EXPECT_EQ(Report(again)->m_strTabLabel, "凭证报表");
    again.ExitInstance();
}

}  // namespace
