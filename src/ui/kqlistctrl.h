#pragma once

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>
#include <memory>

#include "base/kqrowsource.h"
#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "ui/kqlistfinddlg.h"
#include "ui/kqlistprinter.h"

class QMenu;

// The list control of the system: rows of column texts with one fixed popup
// menu (menu 300), keyboard shortcuts, type-ahead and find, copy, cut and
// paste of rows through a private clipboard format that carries the data
// file the rows come from, printing with page set-up, and virtual hooks
// through which a derived list supplies its icons, column alignment,
// clipboard format, print title and the actions of its commands.
//
// Commands are enabled by the built-in tests of selection and clipboard
// first and then by the derived list's veto, IsCommandAllowed.
//
// The clipboard text of a list: "复制" (copy) or "剪切" (cut), the path of
// the data file, "\n", then every row followed by "\n".
class CKqListCtrl : public QTreeWidget,
                    public fw::CmdTarget,
                    public CKqListFindTarget,
                    public CKqListPrintSource {
    Q_OBJECT

public:
    // View modes of commands 43008 .. 43011.
    enum View { LargeIcon = 0, SmallIcon = 1, List = 2, Details = 3 };
    // Extended styles understood by AddExtendedStyle.
    enum ExtendedStyle : unsigned {
        LVS_EX_GRIDLINES = 0x1,
        LVS_EX_CHECKBOXES = 0x4,
        LVS_EX_FULLROWSELECT = 0x20
    };
    // Back and forward through what the list shows.
    // The first private clipboard format.
    static constexpr unsigned kDefaultClipboardFormat = 512;

    explicit CKqListCtrl(QWidget* parent = nullptr);
    ~CKqListCtrl() override;

    // The popup menu 300 ("列表框右键菜单").
    static fw::MenuDef PopupMenu();
    // Takes the entries of the commands out of a popup menu.
    static void RemoveCommands(QMenu* popup, const QList<fw::CommandId>& ids);
    // Takes out the separator that directly follows the command's entry.
    static void RemoveSeparatorAfter(QMenu* popup, fw::CommandId id);

    // Takes the clipboard format and the data file's name from the derived
    // list, prepares the popup menu and loads the icons. Called once by the
    // owner after the list exists and before it is filled.
    void Initialize();
    // Replaces both icon sets by the derived list's icons, unless it has none.
    void LoadItemIcons();
    void AddExtendedStyle(unsigned styles);
    unsigned GetExtendedStyle() const { return m_extendedStyle; }
    // The columns: the widths decide their number; column i takes the
    // alignment GetColumnFormat(i).
    void InsertColumns(const QList<int>& widths, const QStringList& titles);
    // Appends an item with the texts of its columns and, when image >= 0,
    // that icon; an empty array adds nothing. Answers the new item's index
    // (-1 when none was added).
    int AddItem(const QStringList& texts, int image = -1);
    // Replaces the items by an item per row of the source, each with the
    // icon when image >= 0. The texts of an item's columns are written by
    // the source when the list shows, finds, sorts, prints or copies them,
    // so that a long list holds its records and no text per cell; a text set
    // on an item afterwards is the item's own. The list keeps the source
    // until it is filled from another. Answers the number of items.
    int SetRows(std::unique_ptr<CKqRowSource> rows, int image = -1);
    // What an item of the source's row shows in a column and role; an
    // invalid value where it shows nothing.
    QVariant RowData(int row, int column, int role) const;
    void SetCheck(int item, bool checked);
    bool GetCheck(int item) const;
    // Selects, focuses and shows the first item whose first-column text
    // equals the text or, for a sorted list, the first one not smaller than
    // it (the last item when all are smaller); -1 when none.
    int FindItem(const QString& text, bool sorted = false);
    // Selects, focuses and shows every item whose first-column text is one
    // of the texts (each text matches once); answers the number matched.
    int SelectItems(const QStringList& texts);
    void GetSelectedItems(QList<int>& items) const;

    void SetView(View view);
    View GetView() const { return m_view; }

    unsigned clipboardFormat() const { return m_nClipboardFormat; }
    const QString& databaseName() const { return m_strDatabaseName; }
    const QString& sourceDatabaseName() const { return m_strSourceDatabaseName; }
    // The find state (find text, column, current item, pinyin matching).
    CKqListFinder& finder() { return m_finder; }

    // The print id and title of the list: none without a data file; the
    // derived list's, else the id and caption of the dialog holding it.
    bool FindPrintTitle(int& printId, QString& title);

    // --- the overridable operations
    virtual int GetSelectedRows(QStringList& rows);
    virtual void CopyToClipboard(bool cut);
    // The rows on the clipboard in this list's format and whether they were
    // cut (a cut is then taken off the clipboard); 0 when the clipboard
    // holds no rows of this format.
    virtual int ReadClipboard(QStringList& rows, bool* cut);
    virtual void PrepareContextMenu(QMenu* popup);
    virtual bool IsCommandAllowed(fw::CommandId id);
    virtual bool IsCommandEnabled(fw::CommandId id);
    virtual unsigned GetClipboardFormat();
    virtual QString GetListName();
    // Alignment of a column: 0 left, 1 right, 2 centred.
    virtual int GetColumnFormat(int column);
    virtual void GetIcons(QList<QIcon>& icons);
    virtual bool GetPrintTitle(int* printId, QString* title);
    virtual void OnNewItem() {}
    virtual void OnOpenItem() {}
    virtual void OnModifyItem() {}
    virtual void OnDeleteItem() {}
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste() {}
    virtual void OnSelectAll();
    virtual void OnInvertSelection();
    virtual void OnGoBack() {}
    virtual void OnGoForward() {}
    virtual void OnPrint();
    virtual void OnPageSetup();
    virtual void OnPrintSetup();

    // Shows the popup menu at a point of the screen, its items greyed by
    // IsCommandEnabled; the chosen command goes to the list.
    void ShowContextMenu(const QPoint& globalPos);
    // Sends a command to the list when IsCommandEnabled allows it.
    bool SendCommand(fw::CommandId id);
    // Where the commands of the popup menu and the keys go: the list's own
    // handlers, unless a list inside another window sends them on.
    virtual bool DispatchCommand(fw::CommandId id) { return handleCommand(id); }

    const fw::CommandTable* commandTable() const override;

    // --- find target
    int RowCount() const override;
    QString CellText(int row, int column) const override;
    int FirstSelectedRow() const override;
    void SelectFoundRow(int row) override;

    // --- print source
    bool GetPrintColumn(int index, int& width, QString& title, int& format) const override;
    int GetPrintItemCount() const override;
    QString GetPrintItemText(int item, int column) const override;

protected:
    void OnFind();
    void OnFindNext();
    void OnHelpFinder();
    void OnCalculator();
    void OnView(fw::CommandId id);
    void OnUpdateFind(fw::CommandState& state);
    // The column under the point where the popup menu was opened.
    int ColumnAtPopupPoint() const;

    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool MultipleSelection() const;
    void ApplyIconSize();

    unsigned m_nClipboardFormat = kDefaultClipboardFormat;
    QString m_strDatabaseName;
    QString m_strSourceDatabaseName;
    fw::MenuDef m_popupMenu;
    QMenu* m_popup = nullptr;
    QList<QIcon> m_largeIcons;
    QList<QIcon> m_smallIcons;
    int m_nIconCount = 0;
    CKqListFinder m_finder;
    int m_nColumnCount = 0;
    QPoint m_popupPoint;
    bool m_bPopupOpened = false;
    unsigned m_extendedStyle = 0;
    View m_view = Details;
    // The rows of SetRows, their image and the alignment of each column.
    std::unique_ptr<CKqRowSource> m_rows;
    int m_nRowsImage = -1;
    QList<Qt::Alignment> m_rowAlignments;
};
