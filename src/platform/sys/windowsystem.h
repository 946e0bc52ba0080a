#pragma once

namespace fw {

// What code below the windows may know of the desktop. A core application
// (tests, tools) is a Qt application object too, so "is there an application"
// does not say "are there windows": ask these instead.

// True while a window application (Qt Gui or Widgets) runs the process;
// false under a core application and before any application exists.
bool hasWindowApplication();

// The desktop's window-text colour as 0x00BBGGRR: the installed source's
// answer while a window application runs, black otherwise.
unsigned windowTextColour();

// The window layer's answer to windowTextColour, installed at start-up
// (fw::installWindowPalette); nullptr removes it.
void setWindowTextColourSource(unsigned (*source)());

}  // namespace fw
