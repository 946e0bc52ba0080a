/*
 * Writes and reads numbers and length-prefixed texts as little-endian bytes on a QIODevice, and
 * words the messages for failed files. The typed write methods pass through writeRaw into one
 * buffer, which flush hands to the device; the typed read methods pass through readRaw, which
 * checks the mode and the bytes left. A storing stream should be flushed explicitly before it
 * ends, because only then does the caller learn of a failed last write.
 */
#include "platform/sys/archivestream.h"

#include <QIODevice>
#include <cstring>

#include "platform/sys/files.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"

namespace fw {

namespace {

constexpr qint64 kBufferSize = 4096;

QString truncatedText() {
    return QStringLiteral("文件意外结束");
}

}  // namespace

ArchiveStream::ArchiveStream(QIODevice* device, Mode mode) : m_device(device), m_mode(mode) {
    if (m_mode == Store) m_buffer.reserve(kBufferSize);
    // A sequential device has no fixed size; remaining asks it for its available bytes instead.
    if (m_device != nullptr && !m_device->isSequential()) m_end = m_device->size();
}

ArchiveStream::~ArchiveStream() {
    if (m_mode == Store && !m_buffer.isEmpty()) {
        // An exception must not leave a destructor.
        try {
            flush();
        } catch (const ArchiveError&) {
        }
    }
}

void ArchiveStream::flush() {
    if (m_mode != Store || m_buffer.isEmpty()) return;
    // The buffer is emptied before the write, so after a failure the destructor finds nothing and
    // does not write the same bytes again.
    const QByteArray pending = std::exchange(m_buffer, QByteArray());
    m_buffer.reserve(kBufferSize);
    if (m_device == nullptr || m_device->write(pending) != pending.size())
        throw ArchiveError(QStringLiteral("写入文件失败"));
}

void ArchiveStream::writeRaw(const char* data, qint64 size) {
    if (m_mode != Store) throw ArchiveError(QStringLiteral("文件不是为写入打开的"));
    m_buffer.append(data, size);
    // Checked after appending, so a large block goes out whole and the buffer may grow past its
    // usual size.
    if (m_buffer.size() >= kBufferSize) flush();
}

void ArchiveStream::writeInt32(qint32 value) {
    // Shifting the unsigned value keeps the bytes well defined for negative numbers: -2 is stored
    // as FE FF FF FF.
    const quint32 v = quint32(value);
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                           char((v >> 24) & 0xFF)};
    writeRaw(bytes, 4);
}

void ArchiveStream::writeDouble(double value) {
    quint64 v;
    std::memcpy(&v, &value, sizeof v);
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = char((v >> (8 * i)) & 0xFF);
    writeRaw(bytes, 8);
}

void ArchiveStream::writeString(const QString& text) {
    writeStringBytes(gbk::encode(text));
}

void ArchiveStream::writeStringBytes(const QByteArray& bytes) {
    const qint64 n = bytes.size();
    if (n < 0xFF) {
        const char b = char(n);
        writeRaw(&b, 1);
    } else if (n < 0xFFFE) {
        // 300 bytes, 0x12C, get the prefix FF 2C 01.
        const char b[3] = {char(0xFF), char(n & 0xFF), char((n >> 8) & 0xFF)};
        writeRaw(b, 3);
    } else {
        // From 65534 on the long form is needed, because 0xFFFE in the 16-bit field marks wide
        // text.
        const char b[3] = {char(0xFF), char(0xFF), char(0xFF)};
        writeRaw(b, 3);
        writeInt32(qint32(quint32(n)));
    }
    writeRaw(bytes.constData(), n);
}

qint64 ArchiveStream::remaining() const {
    if (m_device == nullptr) return 0;
    if (m_device->isSequential()) return m_device->bytesAvailable();
    return qMax<qint64>(0, m_end - m_device->pos());
}

