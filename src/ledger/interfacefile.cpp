#include "ledger/interfacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

#include "base/iniread.h"
#include "platform/sys/files.h"
#include "platform/sys/gbk.h"

namespace {

constexpr qsizetype kWriteChunk = 1 << 16;
// How many mapped bytes a reading of the rows passes before it gives them back.
constexpr qsizetype kReleaseChunk = 1 << 22;

bool IsTrimmed(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QStringView Trimmed(QStringView text) {
    qsizetype from = 0, to = text.size();
    while (from < to && IsTrimmed(text.at(from))) ++from;
    while (to > from && IsTrimmed(text.at(to - 1))) --to;
    return text.mid(from, to - from);
}

// Calls row with the line number and the fields of every line of text
// (from the line number after first) that is not blank and has count fields
// (any count when count is 0); false as soon as row answers false.
bool Rows(const char16_t* text, qsizetype size, int& number, int count,
          const std::function<bool(int line, CInterfaceFields fields)>& row,
          QVarLengthArray<QStringView, 32>& fields) {
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\n' && text[end] != u'\r') ++end;
        ++number;
        const qsizetype next =
            end + (end + 1 < size && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        fields.clear();
        bool blank = true;
        qsizetype from = start;
        for (qsizetype i = start; i < end; ++i) {
            const char16_t c = text[i];
            if (c == u'\t') {
                fields.append(QStringView(text + from, i - from));
                from = i + 1;
            } else if (c != u' ') {
                blank = false;
            }
        }
        fields.append(QStringView(text + from, end - from));
        start = next;
        if (blank || (count > 0 && fields.size() != count)) continue;
        if (!row(number, CInterfaceFields(fields.constData(), size_t(fields.size())))) return false;
    }
    return true;
}

}  // namespace

CInterfaceFile::CInterfaceFile() = default;
CInterfaceFile::~CInterfaceFile() = default;

namespace {

// A number as the first bytes of a descriptor value ("3", "18").
int LeadingCount(const QString& text, int bytes) {
    bool ok = false;
    const int value = fw::gbk::leftBytes(text, bytes).trimmed().toInt(&ok);
    return ok ? value : -1;
}

}  // namespace

CInterfaceFile::Status CInterfaceFile::Open(const QString& descriptor, const QString& section,
                                            const QString& folder) {
    m_refusal.clear();
    const QString text = ReadIniSection(descriptor, section);
    if (text.isEmpty()) return Absent;
    m_fileName = ReadIniKey(text, QStringLiteral("文件名")).trimmed();
    if (m_fileName.isEmpty()) return Absent;
    // The file lies in the chosen folder; a name that leads elsewhere is refused.
    if (m_fileName.contains(u'/') || m_fileName.contains(u'\\') || m_fileName.contains(u':') ||
        m_fileName == QLatin1String("..") || m_fileName == QLatin1String(".")) {
        m_refusal = QStringLiteral("%1文件名不能带路径：%2").arg(section, m_fileName);
        return Refused;
    }
    m_path = QDir(folder).filePath(m_fileName);
    const QFileInfo info(m_path);
    if (!info.exists() || info.isDir()) return Absent;
    m_fieldCount = LeadingCount(ReadIniKey(text, QStringLiteral("字段数")), 3);
    if (m_fieldCount <= 0) return Absent;
    m_columns.clear();
    for (int i = 0; i < m_fieldCount; ++i) {
        const QStringList parts = ReadIniKey(text, QStringLiteral("字段"), i).split(u',');
        const int column = LeadingCount(parts.value(1), 3);
        const QString name = parts.value(0).trimmed();
        if (parts.size() < 2 || name.isEmpty() || column < 0 || column >= m_fieldCount) continue;
        m_columns.insert(name, column);
    }
    return Ready;
}

CInterfaceFile::Status CInterfaceFile::Read() {
    m_data.clear();
    m_file = std::make_unique<QFile>();
    QString reason;
    switch (fw::openPlainFile(*m_file, m_path, &reason)) {
        case fw::PlainOpen::Opened:
            break;
        case fw::PlainOpen::NotPlain:
            m_refusal = fw::notPlainFileText(m_path);
            return Refused;
        case fw::PlainOpen::Failed:
            m_refusal = QStringLiteral("不能读文件%1：%2").arg(m_path, reason);
            return Refused;
    }
    // The file is read where it lies, line by line, rather than copied and
    // decoded whole: a year's vouchers are a hundred megabytes.
    m_size = m_file->size();
    m_bytes = m_size > 0 ? m_file->map(0, m_size) : nullptr;
    if (!m_bytes) {
        m_data = m_file->readAll();
        m_bytes = reinterpret_cast<const uchar*>(m_data.constData());
        m_size = m_data.size();
    }
    // Decided once for the whole file, in one pass over its bytes, which
    // gives the pages it passed back as it goes: a year's vouchers would
    // otherwise be in memory whole until the end of the pass.
    const QByteArrayView bytes(m_bytes, m_size);
    const fw::gbk::FileEncoding encoding =
        fw::gbk::fileEncoding(bytes, [this](qsizetype end) { ReleaseRead(end); });
    if (encoding.unreadable >= 0)
        return Refuse(fw::gbk::lineOfByte(bytes, encoding.unreadable),
                      QStringLiteral("含有无法识别的字符"));
    m_start = encoding.textStart;
    m_utf8 = encoding.utf8;
    ReleaseRead(m_size);
    return Ready;
}

void CInterfaceFile::ReleaseRead(qsizetype end) const {
    if (m_data.isEmpty() && m_bytes) fw::releaseMappedPages(m_bytes, end);
}

bool CInterfaceFile::ForEachRow(const std::function<bool(int line, CInterfaceFields fields)>& row,
                                bool everyCount) const {
    const int count = everyCount ? 0 : m_fieldCount;
    QVarLengthArray<QStringView, 32> fields;
    int number = 0;
    // Line by line: a line ends at LF, CR or CR LF, bytes that are never part
    // of a character in either encoding.
    std::vector<char16_t> line;
    QStringDecoder utf8(QStringDecoder::Utf8);
    qsizetype start = m_start, released = 0;
    while (start < m_size) {
        if (start - released >= kReleaseChunk) {
            ReleaseRead(start);
            released = start;
        }
        qsizetype end = start;
        while (end < m_size && m_bytes[end] != '\n' && m_bytes[end] != '\r') ++end;
        const qsizetype next =
            end + (end + 1 < m_size && m_bytes[end] == '\r' && m_bytes[end + 1] == '\n' ? 2 : 1);
        const qsizetype n = end - start;
        if (qsizetype(line.size()) < n + 1) line.resize(n + 1);
        const QByteArrayView bytes(m_bytes + start, n);
        const qsizetype length = m_utf8 ? reinterpret_cast<char16_t*>(utf8.appendToBuffer(
                                              reinterpret_cast<QChar*>(line.data()), bytes)) -
                                              line.data()
                                        : fw::gbk::decode(bytes, line.data());
        // The line with its end, so that it counts as one.
        line[length] = u'\n';
        if (!Rows(line.data(), length + 1, number, count, row, fields)) return false;
        start = next;
    }
    ReleaseRead(m_size);
    return true;
}

QString CInterfaceFile::Where(int line) const {
    return m_fileName + QStringLiteral("第%1行").arg(line);
}

CInterfaceFile::Status CInterfaceFile::Refuse(int line, const QString& why) {
    m_refusal = Where(line) + why + QStringLiteral("，未引入任何数据！");
    return Refused;
}

QStringView InterfaceField(CInterfaceFields fields, int column) {
    if (column < 0 || size_t(column) >= fields.size()) return QStringView();
    return Trimmed(fields[column]);
}

bool InterfaceNumber(CInterfaceFields fields, int column, double& value) {
    value = 0;
    if (column < 0 || size_t(column) >= fields.size()) return true;
    const QStringView text = Trimmed(fields[column]);
    if (text.isEmpty()) return true;
    // A plain decimal ("-1200.50") of at most 15 digits, nearly every field
    // of a file, is its digits as a whole number over a power of ten: both
    // are exact doubles, so their quotient is the nearest double to the
    // decimal, as any correct parser reads it.
    {
        static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = text.front() == u'-';
        qint64 digits = 0;
        int count = 0, decimals = -1;
        qsizetype i = negative ? 1 : 0;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c >= u'0' && c <= u'9') {
                digits = digits * 10 + (c - u'0');
                if (decimals >= 0) ++decimals;
                if (++count > 15) break;
            } else if (c == u'.' && decimals < 0 && count > 0) {
                decimals = 0;
            } else {
                break;
            }
        }
        if (i == text.size() && count > 0 && decimals != 0) {
            value = double(digits) / kTens[std::max(decimals, 0)];
            if (negative) value = -value;
            return true;
        }
    }
    // Other plain decimals without the general parser; both round to the
    // same nearest double.
    char plain[32];
    if (text.size() < qsizetype(sizeof plain)) {
        qsizetype length = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (!((u >= u'0' && u <= u'9') || u == u'.' || (u == u'-' && length == 0))) break;
            plain[length++] = char(u);
        }
        if (length == text.size()) {
            const auto [end, error] = std::from_chars(plain, plain + length, value);
            if (error == std::errc() && end == plain + length && std::isfinite(value)) return true;
            value = 0;
        }
    }
    bool ok = false;
    value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        value = 0;
        return false;
    }
    return true;
}

CInterfaceWriter::CInterfaceWriter(const QString& folder, const QString& fileName)
    : m_file(QDir(folder).filePath(fileName)) {}

QString CInterfaceWriter::Open() {
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_failed = true;
        return Failure();
    }
    return QString();
}

void CInterfaceWriter::Write(const QString& text) {
    m_buffer += text;
    if (m_buffer.size() < kWriteChunk || m_failed) return;
    if (m_file.write(fw::gbk::encode(m_buffer)) < 0) m_failed = true;
    m_buffer.clear();
}

QString CInterfaceWriter::Commit() {
    if (!m_failed && !m_buffer.isEmpty() && m_file.write(fw::gbk::encode(m_buffer)) < 0)
        m_failed = true;
    m_buffer.clear();
    if (m_failed || !m_file.commit()) {
        m_file.cancelWriting();
        return Failure();
    }
    return QString();
}

QString CInterfaceWriter::Failure() const {
    return QStringLiteral("不能写文件%1：%2")
        .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
}
