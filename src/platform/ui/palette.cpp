/*
 * Registers a function that reads the application palette anew at each call.
 */
#include "platform/ui/palette.h"

#include <QGuiApplication>
#include <QPalette>

#include "platform/sys/windowsystem.h"

namespace fw {

namespace {

unsigned paletteTextColour() {
    const QColor c = QGuiApplication::palette().color(QPalette::WindowText);
    // Red is the low byte: red 255, green 128, blue 0 gives 0x0080FF.
    return (unsigned(c.blue()) << 16) | (unsigned(c.green()) << 8) | unsigned(c.red());
}

}  // namespace

void installWindowPalette() {
    setWindowTextColourSource(&paletteTextColour);
}

}  // namespace fw
