#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

// The wait cursor for the life of the object, when the program has a screen
// (a program without windows has no cursor to change):
//   CKqWaitCursor wait;
//   ... a long read or write ...
class CKqWaitCursor {
public:
    CKqWaitCursor()
        : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_on) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CKqWaitCursor() {
        if (m_on) QGuiApplication::restoreOverrideCursor();
    }
    CKqWaitCursor(const CKqWaitCursor&) = delete;
    CKqWaitCursor& operator=(const CKqWaitCursor&) = delete;

private:
    bool m_on;
};
