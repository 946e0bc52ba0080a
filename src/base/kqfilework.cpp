#include "base/kqfilework.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <cstring>

#include "platform/db/database.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"

namespace {

const QString kOperation = QStringLiteral("operation");
const QString kStarted = QStringLiteral("started");
const QString kMark = QStringLiteral("mark");
const QString kNewMark = QStringLiteral("new");
const QString kSafetyCopy = QStringLiteral("safety");
const QString kCopy = QStringLiteral("copy");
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

void Parse(const QByteArray& bytes, CKqFileWork::Found& found) {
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
        else if (key == kCopy)
            found.copy = fw::FileIdentity::fromText(value);
        else if (key == kSideFile)
            found.sideFile = value;
    }
}

// The lock a running operation holds on its note's file.
struct flock WholeFile(short type) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

bool LockedByOther(int fd) {
    struct flock lock = WholeFile(F_RDLCK);
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Takes the write lock on a piece or a note; 0 when taken, else the reason.
int LockWhole(int fd) {
    struct flock lock = WholeFile(F_WRLCK);
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// A lock another holder's lock stands against.
bool Conflict(int error) {
    return error == EAGAIN || error == EACCES;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// A new file beside the path, "<path>.XXXXXX", for writing, locked for
// this program where the file system keeps locks; -1 when none could be
// made.
int CreateBeside(const QByteArray& path, QByteArray& made) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = path + '.' + fw::randomNameTag().toLatin1();
        const int fd = ::open(made.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        // A log-in that removes the pieces of ended programs took this one
        // between its making and its lock, and removes it: another is made.
        // Without locks, a note goes without one.
        if (!Conflict(LockWhole(fd))) return fd;
        ::close(fd);
        ::unlink(made.constData());
    }
    return -1;
}

bool IsPieceName(const QString& prefix, const QString& name) {
    return name.startsWith(prefix) && fw::isRandomNameTag(QStringView(name).mid(prefix.size()));
}

// True when the open piece is one this program began for the data file
// with the mark: still empty, or a note of a known operation whose mark
// names the file as it began or as the file it put in its place.
bool OwnPiece(int fd, const fw::DataFileMark& file) {
    QByteArray bytes(CKqFileWork::kLongestNote + 1, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    if (n < 0 || n > CKqFileWork::kLongestNote) return false;
    if (n == 0) return true;  // holds nothing yet
    bytes.truncate(n);
    CKqFileWork::Found found;
    Parse(bytes, found);
    const auto names = [&file](const fw::DataFileMark& mark) {
        return file.valid() && mark.valid() && mark.device == file.device &&
               mark.inode == file.inode;
    };
    return CKqFileWork::IsKnownOperation(found.operation) &&
           (names(found.mark) || names(found.newMark));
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
    Release();
}

void CKqFileWork::Finish() {
    if (m_keep) return;
    Remove(m_dataFile);
    Release();
    m_keep = true;
}

void CKqFileWork::Release() {
    if (m_held >= 0) ::close(m_held);
    m_held = -1;
}

bool CKqFileWork::MakeSafetyCopy(const QString& path, const fw::Progress& progress) {
    SetSafetyCopy(path);
    return fw::copyFileWhole(m_dataFile, path, progress, [this](const fw::FileIdentity& copy) {
        if (!copy.valid()) return false;
        m_found.copy = copy;
        Write();
        return true;
    });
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
    QString text = line(kOperation, m_found.operation) + line(kStarted, m_found.started) +
                   line(kMark, m_found.mark.toText()) + line(kSafetyCopy, m_found.safetyCopy) +
                   line(kSideFile, m_found.sideFile);
    if (m_found.newMark.valid()) text += line(kNewMark, m_found.newMark.toText());
    if (m_found.copy.valid()) text += line(kCopy, m_found.copy.toText());
    // The new note is locked before it takes the name, and the old one is
    // let go after: under the name there is always a held note.
    const QByteArray path = QFile::encodeName(NotePath(m_dataFile));
    QByteArray made;
    const int fd = CreateBeside(path, made);
    if (fd < 0) return;
    if (!WriteAll(fd, text.toUtf8()) || ::fsync(fd) != 0 ||
        ::rename(made.constData(), path.constData()) != 0) {
        ::unlink(made.constData());
        ::close(fd);
        return;
    }
    Release();
    m_held = fd;
}

bool CKqFileWork::Find(const QString& dataFile, Found& found) {
    found = Found();
    const QString note = NotePath(dataFile);
    const QByteArray path = QFile::encodeName(note);
    // The note read is the one under the name once its lock was asked
    // about: a note replaced or removed meanwhile is read again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        found = Found();
        // Only a plain file is read: a pipe or a device of that name would
        // never end.
        QFile file;
        const fw::PlainOpen opening = fw::openPlainFile(file, note);
        if (opening == fw::PlainOpen::Failed) return QFile::exists(note);
        struct stat opened;
        if (opening == fw::PlainOpen::NotPlain || ::fstat(file.handle(), &opened) != 0 ||
            opened.st_size > kLongestNote)
            return true;
        found.held = LockedByOther(file.handle());
        const QByteArray bytes = file.read(kLongestNote + 1);
        file.close();
        struct stat named;
        if (::stat(path.constData(), &named) != 0) {
            if (errno == ENOENT) continue;
        } else if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
            continue;
        }
        if (bytes.size() > kLongestNote) return true;
        Parse(bytes, found);
        return true;
    }
    // A note that changes faster than it can be read is being written.
    found.held = true;
    return true;
}

void CKqFileWork::Remove(const QString& dataFile) {
    QFile::remove(NotePath(dataFile));
}

void CKqFileWork::RemovePieces(const QString& dataFile) {
    const QFileInfo note(NotePath(dataFile));
    const QString prefix = note.fileName() + QLatin1Char('.');
    const QDir folder = note.dir();
    const fw::DataFileMark file = fw::DataFileMark::of(dataFile);
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')},
                                                QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!IsPieceName(prefix, name)) continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat named;
        if (::lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode)) continue;
        const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // The lock first: a piece whose writer still runs is locked, and a
        // writer that meets this lock on its new piece gives that piece up.
        struct stat opened;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && LockWhole(fd) == 0 &&
            OwnPiece(fd, file) && ::lstat(path.constData(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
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
