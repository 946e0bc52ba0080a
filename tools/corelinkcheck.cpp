// Links every object of every core library with Qt Core alone (see
// cmake/KqLayers.cmake): the program exists only while no core needs a window
// symbol. Running it starts the cores' static objects under a core
// application.
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
