/*
 * Wraps event delivery so that a DbError escaping a handler is reported and the message loop goes
 * on, and marks the events that begin an action for as long as they are handled.
 */
#include "platform/ui/guiapplication.h"

#include <optional>

#include "platform/db/dberror.h"
#include "platform/db/workerrors.h"
#include "platform/sys/eventwork.h"

namespace fw {

namespace {

// The events that begin an action of the person or of a timer.
bool beginsAnAction(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::Timer:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool GuiApplication::notify(QObject* receiver, QEvent* event) {
    // Declared outside the try block, so the action still exists while the catch branch reports
    // the error.
    std::optional<PersonAction> action;
    if (event && beginsAnAction(event->type())) action.emplace();
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& error) {
        reportEscaped(error);
        // The event counts as handled although its handler was cut short.
        return true;
    }
}

void GuiApplication::reportEscaped(const DbError& error) {
    tellReadError(error);
}

}  // namespace fw
