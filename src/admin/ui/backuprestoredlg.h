#pragma once

#include <QString>
#include <functional>

#include "admin/backuprestore.h"
#include "ui/kqdlg.h"

class CKqEdit;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Dialog 817, in backup mode "数据备份" or restore mode "数据恢复": a prompt
// leads the user step by step and one main button does the step's work.
// Backup: write the archive (step 0), then copy it into a chosen folder as
// often as wanted (steps 1 and 2). Restore: choose a folder, pick one of the
// usable backups found below it and rebuild the year data file from it
// (step 10); after a restore the main button reads "&S.重新注册" and closes
// the dialog with OK (step 11). The chosen folder is remembered for the
// whole program in the parameter database. Long work moves a progress bar.
class CBackupRestoreDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 817;
    static constexpr int kPromptId = 1058;
    static constexpr int kTargetId = 1059;
    static constexpr int kBackupsId = 1060;
    static constexpr int kFolderId = 1061;
    static constexpr int kBrowseId = 3;
    static constexpr int kFileBoxId = 4;
    // Where the remembered folder is kept: (9006, 1) of the parameter database.
    static constexpr int kFolderGroup = 9006;

    enum Mode { Backup = 0, Restore = 1 };

    CBackupRestoreDlg(Mode mode, CKqEnvironment& env, fw::Database* paramDb, CKqArchiveHost* host,
                      const QString& ext, QWidget* parent = nullptr);

    // Closes the open document windows before a restore, each asking to
    // save; false when one stays open. None when unset.
    std::function<bool()> closeDocuments;

    int step() const { return m_nStep; }
    // True when a restore failed and the file could not be put back: the
    // year data file is closed and the dialog has ended with OK.
    bool fileLost() const { return m_bLost; }
    // The default name of a backup copy, built when the dialog is.
    const QString& defaultName() const { return m_strDefaultName; }

    QPlainTextEdit* prompt() const { return m_prompt; }
    CKqEdit* target() const { return m_target; }
    QComboBox* backups() const { return m_backups; }
    QLabel* folder() const { return m_folderLabel; }
    QPushButton* browseButton() const { return m_browse; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;
    void OnCancel() override;

private:
    void OnBrowse();
    void OnFileBox();
    void OnBackupChosen();
    // Shows the header of the chosen backup in the prompt; false when none
    // is chosen or it is not usable (said).
    bool ShowChosen();
    bool WriteArchive();
    bool CopyArchive();
    bool RestoreChosen();
    // The remembered folder with its separator, else the year data file's folder.
    QString StartFolder();
    void RememberFolder(const QString& folder);
    void SetMainCaption(const QString& caption);

    Mode m_nMode;
    int m_nStep;
    CKqEnvironment& m_env;
    fw::Database* m_paramDb;
    CKqArchiveHost* m_host;
    CYearFileBackup m_backup;
    CYearFileRestore m_restore;
    QString m_strExt;
    QString m_strDefaultName;
    QString m_strFolder;
    bool m_bLost = false;
    QPlainTextEdit* m_prompt;
    CKqEdit* m_target;
    QComboBox* m_backups;
    QLabel* m_folderLabel;
    QPushButton* m_browse;
    QPushButton* m_fileBox;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
