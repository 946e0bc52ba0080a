/*
 * Tells the operator about a right he lacks, on a label the window already has or on one appended
 * to the dialog's layout. An empty note means there is nothing to show; the appended label gets a
 * fixed object name, by which it is found again.
 */
#include "shell/ui/missingrightline.h"

#include <QBoxLayout>
#include <QLabel>

#include "shell/operatorhost.h"

namespace {

const QString kLineName = QStringLiteral("missingRightLine");

void PutNote(QLabel* line, const QString& note) {
    // A label that does not wrap would otherwise ask for the full text width.
    if (!line->wordWrap())
        line->setSizePolicy(QSizePolicy::Ignored, line->sizePolicy().verticalPolicy());
    line->setText(note);
    line->setToolTip(note);
}

}  // namespace

bool ShowMissingRight(QLabel* line, const QString& code) {
    const QString note = line ? MissingRightNote(code) : QString();
    if (note.isEmpty()) return false;
    PutNote(line, note);
    return true;
}

QLabel* AddMissingRightLine(QWidget* dialog, const QString& code) {
    // A dialog without a box layout also gives null.
    auto* layout = dialog ? qobject_cast<QBoxLayout*>(dialog->layout()) : nullptr;
    const QString note = layout ? MissingRightNote(code) : QString();
    if (note.isEmpty()) return nullptr;
    auto* line = new QLabel(dialog);
    line->setObjectName(kLineName);
    line->setWordWrap(true);
    line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PutNote(line, note);
    layout->addWidget(line);
    return line;
}

QLabel* MissingRightLine(const QWidget* window) {
    return window ? window->findChild<QLabel*>(kLineName) : nullptr;
}
