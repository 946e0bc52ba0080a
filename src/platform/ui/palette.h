#pragma once

namespace fw {

// Makes the application palette's window-text colour the answer of
// fw::windowTextColour, for the code below the windows. The program calls it
// once its window application exists; so do the widget tests.
void installWindowPalette();

}  // namespace fw
