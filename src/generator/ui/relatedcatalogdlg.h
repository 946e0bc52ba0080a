#pragma once

#include <QList>

#include "generator/relateddirectory.h"
#include "ui/kqcatalogdlg.h"

class QPushButton;

// The base of the related book's coded directories (stock items, parties):
// the catalogue's questions answered by the directory's code tree, the
// rights of editing, the buttons that run the list's commands, the new
// command of members (stock items, parties) beside the new command of
// groups, and pastes that read another related file read-only. Engine errors
// are shown; nothing throws.
class CRelatedCatalogDlg : public CKqCatalogDlg {
    Q_OBJECT

public:
    // table: the directory's table, which a file that rows are pasted from
    // must hold. The catalogue (on db) is the derived dialog's; the base
    // uses it only once the dialog runs.
    CRelatedCatalogDlg(unsigned templateId, int listId, fw::Database* db, CRelatedCatalog& catalog,
                       const QString& table, int mode, bool editRight, QWidget* parent);
    ~CRelatedCatalogDlg() override;

    QString chosenCode() const { return currentLevel(); }
    bool hasEditRight() const { return m_bEditRight; }
    QPushButton* button(int id) const;

    bool OnListCommand(fw::CommandId id) override;
    bool CodeExists(const QString& code) override;
    bool IsReferenced(const QString& code) override;
    bool IsLowestLevel(const QString& code) override;
    bool CanOpenLevel(const QString& code) override;
    bool CanDelete(const QString& code) override;
    void DeleteItem(const QString& code) override;
    bool OpenPasteSource(const QString& path, fw::Database& db) override;
    int ReadClipboardRows(QStringList& rows, bool* cut) override;

protected:
    // Whether a code is one the catalogue returns in mode 1, and one it can
    // walk into.
    virtual bool IsLeafCode(const QString& code) const = 0;
    virtual bool IsGroupCode(const QString& code) const = 0;

    // Pastes the item whose keys the record holds under the new code.
    bool PasteRecord(fw::Database* source, const CKqData& key, const QString& newCode, bool move);
    // A push button that Enter leaves alone.
    QPushButton* MakeButton(const char* text);
    void ShowError(const QString& text);
    // "&X.后退" inside a group, "&X.关闭" at the top level.
    void UpdateCloseText();

    // --- the buttons
    void OnOpenButton();
    void OnForward();
    void OnClose();
    void OnNewGroup();
    void OnNewMember();
    void OnModify();
    void OnDelete();

    CRelatedCatalog& m_catalog;
    QString m_strTable;
    bool m_bEditRight;
    // The next new item is a member (not a group) only while that command runs.
    bool m_bNewMember = false;
    // A paste names a source item that is gone once; clipboard text that any
    // program can write may name thousands.
    bool m_bMissingReported = false;
    QPushButton* m_close = nullptr;
    QList<QPushButton*> m_editButtons;
};
