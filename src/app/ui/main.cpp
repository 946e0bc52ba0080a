#include <QApplication>

#include "app/kqaccountapp.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    return RunAccountProgram();
}
