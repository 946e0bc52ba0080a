#pragma once

#include <QString>

#include "ui/kqdlg.h"

class QLineEdit;
class QPushButton;

// Lets the user type a folder or pick one with the folder browser, and
// offers to create a folder that does not exist yet.
class CKqFolderDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 804;
    static constexpr int kPathId = 1013;
    static constexpr int kBrowseId = 1014;

    explicit CKqFolderDlg(const QString& startFolder, QWidget* parent = nullptr);

    QString GetFolder() const { return m_strFolder; }

    QString m_strFolder;
    QLineEdit* m_pathEdit;
    QPushButton* m_browse;
    QPushButton* m_ok;
    QPushButton* m_cancel;

    // Checks the path and creates it when the user agrees; false when the
    // dialog must stay open (the reason has been shown).
    static bool CheckFolder(const QString& path);

    const fw::CommandTable* commandTable() const override;

protected:
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

    // Browses the folders from the typed path; the chosen one replaces it.
    void OnBrowse();
};
