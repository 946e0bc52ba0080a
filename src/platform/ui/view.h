#pragma once

#include <QWidget>

#include "platform/ui/commands.h"
#include "platform/ui/uitimer.h"

namespace fw {

class ChildFrame;
class Document;

// A window that shows a document. Commands that reach a view go on to its
// document.
class View : public QWidget, public CmdTarget {
    Q_OBJECT

public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    Document* document() const { return m_document; }
    // The child frame that holds the view; nullptr outside one.
    ChildFrame* frame() const;

    // Called once after the document was made or opened and the frame
    // built; by default OnUpdate.
    virtual void OnInitialUpdate();
    // The document changed (UpdateAllViews); by default a repaint.
    virtual void OnUpdate(View* sender, int hint);

    QList<CmdTarget*> commandRoute() override;

    void SetTimer(unsigned id, int intervalMs) { m_timers.start(id, intervalMs); }
    void KillTimer(unsigned id) { m_timers.stop(id); }
    TimerSet& timers() { return m_timers; }

protected:
    virtual void OnTimer(unsigned id);

private:
    friend class Document;
    Document* m_document = nullptr;
    TimerSet m_timers;
};

}  // namespace fw
