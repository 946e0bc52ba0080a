/*
 * Lays out a docking bar whose single list is placed by hand. The constructor builds the bar and
 * watches its client widget; each resize of that widget runs the filter, which fits the list anew.
 */
#include "shell/outbox.h"

#include <QEvent>
#include <QListWidget>

COutBox::COutBox(QWidget* parent)
    : QDockWidget(QStringLiteral("信息框"), parent),
      m_client(new QWidget(this)),
      m_list(new QListWidget(m_client)) {
    setObjectName(QStringLiteral("outBox"));
    setWidget(m_client);
    m_client->installEventFilter(this);
    m_list->setObjectName(QString::number(kListId));
    // Several columns of 360 pixels, scrolled sideways.
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setGridSize(QSize(360, m_list->fontMetrics().height() + 2));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resize(150, 100);
}

QRect COutBox::ListRect(KqBarState state, int cx, int cy) {
    switch (state) {
        case KqBarState::Floating:
            return {5, 5, cx - 10, cy - 10};
        case KqBarState::Horizontal:
            return {17, 3, cx - 25, cy - 17};
        case KqBarState::Vertical:
            break;
    }
    // Vertical ends here: a client of 200 by 300 gives the list 183 by 270 at (3, 17).
    return {3, 17, cx - 17, cy - 30};
}

// The base class still gets every event, so the client's own resize is not swallowed.
bool COutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize)
        m_list->setGeometry(ListRect(KqBarStateOf(this), m_client->width(), m_client->height()));
    return QDockWidget::eventFilter(watched, event);
}
