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
// Errors of a query are shown in a message box (a wait for another program
// given up with 取消 shows nothing); a query that fails leaves the table and
// its query as they were. Nothing here throws.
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
    // The step into the current row's account needs the code column and an
    // account with sub-accounts, 后退 the code column and a root below the
    // chart's top; other commands are left to the table. Reading the chart
    // throws fw::DbError.
    int IsCommandEnabled(unsigned id) override;
    const fw::CommandTable* commandTable() const override;

    // The current row's account becomes the root when it has sub-accounts;
    // a chart that cannot be read is shown.
    void OnEnterAccount();
    // The root's parent becomes the root, on the row of the account left.
    void OnGoBack();
    void OnLevelMode(fw::CommandId id);
    void OnToggle(fw::CommandId id);
    void OnRefresh();

protected:
    // The parts of the table's query that its commands change: the root
    // account the rows are listed below (empty: the chart's top), the
    // record toggles and the drop options (null where the table has none).
    struct Query {
        QString* root = nullptr;
        int* include = nullptr;
        int* own = nullptr;
        int* dropLevel = nullptr;
        int* dropNoMovement = nullptr;
    };
    // The table's query: whether it lists one level below its root, and its
    // parts.
    virtual bool ListsOneLevel() const = 0;
    virtual void SetListsOneLevel(bool one) = 0;
    virtual Query TableQuery() = 0;
    // The commands of the menu between the drop options and 刷新.
    virtual QList<fw::MenuDef> CommandItems() const { return {}; }
    // After the rows of a query came and the layout followed them.
    virtual void AfterRequery() {}

    // The values of the query's parts and level mode, to be put back.
    struct QueryValues {
        QString root;
        int include = 0, own = 0, dropLevel = 0, dropNoMovement = 0;
        bool oneLevel = false;
    };
    QueryValues SavedQuery();
    void RestoreQuery(const QueryValues& values);

    // Queries again; the current row goes to the row of `account` when
    // given and found, else stays within the rows. A query that fails puts
    // back the query as it was `before` a command changed it, and the rows
    // and the current row stay.
    void Requery(int row, const QString& account, const QueryValues& before);
    void OnUpdateCheck(fw::CommandState& state);
    // The flag a toggle command turns; null for a command the table lacks.
    int* ToggleFlag(fw::CommandId id);
    // The account of the current row; empty without a code column.
    QString CurrentAccount() const;

    const Layout m_layout;
};
