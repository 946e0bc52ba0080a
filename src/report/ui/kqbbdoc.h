#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/ui/document.h"
#include "report/kqbbdata.h"
#include "report/kqbbdocstate.h"
#include "res/commandids.h"

namespace fw {
class ArchiveStream;
}

// The document of one report window: the sheet being edited, a saved copy
// of it as last read or written, and where the report lives: a ".ZRQ"
// mother file (with a ".YMV" sub-table file when one is open) or the report
// tables of the open year database under a report number and, for a
// sub-table, a sub-table path.
//
// The sheet, its editing mode, the undo lists and the cell-text access are
// the window-free CKqbbDocState.
//
// Errors: loading and saving show their messages through the interaction
// seam and answer false (0 for SaveAs); database failures are caught at the
// save and open commands, shown, and leave the document as it was (the
// saved copy is replaced only after a save that succeeded).
class CKqbbDoc : public fw::Document, public CKqbbDocState {
public:
    enum Storage { FileStorage = 0, DatabaseStorage = 1 };
    // Commands of the document.
    static constexpr fw::CommandId kSaveAsText = res::ID_BB_SAVE_AS_TEXT;
    static constexpr fw::CommandId kStoreInFile = res::ID_BB_STORE_IN_FILE;
    static constexpr fw::CommandId kStoreInDatabase = res::ID_BB_STORE_IN_DATABASE;

    CKqbbDoc();
    ~CKqbbDoc() override;

    // ---- life of the document ----
    // Storing writes the edited sheet; reports are never read through it.
    void Serialize(fw::ArchiveStream& ar);
    // A title longer than 30 GBK bytes shows its first 28 bytes and "...".
    void SetTitle(const QString& title) override;
    // Builds the title from the document's own fields; the argument is not used.
    void SetPathName(const QString& path) override;
    bool IsModified() const;
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    void OnCloseDocument() override;
    bool SaveModified() override;
    bool DoFileSave() override;
    // Saves into the database (reportNo >= 0 the number to save under, -1
    // asks for one) or into the file path (empty asks for a file). 1 when
    // saved, 0 when not (cancelled, refused or failed after its message).
    virtual int SaveAs(const QString& path, int reportNo);
    // Writes the sheet as tab-separated text to a file the user chooses.
    void SaveAsText();
    // The text file proposed by SaveAsText.
    QString ProposedTextFileName() const;
    // Writes the sheet's texts to a text file; false when it cannot be created.
    bool WriteTextFile(const QString& path) const;

    // ---- opening and saving mother tables and sub-tables ----
    void ResetNewReport();
    void ClearChangeMarks();
    bool LoadReport(const QString& path);
    bool LoadFromDatabase();
    bool LoadFromFile(const QString& path);
    // Writes the sub-table file (in sub-table mode) and the mother file;
    // false when nothing or not everything could be written (a read-only
    // document writes nothing).
    bool SaveToFile();
    bool SaveWithStructureChanges();
    bool CheckOtherOpenReports();
    // Adjust every stored sub-table to the structure-change log; false after
    // the message of the first that cannot be adjusted, nothing written then.
    bool UpdateDbSubTables();
    bool UpdateSubTableFiles(const QString& folder, const QString& pattern);
    bool UpdateSubTableFile(const QString& path);
    // Applies the log to a sheet; false after ReportStructureError.
    bool ApplyStructureChanges(const QString& identity, CKqbbData& sheet);
    // Applies the log to a sheet's cell texts: 0 when it ends with the given
    // counts, else the code of the failure (-2 to -5).
    static int ApplyStructureLog(const QVector<CKqbbStructChange>& log, CKqbbData& sheet,
                                 int columns, int rows);
    // The name of the report and sub-table shown in messages and titles.
    QString DatabaseIdentity() const;

    const fw::CommandTable* commandTable() const override;

    // ---- members ----
    CKqbbData m_saved;  // the sheet as last opened or saved
    // 0 right after a new report number was given, so that the next database
    // save writes every part.
    int m_nIncremental = 1;
    QString m_strMotherPath;  // the ".ZRQ" file
    QString m_strSubPath;     // the ".YMV" file
    int m_nStorage = DatabaseStorage;
    int m_nReportNo = -1;
    QString m_strSubNo;  // sub-table path, "\" between levels

protected:
    void OnFileSaveAs();
    void OnUpdateSaveCommand(fw::CommandState& state);
    void OnStoreInFile();
    void OnStoreInDatabase();
    void OnUpdateStoreInFile(fw::CommandState& state);
    void OnUpdateStoreInDatabase(fw::CommandState& state);
    void OnFileSave();
    // 关闭 (Ctrl+F4): the question to save, then the window closes.
    void OnFileClose();

private:
    // Saving into the year database: the dialog for a new number, then the
    // sheet, the report tree and the marks.
    int SaveToDatabase(int reportNo);
    int SaveToChosenFile(const QString& path);
    // After a save into the year database: the report tree selects the
    // report, the marks and the log are cleared, the title rebuilt.
    void AfterDatabaseSave();
    static void ReportReadOnlyNotSaved();
    void TakeSavedCopy();
    bool AskPassword(const QString& name, const QString& stored) const;
    bool ReadSubTableFile(CKqbbData& sheet);
    // Sub-tables adjusted in memory before anything is written.
    struct AdjustedSubTable {
        QString subNo;  // database storage
        QString path;   // file storage
        CKqbbData sheet;
    };
    bool CollectSubTableFiles(const QString& folder, const QString& pattern,
                              QList<AdjustedSubTable>& out);
    bool AdjustSubTableFile(const QString& path, QList<AdjustedSubTable>& out);
    bool WriteAdjustedFiles(const QList<AdjustedSubTable>& adjusted);
};

// Shows the message of a sub-table that could not be adjusted: the identity
// followed by the text of the code.
void ReportStructureError(const QString& identity, int code);
