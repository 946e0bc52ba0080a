#pragma once

#include <QMainWindow>
#include <QPointer>

#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "platform/ui/uitimer.h"

class QMdiArea;
class QToolBar;

namespace fw {

class ChildFrame;

// The program's main window: an MDI area of child frames, the menu bar,
// tool bars and keys built from tables. Commands start at the main frame
// and visit the active child frame's view, that view's document, the child
// frame, the main frame and last the application object (when it is a
// command target).
class MainFrame : public QMainWindow, public CmdTarget {
    Q_OBJECT

public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    // The application's main window when it is a main frame.
    static MainFrame* current();

    QMdiArea* mdiArea() const { return m_mdiArea; }
    void addChildFrame(ChildFrame* frame);
    ChildFrame* activeChild() const;
    QList<ChildFrame*> childFrames() const;
    // Closes every child frame, each document asking whether to save; true
    // when none stays open.
    bool closeChildFrames();

    // The main menu, shown while no child frame with its own menu is active
    // or the active one is minimised.
    void setMainMenu(const MenuDef& menu);
    const MenuDef& mainMenu() const { return m_mainMenu; }
    // Shows the menu of the active child frame or the main menu.
    void refreshMenuBar();
    void setAccelerators(const QList<AccelDef>& keys) { m_keys = keys; }
    QToolBar* addToolBarFrom(const QString& title, const QList<ToolButtonDef>& buttons);

    // Sends a command as a menu item would (only when enabled); true when a
    // handler ran.
    bool sendCommand(CommandId id);
    // Applies the update handlers to the tool bars of the main frame and of
    // the active child frame (the menus update when they open). Runs by
    // itself while the frame is shown.
    void updateCommandUI();

    QList<CmdTarget*> commandRoute() override;

    // Paints the shown window now: waits (at most a moment) until the
    // display has put it on the screen, which paints it, so that it stands
    // whole before the program goes on to a box of its own.
    void updateWindow();

    void SetTimer(unsigned id, int intervalMs) { m_timers.start(id, intervalMs); }
    void KillTimer(unsigned id) { m_timers.stop(id); }

protected:
    virtual void OnTimer(unsigned id);
    // Closing the main frame first closes every child frame (each document
    // may ask to save); one that stays open keeps the main frame open.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea* m_mdiArea;
    MenuDef m_mainMenu;
    QList<AccelDef> m_keys;
    QPointer<ChildFrame> m_menuOwner;
    bool m_menuShown = false;
    TimerSet m_timers;
    QTimer* m_updateTimer;
};

// The command of a key in a key table; 0 when the key has none.
CommandId findAccelerator(const QList<AccelDef>& keys, const QKeyCombination& key);

}  // namespace fw
