#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

#include "report/kqbbcatalogentry.h"

class QTemporaryDir;

namespace fw {
class Database;
}

// One report or sub-table to exchange: its submission number (the place in
// the receiving books, "12" or "12\3"), where it comes from ("5" or "5\2")
// and its name; valid when the submission number names a place it may take.
struct CBbExchangeRow {
    QString rptNo;
    QString sourceNo;
    QString sourceName;
    bool valid = true;
};

// The exchange of reports between sets of books through a report data file:
// a table archive of a temporary year database that holds only the chosen
// reports and sub-tables, each under its submission number.
//
// Export: the rows name reports and sub-tables of the year database; their
// submission numbers are written back into its catalogue; the file is the
// archive of the temporary database. Import: the rows come from an opened
// file; each valid row is stored at its submission number, missing parent
// sub-tables first (named "?").
//
// The temporary database is a file of its own in the system's temporary
// folder, removed after each export, when the import ends and whenever its
// creation or a restore fails.
//
// Errors: refusals and results are shown through the interaction seam
// ("未选择源报表！", "没有可载入的报表！", "建立临时数据库“%s”失败！" …) and the
// call answers false; the archive reports its own failures. Engine errors
// are shown as an error box; every report or sub-table is stored in one
// transaction, so a failure leaves it as it was.
class CBbExchange {
public:
    enum Mode { ExportMode = 0, ImportMode = 1 };
    static constexpr int kParamGroup = 9010;
    static constexpr int kUnitNameItem = 2;
    static inline const QString kExtension = QStringLiteral("bbdata");

    CBbExchange(int mode, fw::Database* yearDb);
    ~CBbExchange();
    CBbExchange(const CBbExchange&) = delete;
    CBbExchange& operator=(const CBbExchange&) = delete;

    int mode() const { return m_nMode; }
    fw::Database* yearDatabase() const { return m_pDB; }
    // The temporary database; null while none is open.
    fw::Database* tempDatabase() const;
    QString tempDatabasePath() const { return m_strTempPath; }

    // The unit name the dialog starts with: in export mode that of the last
    // export, else (and when none was stored) the unit of the open books.
    QString InitialUnitName() const;
    // The file proposed to the browse: the stored file of the mode, else
    // "<unit>报表数据.bbdata" in the home folder.
    QString ProposedPath() const;
    // Remembers the chosen file of the mode in the parameter database.
    void StorePath(const QString& path) const;

    bool CreateTempDb();
    // Closes and removes the temporary database; false after the message
    // that its file could not be deleted.
    bool DeleteTempDb();

    // A submission number: decimal numbers joined by single "\", no level
    // beginning with 0.
    static bool IsValidSubmissionNumber(const QString& text);
    // Whether a row with these numbers may be imported here.
    bool CheckTarget(const QString& rptNo, const QString& sourceNo) const;
    // Export mode: appends the catalogue entry (report, or sub-table of a
    // report that exists); -1 when it is missing, the row's index when it is
    // listed already or was added.
    int AddRow(int reportNo, const QString& subNo);
    // Sets the submission number of a row from typed text: false after the
    // message "上报表号中有非法字符！". In import mode the row's validity follows.
    bool SetSubmissionNumber(int row, const QString& typed);
    void RemoveRow(int row);

    bool Export();
    // Restores the file into a new temporary database and lists its reports.
    bool OpenArchive();
    bool Import();

    // Sources, targets and the catalogue the import would leave, for the
    // preview of the receiving tree.
    void PlanImport(CKqbbCatalogEntryArray& sources, CKqbbCatalogEntryArray& targets,
                    CKqbbCatalogEntryArray& preview) const;

    QString m_strPath;
    QString m_strUnitName;
    QVector<CBbExchangeRow> m_rows;
    // Called with true before long work and with false before its result is shown.
    std::function<void(bool)> m_busy;

private:
    void Busy(bool on) const {
        if (m_busy) m_busy(on);
    }
    void FillRowsFromTemp();
    void ExportRow(const CBbExchangeRow& row);
    bool ImportTarget(const CKqbbCatalogEntry& source, const CKqbbCatalogEntry& target);

    int m_nMode;
    fw::Database* m_pDB;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    std::unique_ptr<fw::Database> m_temp;
    QString m_strTempPath;
};
