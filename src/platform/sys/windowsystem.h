#pragma once

#include <QStringList>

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
// (fw::installWindowServices); nullptr removes it.
void setWindowTextColourSource(unsigned (*source)());

// The window layer's busy indication (the wait cursor), installed with the
// colour; nullptr removes it.
void setBusyIndicator(void (*show)(bool on));

// The names of the installed printers while a window application runs;
// none otherwise (a program without windows has no printers to ask).
QStringList installedPrinterNames();

// The print layer's answer to installedPrinterNames, installed with the
// colour; nullptr removes it.
void setPrinterNamesSource(QStringList (*source)());

// Shows that the program is busy for the life of the object, around a long
// read or write, while a window application runs; nothing otherwise:
//   fw::BusyScope busy;
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    void (*m_show)(bool on);
};

}  // namespace fw
