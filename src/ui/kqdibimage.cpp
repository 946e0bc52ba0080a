/*
 * Holds one picture, fills it from bitmap data and paints or writes it. Load opens a file and
 * passes it to Read, which checks the size and headers itself before Qt's reader decodes the
 * pixels; Save and Write mirror that pair. Drawing without a picture does nothing.
 */
#include "ui/kqdibimage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

namespace {

const qsizetype kFileHeaderSize = 14;
const quint32 kInfoHeaderSize = 40;
// Larger files are no background picture of a dialog.
const qint64 kMaxFileSize = 256 * 1024 * 1024;

}  // namespace

// Only the top-left corner of source counts; the size copied is that of target.
void CKqDibImage::DrawSection(QPainter& painter, const QRect& target, const QRect& source) const {
    if (m_image.isNull()) return;
    painter.drawImage(target.topLeft(), m_image, QRect(source.topLeft(), target.size()));
}

void CKqDibImage::StretchDraw(QPainter& painter, int x, int y, int width, int height) const {
    if (m_image.isNull()) return;
    painter.drawImage(QRect(x, y, width, height), m_image);
}

void CKqDibImage::Draw(QPainter& painter, int x, int y) const {
    StretchDraw(painter, x, y, m_image.width(), m_image.height());
}

bool CKqDibImage::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return Read(file);
}

bool CKqDibImage::Read(QIODevice& device) {
    m_image = QImage();
    if (!device.isSequential() && device.size() - device.pos() > kMaxFileSize) return false;
    // A sequential device cannot tell its size beforehand, so one byte above the limit is
    // requested to detect data that is too long.
    const QByteArray data = device.read(kMaxFileSize + 1);
    if (data.size() > kMaxFileSize) return false;
    // The 18 bytes cover every header field read below, the last being the four bytes at offset
    // 14.
    if (data.size() < kFileHeaderSize + 4) return false;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    // "Unexpected file type, not a DIB" / "OS/2 PM BMP format not supported".
    if (qFromLittleEndian<quint16>(bytes) != 0x4D42) return false;
    if (qFromLittleEndian<quint32>(bytes + kFileHeaderSize) != kInfoHeaderSize) return false;
    // The pixel rows lie after the headers and inside the file.
    const quint32 bitsOffset = qFromLittleEndian<quint32>(bytes + 10);
    // The smallest offset accepted is 14 + 40 = 54.
    if (bitsOffset < kFileHeaderSize + kInfoHeaderSize || bitsOffset >= quint64(data.size()))
        return false;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    // Assigned only after a successful decode, so every refusal above leaves the picture empty.
    m_image = image;
    return true;
}

bool CKqDibImage::Save(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return Write(file);
}

bool CKqDibImage::Write(QIODevice& device) const {
    if (m_image.isNull()) return false;
    QImageWriter writer(&device, "bmp");
    return writer.write(m_image);
}
