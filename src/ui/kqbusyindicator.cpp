/*
 * Puts up a frameless, non-modal box with the wait cursor in the constructor and takes both down
 * in the destructor. Work reports through the callback from Progress(), which feeds SetProgress;
 * that scales the figures, reveals the bar on the first report and limits how often later ones
 * repaint. The box sits in a guarded pointer because its owner window may delete it first, so the
 * methods that use it test it.
 */
#include "ui/kqbusyindicator.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

#include "platform/sys/eventwork.h"
#include "ui/kqprogressdlg.h"

CKqBusyIndicator::CKqBusyIndicator(QWidget* owner) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!owner) owner = QApplication::activeWindow();
    m_box = new QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint);
    m_box->setModal(false);
    m_box->setWindowTitle(ProgressCaption(owner));
    auto* layout = new QHBoxLayout(m_box);
    auto* picture = new QLabel(m_box);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) icon = m_box->style()->standardIcon(QStyle::SP_MessageBoxInformation);
    picture->setPixmap(icon.pixmap(32, 32));
    layout->addWidget(picture);
    m_bar = new CKqProgressBar(m_box);
    m_bar->setMinimumSize(240, 24);
    m_bar->hide();
    layout->addWidget(m_bar);
    m_box->adjustSize();
    if (owner) {
        const QRect area = owner->frameGeometry();
        m_box->move(area.center() - m_box->rect().center());
    }
    m_box->show();
    m_box->repaint();
}

CKqBusyIndicator::~CKqBusyIndicator() {
    // The pointer is null when the owner window has already deleted the box, and deleting null
    // does nothing.
    delete m_box.data();
    QApplication::restoreOverrideCursor();
}

void CKqBusyIndicator::Hide() {
    if (!m_box) return;
    m_box->hide();
    m_box->repaint();
}

void CKqBusyIndicator::SetProgress(qint64 done, qint64 total) {
    if (!m_box) return;
    // The bar counts in thousandths, so that any total fits it.
    constexpr int kRange = 1000;
    // Multiplied in 64 bits before dividing: 3 of 8 gives 3 * 1000 / 8 = 375. A total of zero or
    // less gives 0 instead of a division by zero.
    const int step = total > 0 ? int(qBound<qint64>(0, done, total) * kRange / total) : 0;
    m_bar->SetProgress(step, kRange);
    constexpr int kPaintMs = 100;
    if (m_bar->isHidden()) {
        m_bar->show();
        m_box->adjustSize();
    } else if (m_sincePaint.isValid() && m_sincePaint.elapsed() < kPaintMs && done < total) {
        // The new position is set but not painted. A report that reaches the total does not stop
        // here, so the full bar is shown.
        return;
    }
    m_sincePaint.start();
    m_bar->repaint();
    // The work goes on once the events have run, which run under it.
    const fw::EventsUnderWork underWork;
    // User input stays queued, so a click cannot start something else in the middle of the work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

fw::Progress CKqBusyIndicator::Progress() {
    // The callback holds a bare this, so it must not be called after the indicator is gone.
    return [this](qint64 done, qint64 total) { SetProgress(done, total); };
}
