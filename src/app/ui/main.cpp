#include <QApplication>

#include "app/ui/kqaccountapp.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    return RunAccountProgram();
}
