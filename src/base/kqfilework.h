#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/fileuse.h"
#include "platform/sys/files.h"

// The note a whole-file operation (a restore, an import, compacting, a
// year-end transfer, putting a safety copy back) keeps beside its data file
// while it runs: what it is, when it began, the file's mark then, where its
// safety copy and the file it builds beside lie, and the mark of that new
// file just before it takes the data file's place. The operation writes it
// before it changes anything and removes it when it ends, however it went;
// a note found on a file that no program holds for itself tells of an
// operation that was cut short, and the next log-in says what it left
// (CUnfinishedWork).
//
// While the operation's program runs, its note shows so: the program holds
// a lock on the note's own file (an "OFD" write lock on the whole file,
// taken before the file gets the note's name and kept until it loses it),
// which the system drops when the program ends in any way, killed
// included. Find tells a held note from one left behind.
//
// The safety copy is named in the note before it is made, and its identity
// (fw::FileIdentity) is added once it is written whole, before it gets that
// name: a file under the name that is not the noted copy is not this
// operation's copy.
//
// The note is a small UTF-8 text "<file>.kqwork", written whole by a rename,
// beside the file a symbolic link leads to. It lies in the book's folder, so
// a reader takes it as outside input: Find reads at most kLongestNote, and
// the names this program gives its side files and safety copies
// (SideFilePath, SafetyCopyPath) are the only ones IsSideFile and
// IsSafetyCopyName accept.
//
// Errors. Nothing throws. A note that cannot be written leaves the
// operation to go on without one.
class CKqFileWork {
public:
    // Writes the note; the file is taken for the operation already.
    CKqFileWork(const QString& dataFile, const QString& operation);
    // Removes the note unless Keep was called.
    ~CKqFileWork();
    CKqFileWork(const CKqFileWork&) = delete;
    CKqFileWork& operator=(const CKqFileWork&) = delete;

    // Copies the data file to the path as the operation's safety copy,
    // noted before and identified once whole; false when the copy failed,
    // which leaves nothing under the path.
    bool MakeSafetyCopy(const QString& path, const fw::Progress& progress = {});
    void SetSafetyCopy(const QString& path);
    void SetSideFile(const QString& path);
    // Notes the mark of the file built beside, whole now, right before it
    // is put in the data file's place.
    void SetNewFile(const QString& path);
    // Leaves the note for the next log-in: the operation ended with the
    // data file not as it should be.
    void Keep() { m_keep = true; }
    // Removes the note now: the operation's result is final (the data file
    // replaced and on the disk, or left as it was), whatever it still tells.
    void Finish();

    // The longest note a reader takes; a longer one is not this program's.
    static constexpr qint64 kLongestNote = 64 * 1024;

    struct Found {
        bool readable = false;     // a text file no longer than kLongestNote
        QString operation;         // "数据恢复"
        QString started;           // "yyyy-MM-dd HH:mm:ss"
        fw::DataFileMark mark;     // of the data file when the operation began
        fw::DataFileMark newMark;  // of the new file before it took the place
        QString safetyCopy;        // empty when the operation made none
        fw::FileIdentity copy;     // of the safety copy, once written whole
        QString sideFile;          // empty when it built none
        bool held = false;         // its operation's program still runs
    };
    // The note on the data file; false when there is none. A note that is
    // there but too long to be this program's is found unreadable; one
    // whose program runs is found held.
    static bool Find(const QString& dataFile, Found& found);
    static void Remove(const QString& dataFile);
    // Removes what programs that ended while writing a note left of it
    // beside the data file: the note's pieces, "<note>.XXXXXX", each made
    // and locked before it is written and then renamed to the note. Only a
    // plain file under that name that is this program's piece for this
    // file goes: still empty, or a note of a known operation whose mark
    // names the file. A piece whose writer still runs is locked and stays.
    static void RemovePieces(const QString& dataFile);
    static QString NotePath(const QString& dataFile);

    // The operations that write a note, by the names they give it.
    static bool IsKnownOperation(const QString& operation);
    // The files operations build beside the data file.
    enum class Side { Restore, Import, Compact, PutBack };
    static QString SideFilePath(const QString& dataFile, Side side);
    // True when the path is one of the data file's side files.
    static bool IsSideFile(const QString& dataFile, const QString& path);
    // A name beside the data file that no file has yet, for a plain copy
    // made before the file is replaced: the file's name, the tag
    // ("_恢复前", "_导入前", "_换回前") and the time.
    static QString SafetyCopyPath(const QString& dataFile, const QString& tag);
    // True when the path is a name SafetyCopyPath gives beside the data file.
    static bool IsSafetyCopyName(const QString& dataFile, const QString& path);

private:
    void Write();
    // Lets the note go: the lock ends, the note stays.
    void Release();

    QString m_dataFile;
    Found m_found;
    bool m_keep = false;
    int m_held = -1;  // the descriptor that holds the note's lock
};
