#pragma once

#include <QVector>

#include "ui/kqlistctrl.h"

class CFormDataType;
class CKqDocTemplate;
struct CKqStoredTemplate;
namespace fw {
class Database;
}

// The form module's page in the template box: one row per form entry of
// every document template of the module, in the application's template
// order and each template's entry order, with the entry's name, document
// kind, form number and description. A row's check mark shows whether the
// logged-in operator holds the entry's right; clicking it changes nothing.
// Opening a row (or the open and new commands) goes to the module.
//
// It also keeps the users' copies of templates (a second definition of a
// kind under another form number, listed from KqFormList at every refill):
// adding a copy of the kind's newest template, deleting copies, copying a
// row to the clipboard and pasting it here or into another data file, and
// exporting and importing definitions through a document-structure file
// (a table archive of a temporary database). Changing templates needs the
// administrator or the special print settings right ("0005"), as the
// shared print formats do; a refusal says so. Every refusal and failure is
// a message; a database error leaves the stored templates as they were.
class CKqTemplateList : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr int kControlId = 1301;
    static constexpr unsigned kClipboardFormat = 519;
    // Parameter group of the remembered export and import paths.
    static constexpr int kPathParamGroup = 9009;

    explicit CKqTemplateList(QWidget* parent = nullptr);

    // Creates the four columns for the module; false without a parent.
    bool Create(QWidget* parent, int moduleNo);
    // Rebuilds the user copies from the year data file, refills the rows and
    // grants every entry by the operator's rights.
    void Refresh();
    // Refresh, then selects, shows and focuses the row selected before.
    void RefreshKeepingSelection();
    // Selects, shows and focuses the row of (kind, form); false when none.
    bool SelectRow(int kind, int form);

    // Whether the logged-in operator may change templates; CheckChangeRight
    // also says why not.
    static bool MayChangeTemplates();
    static bool CheckChangeRight();

    // The commands.
    void OnAddTemplate();
    void OnDeleteItem() override;
    void OnEditPaste() override;
    void OnExportStructure();
    void OnImportStructure();
    void OnProperties();
    void OnToggleTemplateBox();
    void OnRenameModule();
    // Copies the selected definitions into the target (same kinds and
    // numbers); the number written.
    int ExportStructures(fw::Database* target);
    // Merges the definitions of the source into the year data file, asking
    // for each that exists; false when the source holds none.
    bool ImportStructures(fw::Database* source);

    int GetSelectedRows(QStringList& rows) override;
    unsigned GetClipboardFormat() override { return kClipboardFormat; }
    void GetIcons(QList<QIcon>& icons) override;

    int m_nModuleNo = 0;
    QVector<int> m_kinds;  // document kind of each row
    QVector<int> m_forms;  // form number of each row

protected:
    QString GetListName() override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void PrepareContextMenu(QMenu* popup) override;
    void OnNewItem() override;
    void OnOpenItem() override;
    const fw::CommandTable* commandTable() const override;

private:
    CFormDataType* Module() const;
    // The template of a row's kind (of this module); null when none.
    CKqDocTemplate* TemplateOfRow(int row) const;
    // Rebuilds the copies of one template from KqFormList.
    void LoadTemplateCopies(CKqDocTemplate* docTemplate, fw::Database* db);
    // The extension of document-structure files: the data-file extension
    // and "templ".
    static QString StructureExtension();
    // The temporary database: created with the year data file's schema and
    // opened; false after the message when it cannot be.
    bool CreateTempDatabase(const QString& path, fw::Database& db);
    void RememberPath(int item, const QString& path);
    QString RememberedPath(int item);

    bool m_bRefreshing = false;
};
