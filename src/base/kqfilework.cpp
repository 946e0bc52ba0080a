#include "base/kqfilework.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include "platform/db/database.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"

namespace {

const QString kOperation = QStringLiteral("operation");
const QString kStarted = QStringLiteral("started");
const QString kMark = QStringLiteral("mark");
const QString kNewMark = QStringLiteral("new");
const QString kSafetyCopy = QStringLiteral("safety");
const QString kSideFile = QStringLiteral("side");

// By CKqFileWork::Side.
const QStringList& SideSuffixes() {
    static const QStringList suffixes = {QStringLiteral(".restore"), QStringLiteral(".import"),
                                         QStringLiteral("_kqCopy"), QStringLiteral(".putback")};
    return suffixes;
}

const QStringList& SafetyTags() {
    static const QStringList tags = {QStringLiteral("_恢复前"), QStringLiteral("_导入前"),
                                     QStringLiteral("_换回前")};
    return tags;
}

// A path as a note holds it, compared with one this program makes: only an
// absolute path, written out plainly, can be the same.
bool SamePath(const QString& noted, const QString& made) {
    return QFileInfo(noted).isAbsolute() && QDir::cleanPath(noted) == noted && noted == made;
}

}  // namespace

CKqFileWork::CKqFileWork(const QString& dataFile, const QString& operation) : m_dataFile(dataFile) {
    m_found.readable = true;
    m_found.operation = operation;
    m_found.started = fw::clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_found.mark = fw::DataFileMark::of(dataFile);
    Write();
}

CKqFileWork::~CKqFileWork() {
    if (!m_keep) Remove(m_dataFile);
}

void CKqFileWork::SetSafetyCopy(const QString& path) {
    m_found.safetyCopy = path;
    Write();
}

void CKqFileWork::SetSideFile(const QString& path) {
    m_found.sideFile = path;
    Write();
}

void CKqFileWork::SetNewFile(const QString& path) {
    m_found.newMark = fw::DataFileMark::of(path);
    Write();
}

QString CKqFileWork::NotePath(const QString& dataFile) {
    return fw::sideFilePath(dataFile, QStringLiteral(".kqwork"));
}

void CKqFileWork::Write() {
    // Paths may hold any character but a line break.
    const auto line = [](const QString& key, const QString& value) {
        QString text = value;
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return key + QLatin1Char('=') + text + QLatin1Char('\n');
    };
    QSaveFile file(NotePath(m_dataFile));
    if (!file.open(QIODevice::WriteOnly)) return;
    QString text = line(kOperation, m_found.operation) + line(kStarted, m_found.started) +
                   line(kMark, m_found.mark.toText()) + line(kSafetyCopy, m_found.safetyCopy) +
                   line(kSideFile, m_found.sideFile);
    if (m_found.newMark.valid()) text += line(kNewMark, m_found.newMark.toText());
    file.write(text.toUtf8());
    file.commit();
}

bool CKqFileWork::Find(const QString& dataFile, Found& found) {
    found = Found();
    const QString path = NotePath(dataFile);
    // Only a plain file is read: a pipe or a device of that name would
    // never end.
    const QFileInfo info(path);
    if (!info.exists()) return false;
    if (!info.isFile() || info.size() > kLongestNote) return true;
    QFile file;
    if (fw::openPlainFile(file, path) != fw::PlainOpen::Opened) return true;
    const QByteArray bytes = file.read(kLongestNote + 1);
    if (bytes.size() > kLongestNote) return true;
    found.readable = true;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == kOperation)
            found.operation = value;
        else if (key == kStarted)
            found.started = value;
        else if (key == kMark)
            found.mark = fw::DataFileMark::fromText(value);
        else if (key == kNewMark)
            found.newMark = fw::DataFileMark::fromText(value);
        else if (key == kSafetyCopy)
            found.safetyCopy = value;
        else if (key == kSideFile)
            found.sideFile = value;
    }
    return true;
}

void CKqFileWork::Remove(const QString& dataFile) {
    QFile::remove(NotePath(dataFile));
}

bool CKqFileWork::IsKnownOperation(const QString& operation) {
    static const QStringList known = {
        QStringLiteral("数据恢复"),     QStringLiteral("导入标准接口数据"),
        QStringLiteral("整理数据文件"), QStringLiteral("整理日志文件"),
        QStringLiteral("年末转账"),     QStringLiteral("换回副本")};
    return known.contains(operation);
}

QString CKqFileWork::SideFilePath(const QString& dataFile, Side side) {
    return fw::sideFilePath(dataFile, SideSuffixes().at(int(side)));
}

bool CKqFileWork::IsSideFile(const QString& dataFile, const QString& path) {
    for (const QString& suffix : SideSuffixes())
        if (SamePath(path, fw::sideFilePath(dataFile, suffix))) return true;
    return false;
}

QString CKqFileWork::SafetyCopyPath(const QString& dataFile, const QString& tag) {
    const QString stem = fw::dataFileTarget(dataFile) + tag +
                         fw::clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString path = stem;
    for (int n = 2; QFileInfo::exists(path); ++n) path = stem + QStringLiteral("_%1").arg(n);
    return path;
}

bool CKqFileWork::IsSafetyCopyName(const QString& dataFile, const QString& path) {
    const QString target = fw::dataFileTarget(dataFile);
    if (!SamePath(path, QFileInfo(path).absoluteFilePath()) ||
        QFileInfo(path).absolutePath() != QFileInfo(target).absolutePath())
        return false;
    QStringList tags;
    for (const QString& tag : SafetyTags()) tags << QRegularExpression::escape(tag);
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QFileInfo(target).fileName()) +
        QStringLiteral("(%1)\\d{14}(_\\d+)?").arg(tags.join('|'))));
    return form.match(QFileInfo(path).fileName()).hasMatch();
}
