/*
 * Paints an icon button from palette colours and runs its hover border. A mouse move starts a
 * short timer whose ticks compare the cursor with the button, switch the hover flag and ask for a
 * repaint. paintEvent draws the button through DrawItem and lays the raised border on top while
 * the flag is set.
 */
#include "ui/kqbutton.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

void KqDraw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft,
                  const QColor& bottomRight) {
    if (r.width() <= 0 || r.height() <= 0) return;
    painter.fillRect(r.left(), r.top(), r.width() - 1, 1, topLeft);
    painter.fillRect(r.left(), r.top(), 1, r.height() - 1, topLeft);
    // The right and bottom strips own the shared corners: in a frame 10 wide the top strip covers
    // columns 0 to 8 and column 9 is bottomRight.
    painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
    painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
}

CKqButton::CKqButton(QWidget* parent) : QAbstractButton(parent) {
    // Without tracking, Qt sends moves only while a mouse button is held, and plain hovering would
    // not start the timer.
    setMouseTracking(true);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &CKqButton::OnHoverTimer);
}

void CKqButton::SetIcon(const QIcon& icon, int width, int height) {
    m_icon = icon;
    m_nIconWidth = width;
    m_nIconHeight = height;
    update();
}

QPoint CKqButton::CursorPosition() const {
    return mapFromGlobal(QCursor::pos());
}

QRect CKqButton::IconRect() const {
    QRect r = rect();
    if (m_bPressed && CursorInside()) r.translate(1, 1);
    return r;
}

void CKqButton::DrawItem(QPainter& painter, bool selected) {
    m_lastSelected = selected;
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QRect r = rect();
    painter.fillRect(r, face);
    const QRect iconRect = IconRect();
    if (m_bFlat) {
        // Unselected, the flat frame has the face colour and so cannot be seen; paintEvent adds
        // the hover border later.
        if (selected)
            KqDraw3dRect(painter, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        else
            KqDraw3dRect(painter, r, face, face);
    } else {
        const QColor light = pal.color(QPalette::Light);
        const QColor dark = pal.color(QPalette::Shadow);
        const QColor shadow = pal.color(QPalette::Dark);
        // Two nested frames make the bevel, and swapping the colours in both turns raised into
        // sunken.
        KqDraw3dRect(painter, r, selected ? dark : light, selected ? light : dark);
        KqDraw3dRect(painter, r.adjusted(1, 1, -1, -1), selected ? shadow : face,
                     selected ? face : shadow);
    }
    // The icon fills the rectangle, so it follows the button's real size and not the one given to
    // SetIcon, which feeds sizeHint.
    if (!m_icon.isNull()) painter.drawPixmap(iconRect, m_icon.pixmap(iconRect.size()));
}

void CKqButton::DrawRaised(QPainter& painter) {
    const QPalette& pal = palette();
    KqDraw3dRect(painter, rect(), pal.color(QPalette::Light), pal.color(QPalette::Dark));
}

void CKqButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool selected = isDown();
    DrawItem(painter, selected);
    if (m_bFlat && m_bHover && !selected) DrawRaised(painter);
}

void CKqButton::OnHoverTimer() {
    // A held button drops the hover border and ends the watch; a later mouse move starts it again.
    if (m_bPressed) {
        m_timer.stop();
        if (m_bHover) {
            m_bHover = false;
            update();
        }
        return;
    }
    if (CursorInside()) {
        if (m_bFlat && !m_bHover) {
            m_bHover = true;
            update();
        }
        // The timer keeps running here, because it is a tick that notices the cursor leaving.
        return;
    }
    m_timer.stop();
    if (m_bHover) {
        m_bHover = false;
        update();
    }
}

void CKqButton::mouseMoveEvent(QMouseEvent* event) {
    m_timer.start();
    QAbstractButton::mouseMoveEvent(event);
}

void CKqButton::mousePressEvent(QMouseEvent* event) {
    // Set before the base class runs, so a slot on pressed() already sees IsPressed() as true.
    if (event->button() == Qt::LeftButton) m_bPressed = true;
    QAbstractButton::mousePressEvent(event);
}

void CKqButton::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before the base class emits released() and clicked(), for the same reason.
    if (event->button() == Qt::LeftButton) m_bPressed = false;
    QAbstractButton::mouseReleaseEvent(event);
}
