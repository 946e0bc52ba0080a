#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include "platform/ui/commands.h"
#include "platform/ui/menus.h"

class QMenu;

// The system's tree: a tree widget with a fixed popup menu, a fixed key map,
// item paths and a clipboard text of its own. The concrete commands (new,
// open, modify, delete, copy, cut, paste) are overridable operations; the
// built-in tests of caret item and clipboard come first, then the derived
// class's veto (IsCommandAllowed).
//
// Clipboard text: "复制" or "剪切", the tree name, "\n", then each element
// of an item path followed by "\n", under the tree's clipboard format.
//
// A derived class calls Initialize from its constructor.
class CKqTreeCtrl : public QTreeWidget, public fw::CmdTarget {
    Q_OBJECT

public:
    explicit CKqTreeCtrl(QWidget* parent = nullptr);
    ~CKqTreeCtrl() override;

    // The first private clipboard format, the one of every tree that does
    // not choose its own.
    static constexpr int kDefaultClipboardFormat = 512;

    // The tree's popup menu table (menu 302, 树视右键菜单).
    static fw::MenuDef PopupMenuDef();

    virtual void OnCalculator();
    // Takes the clipboard format and the tree name, builds the popup menu
    // and loads the item icons.
    virtual void Initialize();
    virtual void LoadItemIcons();
    virtual int GetClipboardFormat();
    virtual QString GetTreeName();
    // Fills the resource ids of the normal icons and of the second icons.
    virtual void GetIcons(QList<unsigned>& normalIcons, QList<unsigned>& secondIcons);
    virtual void PrepareContextMenu(QMenu* popup);
    // Built-in tests of caret item and clipboard, then IsCommandAllowed.
    virtual bool IsCommandEnabled(fw::CommandId id);
    virtual bool IsCommandAllowed(fw::CommandId id);
    // The texts from the root down to the item (nullptr: the caret item);
    // answers their number, 0 without an item.
    virtual int GetItemPath(QStringList& path, QTreeWidgetItem* item = nullptr);
    virtual bool GetSelectedText(QString& text);
    virtual void CopyToClipboard(bool cut);
    // The rows of the tree's clipboard text and whether they were cut; a
    // cut is read once (the clipboard is emptied). False when there is no
    // readable text of the tree's format.
    virtual bool ReadClipboard(QStringList& rows, bool& cut);
    virtual void OnDeleteItem();
    virtual void OnNewItem();
    virtual void OnModifyItem();
    virtual void OnOpenItem();
    virtual void OnEditCopy();
    virtual void OnEditCut();
    virtual void OnEditPaste();

    // Enables the popup's items and shows it at a screen point; a chosen
    // command goes to the tree.
    void TrackContextMenu(const QPoint& globalPos);

    int ClipboardFormat() const { return m_nClipboardFormat; }
    const QString& TreeName() const { return m_strTreeName; }
    const QString& SourceTreeName() const { return m_strSourceTreeName; }
    QMenu* PopupMenu() const { return m_popup; }
    int IconCount() const { return m_nIconCount; }
    // The icon of an index of the normal and of the second list (a null
    // icon outside them).
    QIcon NormalIcon(int index) const { return m_normalImages.value(index); }
    QIcon SecondIcon(int index) const { return m_secondImages.value(index); }

    // The icon of a resource id: the program's own image "<id>" (fw::programIcon).
    static QIcon ResourceIcon(unsigned id);

    const fw::CommandTable* commandTable() const override;

protected:
    int m_nClipboardFormat = 0;
    QString m_strTreeName;
    QString m_strSourceTreeName;
    QMenu* m_popup = nullptr;
    QList<QIcon> m_normalImages;
    QList<QIcon> m_secondImages;
    int m_nIconCount = 0;

    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnHelpFinder();
    // The command a key carries (0: none).
    static fw::CommandId KeyCommand(const QKeyEvent* event);
};
