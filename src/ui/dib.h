#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

// One bitmap file (.bmp) held in memory byte for byte, turned into a picture
// for drawing. The file comes from outside: every offset taken from its
// headers is checked against its length, and the pixels are decoded by the
// toolkit's image reader, so a damaged file is refused or gives no picture,
// never a crash.
class CDib {
public:
    CDib() = default;
    virtual ~CDib() = default;

    // Reads the file; false (after a message) when it cannot be opened or
    // read or is no bitmap file.
    virtual bool LoadFile(const QString& path);
    // Reads the whole device as one bitmap file; false after a message when
    // the read falls short or the data is no bitmap file. The image held
    // before is dropped.
    virtual bool Read(QIODevice& device);
    // Writes the file image back; false after a message when writing fails.
    virtual bool Write(QIODevice& device) const;
    virtual bool SaveFile(const QString& path) const;

    // The picture of the file image with its size; a null picture of size
    // 0 x 0 with no image or when the pixels cannot be decoded. A monochrome
    // image is drawn black and white whatever its colour table holds.
    virtual QImage CreateDeviceBitmap(QSize& size) const;

    bool IsEmpty() const { return m_data.isEmpty(); }
    // The whole file image and its size in bytes.
    const QByteArray& FileImage() const { return m_data; }
    qsizetype FileSize() const { return m_data.size(); }
    int BitCount() const { return m_nBitCount; }
    // Offsets into the file image: the information header (the colour table
    // follows it) and the pixel bits.
    int InfoHeaderOffset() const { return kFileHeaderSize; }
    qint64 BitsOffset() const { return m_bitsOffset; }

    static constexpr int kFileHeaderSize = 14;

private:
    void Clear();

    QByteArray m_data;
    int m_nBitCount = 0;
    qint64 m_bitsOffset = 0;
};
