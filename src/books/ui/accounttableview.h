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
    // What a table shows of its rows and queries: the fields of the code and
    // name columns, the hidden cell that keeps the name, whether a query
    // empties the main window's output list, the caption of the step into
    // the current row's account and the drop options of its menu.
    struct Layout {
        int codeField = 0;
        int nameField = 0;
        int nameCell = 0;
        bool clearsOutput = false;
        QString subAccountsCaption;
        QList<fw::MenuDef> dropItems;
    };
    explicit CAccountTableView(Layout layout, QWidget* parent = nullptr);

    void InitLayout() override;
    void AddContextMenuItems(QMenu* menu) override;
    bool DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) override;
    // The step into the current row's account and 后退 need the code column
    // and a level to go to; other commands are left to the table.
    int IsCommandEnabled(unsigned id) override;
    const fw::CommandTable* commandTable() const override;

    // The current row's account becomes the root; a chart that cannot be
    // read is shown.
    void OnEnterAccount();
    // The root's parent becomes the root, on the row of the account left.
    void OnGoBack();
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
    // The walk through the levels: the account of a row (empty beyond the
    // rows); whether a code has sub-accounts to step into, and with apply
    // it becomes the root; whether the root has a parent to go back to,
    // with apply the parent becomes the root and `left` the root left.
    // The chart's reads throw fw::DbError.
    virtual QString RowAccount(int row) const = 0;
    virtual bool EnterAccount(const QString& code, bool apply) = 0;
    virtual bool LeaveRoot(QString& left, bool apply) = 0;
    // The commands of the menu between the drop options and 刷新.
    virtual QList<fw::MenuDef> CommandItems() const { return {}; }
    // After the rows of a query came and the layout followed them.
    virtual void AfterRequery() {}

    // Queries again; the current row goes to the row of `account` when
    // given and found, else stays within the rows.
    void Requery(int row, const QString& account = QString());
    void OnUpdateCheck(fw::CommandState& state);
    // The flag a toggle command turns; null for a command the table lacks.
    int* ToggleFlag(fw::CommandId id);

    const Layout m_layout;
};
