#pragma once

#include <QString>
#include <future>
#include <memory>

namespace fw {

class Database;

// The DbError code of an open refused because another program has taken
// the file for itself.
constexpr int kFileTakenError = 0x4b51;

// What a program is told of a data file another program has taken for a
// whole-file operation, naming it.
QString takenText(const QString& path);

// The use of a data file as every program of the suite sees it, on one
// machine or from a shared folder.
//
// A program marks a file as used for as long as it holds it open: a shared
// lock on one byte of the file, taken on an open file description of its
// own (an "OFD" lock), so that SQLite's own locks and the closing of its
// descriptors neither disturb it nor are disturbed by it. The byte lies in
// the page of the file that SQLite keeps for its locks and never reads or
// writes, past the bytes it locks itself: no reader of a share that
// enforces byte-range locks ever meets it. The system drops the lock with
// the last descriptor, so a program that ends in any way, killed included,
// leaves no mark behind. A whole-file operation takes the file for itself
// with an exclusive lock on the same byte (ExclusiveUse), which the system
// refuses while another program marks the file, and which makes every other
// program's open wait and then fail while it is held.
//
// Within one program every use of one file (by its device and inode) shares
// one descriptor and one lock, counted: the lock is converted between shared
// and exclusive as the uses come and go, and the descriptor closes with the
// last use. A file whose file system keeps no locks is used unmarked.
//
// Errors. FileUse::share throws DbError (code kFileTakenError) when another
// program holds the file for itself beyond a short wait; a file that cannot
// be found or read is left to the engine to report. ExclusiveUse throws
// nothing: taken(), waitForEngineUsers() and refusal() say how it went.
class FileUse {
public:
    FileUse() = default;
    ~FileUse();
    FileUse(FileUse&& other) noexcept;
    FileUse& operator=(FileUse&& other) noexcept;
    FileUse(const FileUse&) = delete;
    FileUse& operator=(const FileUse&) = delete;

    // Marks the file as used by this program; a hold on nothing when the
    // file does not exist or cannot be read.
    static FileUse share(const QString& path);

    bool held() const { return m_entry != nullptr; }
    // True when another program marks the file too, or holds it for
    // itself; false when none does, and for a file used unmarked.
    bool sharedWithOthers() const;
    // Asks the system to begin writing the file's changed pages (see
    // startWriteback), through the use's own descriptor: another descriptor
    // of the file, once closed, would drop every lock the program's engine
    // holds on the file. Nothing when the file is not held.
    void startWriteback() const;
    // Syncs the file on a thread of its own, through the same descriptor;
    // the future tells whether the system wrote it all. The use must last
    // until the future is waited for. True at once when the file is not held.
    std::future<bool> startSync() const;

    // This program's lock of one file, shared by its uses.
    struct Entry;

private:
    friend class ExclusiveUse;
    explicit FileUse(Entry* entry) : m_entry(entry) {}
    void release();

    Entry* m_entry = nullptr;
};

// A whole-file operation's hold on a file: the file for this program alone,
// as long as the object lives, across closing, rebuilding and reopening the
// database on it. Within this program only the database it is given may
// keep the file open; the operation's own later opens of the file (the
// database opened again, a copy read from it) are its own. Holds nest.
//
// The mark keeps out the suite's programs only. A program that opens the
// file through the engine alone (a database tool, a script) sees nothing
// but the engine's own locks, so an operation that replaces or rebuilds the
// file asks those too (waitForEngineUsers) before it changes anything.
class ExclusiveUse {
public:
    // Takes the file db has open (db's path when it is closed).
    explicit ExclusiveUse(Database& db);
    // Takes the file at the path, which no database of this program has open.
    explicit ExclusiveUse(const QString& path);
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;

    bool taken() const { return m_taken; }
    // Why the file was not taken, naming it and the work ("恢复数据"), and
    // saying that nothing was changed; empty when it was taken.
    QString refusal(const QString& work) const;

    // Waits until no other program holds any of the engine's locks on the
    // file taken (none reads it or writes it, nor keeps a change of its own
    // uncommitted), within db's busy timeout, showing waitText with 取消
    // once the wait is longer than a moment, under which db is at work as
    // under every wait (Database::atWorkBelow); db is the database the file
    // was taken with, open or closed, and holds no lock of its own (no
    // statement or transaction under way). A journal that a program left
    // when it died is rolled back then, through db. With KeptOut the
    // engine's write lock is held from then on, until letWritersIn() or the
    // end of the object: another program's write waits and is refused, its
    // reads pass, and this program's own connections read the file as before
    // and do not write it. With LetIn nothing is held: the operation writes
    // through db, whose transaction keeps the others out once it begins.
    // False, with taken() false and refusal() saying why, when the file was
    // not taken, another program kept its lock beyond the patience, the wait
    // was given up, db itself holds a lock or the journal could not be rolled
    // back; nothing is held then. True at once for a file whose file system
    // keeps no locks.
    enum class Writers { KeptOut, LetIn };
    bool waitForEngineUsers(Database& db, const QString& waitText,
                            Writers writers = Writers::KeptOut);
    // Lets other programs write the file again: the operation's result is final.
    void letWritersIn();

private:
    enum class Why { None, OtherProgram, ThisProgram, NoWriteAccess, GivenUp, Unreadable };
    void take(const FileUse::Entry* own);
    FileUse::Entry* m_entry = nullptr;
    bool m_taken = false;
    bool m_writersOut = false;  // this object holds the engine's write lock
    Why m_why = Why::None;
    QString m_detail;  // the engine's words of a journal that could not be rolled back
    QString m_path;
};

// The file a data file's path names, as an absolute path with every
// symbolic link on the way resolved (as given while it does not exist): a
// link to a year file names the file the link leads to. Whole-file
// operations build, note and replace there, so that the link stays a link
// and every other path to the file sees the new one.
QString dataFileTarget(const QString& dataFile);

// Puts a file built beside a data file in its place with one rename, once
// the side file is on the disk: a crash leaves the old file or the new one.
// The data file's leftover journals are removed first, so that none of them
// is played into the new file (the caller holds the file for itself and has
// opened it since taking it, which rolled back a journal that was due). The
// folder's new entry is written to the disk. A data file reached through a
// symbolic link is replaced where the link leads (dataFileTarget). False
// when the side file could not be written to the disk or the rename failed;
// the data file is then as it was.
bool replaceDataFile(const QString& sideFile, const QString& dataFile);

// The identity of a data file's content: the file (device, inode) and the
// change counter SQLite keeps in its header, which every commit moves. Two
// marks are equal only when the file is the same one, unchanged since.
struct DataFileMark {
    qint64 device = -1;
    qint64 inode = -1;
    qint64 counter = -1;
    bool operator==(const DataFileMark&) const = default;
    bool valid() const { return inode >= 0; }
    // The mark of the file at the path; invalid when it cannot be read.
    // A file this program uses is read through the descriptor its use
    // holds, so that the engine's locks on it stand, whenever it is asked.
    static DataFileMark of(const QString& path);
    QString toText() const;
    static DataFileMark fromText(const QString& text);
};

}  // namespace fw
