#pragma once

#include <QAction>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QString>
#include <functional>

#include <gtest/gtest.h>

#include "platform/sys/interaction.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menus.h"
#include "support/corescriptedinteraction.h"

namespace kqtest {

// The interaction of widget tests: the messages, file and folder choices
// and help requests of CoreScriptedInteraction, and the dialogs, popup
// menus, colour, font and print dialogs, recorded and answered from a
// script. Installed for its lifetime.
//
//   ScriptedInteraction ui;
//   ui.answerNext(fw::MsgAnswer::Yes);
//   ui.onModal<CSomeDlg>([](CSomeDlg& d) { d.m_name->setText("x"); d.pressOk(); });
//   ui.chooseFileNext("/tmp/a.bmp");
//
// Answers when nothing is scripted: messages the default answer, dialogs
// Cancel, file and folder choices, colour, font and print dialogs and
// popup menus a cancel.
class ScriptedInteraction : public CoreScriptedInteraction {
public:
    struct ModalRun {
        QString className;
        unsigned templateId = 0;
        int result = 0;
    };
    struct MenuItem {
        QString text;
        fw::CommandId id = 0;
        bool enabled = true;
        QString tip;  // the item's tool tip
    };

    // --- script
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
    // The colour, font and print dialogs: the callback changes the value
    // and answers OK (true) or Cancel (false).
    void onColor(std::function<bool(QColor&)> f) { m_color = std::move(f); }
    void onFont(std::function<bool(QFont&)> f) { m_font = std::move(f); }
    void onPrint(std::function<bool(fw::PrintChoice&)> f) { m_print = std::move(f); }
    // The item to choose in the next popup menu (0: dismiss it).
    void chooseMenuNext(fw::CommandId id) { m_menuChoices.append(id); }

    // --- records
    const QList<ModalRun>& modals() const { return m_modals; }
    const QList<QList<MenuItem>>& menus() const { return m_menus; }
    int printDialogs() const { return m_printDialogs; }

    // --- the interaction
    int runModal(fw::Dialog& dialog) override {
        dialog.beginModal();
        if (!dialog.hasEnded()) {
            dialog.show();
            dialog.activateWindow();
            ExpectMnemonicsHaveBuddies(dialog);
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
                items.append({action->text(), fw::commandIdOf(action), action->isEnabled(),
                              action->toolTip()});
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

private:
    // A label's "&" shows as a literal character unless the label has a
    // control to move to: fw::mnemonicLabel gives it one or drops the mark.
    static void ExpectMnemonicsHaveBuddies(const fw::Dialog& dialog) {
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->buddy() || label->textFormat() == Qt::RichText) continue;
            const QString text = label->text();
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (text.at(i) != QLatin1Char('&')) continue;
                if (text.at(i + 1) == QLatin1Char('&')) {
                    ++i;
                    continue;
                }
                ADD_FAILURE() << dialog.metaObject()->className() << ": the label \""
                              << text.toStdString() << "\" shows its \"&\"";
                break;
            }
        }
    }

    QList<std::function<bool(fw::Dialog&)>> m_modalHandlers;
    QList<ModalRun> m_modals;
    std::function<bool(QColor&)> m_color;
    std::function<bool(QFont&)> m_font;
    std::function<bool(fw::PrintChoice&)> m_print;
    int m_printDialogs = 0;
    QList<fw::CommandId> m_menuChoices;
    QList<QList<MenuItem>> m_menus;
};

}  // namespace kqtest
