/*
 * Finds, opens, reads, identifies and copies files with Qt on top of direct system calls. Reading
 * goes through openPlainFile, which settles on the open descriptor whether a file is a plain one;
 * readPlainText decodes what it yields, and TextFile serves that text character by character.
 * Copying writes to a temporary file and can hand the identity of the finished copy to a callback
 * before the rename. Identities come from stat data and can be turned into text and back.
 */
#include "platform/sys/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstdint>

#include "platform/sys/gbk.h"

namespace fw {

// Only the last component is searched for, among the entries of its folder in name order, so the
// first of several matches wins. The folder part keeps the caller's spelling: for "d/A.ZRQ" the
// cut is 7 - 5 = 2, and the result is "d/" plus the entry's own name.
QString findExistingNoCase(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    if (info.exists()) return path;
    const QString name = info.fileName();
    if (name.isEmpty()) return {};
    QDir dir = info.dir();
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            const qsizetype cut = path.size() - name.size();
            return path.left(cut) + entry;
        }
    }
    return {};
}

// reason is set only on Failed; NotPlain leaves it untouched.
PlainOpen openPlainFile(QFile& file, const QString& path, QString* reason) {
    file.close();
    file.setFileName(path);
    const QByteArray native = QFile::encodeName(path);
    const auto failed = [reason](int error) {
        if (reason) *reason = qt_error_string(error);
        return PlainOpen::Failed;
    };
    // Without waiting: a pipe opens at once, a device that would wait for
    // its other end does not.
    int fd = -1;
    // A signal can interrupt the open before it has done anything, so it is tried again. O_NOCTTY
    // keeps a terminal under the name from becoming the program's controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of programs started later.
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd < 0) {
        // The error is saved first, since the stat below may overwrite errno.
        const int error = errno;
        // A socket is never opened, and is no plain file either.
        if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            return PlainOpen::NotPlain;
        return failed(error);
    }
    // Asks the descriptor, not the path: the name may point to another file by now, while the
    // descriptor stays with the one that was opened.
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return PlainOpen::NotPlain;
    }
    // A plain file from here on is read as any other, waiting where a read
    // of a slow disk must.
    const int flags = ::fcntl(fd, F_GETFL);
    // Only O_NONBLOCK is taken away; the other status flags are written back as they were.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(fd);
        return failed(error);
    }
    // With AutoCloseHandle the descriptor belongs to file once this succeeds, and closing file
    // closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (reason) *reason = file.errorString();
        ::close(fd);
        return PlainOpen::Failed;
    }
    return PlainOpen::Opened;
}

namespace {

constexpr char kTagLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kTagLength = 6;

}  // namespace

QString randomNameTag() {
    QString tag(kTagLength, Qt::Uninitialized);
    // The array's size counts the closing zero, so one is taken off. bounded leaves out its upper
    // limit, which makes the indexes run from 0 to 61.
    for (QChar& c : tag)
        c = QLatin1Char(
            kTagLetters[QRandomGenerator::global()->bounded(int(sizeof kTagLetters) - 1)]);
    return tag;
}

bool isRandomNameTag(QStringView text) {
    if (text.size() != kTagLength) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Compares with ASCII ranges because QChar's own letter and digit tests would also accept
        // characters of other scripts, which randomNameTag never draws.
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')))
            return false;
    }
    return true;
}

QString notPlainFileText(const QString& path) {
    return QStringLiteral("“%1”不是普通文件，不能读取！").arg(QDir::toNativeSeparators(path));
}

PlainText readPlainText(const QString& path, QString* reason) {
    PlainText read;
    QFile file;
    read.opened = openPlainFile(file, path, reason);
    if (read.opened != PlainOpen::Opened) return read;
    const QByteArray bytes = file.readAll();
    const gbk::FileEncoding encoding = gbk::fileEncoding(bytes);
    // unreadable is a byte offset, negative when the whole file can be decoded. Exactly one of the
    // line and the text is filled in.
    if (encoding.unreadable >= 0)
        read.unreadableLine = gbk::lineOfByte(bytes, encoding.unreadable);
    else
        read.text = gbk::decodeFileText(bytes, encoding);
    return read;
}

QString unreadableTextText(const QString& path, int line) {
    return QStringLiteral("“%1”第%2行含有无法识别的字符，不能读取！")
        .arg(QDir::toNativeSeparators(path))
        .arg(line);
}

