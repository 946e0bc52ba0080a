#include "ledger/interfacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>

#include "base/iniread.h"
#include "platform/sys/gbk.h"

namespace {

const QString kTrimmed = QStringLiteral(" \t\r\n");
constexpr qsizetype kWriteChunk = 1 << 16;

QStringView Trimmed(QStringView text) {
    qsizetype from = 0, to = text.size();
    while (from < to && kTrimmed.contains(text.at(from))) ++from;
    while (to > from && kTrimmed.contains(text.at(to - 1))) --to;
    return text.mid(from, to - from);
}

// A number as the first characters of a descriptor value ("3", "18").
int LeadingCount(const QString& text, int characters) {
    bool ok = false;
    const int value = text.left(characters).trimmed().toInt(&ok);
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
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_refusal = QStringLiteral("不能读文件%1：%2").arg(m_path, file.errorString());
        return Refused;
    }
    QByteArray bytes = file.readAll();
    const qsizetype bad = fw::gbk::firstUnreadableByte(bytes);
    if (bad >= 0) {
        QByteArray head = bytes.left(bad);
        head.replace("\r\n", "\n").replace('\r', '\n');
        return Refuse(int(head.count('\n')) + 1, QStringLiteral("含有无法识别的字符"));
    }
    m_text = fw::gbk::decodeFileText(bytes);
    return Ready;
}

bool CInterfaceFile::ForEachRow(const std::function<bool(int line, const QStringList& fields)>& row,
                                bool everyCount) const {
    const QStringView text(m_text);
    int number = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r') ++end;
        ++number;
        const QStringView line = text.mid(start, end - start);
        start =
            end +
            (end + 1 < text.size() && text.at(end) == u'\r' && text.at(end + 1) == u'\n' ? 2 : 1);
        if (Trimmed(line).isEmpty()) continue;
        QStringList fields;
        fields.reserve(m_fieldCount);
        for (QStringView field : line.split(u'\t')) fields << field.toString();
        if (fields.size() != m_fieldCount && !everyCount) continue;
        if (!row(number, fields)) return false;
    }
    return true;
}

QString CInterfaceFile::Where(int line) const {
    return m_fileName + QStringLiteral("第%1行").arg(line);
}

CInterfaceFile::Status CInterfaceFile::Refuse(int line, const QString& why) {
    m_refusal = Where(line) + why + QStringLiteral("，未引入任何数据！");
    return Refused;
}

QString InterfaceField(const QStringList& fields, int column) {
    if (column < 0 || column >= fields.size()) return QString();
    return Trimmed(fields.at(column)).toString();
}

bool InterfaceNumber(const QStringList& fields, int column, double& value) {
    value = 0;
    if (column < 0 || column >= fields.size()) return true;
    const QStringView text = Trimmed(fields.at(column));
    if (text.isEmpty()) return true;
    // A plain decimal ("-1200.50"), nearly every field of a file, is read
    // without the general parser; both round to the same nearest double.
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
    value = text.toString().toDouble(&ok);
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
