#include "ui/kqbusyindicator.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

CKqBusyIndicator::CKqBusyIndicator(QWidget* owner) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!owner) owner = QApplication::activeWindow();
    m_box = new QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint);
    m_box->setModal(false);
    auto* layout = new QHBoxLayout(m_box);
    auto* picture = new QLabel(m_box);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) icon = m_box->style()->standardIcon(QStyle::SP_MessageBoxInformation);
    picture->setPixmap(icon.pixmap(32, 32));
    layout->addWidget(picture);
    m_box->adjustSize();
    if (owner) {
        const QRect area = owner->frameGeometry();
        m_box->move(area.center() - m_box->rect().center());
    }
    m_box->show();
    m_box->repaint();
}

CKqBusyIndicator::~CKqBusyIndicator() {
    delete m_box.data();
    QApplication::restoreOverrideCursor();
}

void CKqBusyIndicator::Hide() {
    if (!m_box) return;
    m_box->hide();
    m_box->repaint();
}
