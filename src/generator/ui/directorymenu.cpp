/*
 * Adds note columns to a list and changes popup menus by command id. Removing, renaming and
 * inserting all go through FindCommand, which gives the first match or null, so a command the menu
 * lacks is simply passed over or, on insertion, leads to appending.
 */
#include "generator/ui/directorymenu.h"

#include <QAction>
#include <QMenu>

#include "platform/ui/menus.h"
#include "ui/kqlistctrl.h"

void InsertColumnsWithNotes(CKqListCtrl* list, QList<int> widths, QStringList titles,
                            const QStringList& notes, int noteWidth) {
    for (const QString& note : notes) {
        widths << noteWidth;
        titles << note;
    }
    list->InsertColumns(widths, titles);
}

QAction* FindCommand(QMenu* menu, fw::CommandId id) {
    for (QAction* action : menu->actions())
        if (fw::commandIdOf(action) == id) return action;
    return nullptr;
}

void RemoveCommands(QMenu* menu, std::initializer_list<fw::CommandId> ids) {
    // removeAction only takes the entry off the menu; the action itself is not deleted here.
    for (fw::CommandId id : ids)
        if (QAction* action = FindCommand(menu, id)) menu->removeAction(action);
}

void RenameCommand(QMenu* menu, fw::CommandId id, const QString& text) {
    if (QAction* action = FindCommand(menu, id)) action->setText(text);
}

void InsertCommand(QMenu* menu, fw::CommandId before, const QString& text, fw::CommandId id) {
    auto* action = new QAction(text, menu);
    fw::setCommandId(action, id);
    menu->insertAction(FindCommand(menu, before), action);
}
