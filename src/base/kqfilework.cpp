#include "base/kqfilework.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "platform/db/database.h"
#include "platform/sys/clock.h"

namespace {

const QString kOperation = QStringLiteral("operation");
const QString kStarted = QStringLiteral("started");
const QString kMark = QStringLiteral("mark");
const QString kSafetyCopy = QStringLiteral("safety");
const QString kSideFile = QStringLiteral("side");

}  // namespace

CKqFileWork::CKqFileWork(const QString& dataFile, const QString& operation) : m_dataFile(dataFile) {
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
    file.write((line(kOperation, m_found.operation) + line(kStarted, m_found.started) +
                line(kMark, m_found.mark.toText()) + line(kSafetyCopy, m_found.safetyCopy) +
                line(kSideFile, m_found.sideFile))
                   .toUtf8());
    file.commit();
}

bool CKqFileWork::Find(const QString& dataFile, Found& found) {
    QFile file(NotePath(dataFile));
    if (!file.open(QIODevice::ReadOnly)) return false;
    found = Found();
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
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
        else if (key == kSafetyCopy)
            found.safetyCopy = value;
        else if (key == kSideFile)
            found.sideFile = value;
    }
    return !found.operation.isEmpty();
}

void CKqFileWork::Remove(const QString& dataFile) {
    QFile::remove(NotePath(dataFile));
}
