#pragma once

#include <QString>
#include <initializer_list>

#include "platform/ui/commands.h"

class QMenu;
class QAction;

// Edits of a list's popup menu that the related book's directories make.

// The entry of the command; null when the menu has none.
QAction* FindCommand(QMenu* menu, fw::CommandId id);
// Takes the entries of the commands out of the menu.
void RemoveCommands(QMenu* menu, std::initializer_list<fw::CommandId> ids);
// Gives the entry of the command another text.
void RenameCommand(QMenu* menu, fw::CommandId id, const QString& text);
// Puts an entry of a new command before the entry of another (at the end
// when that is missing).
void InsertCommand(QMenu* menu, fw::CommandId before, const QString& text, fw::CommandId id);
