// The program's own start, as main() runs it, ended at the first paint of
// its main window.
#include <QApplication>

#include "app/ui/kqaccountapp.h"
#include "firstpaint.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    ExitAfterFirstPaint exitAfterPaint;
    qapp.installEventFilter(&exitAfterPaint);
    return RunAccountProgram();
}
