#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <stdexcept>

class QIODevice;

namespace fw {

// A read or write failure inside an archive stream: the end of the data came
// before a value was complete, a length or count the rest of the data cannot
// hold, or a device that refused a write.
class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The binary stream of the system's archive files: little-endian, no padding.
// A text is its GBK bytes behind a length prefix: one byte below 255; else
// 0xFF and a 16-bit length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit
// length. A reader also takes the wide form (0xFF, 0xFFFE, then a length in
// the same scheme counting UTF-16 units, then UTF-16 text); the writer never
// writes it.
//
// A storing stream writes through a 4096-byte buffer; a loading stream never
// reads past the device's end and refuses any length that the remaining bytes
// cannot hold before it allocates for it. Failures throw ArchiveError.
class ArchiveStream {
public:
    enum Mode { Store, Load };

    ArchiveStream(QIODevice* device, Mode mode);
    ~ArchiveStream();  // flushes a storing stream (errors are lost; call flush())
    ArchiveStream(const ArchiveStream&) = delete;
    ArchiveStream& operator=(const ArchiveStream&) = delete;

    bool isStoring() const { return m_mode == Store; }
    bool isLoading() const { return m_mode == Load; }

    void writeInt32(qint32 value);
    void writeDouble(double value);
    void writeString(const QString& text);           // GBK bytes with the length prefix
    void writeStringBytes(const QByteArray& bytes);  // bytes already in GBK
    // Writes the buffered bytes to the device. Throws ArchiveError.
    void flush();

    qint32 readInt32();
    double readDouble();
    QString readString();
    // The stored bytes of a text (a wide text converted to GBK).
    QByteArray readStringBytes();

    // Bytes left to read (a random-access device's size is taken once, at
    // construction).
    qint64 remaining() const;
    // A count read from the stream, checked before anything is sized for it:
    // throws ArchiveError when it is negative or when `count` items of at least
    // `minItemBytes` bytes each cannot fit in the remaining bytes.
    void checkCount(qint64 count, qint64 minItemBytes) const;

private:
    void readRaw(char* data, qint64 size);
    void writeRaw(const char* data, qint64 size);
    quint8 readUInt8();
    quint16 readUInt16();
    quint32 readUInt32();
    qint64 readLength(int unitBytes);

    QIODevice* m_device;
    Mode m_mode;
    QByteArray m_buffer;  // pending bytes of a storing stream
    qint64 m_end = 0;     // size of a random-access device being read
};

// The reports of a file that an archive could not be read from or written to,
// shown as error boxes through the interaction.
enum class FileFailure {
    OpenForReading,  // the file could not be opened for reading
    InvalidName,     // the file could not be created
    LoadFailed,      // reading failed inside the data (damaged or truncated)
    SaveFailed,      // writing failed (a full disk)
    NotPlain,        // no plain file (a pipe, a device): not read
};
QString fileFailureText(FileFailure kind, const QString& path);
void reportFileFailure(FileFailure kind, const QString& path);

}  // namespace fw
