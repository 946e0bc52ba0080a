// A second reference of the start-up benchmark: a bare Qt main window that
// shows one line of Chinese text, in its menu bar and status bar. Any window
// that shows Chinese pays what this one pays beyond the bare window: the
// font configuration read, the font database filled and a Chinese face
// loaded and shaped.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "firstpaint.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    ExitAfterFirstPaint exitAfterPaint;
    qapp.installEventFilter(&exitAfterPaint);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    window.statusBar()->showMessage(QStringLiteral("就绪"));
    window.showMaximized();
    return QApplication::exec();
}
