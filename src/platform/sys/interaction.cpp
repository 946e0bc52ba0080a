/*
 * Routes the program's messages, questions and dialogs to one replaceable object held in a plain
 * global pointer. While that pointer is null, a fallback object answers instead, so callers always
 * get a usable reference. The free functions for message boxes and questions fetch the current
 * object on each call, so a newly installed one takes effect at once.
 */
#include "platform/sys/interaction.h"

#include <QStringList>
#include <cstdio>

namespace fw {

namespace {

// Stands until the program installs its interaction: a message goes to the
// error stream and every question is cancelled, so that nothing waits on a
// window that cannot be shown.
class NoInteraction : public Interaction {
public:
    MsgAnswer message(const QString& text, const QString& caption, MsgIcon, MsgButtons,
                      MsgAnswer) override {
        std::fprintf(stderr, "%s\n",
                     qPrintable(caption.isEmpty() ? text : caption + QStringLiteral("：") + text));
        return MsgAnswer::Cancel;
    }
    int runModal(Dialog&) override { return IDCANCEL; }
    QString chooseFile(const FileChoice&) override { return QString(); }
    QString chooseFolder(const QString&, const QString&) override { return QString(); }
    bool chooseColor(QColor&, const QString&) override { return false; }
    bool chooseFont(QFont&, const QString&) override { return false; }
    bool choosePrint(PrintChoice&) override { return false; }
    QAction* popupMenu(QMenu&, const QPoint&) override { return nullptr; }
    void showHelp(const HelpRequest&) override {}
};

NoInteraction g_none;
// Not owned: whoever installs an object must set this back to nullptr before destroying it.
Interaction* g_installed = nullptr;
QString g_defaultCaption;

}  // namespace

Interaction& interaction() {
    return g_installed ? *g_installed : g_none;
}

void setInteraction(Interaction* ui) {
    g_installed = ui;
}

const QString& defaultMessageCaption() {
    return g_defaultCaption;
}

void setDefaultMessageCaption(const QString& caption) {
    g_defaultCaption = caption;
}

namespace {

class UnseenWait final : public WaitNotice {
public:
    bool givenUp() override { return false; }
};

}  // namespace

// Never null, but this default notice never reports giving up, so a waiting caller needs its own
// condition to end.
std::unique_ptr<WaitNotice> Interaction::showWait(const QString&) {
    return std::make_unique<UnseenWait>();
}

// Ignores choice.multiple and leaves checkBoxChecked as the caller set it.
QStringList Interaction::chooseFiles(FileChoice& choice) {
    const QString file = chooseFile(choice);
    return file.isEmpty() ? QStringList() : QStringList{file};
}

void messageBox(const QString& text, const QString& caption, MsgIcon icon) {
    interaction().message(text, caption, icon, MsgButtons::Ok, MsgAnswer::Ok);
}

// Any answer but Yes counts as no, so the fallback's Cancel gives false even when defaultAnswer is
// Yes.
bool askYesNo(const QString& text, const QString& caption, MsgAnswer defaultAnswer, MsgIcon icon) {
    return interaction().message(text, caption, icon, MsgButtons::YesNo, defaultAnswer) ==
           MsgAnswer::Yes;
}

QString qtFileFilter(const QString& systemFilter) {
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs; an unpaired last part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        // "位图文件(*.bmp)|*.bmp||" splits into four parts; the last two are empty and end the list
        // here.
        if (description.isEmpty() && patterns.isEmpty()) break;
        QString entry = description;
        // The toolkit reads the patterns from the brackets at the end.
        const QString bracketed = QLatin1Char('(') +
                                  QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                                  QLatin1Char(')');
        // "位图文件(*.bmp)" already ends with its patterns and stays as it is; "图片" with "*.jpg;*.png"
        // becomes "图片(*.jpg *.png)".
        if (!entry.endsWith(bracketed)) entry += bracketed;
        filters << entry;
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace fw