void ArchiveStream::checkCount(qint64 count, qint64 minItemBytes) const {
    if (count < 0) throw ArchiveError(QStringLiteral("文件中的个数无效"));
    // Dividing avoids the overflow that count * minItemBytes could give. With 10 bytes left and
    // items of 2, a count of 5 passes and 6 throws.
    if (minItemBytes > 0 && count > remaining() / minItemBytes) throw ArchiveError(truncatedText());
}

void ArchiveStream::readRaw(char* data, qint64 size) {
    if (m_mode != Load) throw ArchiveError(QStringLiteral("文件不是为读取打开的"));
    if (size > remaining() || m_device->read(data, size) != size)
        throw ArchiveError(truncatedText());
}

quint8 ArchiveStream::readUInt8() {
    char b;
    readRaw(&b, 1);
    return quint8(b);
}

quint16 ArchiveStream::readUInt16() {
    unsigned char b[2];
    readRaw(reinterpret_cast<char*>(b), 2);
    return quint16(b[0] | (b[1] << 8));
}

quint32 ArchiveStream::readUInt32() {
    unsigned char b[4];
    readRaw(reinterpret_cast<char*>(b), 4);
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

qint32 ArchiveStream::readInt32() {
    return qint32(readUInt32());
}

double ArchiveStream::readDouble() {
    unsigned char b[8];
    readRaw(reinterpret_cast<char*>(b), 8);
    quint64 v = 0;
    // Starts at the highest byte, so that b[0] ends up lowest, as writeDouble stored it.
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    double value;
    std::memcpy(&value, &v, sizeof value);
    return value;
}

// The length behind a prefix (its first part already read as first), in
// units of unitBytes, checked against the rest of the data. A wide marker
// 0xFFFE is returned as -1 for the caller.
qint64 ArchiveStream::readLength(int unitBytes) {
    qint64 n = readUInt8();
    if (n == 0xFF) {
        n = readUInt16();
        if (n == 0xFFFE) {
            // The wide marker is valid only once; a second one behind it, where units are 2 bytes,
            // is refused.
            if (unitBytes != 1) throw ArchiveError(QStringLiteral("文件中的文本长度无效"));
            return -1;
        }
        if (n == 0xFFFF) n = readUInt32();
    }
    // Every length passes this check before the caller allocates. For wide text the count is in
    // units, so 6 units need 12 bytes.
    checkCount(n, unitBytes);
    return n;
}

QByteArray ArchiveStream::readStringBytes() {
    const qint64 n = readLength(1);
    if (n >= 0) {
        QByteArray bytes(n, Qt::Uninitialized);
        readRaw(bytes.data(), n);
        return bytes;
    }
    // Wide text: UTF-16 units behind a second length prefix.
    const qint64 units = readLength(2);
    QByteArray raw(units * 2, Qt::Uninitialized);
    readRaw(raw.data(), raw.size());
    QString text(units, Qt::Uninitialized);
    for (qint64 i = 0; i < units; ++i)
        text[i] = QChar(ushort(quint8(raw[2 * i]) | (quint8(raw[2 * i + 1]) << 8)));
    // Both stored forms leave here as GBK, so readString needs only one decoding.
    return gbk::encode(text);
}

QString ArchiveStream::readString() {
    return gbk::decode(readStringBytes());
}

QString fileFailureText(FileFailure kind, const QString& path) {
    switch (kind) {
        case FileFailure::OpenForReading:
            return QStringLiteral("无法打开文件“%1”。").arg(path);
        case FileFailure::InvalidName:
            return QStringLiteral("“%1”\n文件名无效，无法创建文件。").arg(path);
        case FileFailure::LoadFailed:
            return QStringLiteral("无法读取文档“%1”：文件已损坏或格式不对。").arg(path);
        case FileFailure::SaveFailed:
            return QStringLiteral("保存文档“%1”失败。").arg(path);
        case FileFailure::NotPlain:
            return notPlainFileText(path);
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

void reportFileFailure(FileFailure kind, const QString& path) {
    messageBox(fileFailureText(kind, path), QString(), MsgIcon::Error);
}

}  // namespace fw
