#include "ui/kqchildfrm.h"

#include <QEvent>
#include <QWhatsThis>

namespace {
constexpr fw::CommandId kContextHelp = 57669;
}

const fw::CommandTable* CKqChildFrm::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqChildFrm>(fw::ChildFrame::commandTable())
                                  .on(kContextHelp, &CKqChildFrm::OnContextHelp);
    return &table;
}

CKqChildFrm::CKqChildFrm() {
    // Maximised first, then activated as usual; a minimised window made
    // active stays an icon.
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
        if (!isMinimized() && !isMaximized()) showMaximized();
    });
}

bool CKqChildFrm::event(QEvent* event) {
    // The window opens maximised. Later showings come from the person's
    // minimising and restoring, which stand.
    if (event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        if (!isMaximized()) showMaximized();
    }
    return fw::ChildFrame::event(event);
}

void CKqChildFrm::OnContextHelp() {
    // The pointer turns into the help pointer; the next click asks for the
    // help of what it hits.
    QWhatsThis::enterWhatsThisMode();
}
