#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/sys/interaction.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menus.h"

namespace kqtest {

// The interaction of tests: records every message, dialog, file choice,
// popup menu and help request, and answers from a script. Installed for
// its lifetime; the interaction installed before comes back afterwards.
//
//   ScriptedInteraction ui;
//   ui.answerNext(fw::MsgAnswer::Yes);
//   ui.onModal<CSomeDlg>([](CSomeDlg& d) { d.m_name->setText("x"); d.pressOk(); });
//   ui.chooseFileNext("/tmp/a.bmp");
//
// Answers when nothing is scripted: messages the default answer, dialogs
// Cancel, file and folder choices, colour, font and print dialogs and
// popup menus a cancel.
class ScriptedInteraction : public fw::Interaction {
public:
    struct Message {
        QString text;
        QString caption;
        fw::MsgIcon icon;
        fw::MsgButtons buttons = fw::MsgButtons::Ok;
    };
    struct ModalRun {
        QString className;
        unsigned templateId = 0;
        int result = 0;
    };
    struct MenuItem {
        QString text;
        fw::CommandId id = 0;
        bool enabled = true;
    };

    ScriptedInteraction() : m_previous(&fw::interaction()) { fw::setInteraction(this); }
    ~ScriptedInteraction() override { fw::setInteraction(m_previous); }
    ScriptedInteraction(const ScriptedInteraction&) = delete;
    ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

    // --- script
    void answerNext(fw::MsgAnswer answer) { m_answers.append(answer); }
    // Runs the callback on every modal run of a dialog of class T (or
    // derived); the dialog has run its OnInitDialog and is shown. What the
    // callback leaves open is closed with IDCANCEL. A later registration
    // for a matching class goes first.
    template <class T, class F>
    void onModal(F callback) {
        m_modalHandlers.append([callback](fw::Dialog& dialog) {
            T* typed = dynamic_cast<T*>(&dialog);
            if (!typed) return false;
            callback(*typed);
            return true;
        });
    }
    // Answers of the next file or folder choices (an empty text: cancel).
    void chooseFileNext(const QString& path) { m_files.append(path); }
    // The answer of the next choice of several files (none: cancel) with
    // the state of the caller's check box.
    void chooseFilesNext(const QStringList& paths, bool checked = false) {
        m_fileLists.append({paths, checked});
    }
    void chooseFolderNext(const QString& path) { m_folders.append(path); }
    // The colour, font and print dialogs: the callback changes the value
    // and answers OK (true) or Cancel (false).
    void onColor(std::function<bool(QColor&)> f) { m_color = std::move(f); }
    void onFont(std::function<bool(QFont&)> f) { m_font = std::move(f); }
    void onPrint(std::function<bool(fw::PrintChoice&)> f) { m_print = std::move(f); }
    // The item to choose in the next popup menu (0: dismiss it).
    void chooseMenuNext(fw::CommandId id) { m_menuChoices.append(id); }

    // --- records
    const QList<Message>& messages() const { return m_messages; }
    QStringList messageTexts() const {
        QStringList texts;
        for (const Message& m : m_messages) texts << m.text;
        return texts;
    }
    const QList<ModalRun>& modals() const { return m_modals; }
    const QList<fw::FileChoice>& fileChoices() const { return m_fileChoices; }
    const QList<QList<MenuItem>>& menus() const { return m_menus; }
    const QList<fw::HelpRequest>& helpRequests() const { return m_help; }
    int printDialogs() const { return m_printDialogs; }

    // --- the interaction
    fw::MsgAnswer message(const QString& text, const QString& caption, fw::MsgIcon icon,
                          fw::MsgButtons buttons, fw::MsgAnswer defaultAnswer) override {
        m_messages.append({text, caption, icon, buttons});
        return m_answers.isEmpty() ? defaultAnswer : m_answers.takeFirst();
    }

    int runModal(fw::Dialog& dialog) override {
        dialog.beginModal();
        if (!dialog.hasEnded()) {
            dialog.show();
            dialog.activateWindow();
            for (qsizetype i = m_modalHandlers.size() - 1; i >= 0; --i) {
                // A copy: the callback may register further handlers.
                const auto handler = m_modalHandlers[i];
                if (handler(dialog)) break;
            }
            if (!dialog.hasEnded()) dialog.EndDialog(fw::IDCANCEL);
        }
        m_modals.append({QString::fromLatin1(dialog.metaObject()->className()), dialog.templateId(),
                         dialog.result()});
        return dialog.result();
    }

    QString chooseFile(const fw::FileChoice& choice) override {
        m_fileChoices.append(choice);
        return m_files.isEmpty() ? QString() : m_files.takeFirst();
    }

    QStringList chooseFiles(fw::FileChoice& choice) override {
        m_fileChoices.append(choice);
        if (m_fileLists.isEmpty()) return QStringList();
        const auto [paths, checked] = m_fileLists.takeFirst();
        if (!paths.isEmpty()) choice.checkBoxChecked = checked;
        return paths;
    }

    QString chooseFolder(const QString&, const QString&) override {
        return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
    }

    bool chooseColor(QColor& colour, const QString&) override {
        return m_color ? m_color(colour) : false;
    }

    bool chooseFont(QFont& font, const QString&) override { return m_font ? m_font(font) : false; }

    bool choosePrint(fw::PrintChoice& choice) override {
        ++m_printDialogs;
        return m_print ? m_print(choice) : false;
    }

    QAction* popupMenu(QMenu& menu, const QPoint&) override {
        QList<MenuItem> items;
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                items.append({action->text(), fw::commandIdOf(action), action->isEnabled()});
        m_menus.append(items);
        const fw::CommandId id = m_menuChoices.isEmpty() ? 0 : m_menuChoices.takeFirst();
        if (!id) return nullptr;
        for (QAction* action : menu.actions())
            if (fw::commandIdOf(action) == id) {
                if (action->isEnabled()) action->trigger();
                return action;
            }
        return nullptr;
    }

    void showHelp(const fw::HelpRequest& request) override { m_help.append(request); }

private:
    fw::Interaction* m_previous;
    QList<fw::MsgAnswer> m_answers;
    QList<Message> m_messages;
    QList<std::function<bool(fw::Dialog&)>> m_modalHandlers;
    QList<ModalRun> m_modals;
    QStringList m_files;
    QList<QPair<QStringList, bool>> m_fileLists;
    QStringList m_folders;
    QList<fw::FileChoice> m_fileChoices;
    std::function<bool(QColor&)> m_color;
    std::function<bool(QFont&)> m_font;
    std::function<bool(fw::PrintChoice&)> m_print;
    int m_printDialogs = 0;
    QList<fw::CommandId> m_menuChoices;
    QList<QList<MenuItem>> m_menus;
    QList<fw::HelpRequest> m_help;
};

}  // namespace kqtest
