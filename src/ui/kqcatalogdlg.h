#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/database.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CKqCatalogDlg;

// The list of a catalogue dialog: the list control's commands, keys and
// clipboard, with every hook handed on to the dialog that owns it. A
// command from the popup menu or a key runs only while the dialog allows
// it; so does the open of a double-click.
class CKqCatalogList : public CKqListCtrl {
    Q_OBJECT

public:
    explicit CKqCatalogList(CKqCatalogDlg* dialog, QWidget* parent = nullptr);

    void SetDatabase(fw::Database* db) { m_pDB = db; }

    // The list's own clipboard steps, the dialog's defaults.
    void CopyOwnRows(bool cut) { CKqListCtrl::CopyToClipboard(cut); }
    int ReadOwnRows(QStringList& rows, bool* cut) { return CKqListCtrl::ReadClipboard(rows, cut); }

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    bool IsCommandEnabled(fw::CommandId id) override;
    unsigned GetClipboardFormat() override;
    int GetColumnFormat(int column) override;
    void GetIcons(QList<QIcon>& icons) override;
    // The data file of the list, so that a paste knows where rows come from.
    QString GetListName() override;
    void CopyToClipboard(bool cut) override;
    int ReadClipboard(QStringList& rows, bool* cut) override;
    void OnNewItem() override;
    void OnOpenItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;
    void OnEditCut() override;
    void OnEditCopy() override;
    void OnEditPaste() override;
    void OnGoBack() override;
    void OnGoForward() override;
    // A command of the dialog's own (one its menu added) goes to the dialog.
    bool DispatchCommand(fw::CommandId id) override;

private:
    CKqCatalogDlg* m_pDialog;
    fw::Database* m_pDB = nullptr;
};

// The base of the dialogs that browse and keep a code list whose levels are
// joined by "-" (1001-02 lies below 1001), one level at a time. The base
// walks the levels and runs the list's commands and the clipboard; a
// derived dialog supplies the data through the virtual operations below.
//
// Modes: 0 keeps the list; 1 picks an item of the lowest level; 2 or more
// pick any item. Enter opens the focused item and never closes the dialog;
// it closes by AcceptSelection (a pick) or Cancel.
//
// Rows cut or copied in another data file are always copied, never moved;
// that file is opened read-only (by default through the source opener the
// application installs, which checks that it is a year data file) and only
// while the paste runs. Messages are shown here; nothing throws.
class CKqCatalogDlg : public CKqDlg {
    Q_OBJECT

public:
    // Opens another data file read-only for a paste; false when it cannot.
    using SourceOpener = std::function<bool(const QString& path, fw::Database& db)>;
    static void SetSourceOpener(SourceOpener opener);

    CKqCatalogDlg(unsigned templateId, int listId, fw::Database* db, int mode,
                  QWidget* parent = nullptr);
    ~CKqCatalogDlg() override;

    CKqCatalogList* list() const { return m_list; }
    const QString& currentLevel() const { return m_strLevel; }
    int mode() const { return m_nMode; }

    // The walks and commands of the list (also what its keys and menu run).
    // Opening walks into the item or picks it, by mode.
    virtual void OpenItem();
    void GoForward();
    void GoBack();
    void NewItems();
    void ModifyItem();
    void DeleteItems();
    void CopyRows(bool cut);
    void Paste();

    // --- what a derived dialog supplies
    virtual bool IsCommandAllowed(fw::CommandId id);
    // Runs a command of the list that the dialog itself adds; false when it
    // is none of its own.
    virtual bool OnListCommand(fw::CommandId) { return false; }
    virtual void InitColumns() {}
    virtual void FillList() {}
    virtual void PrepareListMenu(QMenu* popup) {}
    virtual bool IsListCommandAllowed(fw::CommandId id);
    virtual void GetListIcons(QList<QIcon>& icons) {}
    virtual int GetColumnFormat(int column);
    virtual unsigned GetClipboardFormat();
    // Ends the dialog with OK; a derived dialog keeps the chosen item first.
    virtual void AcceptSelection();
    virtual bool CodeExists(const QString& code);
    virtual bool IsReferenced(const QString& code);
    virtual bool IsLowestLevel(const QString& code);
    virtual bool CanOpenLevel(const QString& code);
    // The code without its last level; empty for a top-level code.
    virtual void GetParentCode(QString& parent, const QString& code);
    // Runs the editor of a new item (code in: the focused row's code; out:
    // the new code) or of the item of the code; true when one was saved.
    virtual bool EditItem(QString& code, bool isNew);
    virtual bool CanDelete(const QString& code);
    virtual void DeleteItem(const QString& code) {}
    // For a derived dialog's own copying; the base does not call it.
    virtual int CollectItems(int number, QStringList& codes);
    // Pastes the item of a source code under a new code; a cut moves it.
    virtual bool PasteItem(fw::Database* source, const QString& sourceCode, const QString& newCode,
                           bool cut);
    // Whether a cut in this list may not move an item onto or below itself.
    virtual bool IsSameCodeTree();
    virtual void CopyRowsToClipboard(bool cut);
    virtual int ReadClipboardRows(QStringList& rows, bool* cut);
    // Opens the other data file that clipboard rows name, read-only; the
    // base asks the application's source opener.
    virtual bool OpenPasteSource(const QString& path, fw::Database& db);
    virtual void OnInitCatalog() {}
    virtual void OnCatalogReady() {}

protected:
    bool OnInitDialog() override;
    // Enter: opens the focused item; the dialog stays open.
    void OnOK() override;

    // Makes the row the only selected one, focused and shown.
    void SelectRow(int row);
    QString FocusedCode() const;
    // The new code of a pasted item: its code re-rooted from the copied
    // items' parent level to the current level.
    QString PastedCode(const QString& sourceCode, const QString& sourceParent) const;

    unsigned m_nTemplateId;
    int m_nListId;
    CKqCatalogList* m_list;
    fw::Database* m_pDB;
    int m_nMode;
    QString m_strLevel;
    QString m_strSeparator = QStringLiteral("-");
};
