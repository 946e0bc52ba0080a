#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "platform/ui/commands.h"

class CKqListCtrl;
class QMenu;
class QAction;

// Edits of a list's popup menu and columns that the related book's
// directories and registers make.

// The columns of the widths and titles, then one column of noteWidth for
// each note caption.
void InsertColumnsWithNotes(CKqListCtrl* list, QList<int> widths, QStringList titles,
                            const QStringList& notes, int noteWidth);

// The entry of the command; null when the menu has none.
QAction* FindCommand(QMenu* menu, fw::CommandId id);
// Takes the entries of the commands out of the menu.
void RemoveCommands(QMenu* menu, std::initializer_list<fw::CommandId> ids);
// Gives the entry of the command another text.
void RenameCommand(QMenu* menu, fw::CommandId id, const QString& text);
// Puts an entry of a new command before the entry of another (at the end
// when that is missing).
void InsertCommand(QMenu* menu, fw::CommandId before, const QString& text, fw::CommandId id);
