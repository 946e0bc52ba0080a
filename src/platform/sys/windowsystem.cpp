/*
 * Answers questions about the desktop through installed function pointers, with neutral answers
 * when none is set or no window application runs.
 */
#include "platform/sys/windowsystem.h"

#include <QCoreApplication>

namespace fw {

namespace {

unsigned (*g_textColour)() = nullptr;
void (*g_busy)(bool on) = nullptr;
QStringList (*g_printerNames)() = nullptr;

}  // namespace

bool hasWindowApplication() {
    const QCoreApplication* app = QCoreApplication::instance();
    // Tested by class name, so this code needs no Qt Gui; QApplication passes as a subclass.
    return app && app->inherits("QGuiApplication");
}

unsigned windowTextColour() {
    return g_textColour && hasWindowApplication() ? g_textColour() : 0;
}

void setWindowTextColourSource(unsigned (*source)()) {
    g_textColour = source;
}

void setBusyIndicator(void (*show)(bool on)) {
    g_busy = show;
}

QStringList installedPrinterNames() {
    return g_printerNames && hasWindowApplication() ? g_printerNames() : QStringList();
}

void setPrinterNamesSource(QStringList (*source)()) {
    g_printerNames = source;
}

// The function is kept for the object's life, so on and off reach the same indicator.
BusyScope::BusyScope() : m_show(hasWindowApplication() ? g_busy : nullptr) {
    if (m_show) m_show(true);
}

BusyScope::~BusyScope() {
    if (m_show) m_show(false);
}

}  // namespace fw
