#include "ledger/interfacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <cstring>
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

// Called with the offset below which a scan has read every byte, at each
// kReleaseChunk bytes it passes: the bytes behind are given back.
using Passed = std::function<void(qsizetype)>;

constexpr quint64 kHighBits = 0x8080808080808080ULL;

// Eight bytes as one number, for testing their high bits at once.
quint64 Eight(const unsigned char* bytes) {
    quint64 word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The characters of the double-byte GBK codes, lead byte 0x81-0xFE and trail
// byte 0x40-0xFE: each code decoded once, as the shared decoding reads it; 0
// for a code that does not decode to one character.
const std::vector<char16_t>& GbkTable() {
    static const std::vector<char16_t> table = [] {
        // Every code on a line of its own, decoded in one call: a line end
        // is never part of a GBK character, so each line decodes as its code
        // alone does.
        QByteArray codes;
        codes.reserve(126 * 191 * 3);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                codes.append(char(lead)).append(char(trail)).append('\n');
            }
        const QString text = fw::gbk::decode(codes);
        std::vector<char16_t> t(126 * 191, 0);
        qsizetype from = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                qsizetype end = text.indexOf(u'\n', from);
                if (end < 0) end = text.size();
                const QStringView c = QStringView(text).mid(from, end - from);
                if (c.size() == 1 && c.at(0) != u'?')
                    t[(lead - 0x81) * 191 + trail - 0x40] = c.at(0).unicode();
                from = end + 1;
            }
        return t;
    }();
    return table;
}

// Whether the bytes are GBK text that the table reads as the shared
// decoding does. bad receives the offset of the first byte that belongs to
// no GBK character (else -1); rare is set when a byte or code is one the
// table does not hold (a lone 0x80, a code without a character of its own).
bool ScanGbk(const unsigned char* b, qsizetype n, qsizetype& bad, bool& rare,
             const Passed& passed) {
    const std::vector<char16_t>& table = GbkTable();
    bad = -1;
    rare = false;
    qsizetype release = kReleaseChunk;
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= release) {
            passed(i);
            release = i + kReleaseChunk;
        }
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            // Most of a file is ASCII: eight bytes at a time.
            while (i + 9 <= n && !(Eight(b + i + 1) & kHighBits)) i += 8;
            continue;
        }
        if (lead == 0x80) {
            rare = true;
            continue;
        }
        if (lead == 0xFF || i + 1 >= n) {
            bad = i;
            return false;
        }
        const unsigned char trail = b[i + 1];
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
            bad = i;
            return false;
        }
        if (table[(lead - 0x81) * 191 + trail - 0x40] == 0) rare = true;
        ++i;
    }
    return true;
}

// The characters of GBK bytes that ScanGbk found plain; out has room for n.
qsizetype DecodeGbk(const unsigned char* b, qsizetype n, char16_t* out) {
    const std::vector<char16_t>& table = GbkTable();
    qsizetype length = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            out[length++] = lead;
            for (; i + 9 <= n && !(Eight(b + i + 1) & kHighBits); i += 8, length += 8)
                for (int k = 0; k < 8; ++k) out[length + k] = b[i + 1 + k];
        } else {
            out[length++] = table[(lead - 0x81) * 191 + b[i + 1] - 0x40];
            ++i;
        }
    }
    return length;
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
    m_text.clear();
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
    const QByteArrayView bytes(m_bytes, m_size);
    // Decided once for the whole file, from its first bytes.
    const fw::gbk::FileEncoding encoding = fw::gbk::fileEncoding(bytes);
    m_start = encoding.textStart;
    if (encoding.utf8) {
        m_encoding = Encoding::Utf8;
        return Ready;
    }
    m_encoding = Encoding::Gbk;
    // The scan gives the bytes it passed back as it goes: a year's vouchers
    // would otherwise be in memory whole until the end of the scan.
    const Passed passed = [this](qsizetype end) { ReleaseRead(end); };
    qsizetype bad = -1;
    bool rare = false;
    if (!ScanGbk(m_bytes, m_size, bad, rare, passed)) {
        QByteArray head = bytes.first(bad).toByteArray();
        head.replace("\r\n", "\n").replace('\r', '\n');
        return Refuse(int(head.count('\n')) + 1, QStringLiteral("含有无法识别的字符"));
    }
    if (rare) {
        // Bytes the table does not hold: the shared decoding reads the whole text.
        m_encoding = Encoding::Text;
        m_text = fw::gbk::decode(bytes.toByteArray());
    }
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
    if (m_encoding == Encoding::Text)
        return Rows(reinterpret_cast<const char16_t*>(m_text.constData()), m_text.size(), number,
                    count, row, fields);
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
        const qsizetype length =
            m_encoding == Encoding::Gbk
                ? DecodeGbk(m_bytes + start, n, line.data())
                : reinterpret_cast<char16_t*>(utf8.appendToBuffer(
                      reinterpret_cast<QChar*>(line.data()), QByteArrayView(m_bytes + start, n))) -
                      line.data();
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
