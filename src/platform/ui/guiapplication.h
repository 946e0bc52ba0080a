#pragma once

#include <QApplication>

namespace fw {

class DbError;

// The window application of the program and of the widget tests. An
// engine error that no handler caught does not end the program: what an
// event handler, a command or an update of the menus let pass is shown as
// an error message (reportEscaped), and a wait for another program that the
// person gave up ends without a further word, as does work that events
// started under another piece of work on its connection (kAtWorkBelowError),
// which is asked again later. Nothing else is caught. Each click, key,
// context menu, wheel turn and timer tick is an action of its own
// (fw::PersonAction).
class GuiApplication : public QApplication {
public:
    GuiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;

    // How an engine error that reached the message loop is told.
    static void reportEscaped(const DbError& error);
};

}  // namespace fw
