// The plain reference of the start-up benchmark: a bare Qt main window,
// shown maximised, ended at its first paint.
#include <QApplication>
#include <QMainWindow>

#include "firstpaint.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    ExitAfterFirstPaint exitAfterPaint;
    qapp.installEventFilter(&exitAfterPaint);
    QMainWindow window;
    window.showMaximized();
    return QApplication::exec();
}
