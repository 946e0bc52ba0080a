#pragma once

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdlib>

// Ends the process once the first main window has painted: the start-up
// probes measure the time from exec to the moment a person sees the window.
class ExitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (qobject_cast<QMainWindow*>(widget->window())) {
                m_seen = true;
                // After the paint pass that this event belongs to.
                QMetaObject::invokeMethod(
                    qApp, [] { std::_Exit(0); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};
