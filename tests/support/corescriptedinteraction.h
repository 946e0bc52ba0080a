#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "platform/sys/interaction.h"

namespace kqtest {

// The interaction of tests without windows: records every message, file
// and folder choice and help request, and answers from a script. Installed
// for its lifetime; the interaction installed before comes back afterwards.
// Below the windows no dialog or menu can run: one that does fails the test
// and is cancelled. ScriptedInteraction adds the windows.
//
//   CoreScriptedInteraction ui;
//   ui.answerNext(fw::MsgAnswer::Yes);
//   ui.chooseFileNext("/tmp/a.bmp");
//
// Answers when nothing is scripted: messages the default answer, file and
// folder choices a cancel; a wait is never given up. A wait runs the
// program's events when it is shown and whenever it is asked whether it was
// given up, as the desktop's box does.
class CoreScriptedInteraction : public fw::Interaction {
public:
    struct Message {
        QString text;
        QString caption;
        fw::MsgIcon icon;
        fw::MsgButtons buttons = fw::MsgButtons::Ok;
        bool duringWait = false;  // shown while a wait stood
    };

    CoreScriptedInteraction() : m_previous(&fw::interaction()) { fw::setInteraction(this); }
    ~CoreScriptedInteraction() override { fw::setInteraction(m_previous); }
    CoreScriptedInteraction(const CoreScriptedInteraction&) = delete;
    CoreScriptedInteraction& operator=(const CoreScriptedInteraction&) = delete;

    // --- script
    void answerNext(fw::MsgAnswer answer) { m_answers.append(answer); }
    // Answers of the next file or folder choices (an empty text: cancel).
    void chooseFileNext(const QString& path) { m_files.append(path); }
    // The answer of the next choice of several files (none: cancel) with
    // the state of the caller's check box.
    void chooseFilesNext(const QStringList& paths, bool checked = false) {
        m_fileLists.append({paths, checked});
    }
    void chooseFolderNext(const QString& path) { m_folders.append(path); }
    // Runs the callback on every message as it is shown, before it is answered.
    void onMessage(std::function<void(const Message&)> callback) {
        m_onMessage = std::move(callback);
    }
    // The next wait shown is given up once it has stood this long; a wait
    // with nothing scripted is never given up.
    void giveUpWaitAfter(int ms) { m_giveUps.append(ms); }

    // --- records
    const QList<Message>& messages() const { return m_messages; }
    QStringList messageTexts() const {
        QStringList texts;
        for (const Message& m : m_messages) texts << m.text;
        return texts;
    }
    const QList<fw::FileChoice>& fileChoices() const { return m_fileChoices; }
    const QList<fw::HelpRequest>& helpRequests() const { return m_help; }
    // The texts of the waits shown.
    const QStringList& waits() const { return m_waits; }
    // How many waits stand now.
    int waitsStanding() const { return m_waitsStanding; }

    // --- the interaction
    fw::MsgAnswer message(const QString& text, const QString& caption, fw::MsgIcon icon,
                          fw::MsgButtons buttons, fw::MsgAnswer defaultAnswer) override {
        m_messages.append({text, caption, icon, buttons, m_waitsStanding > 0});
        if (m_onMessage) m_onMessage(m_messages.last());
        return m_answers.isEmpty() ? defaultAnswer : m_answers.takeFirst();
    }

    int runModal(fw::Dialog&) override {
        ADD_FAILURE() << "a dialog ran without windows";
        return fw::IDCANCEL;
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

    bool chooseColor(QColor&, const QString&) override {
        ADD_FAILURE() << "a colour dialog ran without windows";
        return false;
    }

    bool chooseFont(QFont&, const QString&) override {
        ADD_FAILURE() << "a font dialog ran without windows";
        return false;
    }

    bool choosePrint(fw::PrintChoice&) override {
        ADD_FAILURE() << "a print dialog ran without windows";
        return false;
    }

    QAction* popupMenu(QMenu&, const QPoint&) override {
        ADD_FAILURE() << "a menu popped up without windows";
        return nullptr;
    }

    void showHelp(const fw::HelpRequest& request) override { m_help.append(request); }

    std::unique_ptr<fw::WaitNotice> showWait(const QString& text) override {
        m_waits.append(text);
        return std::make_unique<Wait>(m_giveUps.isEmpty() ? -1 : m_giveUps.takeFirst(),
                                      m_waitsStanding);
    }

private:
    class Wait final : public fw::WaitNotice {
    public:
        Wait(int giveUpMs, int& standing) : m_giveUpMs(giveUpMs), m_standing(standing) {
            ++m_standing;
            m_shown.start();
            QCoreApplication::processEvents();
        }
        ~Wait() override { --m_standing; }
        bool givenUp() override {
            QCoreApplication::processEvents();
            return m_giveUpMs >= 0 && m_shown.elapsed() >= m_giveUpMs;
        }

    private:
        int m_giveUpMs;
        int& m_standing;
        QElapsedTimer m_shown;
    };

    fw::Interaction* m_previous;
    QList<fw::MsgAnswer> m_answers;
    QList<Message> m_messages;
    QStringList m_files;
    QList<QPair<QStringList, bool>> m_fileLists;
    QStringList m_folders;
    QList<fw::FileChoice> m_fileChoices;
    QList<fw::HelpRequest> m_help;
    std::function<void(const Message&)> m_onMessage;
    QList<int> m_giveUps;
    QStringList m_waits;
    int m_waitsStanding = 0;
};

}  // namespace kqtest
