#include "platform/db/fileuse.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/writerwait.h"
#include "platform/sys/files.h"

namespace fw {

namespace {

// The page that holds SQLite's lock bytes, which SQLite never reads or
// writes: its pending byte, its reserved byte and 510 shared bytes. Every
// connection to the file, in any program, holds a read lock on a shared
// byte while it reads, the reserved byte while it keeps a change, and the
// pending byte and every shared byte for itself while it commits or rolls
// back a journal.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedBytes = 510;
constexpr off_t kEngineBytes = 2 + kSharedBytes;
// The byte a program's use is marked on: just past the engine's lock bytes.
constexpr off_t kUseByte = kPendingByte + kEngineBytes;

// An open of a file that another program holds for itself waits this many
// times this long before it gives up: long enough for the moment in which a
// whole-file operation puts its new file in place, short beside the
// operation itself.
constexpr int kTakenRetries = 20;
constexpr int kTakenWaitMs = 50;
// A file replaced while it was being marked is marked again this many times.
constexpr int kReplacedRetries = 5;

using Key = std::pair<qint64, qint64>;  // device, inode

Key KeyOf(const struct stat& st) {
    return {qint64(st.st_dev), qint64(st.st_ino)};
}

// 0 when the lock was taken, else the reason.
int LockRange(int fd, short type, off_t start, off_t length) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : errno;
}

int LockByte(int fd, short type) {
    return LockRange(fd, type, kUseByte, 1);
}

// A lock another holder's lock stands against.
bool Conflict(int error) {
    return error == EAGAIN || error == EACCES;
}

bool Exists(const QByteArray& path, struct stat& st) {
    return ::stat(path.constData(), &st) == 0;
}

}  // namespace

struct FileUse::Entry {
    Key key;
    int fd = -1;
    bool writable = false;  // the descriptor may take an exclusive lock
    bool locked = false;    // the file system keeps our lock
    int shares = 0;         // FileUse objects of this program
    int exclusive = 0;      // ExclusiveUse objects of this program
    int writersOut = 0;     // ExclusiveUse objects holding the engine's write lock
};

namespace {

// Both live until the process ends: a database held in a static object
// closes after every static of this file would have been destroyed.
std::mutex& RegistryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<Key, FileUse::Entry*>& Registry() {
    static auto* entries = new std::map<Key, FileUse::Entry*>;
    return *entries;
}

FileUse::Entry* Find(const Key& key) {
    const auto found = Registry().find(key);
    return found == Registry().end() ? nullptr : found->second;
}

// Ends the entry once nothing uses it: closing the descriptor drops the lock.
void CloseWhenUnused(FileUse::Entry* e) {
    if (e->shares > 0 || e->exclusive > 0) return;
    ::close(e->fd);
    Registry().erase(e->key);
    delete e;
}

// A descriptor of the file for its lock, for writing when it may be, else
// (or when only writing will do, never) for reading.
int OpenForLock(const QByteArray& path, bool writeOnly, bool& writable) {
    int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    writable = fd >= 0;
    if (fd < 0 && !writeOnly) fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    return fd;
}

}  // namespace

FileUse::~FileUse() {
    release();
}

FileUse::FileUse(FileUse&& other) noexcept : m_entry(std::exchange(other.m_entry, nullptr)) {}

FileUse& FileUse::operator=(FileUse&& other) noexcept {
    if (this != &other) {
        release();
        m_entry = std::exchange(other.m_entry, nullptr);
    }
    return *this;
}

void FileUse::release() {
    if (!m_entry) return;
    std::lock_guard lock(RegistryMutex());
    --m_entry->shares;
    CloseWhenUnused(m_entry);
    m_entry = nullptr;
}

