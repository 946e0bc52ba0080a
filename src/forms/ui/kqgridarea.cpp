/*
 * Turns the Qt events of the scroll area into calls on the view, which does the drawing, editing
 * and scrolling. The key press and mouse handlers put the event's modifiers into the view's
 * m_modifiers before their calls and clear them afterwards, so code in the view can read them
 * without being handed the event. Events the grid has no use for go to the base class.
 */
#include "forms/ui/kqgridarea.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "forms/ui/kqformview.h"

CKqGridArea::CKqGridArea(CKqFormView* view) : QAbstractScrollArea(view), m_view(view) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, Qt sends move events only while a button is held down.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
}

QVariant CKqGridArea::inputMethodQuery(Qt::InputMethodQuery query) const {
    const QVariant answer = m_view->InputMethodQuery(query);
    // An invalid answer means the view does not deal with this query, so the base class replies
    // instead.
    return answer.isValid() ? answer : QAbstractScrollArea::inputMethodQuery(query);
}

void CKqGridArea::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    m_view->OnPaint(painter, event->rect());
}

void CKqGridArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_view->OnSize();
}

void CKqGridArea::keyPressEvent(QKeyEvent* event) {
    m_view->m_modifiers = event->modifiers();
    m_view->OnKeyDown(event->key(), event->modifiers());
    // Every key also brings its characters, as typing does; control
    // characters among them are refused there.
    m_view->OnTyped(event->text());
    m_view->m_modifiers = {};
    event->accept();
}

void CKqGridArea::keyReleaseEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CKqGridArea::inputMethodEvent(QInputMethodEvent* event) {
    m_view->OnInputMethod(event);
    event->accept();
}

void CKqGridArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    m_view->m_modifiers = event->modifiers();
    m_view->OnLButtonDown(event->position().toPoint());
    m_view->m_modifiers = {};
}

void CKqGridArea::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a quick pair as a double click in place of a press; without
    // this the view would get its release but no press.
    mousePressEvent(event);
}

void CKqGridArea::mouseMoveEvent(QMouseEvent* event) {
    m_view->m_modifiers = event->modifiers();
    m_view->OnMouseMove(event->position().toPoint());
    m_view->m_modifiers = {};
}

void CKqGridArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    m_view->m_modifiers = event->modifiers();
    m_view->OnLButtonUp(event->position().toPoint());
    m_view->m_modifiers = {};
}

void CKqGridArea::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // A sideways turn scrolls sideways; any other turn moves the body rows.
    if (delta.y() == 0 && delta.x() != 0) return QAbstractScrollArea::wheelEvent(event);
    m_view->OnMouseWheel(delta.y());
    event->accept();
}

void CKqGridArea::contextMenuEvent(QContextMenuEvent* event) {
    m_view->OnContextMenu(event->globalPos());
    event->accept();
}

void CKqGridArea::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    m_view->OnSetFocus();
}

void CKqGridArea::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    m_view->OnKillFocus();
}

void CKqGridArea::scrollContentsBy(int, int) {
    // The base class would repaint the viewport here; with this override the response to a moved
    // scroll bar rests with the view.
    m_view->OnScrolled();
}

bool CKqGridArea::focusNextPrevChild(bool) {
    // On false, QWidget's event handling goes on to keyPressEvent with the Tab key, so the view
    // receives it.
    return false;
}
