/*
 * Tiles a background over an MDI area by filtering the events of its viewport. The setters store
 * an image, and the next paint event leads through eventFilter to EraseBackground, which prefers
 * the bitmap to the picture.
 */
#include "ui/mdiclient.h"

#include <QEvent>
#include <QMdiArea>
#include <QPainter>

// Holds back the area's painting while a setter works.
class CMdiClient::UpdateLock {
public:
    explicit UpdateLock(QMdiArea* area) : m_area(area) {
        if (m_area) m_area->setUpdatesEnabled(false);
    }
    ~UpdateLock() {
        // Switching updates on again makes Qt schedule a repaint, so the setters need not ask for
        // one to show the new background.
        if (m_area) m_area->setUpdatesEnabled(true);
    }

private:
    QMdiArea* m_area;
};

CMdiClient::CMdiClient(QObject* parent) : QObject(parent) {}

CMdiClient::~CMdiClient() = default;

void CMdiClient::SubclassWindow(QMdiArea* area) {
    // The old area is let go first, so the filter never serves two areas; a null area just
    // detaches it.
    if (m_area) m_area->viewport()->removeEventFilter(this);
    m_area = area;
    if (m_area) {
        m_area->viewport()->installEventFilter(this);
        m_area->viewport()->update();
    }
}

bool CMdiClient::SetBackgroundBitmap(const QImage& bitmap) {
    UpdateLock lock(m_area);
    // A null image thus removes the bitmap, and a loaded picture shows again.
    m_bitmap.reset();
    if (bitmap.isNull()) return false;
    m_bitmap = std::make_unique<QImage>(bitmap);
    return true;
}

bool CMdiClient::SetBackgroundDib(const QString& path) {
    UpdateLock lock(m_area);
    m_picture = std::make_unique<CKqDibImage>();
    return m_picture->Load(path);
}

bool CMdiClient::HasBackground() const {
    return m_bitmap || (m_picture && m_picture->HasPicture());
}

bool CMdiClient::EraseBackground(QPainter& painter, const QSize& client) const {
    int width = 0;
    int height = 0;
    if (m_bitmap) {
        width = m_bitmap->width();
        height = m_bitmap->height();
    } else if (m_picture && m_picture->HasPicture()) {
        width = m_picture->Width();
        height = m_picture->Height();
    } else {
        return false;
    }
    // Tiles of 100 x 60 on a 250 x 100 area start at x 0, 100, 200 and y 0, 60: six tiles, the
    // outer ones cut at the edge. The loops rely on sizes above 0.
    for (int x = 0; x < client.width(); x += width) {
        for (int y = 0; y < client.height(); y += height) {
            if (m_bitmap)
                painter.drawImage(x, y, *m_bitmap);
            else
                m_picture->Draw(painter, x, y);
        }
    }
    return true;
}

bool CMdiClient::eventFilter(QObject* watched, QEvent* event) {
    if (m_area && watched == m_area->viewport()) {
        if (event->type() == QEvent::Paint && HasBackground()) {
            QPainter painter(m_area->viewport());
            EraseBackground(painter, m_area->viewport()->size());
            // Ends the event here; the area's own painting would otherwise cover the tiles.
            return true;
        }
        if (event->type() == QEvent::Resize && HasBackground()) m_area->viewport()->update();
    }
    return QObject::eventFilter(watched, event);
}
