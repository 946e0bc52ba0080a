#include "ui/dib.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QIODevice>
#include <QtEndian>
#include <limits>
#include <new>

#include "platform/sys/interaction.h"

namespace {

const QString kReadError = QStringLiteral("读取位图文件时出现错误！");
const QString kNotBitmap = QStringLiteral("不是有效的位图文件！");
const QString kWriteError = QStringLiteral("写位图文件时出现错误！");
const QString kNoMemory = QStringLiteral("不能给位图分配内存！");
const QString kOpenFailed = QStringLiteral("打开文档失败。");
constexpr quint16 kBitmapSignature = 19778;  // "BM"
constexpr int kCoreHeaderSize = 12;          // the oldest information header
constexpr quint32 kBitCountEnd = 16;         // end of the bit count in every later header

quint16 u16(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 u32(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// The wait cursor while a file is read.
class WaitCursor {
public:
    WaitCursor() {
        if (qGuiApp) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (qGuiApp) QGuiApplication::restoreOverrideCursor();
    }
};

}  // namespace

void CDib::Clear() {
    m_data.clear();
    m_nBitCount = 0;
    m_bitsOffset = 0;
}

bool CDib::LoadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fw::messageBox(kOpenFailed, QString(), fw::MsgIcon::Warning);
        return false;
    }
    WaitCursor wait;
    return Read(file);
}

bool CDib::Read(QIODevice& device) {
    Clear();
    const qint64 length = device.size() - device.pos();
    if (length < 0 || length > std::numeric_limits<int>::max()) {
        fw::messageBox(kNoMemory, QString(), fw::MsgIcon::Warning);
        return false;
    }
    QByteArray data;
    try {
        data.resize(length);
    } catch (const std::bad_alloc&) {
        fw::messageBox(kNoMemory, QString(), fw::MsgIcon::Warning);
        return false;
    }
    if (device.read(data.data(), length) != length) {
        fw::messageBox(kReadError, QString(), fw::MsgIcon::Warning);
        return false;
    }
    // The signature, then the file header's bits offset and the information
    // header's size must lie inside the file. The information header must
    // hold the bit count (the oldest header at its offset 10, every later one
    // at its offset 14) and lie inside the file itself.
    if (data.size() < kFileHeaderSize + kCoreHeaderSize || u16(data, 0) != kBitmapSignature) {
        fw::messageBox(kNotBitmap, QString(), fw::MsgIcon::Warning);
        return false;
    }
    const quint32 infoSize = u32(data, kFileHeaderSize);
    const quint32 bitsOffset = u32(data, 10);
    const bool holdsBitCount = infoSize == kCoreHeaderSize || infoSize >= kBitCountEnd;
    if (!holdsBitCount || infoSize > quint32(data.size() - kFileHeaderSize) ||
        bitsOffset > quint32(data.size())) {
        fw::messageBox(kNotBitmap, QString(), fw::MsgIcon::Warning);
        return false;
    }
    m_nBitCount = infoSize == kCoreHeaderSize ? u16(data, kFileHeaderSize + 10)
                                              : u16(data, kFileHeaderSize + 14);
    m_bitsOffset = bitsOffset;
    m_data = data;
    return true;
}

bool CDib::Write(QIODevice& device) const {
    if (device.write(m_data) != m_data.size()) {
        fw::messageBox(kWriteError, QString(), fw::MsgIcon::Warning);
        return false;
    }
    return true;
}

bool CDib::SaveFile(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fw::messageBox(kWriteError, QString(), fw::MsgIcon::Warning);
        return false;
    }
    return Write(file);
}

QImage CDib::CreateDeviceBitmap(QSize& size) const {
    size = QSize(0, 0);
    if (m_data.isEmpty()) return {};
    QByteArray data = m_data;
    if (m_nBitCount == 1) {
        // The two colour-table entries become black and white for the
        // conversion (the held image keeps its own).
        const quint32 infoSize = u32(data, kFileHeaderSize);
        const qsizetype table = kFileHeaderSize + infoSize;
        const int entry = infoSize == kCoreHeaderSize ? 3 : 4;
        if (table + 2 * entry <= data.size()) {
            char* p = data.data() + table;
            for (int i = 0; i < entry; ++i) p[i] = 0;
            for (int i = 0; i < 3; ++i) p[entry + i] = char(0xFF);
        }
    }
    QImage image = QImage::fromData(data, "BMP");
    if (image.isNull()) return {};
    size = image.size();
    return image;
}
