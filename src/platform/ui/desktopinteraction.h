#pragma once

namespace fw {

// Installs the interaction of the desktop (Qt's message boxes, file, colour,
// font and print dialogs); the program calls it once at start, as tests
// install their scripted one.
void installDesktopInteraction();

}  // namespace fw
