#pragma once

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QWidget>

#include <cstdlib>

// Ends the process once the first main window has painted: the start-up
// probes measure the time from exec to the moment a person sees the window.
//
// A window paints inside the handling of its expose or update request, and
// the pass ends with the picture handed to the display. The probe runs that
// handling itself and ends the process right after the pass that painted a
// main window, so whatever the program does next (the log-in that follows,
// say) is not counted.
class ExitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Paint:
                if (watched->isWidgetType() &&
                    qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window()))
                    m_seen = true;
                return false;
            case QEvent::Expose:
            case QEvent::UpdateRequest: {
                if (m_inPass) return false;
                m_inPass = true;
                watched->event(event);
                m_inPass = false;
                if (m_seen) std::_Exit(0);
                return true;
            }
            default:
                return false;
        }
    }

private:
    bool m_seen = false;
    bool m_inPass = false;
};