namespace {

// Anything but a plain file gives the default identity, whose -1 values make valid() false.
FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity identity;
    if (!S_ISREG(st.st_mode)) return identity;
    identity.device = qint64(st.st_dev);
    identity.inode = qint64(st.st_ino);
    identity.size = qint64(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    identity.written = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    return identity;
}

}  // namespace

FileIdentity FileIdentity::of(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return IdentityOf(st);
}

FileIdentity FileIdentity::ofOpen(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return {};
    return IdentityOf(st);
}

QString FileIdentity::toText() const {
    return QStringLiteral("%1:%2:%3:%4").arg(device).arg(inode).arg(size).arg(written);
}

FileIdentity FileIdentity::fromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 4) return {};
    qint64 values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toLongLong(&ok);
        // Negative numbers are refused, so the text of an invalid identity, "-1:-1:-1:-1", reads
        // back as invalid, and no text yields a half-filled identity.
        if (!ok || values[i] < 0) return {};
    }
    FileIdentity identity;
    identity.device = values[0];
    identity.inode = values[1];
    identity.size = values[2];
    identity.written = values[3];
    return identity;
}

// Reads in pieces of one megabyte, so memory use does not grow with the file. A file of 2.5 MB
// takes three reads with data and a fourth that returns 0 and ends the loop.
bool copyFileWhole(const QString& source, const QString& target, const Progress& progress,
                   const CopyWritten& written) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    const qint64 total = in.size();
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 done = 0;
    // The first report comes before any byte is copied. The total is the size at the start, so
    // done can differ from it at the end if the source changes meanwhile.
    if (progress) progress(0, total);
    for (;;) {
        const qint64 n = in.read(buffer.data(), kChunk);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n) {
            out.cancelWriting();
            return false;
        }
        done += n;
        if (progress) progress(done, total);
    }
    // Every byte is written before the identity is taken: the commit that
    // follows only syncs and renames, which keep it.
    if (written && (!out.flush() || !written(FileIdentity::ofOpen(out.handle())))) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString fullDiskNote(const QString& path) {
    constexpr qint64 kMegabyte = 1 << 20;
    // Looks at the folder, as the file itself may not exist after a failed write. A disk that
    // cannot be queried gives no note.
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    return disk.isValid() && disk.bytesAvailable() < kMegabyte ? QStringLiteral("\n磁盘空间不足。")
                                                               : QString();
}

// Closes whatever was open first, so a failed open leaves the object closed. Reading keeps only
// the decoded text and no open file; m_file serves writing and appending.
bool TextFile::open(const QString& path, Mode mode) {
    close();
    if (mode == Mode::Read) {
        PlainText read = readPlainText(path);
        if (read.opened != PlainOpen::Opened || read.unreadableLine > 0) return false;
        m_text = std::move(read.text);
        m_pos = 0;
    } else {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly |
                         (mode == Mode::Append ? QIODevice::Append : QIODevice::Truncate)))
            return false;
    }
    m_mode = mode;
    m_open = true;
    return true;
}

void TextFile::close() {
    if (m_file.isOpen()) m_file.close();
    m_text.clear();
    m_pos = 0;
    m_open = false;
}

bool TextFile::readChar(QChar& c) {
    if (!m_open || m_mode != Mode::Read || m_pos >= m_text.size()) return false;
    c = m_text.at(m_pos++);
    return true;
}

bool TextFile::write(const QString& text) {
    if (!m_open || m_mode == Mode::Read) return false;
    // The count is compared with the encoded bytes, not the characters, since a GBK character may
    // take two bytes.
    const QByteArray bytes = gbk::encode(text);
    return m_file.write(bytes) == bytes.size();
}

void releaseMappedPages(const void* start, qsizetype length) {
    // The start is rounded up and the end down to whole pages, so bytes outside the range keep
    // their pages. With pages of 4096, start 5000 and length 10000 give 8192 to 12288, one page. A
    // range that holds no whole page gives to <= from, and nothing is done.
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (std::uintptr_t(start) + page - 1) / page * page;
    const std::uintptr_t to = (std::uintptr_t(start) + std::uintptr_t(length)) / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Offset 0 with length 0 means the whole file up to its end.
void startWriteback(int fd) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

}  // namespace fw
