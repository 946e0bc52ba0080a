/*
 * Turns the menu, key and tool bar tables into Qt actions that carry a command id as a dynamic
 * property. A triggered action asks its target finder for the target at that moment and runs the
 * command there. The update functions go the other way: they read the id back from each action,
 * query the target and write the answer on the action. Menus built with a finder do this whenever
 * they open; tool bars wait for a call of updateToolBar.
 */
#include "platform/ui/menus.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "platform/ui/programicon.h"

namespace fw {

namespace {

const char* const kCommandProperty = "fwCommandId";
const char* const kTipProperty = "fwTip";  // a tool bar button's own tip

// An empty finder, or one that answers nullptr, makes the trigger do nothing.
void sendCommand(const TargetFinder& target, CommandId id) {
    if (CmdTarget* t = target ? target() : nullptr) runCommand(*t, id);
}

// Check mark and text change only when the state sets them; otherwise the action keeps what it
// had.
void applyState(QAction* action, const CommandState& state) {
    action->setEnabled(state.enabled());
    if (state.checkSet()) {
        action->setCheckable(true);
        action->setChecked(state.checked());
    }
    if (state.textSet()) action->setText(state.text());
    // A grey command says why in its tip, after a button's own tip.
    const QString hint = state.enabled() ? QString() : state.hint();
    const QString tip = action->property(kTipProperty).toString();
    // With a part missing the sum is just the other one; tip "Save" with hint "Nothing to save"
    // gives two lines.
    action->setToolTip(tip.isEmpty() || hint.isEmpty() ? tip + hint
                                                       : tip + QLatin1Char('\n') + hint);
    action->setStatusTip(hint);
}

void connectAction(QAction* action, CommandId id, const TargetFinder& target) {
    setCommandId(action, id);
    // The action is also the context object, so the connection and its copy of the finder go when
    // the action is deleted.
    QObject::connect(action, &QAction::triggered, action,
                     [target, id] { sendCommand(target, id); });
}

}  // namespace

CommandId commandIdOf(const QAction* action) {
    // A property that was not set converts to 0, so separators and submenu actions count as having
    // no command.
    return action ? action->property(kCommandProperty).toUInt() : 0;
}

void setCommandId(QAction* action, CommandId id) {
    action->setProperty(kCommandProperty, id);
}

void fillMenu(QMenu* menu, const MenuDef& popup, const TargetFinder& target) {
    for (const MenuDef& entry : popup.items) {
        if (entry.isSeparator()) {
            menu->addSeparator();
        } else if (entry.isPopup()) {
            QMenu* sub = menu->addMenu(entry.text);
            // Each level connects its own aboutToShow, so a submenu is refreshed when it opens
            // itself, not with its parent.
            fillMenu(sub, entry, target);
        } else {
            QAction* action = menu->addAction(entry.text);
            connectAction(action, entry.id, target);
        }
    }
    menu->setToolTipsVisible(true);  // the hints of grey items
    if (target) {
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, target] {
            if (CmdTarget* t = target()) updateMenu(menu, *t);
        });
    }
}

QMenu* buildMenu(const MenuDef& popup, QWidget* parent, const TargetFinder& target) {
    auto* menu = new QMenu(popup.text, parent);
    fillMenu(menu, popup, target);
    return menu;
}

void fillMenuBar(QMenuBar* bar, const MenuDef& menu, const TargetFinder& target) {
    // Without this a second call would append the new menus after the old ones.
    bar->clear();
    for (const MenuDef& entry : menu.items) {
        if (entry.isPopup()) {
            QMenu* sub = bar->addMenu(entry.text);
            fillMenu(sub, entry, target);
        } else if (!entry.isSeparator()) {
            QAction* action = bar->addAction(entry.text);
            connectAction(action, entry.id, target);
        }
    }
}

void updateMenu(QMenu* menu, CmdTarget& target) {
    for (QAction* action : menu->actions()) {
        const CommandId id = commandIdOf(action);
        if (id) applyState(action, queryCommand(target, id));
    }
}

QList<QAction*> installAccelerators(QWidget* window, const QList<AccelDef>& keys,
                                    const TargetFinder& target) {
    QList<QAction*> actions;
    for (const AccelDef& key : keys) {
        auto* action = new QAction(window);
        action->setShortcut(QKeySequence(key.key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connectAction(action, key.id, target);
        window->addAction(action);
        actions.append(action);
    }
    return actions;
}

void fillToolBar(QToolBar* bar, const QList<ToolButtonDef>& buttons, const TargetFinder& target) {
    for (const ToolButtonDef& button : buttons) {
        if (button.id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = bar->addAction(button.tip);
        // Kept apart from the tool tip, which applyState overwrites and rebuilds from this
        // property.
        action->setProperty(kTipProperty, button.tip);
        action->setToolTip(button.tip);
        if (!button.icon.isEmpty()) action->setIcon(themeIcon(button.icon));
        connectAction(action, button.id, target);
    }
}

void updateToolBar(QToolBar* bar, CmdTarget& target) {
    for (QAction* action : bar->actions()) {
        const CommandId id = commandIdOf(action);
        if (id) applyState(action, queryCommand(target, id));
    }
}

}  // namespace fw
