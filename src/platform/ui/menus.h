#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "platform/ui/commands.h"

class QAction;
class QMenu;
class QMenuBar;
class QIcon;
class QToolBar;
class QWidget;

// Menus, accelerators and tool bars described by tables (src/res holds the
// system's tables) and built into Qt objects whose actions carry command ids.
namespace fw {

// One entry of a menu: an item (id and text; a "\t" in the text begins the
// key hint shown at the right), a separator (no text, no id) or a popup
// (text and entries).
struct MenuDef {
    QString text;
    CommandId id = 0;
    QList<MenuDef> items = {};

    bool isSeparator() const { return text.isEmpty() && id == 0 && items.isEmpty(); }
    bool isPopup() const { return !items.isEmpty(); }

    static MenuDef separator() { return {}; }
    static MenuDef popup(const QString& text, QList<MenuDef> items) {
        return {text, 0, std::move(items)};
    }
};

// A key ("Ctrl+N", "F12", "Shift+Return") and the command it sends.
struct AccelDef {
    QString key;
    CommandId id = 0;
};

// A tool bar button (id 0: a separator), its tip and the name of its icon:
// a freedesktop icon name, or a name of the program's own ("korvane-…").
struct ToolButtonDef {
    CommandId id = 0;
    QString tip;
    QString icon;
};

// The command id an action carries (0 for none).
CommandId commandIdOf(const QAction* action);
// Makes an action carry a command id.
void setCommandId(QAction* action, CommandId id);

// Where the actions built here send their commands: a function that gives
// the target at the moment of use (the main frame, a dialog).
using TargetFinder = std::function<CmdTarget*()>;

// Fills a menu with the entries of a popup; the item actions send their
// commands to the target found at the time (only when enabled there) and
// the menu asks the target for the state of its items each time it opens.
void fillMenu(QMenu* menu, const MenuDef& popup, const TargetFinder& target);
// A new menu (owned by parent) built from a popup.
QMenu* buildMenu(const MenuDef& popup, QWidget* parent, const TargetFinder& target);
// Replaces a menu bar's menus with the popups of a menu table.
void fillMenuBar(QMenuBar* bar, const MenuDef& menu, const TargetFinder& target);
// Applies the target's update handlers to the command actions of a menu
// (enabled, checked, text).
void updateMenu(QMenu* menu, CmdTarget& target);

// Installs the keys on a window (active while the window or one of its
// children has the focus); each sends its command to the target when it
// is enabled there. Answers the created actions (owned by window).
QList<QAction*> installAccelerators(QWidget* window, const QList<AccelDef>& keys,
                                    const TargetFinder& target);

// Fills a tool bar with buttons that send their commands to the target;
// each shows its icon (themeIcon, platform/ui/programicon.h), its text is
// the tool tip.
void fillToolBar(QToolBar* bar, const QList<ToolButtonDef>& buttons, const TargetFinder& target);
// Applies the target's update handlers to the buttons of a tool bar.
void updateToolBar(QToolBar* bar, CmdTarget& target);

}  // namespace fw
