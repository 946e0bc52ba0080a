#pragma once

#include <QString>

class QLabel;
class QWidget;

// A window that the operator may open but whose records he may not change
// says so where he looks: a line under its controls, or its status line,
// names the missing right and who holds it (MissingRightNote). Nothing is
// shown while the operator holds the right; nothing throws.

// Puts the note of the right on a line that the window already has (a pane
// of its status line): a long note never widens the window and is read whole
// in the line's tip. True when the operator misses the right.
bool ShowMissingRight(QLabel* line, const QString& code);
// Adds a note line at the end of the dialog's layout, under its buttons,
// when the operator misses the right; the line, or null when he holds it.
QLabel* AddMissingRightLine(QWidget* dialog, const QString& code);
// The note line a window was given; null when it has none.
QLabel* MissingRightLine(const QWidget* window);
