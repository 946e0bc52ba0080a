/*
 * Registers callbacks for text colour, wait cursor and printer names, each of which looks up or
 * sets its value when called.
 */
#include "platform/ui/windowservices.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPalette>

#include "platform/print/printers.h"
#include "platform/sys/windowsystem.h"

namespace fw {

namespace {

unsigned paletteTextColour() {
    const QColor c = QGuiApplication::palette().color(QPalette::WindowText);
    // Red is the low byte: pure red gives 0x0000FF.
    return (unsigned(c.blue()) << 16) | (unsigned(c.green()) << 8) | unsigned(c.red());
}

// Qt stacks override cursors, so every true needs its own false.
void showWaitCursor(bool on) {
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

QStringList installedPrinters() {
    return printers().printerNames();
}

}  // namespace

void installWindowServices() {
    setWindowTextColourSource(&paletteTextColour);
    setBusyIndicator(&showWaitCursor);
    setPrinterNamesSource(&installedPrinters);
}

}  // namespace fw
