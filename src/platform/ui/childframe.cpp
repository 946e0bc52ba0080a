/*
 * Shows a document's view in an MDI subwindow, inside an inner main window that carries the bars.
 * The document and the command route are found through the active view, so the focus can decide
 * where a command goes. A user's close asks the document, which may refuse; destroyFrame does not
 * ask.
 */
#include "platform/ui/childframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include "platform/ui/document.h"
#include "platform/ui/view.h"

namespace fw {

ChildFrame::ChildFrame() : m_inner(new QMainWindow) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A QMainWindow is a top-level window by default; as a plain widget it can sit inside the
    // subwindow.
    m_inner->setWindowFlags(Qt::Widget);
    setWidget(m_inner);
}

ChildFrame::~ChildFrame() = default;

bool ChildFrame::OnCreate(Document* document, View* view, DocTemplate* docTemplate) {
    m_template = docTemplate;
    m_inner->setCentralWidget(view);
    m_activeView = view;
    if (document) setWindowTitle(document->title());
    return true;
}

View* ChildFrame::activeView() const {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<View*>(w); view && view->frame() == this) return view;
        if (w == this) break;
    }
    // With the focus elsewhere the view last set counts, unless it was deleted, which clears the
    // QPointer, or belongs to another frame now.
    if (m_activeView && m_activeView->frame() == this) return m_activeView;
    const QList<View*> views = m_inner->findChildren<View*>();
    return views.isEmpty() ? nullptr : views.first();
}

Document* ChildFrame::document() const {
    View* view = activeView();
    return view ? view->document() : nullptr;
}

QWidget* ChildFrame::replaceClientWidget(QWidget* widget) {
    // Taken out first, because setCentralWidget would delete the widget it replaces.
    QWidget* old = m_inner->takeCentralWidget();
    m_inner->setCentralWidget(widget);
    return old;
}

QToolBar* ChildFrame::addToolBar(const QList<ToolButtonDef>& buttons) {
    QToolBar* bar = m_inner->addToolBar(QString());
    fillToolBar(bar, buttons, [this] { return static_cast<CmdTarget*>(this); });
    return bar;
}

QStatusBar* ChildFrame::statusBar() {
    return m_inner->statusBar();
}

void ChildFrame::updateCommandUI() {
    for (QToolBar* bar : m_inner->findChildren<QToolBar*>()) updateToolBar(bar, *this);
}

QList<CmdTarget*> ChildFrame::commandRoute() {
    QList<CmdTarget*> route;
    if (View* view = activeView()) route << view->commandRoute();
    route << this;
    return route;
}

QSize ChildFrame::sizeHint() const {
    const QSize own = QMdiSubWindow::sizeHint();
    const QMdiArea* area = mdiArea();
    if (!area) return own;
    const QSize room = area->viewport()->size() * 3 / 4;
    // The larger value wins in each direction: an area of 800 x 600 gives 600 x 450, and an own
    // hint of 700 x 300 makes that 700 x 450.
    return own.expandedTo(room);
}

void ChildFrame::destroyFrame() {
    if (m_destroying) return;
    // Set before the frame is hidden, so that a repeated call does nothing and a close event from
    // here on is accepted without asking the document.
    m_destroying = true;
    hide();
    if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
    // Deletion waits for the event loop, so a handler of this frame that is still running can
    // return.
    deleteLater();
}

void ChildFrame::closeEvent(QCloseEvent* event) {
    if (m_destroying) {
        event->accept();
        return;
    }
    Document* doc = document();
    if (!doc) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    if (!doc->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    const QList<ChildFrame*> frames = doc->frames();
    // While the document has other frames, only this window closes.
    if (frames.size() == 1 && frames.first() == this) {
        // The document's last window: the document closes with it.
        event->ignore();
        doc->OnCloseDocument();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

}  // namespace fw
