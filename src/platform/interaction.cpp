/*
 * Shows message boxes through a replaceable object. messageBox() asks interaction() for the
 * current one, which is the pointer last given to setInteraction or, while that is null, a desktop
 * object that runs a modal QMessageBox. The desktop object turns the program's icon, button and
 * answer values into Qt's and the clicked button back into an answer. An installed object must
 * stay alive until another pointer or null replaces it.
 */
#include "platform/interaction.h"

#include <QApplication>
#include <QMessageBox>

namespace fw {

namespace {

class DesktopInteraction : public Interaction {
public:
    MsgAnswer message(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                      MsgAnswer defaultAnswer) override {
        QMessageBox box(QApplication::activeWindow());
        box.setText(text);
        box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
        switch (icon) {
            case MsgIcon::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case MsgIcon::Warning:
                box.setIcon(QMessageBox::Warning);
                break;
            case MsgIcon::Error:
                box.setIcon(QMessageBox::Critical);
                break;
            case MsgIcon::Question:
                box.setIcon(QMessageBox::Question);
                break;
            case MsgIcon::None:
                break;
        }
        QMessageBox::StandardButtons set;
        switch (buttons) {
            case MsgButtons::Ok:
                set = QMessageBox::Ok;
                break;
            case MsgButtons::OkCancel:
                set = QMessageBox::Ok | QMessageBox::Cancel;
                break;
            case MsgButtons::YesNo:
                set = QMessageBox::Yes | QMessageBox::No;
                break;
            case MsgButtons::YesNoCancel:
                set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
                break;
        }
        box.setStandardButtons(set);
        // This has to follow setStandardButtons: Qt ignores a default button that the box does not
        // hold.
        box.setDefaultButton(toButton(defaultAnswer));
        switch (box.exec()) {
            case QMessageBox::Ok:
                return MsgAnswer::Ok;
            case QMessageBox::Yes:
                return MsgAnswer::Yes;
            case QMessageBox::No:
                return MsgAnswer::No;
            // Escape on a Yes/No box counts as No in Qt and is answered above, not here.
            default:
                return MsgAnswer::Cancel;
        }
    }

private:
    static QMessageBox::StandardButton toButton(MsgAnswer a) {
        switch (a) {
            case MsgAnswer::Ok:
                return QMessageBox::Ok;
            case MsgAnswer::Yes:
                return QMessageBox::Yes;
            case MsgAnswer::No:
                return QMessageBox::No;
            case MsgAnswer::Cancel:
                return QMessageBox::Cancel;
        }
        // Reached only by a value outside the four enumerators; NoButton then leaves the box's
        // default as it was.
        return QMessageBox::NoButton;
    }
};

// Holds no Qt object of its own, as each box is built within message(), so it can exist before the
// QApplication does.
DesktopInteraction g_desktop;
Interaction* g_installed = nullptr;

}  // namespace

Interaction& interaction() {
    return g_installed ? *g_installed : g_desktop;
}

void setInteraction(Interaction* ui) {
    g_installed = ui;
}

void messageBox(const QString& text, const QString& caption, MsgIcon icon) {
    interaction().message(text, caption, icon, MsgButtons::Ok, MsgAnswer::Ok);
}

}  // namespace fw
