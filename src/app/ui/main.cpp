/*
 * Creates the GUI application object, which must outlive the program's run, and returns that run's
 * exit code.
 */
#include "app/ui/kqaccountapp.h"
#include "platform/ui/guiapplication.h"

int main(int argc, char** argv) {
    fw::GuiApplication qapp(argc, argv);
    return RunAccountProgram();
}
