#pragma once

namespace fw {

// Gives the code below the windows what the window application knows: the
// palette's window-text colour (fw::windowTextColour), the wait cursor
// (fw::BusyScope) and the installed printers' names
// (fw::installedPrinterNames). The program calls it once its window application exists;
// so do the widget tests.
void installWindowServices();

}  // namespace fw
