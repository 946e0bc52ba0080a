#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QString>

namespace kqtest {

// What a user's keyboard and mouse send, for the fixtures of window tests to
// take as a base: a key pressed and released at a widget, as the keyboard
// sends it to the widget with the focus; a text typed one character at a
// time; and a combo box's entry chosen as a click chooses it.
struct UserInput {
    static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {},
                    const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }
    static void Type(QWidget* target, const QString& text) {
        for (const QChar c : text) Key(target, 0, {}, QString(c));
    }
    // The first entry that begins with the prefix; a test fails without one.
    static void Choose(QComboBox* combo, const QString& prefix) {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(prefix)) {
                combo->setCurrentIndex(i);
                Q_EMIT combo->activated(i);
                return;
            }
        ADD_FAILURE() << "no entry " << prefix.toStdString();
    }
};

}  // namespace kqtest
