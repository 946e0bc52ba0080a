/*
 * Shows a picture window during start-up and hides it as soon as another dialog appears. Create
 * needs the application object, because it installs an application-wide event filter, and it
 * paints the window before returning.
 */
#include "shell/ui/kqsplashwnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

#include "platform/ui/programicon.h"

CKqSplashWnd::CKqSplashWnd() : fw::Dialog(kTemplateId, nullptr), m_picture(new QLabel(this)) {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    setControlId(m_picture, kPictureId);
}

bool CKqSplashWnd::OnInitDialog() {
    const QIcon bitmap = fw::programIcon(QString::number(kBitmapId));
    const QList<QSize> sizes = bitmap.availableSizes();
    if (!sizes.isEmpty()) m_picture->setPixmap(bitmap.pixmap(sizes.first()));
    // The window takes the picture's size and stands in the middle of the screen.
    m_picture->adjustSize();
    setFixedSize(m_picture->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    return true;
}

// The window's own show event is excluded, or it would hide itself at once. Returning false lets
// each event go on to its receiver.
bool CKqSplashWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched != this && qobject_cast<QDialog*>(watched)) hide();
    return false;
}

void CKqSplashWnd::Create() {
    OnInitDialog();
    qApp->installEventFilter(this);
    show();
    repaint();
    // Handles pending paint and window events but leaves clicks and keys queued, so no user action
    // runs in the middle of start-up.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
