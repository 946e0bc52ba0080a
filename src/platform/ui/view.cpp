/*
 * Gives a view its default behaviour: the first update leads to OnUpdate, which repaints, and
 * commands try the view before its document's route.
 */
#include "platform/ui/view.h"

#include "platform/ui/childframe.h"
#include "platform/ui/document.h"

namespace fw {

View::View(QWidget* parent) : QWidget(parent), m_timers([this](unsigned id) { OnTimer(id); }) {}

View::~View() {
    if (m_document) m_document->RemoveView(this);
}

ChildFrame* View::frame() const {
    // The frame need not be the direct parent, so the whole chain is searched.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<ChildFrame*>(w)) return frame;
    return nullptr;
}

void View::OnInitialUpdate() {
    OnUpdate(nullptr, 0);
}

void View::OnUpdate(View*, int) {
    update();
}

QList<CmdTarget*> View::commandRoute() {
    QList<CmdTarget*> route{this};
    if (m_document) route << m_document->commandRoute();
    return route;
}

void View::OnTimer(unsigned) {}

}  // namespace fw
