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

bool CKqChildFrm::event(QEvent* event) {
    // Maximised first, then activated as usual.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) &&
        !isMaximized())
        showMaximized();
    return fw::ChildFrame::event(event);
}

void CKqChildFrm::OnContextHelp() {
    // The pointer turns into the help pointer; the next click asks for the
    // help of what it hits.
    QWhatsThis::enterWhatsThisMode();
}
