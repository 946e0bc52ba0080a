#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/ui/view.h"
#include "ui/kqlistctrl.h"

class CKqListView;

// The list inside a list view: the list control's rows, keys, find and
// printing, with its hooks answered by the view and its commands sent
// through the view (and on to its document).
class CKqListViewList : public CKqListCtrl {
    Q_OBJECT

public:
    explicit CKqListViewList(CKqListView* view);

    // The list control's own enabling, the view's default.
    bool ListCommandEnabled(fw::CommandId id) { return CKqListCtrl::IsCommandEnabled(id); }
    int OwnSelectedRows(QStringList& rows) { return CKqListCtrl::GetSelectedRows(rows); }
    void OwnCopyToClipboard(bool cut) { CKqListCtrl::CopyToClipboard(cut); }
    int OwnReadClipboard(QStringList& rows, bool* cut) {
        return CKqListCtrl::ReadClipboard(rows, cut);
    }
    void OwnInvertSelection() { CKqListCtrl::OnInvertSelection(); }
    void Find() { OnFind(); }
    void FindNext() { OnFindNext(); }
    void SetViewStyle(fw::CommandId id) { OnView(id); }

    bool DispatchCommand(fw::CommandId id) override;
    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    bool IsCommandEnabled(fw::CommandId id) override;
    unsigned GetClipboardFormat() override;
    QString GetListName() override;
    int GetColumnFormat(int column) override;
    void GetIcons(QList<QIcon>& icons) override;
    bool GetPrintTitle(int* printId, QString* title) override;
    int GetSelectedRows(QStringList& rows) override;
    void CopyToClipboard(bool cut) override;
    int ReadClipboard(QStringList& rows, bool* cut) override;
    void OnNewItem() override;
    void OnOpenItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;
    void OnEditCut() override;
    void OnEditCopy() override;
    void OnEditPaste() override;
    void OnInvertSelection() override;

private:
    CKqListView* m_pView;
};

// The system's list view: a document view whose list has the list
// control's commands, clipboard text and enabling rules, the four view
// styles, find and find next, printing and page set-up. A derived view
// gives the columns, rows and icons and the actions of new, open, modify
// and delete; cut, copy and paste reach OnEditCut, OnEditCopy and
// OnEditPaste only through the derived view's own command entries.
// Printing and page set-up are offered only to a view that names its data
// file (GetListName) and has a print title.
class CKqListView : public fw::View {
    Q_OBJECT

public:
    explicit CKqListView(QWidget* parent = nullptr);
    ~CKqListView() override;

    CKqListViewList* list() const { return m_list; }

    void OnInitialUpdate() override;

    // Appends a row: the texts of its columns and its icon (none for -1).
    int AddItem(const QStringList& texts, int image = -1);
    // Selects and shows the first row whose first column equals the text or,
    // with notSmaller, the first one not smaller (the last row when none);
    // -1 when none.
    int FindItem(const QString& text, bool notSmaller = false);
    int GetFirstSelectedItem() const;

    // --- what a derived view supplies
    virtual void GetColumns(QList<int>& widths, QStringList& names);
    virtual void FillItems() {}
    // The popup is menu 300 without find next, help, the calculator, print
    // and page set-up; a derived view may change it further.
    virtual void PrepareContextMenu(QMenu* popup) {}
    // Resource numbers of the rows' icons.
    virtual void GetIcons(QList<unsigned>& iconIds) {}
    virtual int GetColumnFormat(int column);
    virtual unsigned GetClipboardFormat();
    virtual QString GetListName();
    virtual bool IsCommandAllowed(fw::CommandId id);
    virtual bool IsCommandEnabled(fw::CommandId id);
    virtual bool GetPrintTitle(int* printId, QString* title);
    virtual int GetSelectedRows(QStringList& rows);
    // "复制" or "剪切", the list name, "\n", then each selected row's code
    // followed by "\n", under the view's clipboard format.
    virtual void CopyToClipboard(bool cut);
    virtual int ReadClipboard(QStringList& rows, bool* cut);
    virtual void OnInvertSelection();
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste() {}
    virtual void OnNewItem() {}
    virtual void OnOpenItem();
    virtual void OnModifyItem() {}
    virtual void OnDeleteItem() {}

    const fw::CommandTable* commandTable() const override;

protected:
    void OnPrint();
    void OnPageSetup();
    void OnFind();
    void OnFindNext();
    void OnSelectAll();
    void OnViewStyle(fw::CommandId id);
    void OnUpdateCommand(fw::CommandState& state);

private:
    CKqListViewList* m_list;
};
