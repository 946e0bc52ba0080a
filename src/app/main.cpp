#include <QApplication>

#include "platform/ui/desktopinteraction.h"

#include "app/kqaccountapp.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    fw::installDesktopInteraction();
    CKqAccountApp app;
    return app.Run();
}