bool FileUse::sharedWithOthers() const {
    if (!m_entry) return false;
    std::lock_guard lock(RegistryMutex());
    if (!m_entry->locked) return false;
    // This program's own lock is on the same open file description and
    // stands against nothing asked through it.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kUseByte;
    fl.l_len = 1;
    return ::fcntl(m_entry->fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

void FileUse::startWriteback() const {
    std::lock_guard lock(RegistryMutex());
    if (m_entry) fw::startWriteback(m_entry->fd);
}

std::future<bool> FileUse::startSync() const {
    int fd = -1;
    {
        std::lock_guard lock(RegistryMutex());
        if (m_entry) fd = m_entry->fd;
    }
    if (fd < 0) {
        std::promise<bool> none;
        none.set_value(true);
        return none.get_future();
    }
    return std::async(std::launch::async, [fd] { return ::fsync(fd) == 0; });
}

FileUse FileUse::share(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    int taken = 0;
    int replaced = 0;
    for (;;) {
        struct stat st;
        if (!Exists(native, st)) return FileUse();
        std::unique_lock lock(RegistryMutex());
        if (Entry* e = Find(KeyOf(st))) {
            ++e->shares;
            return FileUse(e);
        }
        bool writable = false;
        const int fd = OpenForLock(native, false, writable);
        if (fd < 0) return FileUse();
        struct stat opened;
        int error = ::fstat(fd, &opened) == 0 ? LockByte(fd, F_RDLCK) : EBADF;
        // The path may name another file by now: a whole-file operation put
        // its new file in place meanwhile. Then the new one is marked.
        struct stat now;
        if (error == EBADF || !Exists(native, now) || KeyOf(now) != KeyOf(opened)) {
            ::close(fd);
            if (++replaced > kReplacedRetries) return FileUse();
            continue;
        }
        if (Conflict(error)) {
            ::close(fd);
            lock.unlock();
            if (++taken > kTakenRetries) throw DbError(takenText(path), kFileTakenError);
            QThread::msleep(kTakenWaitMs);
            continue;
        }
        // Any other answer: the file system keeps no locks; the file is used unmarked.
        Entry* e = new Entry;
        e->key = KeyOf(opened);
        e->fd = fd;
        e->writable = writable;
        e->locked = error == 0;
        e->shares = 1;
        Registry()[e->key] = e;
        return FileUse(e);
    }
}

ExclusiveUse::ExclusiveUse(Database& db) : m_path(db.path()) {
    take(db.fileUse().m_entry);
}

ExclusiveUse::ExclusiveUse(const QString& path) : m_path(path) {
    take(nullptr);
}

void ExclusiveUse::take(const FileUse::Entry* own) {
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st;
    // A file that is not there has nothing to hold; the operation meets its
    // absence itself.
    if (!Exists(native, st)) {
        m_taken = true;
        return;
    }
    std::lock_guard lock(RegistryMutex());
    FileUse::Entry* e = Find(KeyOf(st));
    if (e && e->exclusive > 0) {
        ++e->exclusive;
        m_entry = e;
        m_taken = true;
        return;
    }
    if (e && e->shares > (own == e ? 1 : 0)) {
        m_why = Why::ThisProgram;
        return;
    }
    if (e && !e->writable) {
        m_why = Why::NoWriteAccess;
        return;
    }
    const bool made = e == nullptr;
    if (made) {
        bool writable = false;
        const int fd = OpenForLock(native, true, writable);
        struct stat opened;
        if (fd < 0 || ::fstat(fd, &opened) != 0 || KeyOf(opened) != KeyOf(st)) {
            if (fd >= 0) ::close(fd);
            m_why = fd < 0 ? Why::NoWriteAccess : Why::OtherProgram;
            return;
        }
        e = new FileUse::Entry;
        e->key = KeyOf(st);
        e->fd = fd;
        e->writable = true;
        Registry()[e->key] = e;
    }
    const int error = LockByte(e->fd, F_WRLCK);
    if (Conflict(error)) {
        m_why = Why::OtherProgram;
        if (made) CloseWhenUnused(e);
        return;
    }
    e->locked = error == 0;
    e->exclusive = 1;
    m_entry = e;
    m_taken = true;
}

namespace {

// The DbError code of a wait for the engine's locks that met a lock of this
// program's own connection, which no waiting ends.
constexpr int kOwnLockError = 0x4b54;

enum class EngineLocks { Taken, Others, Ours };

// Takes every lock byte of the engine for the descriptor, as a commit
// would: no connection of any program holds one of them then, nor takes
// one until they are let go. The locks of the descriptor stand against this
// program's own connections too, which the answer tells apart.
EngineLocks TakeEngineLocks(int fd) {
    const int error = LockRange(fd, F_WRLCK, kPendingByte, kEngineBytes);
    // Any answer but a conflict: a file system that keeps no locks.
    if (!Conflict(error)) return EngineLocks::Taken;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kPendingByte;
    fl.l_len = kEngineBytes;
    // A lock of a connection names its process; an open file description's
    // lock (another program's mark taken for a whole file) names none.
    if (::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK && fl.l_pid == ::getpid())
        return EngineLocks::Ours;
    return EngineLocks::Others;
}

// A rollback journal beside the file that a program left when it died
// while writing: no program holds the file, and the journal's header has
// not been cleared.
bool JournalLeft(const QString& dataFile) {
    const QByteArray journal = QFile::encodeName(dataFileTarget(dataFile)) + "-journal";
    const int fd = ::open(journal.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char first = 0;
    const bool left = ::pread(fd, &first, 1, 0) == 1 && first != 0;
    ::close(fd);
    return left;
}

// The engine rolls such a journal back when a connection first reads the file.
void RollBackJournal(Database& db, const QString& path) {
    if (db.isOpen()) {
        ReadTransaction read(db);
        return;
    }
    Database reader;
    reader.open(path);
}

}  // namespace

bool ExclusiveUse::waitForEngineUsers(Database& db, const QString& waitText, Writers writers) {
    if (!m_taken) return false;
    if (!m_entry || !m_entry->locked) return true;
    if (m_entry->writersOut > 0) {
        // An enclosing operation of this program keeps them out already.
        if (writers == Writers::KeptOut) {
            std::lock_guard lock(RegistryMutex());
            ++m_entry->writersOut;
            m_writersOut = true;
        }
        return true;
    }
    const int fd = m_entry->fd;
    bool rolledBack = false;
    // One action, one wait: an action whose wait was spent tries the file
    // once, without a box, as the connection's own waits do.
    WriterWait wait(db.busyTimeout(), waitText, WriterWait::OfAction());
    try {
        wait.run(db, [&] {
            for (;;) {
                switch (TakeEngineLocks(fd)) {
                    case EngineLocks::Taken:
                        break;
                    case EngineLocks::Others:
                        throw engineError(SQLITE_BUSY, QString());
                    case EngineLocks::Ours:
                        throw DbError(QString(), kOwnLockError);
                }
                // What a dead program left is rolled back before the file
                // is held: the engine does not take a journal for one to
                // roll back while another holds the file's write lock.
                if (rolledBack || !JournalLeft(m_path)) return;
                LockRange(fd, F_UNLCK, kPendingByte, kEngineBytes);
                // A rollback that another program kept busy is tried again.
                RollBackJournal(db, m_path);
                rolledBack = true;
            }
        });
    } catch (const DbError& e) {
        m_taken = false;
        if (e.code() == kWaitGivenUpError)
            m_why = Why::GivenUp;
        else if (isBusy(e))
            m_why = Why::OtherProgram;
        else if (e.code() == kOwnLockError)
            m_why = Why::ThisProgram;
        else
            m_why = Why::Unreadable;
        m_detail = e.text();
        return false;
    }
    wait.done();
    // Other programs may read again; with the write lock kept none writes.
    LockRange(fd, F_UNLCK, kPendingByte, 1);
    LockRange(fd, F_UNLCK, kSharedFirst, kSharedBytes);
    if (writers == Writers::LetIn) {
        LockRange(fd, F_UNLCK, kReservedByte, 1);
        return true;
    }
    std::lock_guard lock(RegistryMutex());
    ++m_entry->writersOut;
    m_writersOut = true;
    return true;
}

void ExclusiveUse::letWritersIn() {
    if (!m_writersOut) return;
    m_writersOut = false;
    std::lock_guard lock(RegistryMutex());
    if (--m_entry->writersOut == 0) LockRange(m_entry->fd, F_UNLCK, kReservedByte, 1);
}

ExclusiveUse::~ExclusiveUse() {
    letWritersIn();
    if (!m_entry) return;
    std::lock_guard lock(RegistryMutex());
    if (--m_entry->exclusive > 0) return;
    // The program's own uses keep the file marked, as shared again.
    if (m_entry->shares > 0 && m_entry->locked) LockByte(m_entry->fd, F_RDLCK);
    CloseWhenUnused(m_entry);
}

QString ExclusiveUse::refusal(const QString& work) const {
    const QString file = QDir::toNativeSeparators(m_path);
    const QString unchanged = QStringLiteral("数据文件没有做任何改动。");
    switch (m_why) {
        case Why::None:
            return QString();
        case Why::OtherProgram:
            return QStringLiteral(
                       "数据文件“%1”正被其他程序使用，不能%2。\n"
                       "请在其他程序都关闭这个数据文件后再%2；")
                       .arg(file, work) +
                   unchanged;
        case Why::ThisProgram:
            return QStringLiteral(
                       "数据文件“%1”还在本程序的其他窗口中打开着，不能%2。\n"
                       "请先关闭这些窗口；")
                       .arg(file, work) +
                   unchanged;
        case Why::NoWriteAccess:
            return QStringLiteral(
                       "数据文件“%1”不能写入（没有权限，或所在的文件夹不能写入），"
                       "不能%2；")
                       .arg(file, work) +
                   unchanged;
        case Why::GivenUp:
            return QStringLiteral("已取消%2，数据文件“%1”没有做任何改动。").arg(file, work);
        case Why::Unreadable:
            return QStringLiteral("数据文件“%1”读取失败，不能%2：\n%3\n")
                       .arg(file, work, m_detail) +
                   unchanged;
    }
    return QString();
}

QString dataFileTarget(const QString& dataFile) {
    const QFileInfo info(dataFile);
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.absoluteFilePath() : target;
}

bool replaceDataFile(const QString& sideFile, const QString& dataFile) {
    const QString target = dataFileTarget(dataFile);
    const QByteArray side = QFile::encodeName(sideFile);
    const QByteArray data = QFile::encodeName(target);
    // The new file is on the disk whole before it takes the old one's place.
    const int fd = ::open(side.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) return false;
    for (const char* journal : {"-journal", "-wal", "-shm"}) ::unlink((data + journal).constData());
    if (::rename(side.constData(), data.constData()) != 0) return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    if (const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

QString takenText(const QString& path) {
    return QStringLiteral(
               "数据文件“%1”正被其他程序独占使用（恢复、导入、整理或结转数据），请稍后再试。")
        .arg(QDir::toNativeSeparators(path));
}

DataFileMark DataFileMark::of(const QString& path) {
    DataFileMark mark;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (!Exists(native, st)) return mark;
    mark.device = qint64(st.st_dev);
    mark.inode = qint64(st.st_ino);
    // The file change counter: four bytes, big-endian, at offset 24 of the
    // header. A file this program uses is read through its use's
    // descriptor: closing any other descriptor of it would drop every lock
    // the program's engine holds on it, in the middle of a transaction too.
    unsigned char bytes[4];
    ssize_t read = -1;
    std::lock_guard lock(RegistryMutex());
    if (const FileUse::Entry* e = Find(KeyOf(st))) {
        read = ::pread(e->fd, bytes, sizeof bytes, 24);
    } else if (const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        read = ::pread(fd, bytes, sizeof bytes, 24);
        ::close(fd);
    }
    if (read == ssize_t(sizeof bytes))
        mark.counter = (qint64(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    return mark;
}

QString DataFileMark::toText() const {
    return QStringLiteral("%1:%2:%3").arg(device).arg(inode).arg(counter);
}

DataFileMark DataFileMark::fromText(const QString& text) {
    DataFileMark mark;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3) return mark;
    bool ok[3] = {};
    const qint64 values[3] = {parts[0].toLongLong(&ok[0]), parts[1].toLongLong(&ok[1]),
                              parts[2].toLongLong(&ok[2])};
    if (!ok[0] || !ok[1] || !ok[2]) return mark;
    mark.device = values[0];
    mark.inode = values[1];
    mark.counter = values[2];
    return mark;
}

}  // namespace fw
