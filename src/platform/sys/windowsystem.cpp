#include "platform/sys/windowsystem.h"

#include <QCoreApplication>

namespace fw {

namespace {

unsigned (*g_textColour)() = nullptr;

}  // namespace

bool hasWindowApplication() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->inherits("QGuiApplication");
}

unsigned windowTextColour() {
    return g_textColour && hasWindowApplication() ? g_textColour() : 0;
}

void setWindowTextColourSource(unsigned (*source)()) {
    g_textColour = source;
}

}  // namespace fw
