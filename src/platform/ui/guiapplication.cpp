#include "platform/ui/guiapplication.h"

#include "platform/db/dberror.h"
#include "platform/db/writerwait.h"
#include "platform/sys/interaction.h"

namespace fw {

bool GuiApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& error) {
        reportEscaped(error);
        return true;
    }
}

void GuiApplication::reportEscaped(const DbError& error) {
    if (error.code() == kWaitGivenUpError) return;
    messageBox(error.text(), QString(), MsgIcon::Error);
}

}  // namespace fw
