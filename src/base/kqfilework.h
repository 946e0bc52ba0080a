#pragma once

#include <QString>

#include "platform/db/fileuse.h"

// The note a whole-file operation (a restore, an import, compacting, a
// year-end transfer) keeps beside its data file while it runs: what it is,
// when it began, the file's mark then, and where its safety copy and the
// file it builds beside lie. The operation writes it before it changes
// anything and removes it when it ends, however it went; a note found on a
// file that no program holds for itself tells of an operation that was cut
// short, and the next log-in says what it left (CUnfinishedWork).
//
// The note is a small UTF-8 text "<file>.kqwork", written whole by a rename.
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
    // Leaves the note for the next log-in: the operation ended with the
    // data file not as it should be.
    void Keep() { m_keep = true; }

    struct Found {
        QString operation;      // "数据恢复"
        QString started;        // "yyyy-MM-dd HH:mm:ss"
        fw::DataFileMark mark;  // of the data file when the operation began
        QString safetyCopy;     // empty when the operation made none
        QString sideFile;       // empty when it built none
    };
    // The note on the data file; false when there is none.
    static bool Find(const QString& dataFile, Found& found);
    static void Remove(const QString& dataFile);
    static QString NotePath(const QString& dataFile);

private:
    void Write();

    QString m_dataFile;
    Found m_found;
    bool m_keep = false;
};
