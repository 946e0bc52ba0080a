#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/database.h"
#include "platform/sys/progress.h"

class CKqArchiveHost;
class CKqEnvironment;
class CKqFileWork;
class CKqMDBBak;

// The backup files of the year data files of one extension: named like
// "东方公司20070305_2007_zwd.bak" (unit, date, "_", year, "_", extension).

// The default name of a backup copy made on the date.
QString DefaultBackupName(const QString& unitName, const QDate& date, int year, const QString& ext);
// True when the file name is a backup's: the extension "BAK" and a name
// before it of at least three characters ending with the data-file
// extension, both without regard to case.
bool IsBackupFileName(const QString& fileName, const QString& ext);
// The backup files in a folder tree, depth first, every subfolder included;
// each folder is read once (links that lead back are not followed again)
// and folders that cannot be read are passed over.
QStringList FindBackupFiles(const QString& folder, const QString& ext);

// A name beside the data file that no file has yet, for a plain copy made
// before the file is replaced: the file's name, the tag and the time
// (CKqFileWork::SafetyCopyPath).
QString NewSafetyCopyPath(const QString& dataFile, const QString& tag);

// The backup of the open year data file: the table archive of the whole
// file written beside it, "<data file>.bak", then copied into a folder as
// often as wanted. A copy replaces a file at its target only when it is
// complete, and never the open data file.
//
// Errors. Nothing throws. WriteArchive shows the archive writer's refusals;
// CopyArchive shows its refusals and asks before it overwrites a file, all
// through the interaction seam, and writes the log entry of the copy (the
// shell's operation 22).
class CYearFileBackup {
public:
    CYearFileBackup(fw::Database* db, CKqArchiveHost* host) : m_db(db), m_host(host) {}

    QString ArchivePath() const;
    bool WriteArchive(const fw::Progress& progress = {});

    enum class Copy { Copied, NoFolder, Declined, Failed };
    // The archive copied to the target path, which lies in the folder.
    Copy CopyArchive(const QString& folder, const QString& target,
                     const fw::Progress& progress = {});

private:
    fw::Database* m_db;
    CKqArchiveHost* m_host;
};

// The restore of the open year data file from a backup archive. The file is
// taken for the restore alone first (fw::ExclusiveUse): while another
// program has it open nothing is done. A program that opens the file through
// the engine alone (a database tool, a script) is waited for with 取消
// (patience: the database's busy timeout) and kept from writing until the
// result is final: one that keeps reading or writing it, or 取消, ends the
// restore with nothing done (InUse), as the message says. A plain copy of
// the data file is made, under a name of its own beside it; the new file is
// built beside the data file and put in place by a rename once it is whole
// and the user has accepted a differing identification code, so a failed or
// declined rebuild leaves the data file untouched, and only a new file that
// cannot be opened is replaced by that copy again. A note beside the file
// names the copy and the half-built file while the restore runs
// (CKqFileWork).
//
// Errors. Nothing throws. Restore shows every refusal and outcome and asks
// about a differing identification code through the interaction seam, and
// writes the log entries of the restore (the shell's operation 23).
class CYearFileRestore {
public:
    CYearFileRestore(CKqEnvironment& env, CKqArchiveHost* host) : m_env(env), m_host(host) {}

    // True when the file is an archive of this program and of the open
    // year; the header is then in the archive object. Shows nothing.
    bool ReadHeader(const QString& path, CKqMDBBak& header) const;
    // The files among the given ones that ReadHeader accepts.
    QStringList Usable(const QStringList& files) const;
    // What a file that ReadHeader refused is told with; a pipe or a device
    // is named.
    static QString NotUsableText(const QString& path, const CKqMDBBak& header);
    // What the prompt says of a usable backup.
    static QString Describe(const QString& path, const CKqMDBBak& header);

    enum class Result {
        Restored,          // the file is the backup's now
        NotUsable,         // no archive of this program and year: nothing done
        InUse,             // another program has the file: nothing done
        SafetyCopyFailed,  // nothing done
        FellBack,          // the file is as it was before
        Lost,              // the file could not be put back: it is closed
    };
    Result Restore(const QString& archive, const fw::Progress& progress = {});
    // Called when the work the progress tells of is over, before the
    // message that ends the restore, so that a progress box leaves first.
    std::function<void()> m_workDone;
    // The plain copy of the data file made by the last Restore; empty before.
    const QString& SafetyCopyPath() const { return m_safetyCopy; }

private:
    // Puts the safety copy back in place of a new file that does not open.
    Result FallBack(CKqFileWork& work);
    // Opens the data file again.
    Result Reopen();

    CKqEnvironment& m_env;
    CKqArchiveHost* m_host;
    QString m_dataFile;
    QString m_safetyCopy;
};
