#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/database.h"
#include "platform/sys/progress.h"

namespace fw {
class ArchiveStream;
}

// What a table archive needs of the application: the identity written into
// the header and compared when one is read, and the tables of a year data
// file created anew for a rebuild. The application object implements it;
// KqArchiveHost() finds it.
class CKqArchiveHost {
public:
    virtual ~CKqArchiveHost() = default;
    virtual int GetArchiveProductNo() const = 0;
    // The accounting year, unit name and current operator of the open year data file.
    virtual int GetArchiveYear() = 0;
    virtual QString GetArchiveUnitName() = 0;
    virtual QString GetArchiveOperatorName() = 0;
    virtual QString GetArchiveOperatorNo() = 0;
    // The shell tables of a year data file, then every module's. Throws fw::DbError.
    virtual void CreateArchiveSchema(fw::Database* db) = 0;
};

// The application object as an archive host; null when it is not one.
CKqArchiveHost* KqArchiveHost();

// One archive file holding every user table of a data file: a header saying
// whose file it is, then per table its column header and all its rows as
// binary values (longs, doubles, texts). Built on the stack for one backup,
// one listing or one restore.
//
// A rebuild builds the new file beside the data file and puts it in place
// by one rename once it is whole, holding the data file for itself
// meanwhile (fw::ExclusiveUse). The tables the program derives from others
// (IsDerivedTable: kept totals, waiting lines, change marks, the summary
// index) and the engine's own tables are never taken from an archive,
// whatever it carries: the new file builds them again from the rows.
//
// Errors. SaveArchive and RestoreArchive throw nothing and answer true or
// false. They show through the interaction seam a file that cannot be
// written, opened or read to its end, a table that cannot be archived, a
// restore that cannot create, fill or put in place the new data file (an
// engine error with its Chinese text: a full disk, another writer; the data
// file stays as it was) or whose data file another program uses; a restore
// also asks there whether to go on when the table counts differ or a row is
// refused. Silent false answers: an archive of another kind, program or
// year, a restore stopped at a refused row, a new file the acceptance step
// declined, a table that vanished during a backup, and every answer of
// modeKindTest. ArchiveTables throws fw::DbError.
class CKqMDBBak {
public:
    // Restore modes.
    enum Mode {
        modeKindTest = 0,   // is the file an archive at all
        modeHeader = 1,     // read and check the header only
        modeRestore = 2,    // header checks, table-count question, rebuild
        modeRestoreAll = 3  // rebuild without any check
    };

    // Fills the header members from the database, the host and the clock.
    explicit CKqMDBBak(fw::Database* db, CKqArchiveHost* host = KqArchiveHost());

    // Writes the archive; true when it was written whole. A failed write
    // leaves any earlier file of that name as it was.
    bool SaveArchive(const QString& path);
    // Does the mode's work on the archive; true when it succeeded. A rebuild
    // that fails leaves the database file as it was, open.
    bool RestoreArchive(const QString& path, int mode);

    // Where a rebuild of the data file builds its new file.
    static QString RebuildPath(const QString& dataFile);

    // The tables an archive of the database holds, in archive order:
    // SysTab, SysCsTab and KqReportSQL first, then the others in the
    // database's order, without system, hidden and linked tables.
    static QStringList ArchiveTables(fw::Database* db);
    // The 9-character marker an archive begins with.
    static QString KindMarker();

    QString m_strKind;  // the kind marker
    QString m_strMarkerRead;
    QString m_strDataFileName;
    int m_nProductNo = 0;
    int m_nYear = 0;
    QString m_strUnitName;
    QString m_strOperator;
    QString m_strTime;
    fw::Database* m_pDB;
    // Shows nothing while set: for reading the headers of many files.
    bool m_bQuiet = false;
    // After a read: the file was no plain file (a pipe, a device), and was
    // not read; RestoreArchive shows that as it shows a file it cannot open.
    bool m_bNotPlain = false;
    // Told now and then how far a backup (rows written of the rows of all
    // tables) or a rebuild (bytes of the archive read) has come.
    fw::Progress m_progress;
    // Asked about the new file, whole and open, before it takes the data
    // file's place: false keeps the data file as it was.
    std::function<bool(fw::Database& built)> m_accept;
    // After a restore: the data file is the new one (it may not have opened
    // again); false when it is as it was.
    bool m_bReplaced = false;

private:
    CKqArchiveHost* m_pHost;

    // Both throw fw::ArchiveError (stream) or fw::DbError; false on a refusal already shown.
    // done counts the rows written of all tables' total.
    bool WriteTable(fw::ArchiveStream& ar, const QString& table, qint32 rows, qint64& done,
                    qint64 total);
    bool Rebuild(fw::ArchiveStream& ar, qint32 tableCount, const QString& path);
    bool RestoreTable(fw::ArchiveStream& ar, fw::Database& target, const QStringList& engineTables);
    // Passes the progress on: always at the start and the end (edge), else
    // once every so many rows.
    void Tell(qint64 done, qint64 total, bool edge = false);

    qint64 m_nTold = 0;
    qint64 m_nArchiveSize = 0;  // of the archive being read
};
