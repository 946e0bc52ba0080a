#include <QApplication>

#include "platform/ui/desktopinteraction.h"
#include "platform/ui/translations.h"
#include "platform/ui/windowservices.h"

#include "app/kqaccountapp.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // The toolkit's buttons and dialogs speak Chinese like the program.
    fw::installQtTranslations();
    fw::installDesktopInteraction();
    fw::installWindowServices();
    InstallWindowIcon();
    CKqAccountApp app;
    return app.Run();
}
