#pragma once

#include <QList>
#include <QString>

#include "books/ui/ledgerbookview.h"
#include "platform/ui/menus.h"

// The windows of the tables with a row per account below a root account,
// one level down or every level (the balance and period-amount table, the
// interest table): a totals row while one level is listed, the account's
// name in the code column while the name column is hidden, and the context
// menu's commands that walk and refine the list: a step into the current
// row's account, 后退, the level mode, the record toggles, the drop options
// and 刷新, each querying again.
//
// Errors of a query are shown in a message box; the table keeps what it
// could read. Nothing here throws.
class CAccountTableView : public CLedgerBookView {
    Q_OBJECT

public:
    // The fields of the code and name columns, the hidden cell that keeps
    // the name, and whether a query empties the main window's output list.
    CAccountTableView(int codeField, int nameField, int nameCell, bool clearsOutput,
                      QWidget* parent = nullptr);

    void InitLayout() override;
    void AddContextMenuItems(QMenu* menu) override;
    bool DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) override;
    const fw::CommandTable* commandTable() const override;

    void OnLevelMode(fw::CommandId id);
    void OnToggle(fw::CommandId id);
    void OnRefresh();

protected:
    // The flags of the table's query that the toggle commands turn: the
    // record toggles and the drop options (null where the table has none).
    struct Flags {
        int* include = nullptr;
        int* own = nullptr;
        int* dropLevel = nullptr;
        int* dropNoMovement = nullptr;
    };
    // The table's query: whether it lists one level below its root, and its
    // flags.
    virtual bool ListsOneLevel() const = 0;
    virtual void SetListsOneLevel(bool one) = 0;
    virtual Flags QueryFlags() = 0;
    // The menu's step into the current row's account, the drop options after
    // the record toggles, and the commands between them and 刷新.
    virtual QString SubAccountsCaption() const = 0;
    virtual QList<fw::MenuDef> DropItems() const = 0;
    virtual QList<fw::MenuDef> CommandItems() const { return {}; }
    // After the rows of a query came and the layout followed them.
    virtual void AfterRequery() {}

    // Queries again; the current row goes to the row of `account` when
    // given and found, else stays within the rows.
    void Requery(int row, const QString& account = QString());
    void OnUpdateCheck(fw::CommandState& state);
    // The flag a toggle command turns; null for a command the table lacks.
    int* ToggleFlag(fw::CommandId id);

    int m_nCodeField;
    int m_nNameField;
    int m_nNameCell;
    bool m_bClearsOutput;
};
