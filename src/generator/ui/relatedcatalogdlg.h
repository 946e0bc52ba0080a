#pragma once

#include <QList>

#include "generator/relateddirectory.h"
#include "ui/kqcatalogdlg.h"

class QLabel;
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
    // The control ids of the editing buttons, and of the others, which
    // each directory has its own.
    static constexpr int kNewGroupId = 1007;
    static constexpr int kNewMemberId = 1008;
    static constexpr int kModifyId = 1009;
    static constexpr int kDeleteId = 1003;
    // The icon of a group's rows.
    static constexpr unsigned kGroupIcon = 600;
    struct ButtonIds {
        int open;
        int forward;
        int close;
    };

    static constexpr int kListId = 1000;
    static constexpr int kHeaderId = 1010;

    // table: the directory's table, which a file that rows are pasted from
    // must hold; clipboardFormat: the format of its rows on the clipboard;
    // editRight: the right code that the operator needs to change it.
    // The catalogue (on db) is the derived dialog's; the base uses it only
    // once the dialog runs.
    CRelatedCatalogDlg(unsigned templateId, fw::Database* db, CRelatedCatalog& catalog,
                       const QString& table, unsigned clipboardFormat, int mode,
                       const QString& editRight, QWidget* parent);
    ~CRelatedCatalogDlg() override;

    QString chosenCode() const { return currentLevel(); }
    // The name of the group shown (the derived dialog's list fills it).
    QString headerText() const;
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
    // The editing buttons follow the right; without it a line says which
    // right is missing.
    void OnInitCatalog() override;
    unsigned GetClipboardFormat() override { return m_nClipboardFormat; }
    // The rows' icons: the directory's own, in the order its rows name them.
    void GetListIcons(QList<QIcon>& icons) override;
    // EditRecord, an engine error shown.
    bool EditItem(QString& code, bool isNew) final;

protected:
    // Runs the edit dialog of a new item, or of the code's; true, with the
    // code saved, after OK. Throws fw::DbError.
    virtual bool EditRecord(QString& code, bool isNew) = 0;
    // Whether the item an edit opens is a member rather than a group: for a
    // new one the command that adds it says so, else the stored record;
    // false when the code to change is gone. Throws fw::DbError.
    bool ItemToEdit(const QString& code, bool isNew, bool& member) const;
    // Loads and runs an edit dialog; true, with the code saved, after OK.
    template <class Dlg>
    static bool RunEditDialog(Dlg& dlg, QString& code) {
        if (!dlg.Load() || dlg.DoModal() != fw::IDOK) return false;
        code = dlg.finalCode();
        return true;
    }
    // Whether a command changes the directory (new, new member, modify,
    // delete, cut, paste).
    static bool IsEditCommand(fw::CommandId id);
    // The list menu's 新增 becomes 增类组 and the new command of members
    // (its text given) stands before it.
    static void AddNewMemberCommand(QMenu* popup, const QString& text);
    // The row of buttons under the list: &O.打开 (the default), the extra
    // button when one is given, the forward button's text, &X.关闭, &Z.增类组,
    // the member's new button, &M.修改 and &D.删除, the last four the editing
    // buttons.
    void AddButtonRow(const ButtonIds& ids, const char* forward, const char* newMember,
                      QPushButton* extra = nullptr);
    // The buttons' commands, in a table chained to the catalogue's.
    template <class D>
    fw::CommandTableOf<D> ButtonCommands(const ButtonIds& ids) const {
        fw::CommandTableOf<D> table(CKqCatalogDlg::commandTable());
        table.on(ids.open, &D::OnOpenButton)
            .on(ids.forward, &D::OnForward)
            .on(ids.close, &D::OnClose)
            .on(kNewGroupId, &D::OnNewGroup)
            .on(kNewMemberId, &D::OnNewMember)
            .on(kModifyId, &D::OnModify)
            .on(kDeleteId, &D::OnDelete);
        return table;
    }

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
    unsigned m_nClipboardFormat;
    QString m_strEditRight;
    bool m_bEditRight;
    // The next new item is a member (not a group) only while that command runs.
    bool m_bNewMember = false;
    // A paste names a source item that is gone once; clipboard text that any
    // program can write may name thousands.
    bool m_bMissingReported = false;
    QPushButton* m_close = nullptr;
    QList<QPushButton*> m_editButtons;
    QLabel* m_header;
    QList<unsigned> m_icons;  // resource icons of the rows' images
};
