#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QIODevice;
class QPainter;

// A picture read from a bitmap (.bmp) file, drawn whole, stretched or in
// sections. Bitmap files come from outside: they are decoded by the
// toolkit's image reader, which checks every size and offset against the
// data, so a damaged file gives no picture, never a crash.
class CKqDibImage {
public:
    CKqDibImage() = default;
    virtual ~CKqDibImage() = default;

    // Copies the source section (picture coordinates, top-left origin) to
    // the target rectangle without stretching.
    virtual void DrawSection(QPainter& painter, const QRect& target, const QRect& source) const;
    // Draws the whole picture into the rectangle.
    virtual void StretchDraw(QPainter& painter, int x, int y, int width, int height) const;
    // Draws the picture at its own size.
    virtual void Draw(QPainter& painter, int x, int y) const;
    // Reads the file; false when it cannot be opened (the picture held
    // before stays) or is no valid bitmap (the picture is then empty).
    virtual bool Load(const QString& path);
    // Reads a bitmap from the device's current position. It must begin
    // with "BM" and carry the 40-byte information header; other bitmaps
    // (OS/2 and the later header kinds) are refused. The picture held
    // before is dropped first.
    virtual bool Read(QIODevice& device);
    virtual bool Save(const QString& path) const;
    // Writes the picture as a bitmap file: 1, 4 and 8 bits per pixel with
    // their colour tables, other pictures as 24 bits.
    virtual bool Write(QIODevice& device) const;

    bool HasPicture() const { return !m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage& image() const { return m_image; }
    void Clear() { m_image = QImage(); }

private:
    QImage m_image;
};
