#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <memory>

#include "ui/kqdibimage.h"

class QMdiArea;
class QPainter;

// Paints the main frame's empty MDI area with a background tiled from its
// top-left corner: a bitmap when one is set, else a picture read from a
// bitmap file; with neither the area paints itself as usual.
class CMdiClient : public QObject {
    Q_OBJECT

public:
    explicit CMdiClient(QObject* parent = nullptr);
    ~CMdiClient() override;

    // Takes over the background painting of the area.
    void SubclassWindow(QMdiArea* area);

    // The bitmap to tile; false (and no bitmap) for a null image.
    bool SetBackgroundBitmap(const QImage& bitmap);
    // Reads a bitmap file to tile; false when it cannot be read.
    bool SetBackgroundDib(const QString& path);

    bool HasBackground() const;
    // Tiles the client area of the given size; false when there is nothing
    // to tile, so that the area paints its default background.
    bool EraseBackground(QPainter& painter, const QSize& client) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class UpdateLock;

    QPointer<QMdiArea> m_area;
    std::unique_ptr<QImage> m_bitmap;
    std::unique_ptr<CKqDibImage> m_picture;
};
