#pragma once

#include <QFile>
#include <QString>
#include <functional>

#include "platform/sys/progress.h"

// File operations the system's file formats and file names need.
namespace fw {

// The path of an existing file or folder whose last component equals the
// last component of path without regard to case (the exact spelling first),
// in the folder path names; an empty text when there is none. Names the
// system composes ("<title>.ZRQ") thus find files saved as "<title>.zrq".
QString findExistingNoCase(const QString& path);

// What tells a plain file apart from every other, and from itself once
// written again: the file (device, inode), its size and the time of its
// last write to the nanosecond, as the system keeps them. Renaming keeps
// it; a file written under the same name, or the file rewritten, has
// another.
struct FileIdentity {
    qint64 device = -1;
    qint64 inode = -1;
    qint64 size = -1;
    qint64 written = -1;  // nanoseconds since the epoch
    bool operator==(const FileIdentity&) const = default;
    bool valid() const { return inode >= 0 && size >= 0; }
    // Of the plain file at the path (a link followed); invalid for anything
    // else, or when there is none.
    static FileIdentity of(const QString& path);
    // Of the open file; invalid when it is not a plain file.
    static FileIdentity ofOpen(int fd);
    // "<device>:<inode>:<size>:<written>"; fromText takes only that form.
    QString toText() const;
    static FileIdentity fromText(const QString& text);
};

// Six letters and digits drawn at random: the tag of a file made beside
// another under a name of this program's own ("<file>.new<tag>",
// "<note>.<tag>"), which another program making the same file does not pick.
QString randomNameTag();
// Whether a text is such a tag.
bool isRandomNameTag(QStringView text);

// Told the identity of a copy written whole, before the copy takes its
// name: false abandons the copy.
using CopyWritten = std::function<bool(const FileIdentity& copy)>;

// Copies a file so that the target is only ever replaced by a complete
// copy: the bytes go into a new file beside the target, which is flushed to
// the disk and then renamed over it. A failure leaves the target as it was
// and no partial file behind. Progress counts bytes. False on any failure.
bool copyFileWhole(const QString& source, const QString& target, const Progress& progress = {},
                   const CopyWritten& written = {});

// Lets the system take back the pages of a read-only file mapping that lie
// wholly within [start, start + length): pages read and no longer needed,
// which would otherwise count in the program's memory until the file is
// unmapped. A page read again later comes back from the file.
void releaseMappedPages(const void* start, qsizetype length);

// Asks the system to begin writing the changed pages of an open file to the
// disk and returns without waiting: a later sync then waits only for what
// is left. Nothing is promised and nothing fails.
void startWriteback(int fd);

// What a write that failed in the folder of the path is told with when the
// disk there cannot take another megabyte: "\n磁盘空间不足。"; empty
// otherwise.
QString fullDiskNote(const QString& path);

// How opening a file that the user or another program put in a folder went.
enum class PlainOpen {
    Opened,    // a plain file, open for reading
    NotPlain,  // a pipe, a device, a socket or a folder: not read
    Failed,    // missing, or not readable (the reason is given)
};

// Opens a file of a folder that the user or another program fills (the
// interface folder, archives, report and SQL files) for reading, when it is
// a plain file, into file (closed first). The opening never waits: a pipe
// or a device under the name would block it, or never end the reading,
// while the program holds the year file. A link is followed. On Failed,
// reason (when given) says why in the system's words.
PlainOpen openPlainFile(QFile& file, const QString& path, QString* reason = nullptr);
// What a file that openPlainFile refused as NotPlain is told with:
// "“<path>”不是普通文件，不能读取！".
QString notPlainFileText(const QString& path);

// The text of a file of such a folder, read whole when it is a plain file
// (openPlainFile; on Failed, reason says why) and decoded as
// fw::gbk::fileEncoding decides. A file that neither GBK nor UTF-8 reads
// whole gives no text but the line of its first byte that is no character.
struct PlainText {
    PlainOpen opened = PlainOpen::Failed;
    QString text;
    int unreadableLine = 0;  // from 1; 0 when the text was read
};
PlainText readPlainText(const QString& path, QString* reason = nullptr);
// What such a file is told with: "“<path>”第<line>行含有无法识别的字符，不能读取！".
QString unreadableTextText(const QString& path, int line);

// A text file of the system: read whole and decoded at opening (GBK or
// UTF-8, as readPlainText reads it), written in GBK.
class TextFile {
public:
    enum class Mode { Read, Write, Append };

    // A file opened for reading is read only when it is a plain file
    // (openPlainFile) that GBK or UTF-8 reads whole (readPlainText).
    bool open(const QString& path, Mode mode);
    void close();
    bool isOpen() const { return m_open; }

    // The next character; false at the end of the file or when not open for reading.
    bool readChar(QChar& c);
    // Writes the text in GBK; false when not open for writing or the write fails.
    bool write(const QString& text);

private:
    QFile m_file;
    QString m_text;
    qsizetype m_pos = 0;
    Mode m_mode = Mode::Read;
    bool m_open = false;
};

}  // namespace fw
