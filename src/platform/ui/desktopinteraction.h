#pragma once

#include <QString>

class QWidget;

namespace fw {

// The help window: one per program, showing the help page at the anchor
// (the top when it names none); answers the window.
QWidget* showHelpPage(const QString& path, const QString& anchor);

// Installs the interaction of the desktop (Qt's message boxes, file, colour,
// font and print dialogs); the program calls it once at start, as tests
// install their scripted one.
void installDesktopInteraction();

}  // namespace fw
