#pragma once

#include <QElapsedTimer>
#include <QPointer>

#include "platform/sys/progress.h"

class QDialog;
class QWidget;
class CKqProgressBar;

// Shows the wait cursor and a small busy box for the life of the object:
//   CKqBusyIndicator busy;
//   ... a long operation ...
// Work that knows how far it has come moves a bar in the box:
//   archive.m_progress = busy.Progress();
class CKqBusyIndicator {
public:
    static constexpr unsigned kTemplateId = 802;

    // The box is centred on its owner: the given window, else the active one.
    explicit CKqBusyIndicator(QWidget* owner = nullptr);
    ~CKqBusyIndicator();
    CKqBusyIndicator(const CKqBusyIndicator&) = delete;
    CKqBusyIndicator& operator=(const CKqBusyIndicator&) = delete;

    // Hides the box; the wait cursor stays.
    void Hide();

    // Shows the bar at done of total and lets the box repaint, at most a few
    // times a second.
    void SetProgress(qint64 done, qint64 total);
    // A progress callback that moves the bar.
    fw::Progress Progress();

    QDialog* box() const { return m_box; }
    CKqProgressBar* bar() const { return m_bar; }

private:
    QPointer<QDialog> m_box;
    CKqProgressBar* m_bar = nullptr;  // owned by the box
    QElapsedTimer m_sincePaint;
};
