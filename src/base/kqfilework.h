#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/fileuse.h"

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

    void SetSafetyCopy(const QString& path);
    void SetSideFile(const QString& path);
    // Notes the mark of the file built beside, whole now, right before it
    // is put in the data file's place.
    void SetNewFile(const QString& path);
    // Leaves the note for the next log-in: the operation ended with the
    // data file not as it should be.
    void Keep() { m_keep = true; }

    // The longest note a reader takes; a longer one is not this program's.
    static constexpr qint64 kLongestNote = 64 * 1024;

    struct Found {
        bool readable = false;     // a text file no longer than kLongestNote
        QString operation;         // "数据恢复"
        QString started;           // "yyyy-MM-dd HH:mm:ss"
        fw::DataFileMark mark;     // of the data file when the operation began
        fw::DataFileMark newMark;  // of the new file before it took the place
        QString safetyCopy;        // empty when the operation made none
        QString sideFile;          // empty when it built none
    };
    // The note on the data file; false when there is none. A note that is
    // there but too long to be this program's is found unreadable.
    static bool Find(const QString& dataFile, Found& found);
    static void Remove(const QString& dataFile);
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

    QString m_dataFile;
    Found m_found;
    bool m_keep = false;
};
