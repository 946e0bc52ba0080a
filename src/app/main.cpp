#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QMainWindow w;
    w.show();
    return qapp.exec();
}
