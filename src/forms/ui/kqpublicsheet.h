#pragma once

#include "forms/kqformdef.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CKqDoc;
class CKqEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

// The lists of the properties sheet's pages 2 to 4: the columns, the
// column-header blocks and the head and tail note fields of the working
// definition. New, Modify (and a double-click) run the element's editor,
// Delete removes the selected element without a question (a column only
// without a field number, a note field only when it is not the
// document's own), 取默认值 puts the kind's defaults back; blocks and note
// fields are copied and pasted through the clipboard.
class CKqPropList : public CKqListCtrl {
    Q_OBJECT

public:
    enum Kind { Columns, Blocks, Notes };
    CKqPropList(Kind kind, CKqDoc* doc, CKqFormDef& def, QWidget* parent = nullptr);

    // Refills the rows and selects the row.
    void Fill(int select = -1);
    void OnNewItem() override;
    void OnModifyItem() override;
    void OnOpenItem() override { OnModifyItem(); }
    void OnDeleteItem() override;
    void OnEditPaste() override;
    void OnTakeDefaults();
    int GetSelectedRows(QStringList& rows) override;
    unsigned GetClipboardFormat() override;

protected:
    bool IsCommandAllowed(fw::CommandId id) override;
    void PrepareContextMenu(QMenu* popup) override;
    const fw::CommandTable* commandTable() const override;

private:
    int SelectedRow() const;
    void OnItemChanged(QTreeWidgetItem* item, int column);

    Kind m_kind;
    CKqDoc* m_pDoc;
    CKqFormDef& m_def;
    bool m_bRefreshing = false;
};

// The properties sheet "文档属性" of a document's template: title, form
// number (of a user's copy only), header rows and the page-total flag; the
// columns, the column-header blocks and the note fields. It works on a copy
// of the stored definition; OK checks the title, the header rows and the
// blocks (a warning to confirm), refuses a form number that is taken, and
// stores the definition (CKqTemplateProps::Store); a changed form number
// or title refreshes the template list. Cancel stores nothing.
class CKqPublicSheet : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 851 };
    CKqPublicSheet(CKqDoc* doc, const QString& caption, QWidget* parent = nullptr);

    CKqFormDef& Working() { return m_working; }
    QTabWidget* pages() const { return m_pages; }
    CKqPropList* list(int page) const;

    CKqEdit* m_title;
    QLineEdit* m_form;
    QLineEdit* m_topRows;
    QLabel* m_topRange;
    QCheckBox* m_pageTotals;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void ShowGeneral();

    CKqDoc* m_pDoc;
    CKqFormDef m_original;
    CKqFormDef m_working;
    QTabWidget* m_pages;
    CKqPropList* m_lists[3];
};
