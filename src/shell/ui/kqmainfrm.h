#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

#include "platform/sys/interaction.h"
#include "platform/ui/mainframe.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "ui/kqbar.h"
#include "ui/mdiclient.h"

class QLabel;
class QStatusBar;
class QToolBar;
class CKqApp;
class CKqParam;
class CKqTemplateBox;
class COutBox;

// The program's main window: the document windows of all modules, a tool
// bar, a status bar with the operator, the template box on the left and the
// information box at the bottom. It draws a background picture behind the
// document windows and remembers the template box's size and tab at close.
class CKqMainFrm : public fw::MainFrame {
    Q_OBJECT

public:
    // Control-bar ids, the commands that toggle them.
    static constexpr unsigned kToolBarId = res::ID_KQ_VIEW_TOOLBAR;
    static constexpr unsigned kStatusBarId = res::ID_KQ_VIEW_STATUSBAR;
    static constexpr unsigned kTemplateBoxId = res::ID_KQ_TEMPLATE_BOX;
    static constexpr unsigned kOutBoxId = res::ID_KQ_OUT_BOX;
    // The frame's command 1 runs the application's open command.
    static constexpr unsigned kOpenCommand = res::ID_DLG_OK;
    static constexpr unsigned kChangeBackgroundCommand = res::ID_KQ_CHANGE_BACKGROUND;
    static constexpr unsigned kLoginCommand = res::ID_KQ_LOGIN;

    // Dock-bar ids under which the template box's side is stored.
    static constexpr int kDockTop = CKqBar::kDockTop;
    static constexpr int kDockLeft = CKqBar::kDockLeft;
    static constexpr int kDockRight = CKqBar::kDockRight;
    static constexpr int kDockBottom = CKqBar::kDockBottom;

    explicit CKqMainFrm(CKqApp* app);
    ~CKqMainFrm() override;

    // Builds the bars and the template box's tabs; false when one of them
    // cannot be created.
    bool Create();
    // Puts the dock bars of the docking bars on every side of the document
    // area.
    void EnableDocking();
    // The size of the frame's client area (inside tool and status bars).
    QSize ClientAreaSize() const;

    CKqTemplateBox* templateBox() const { return m_pTemplateBox; }
    COutBox* outBox() const { return m_pOutBox; }
    QToolBar* toolBar() const { return m_pToolBar; }
    QStatusBar* statusBarWidget() const { return m_pStatusBar; }
    QLabel* operatorPane() const { return m_pOperatorPane; }
    CMdiClient& mdiClient() { return m_mdiClient; }
    // The control bar with the id; null for an unknown id.
    QWidget* controlBar(unsigned id) const;

    // The title: product, edition, unit and year database, then the active
    // document's title; the operator in status pane 1.
    void OnUpdateFrameTitle(bool addToTitle = true);

    // The background picture of the document area for a program file;
    // empty when the program has no path.
    static QString BackgroundPicturePath(const QString& programPath);
    // Loads the background picture when its file exists.
    void LoadBackground();
    void OnChangeBackground();

    // The help request of the given help data: a context popup for data
    // 0x10000 to 0x1FFFF and 0x30000 to 0x5FFFF, else the contents.
    static fw::HelpRequest HelpRequestFor(unsigned data);
    void WinHelp(unsigned data);

    // The stored size and side of the template box: width, height and
    // dock-bar id. The row's value for a box's size and side, and the
    // reading back of it against the frame's client area (a size outside
    // the middle of the area, or a value that cannot be read, gives 250 by
    // 150; an unknown side, the left).
    struct BoxPlace {
        int width = 250;
        int height = 150;
        int dockBar = kDockLeft;
    };
    static QString BoxPlaceText(const BoxPlace& place);
    static BoxPlace ParseBoxPlace(const QString& value, const QSize& client);
    // The template box's current size and side as they are stored.
    BoxPlace CurrentBoxPlace() const;
    // Writes (1201, -1) and (1201, -2). Throws fw::DbError.
    void SaveBarState(CKqParam& param);
    // Reads (1201, -1) back and sizes and docks the template box.
    void RestoreTemplateBox(CKqParam& param);
    // The selected tab as stored: 0 for none or an index out of range.
    static int StoredTabIndex(int selected, int tabCount);

    const fw::CommandTable* commandTable() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnOpen();
    void OnToggleBar(fw::CommandId id);
    void OnUpdateToggleBar(fw::CommandState& state);
    void OnHelp();
    void OnCalculator();
    // 退出: the frame closes as its close button does; each document window
    // asks to save first, and one that is kept keeps the program running.
    void OnAppExit();

    CKqApp* m_app;
    CMdiClient m_mdiClient;
    CKqTemplateBox* m_pTemplateBox = nullptr;
    COutBox* m_pOutBox = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_pOperatorPane = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QList<QIcon> m_barImages;  // the caption buttons of the docking bars
};

// The view popup of the frame's client area (menu 303).
fw::MenuDef MainFramePopupMenu();
