#pragma once

#include <QList>
#include <QStringList>
#include <QVector>

#include "books/booklayout.h"
#include "forms/ui/kqdoc.h"
#include "platform/ui/menus.h"

class CThirdView;
class QMenu;

// What the ledger's output documents share: the book they read (the main
// book of the ledger module, else the second book), their default
// definition from the layout of their kind, their form number, which
// follows each query in the books that say so, the remembered settings of
// their kind, which are stored under form 0 (the form of the template entry
// that opens them), the open year, a field's text in a row, and their
// commands in the grid's context menu.
class CLedgerBookDoc : public CKqDoc {
public:
    // formFollowsQuery: the form number is chosen by each query (the
    // account book, the balance table), not by the template entry.
    explicit CLedgerBookDoc(const CBookLayout& layout, bool formFollowsQuery = false)
        : m_layout(layout), m_bFormFollowsQuery(formFollowsQuery) {}

    // A book whose form follows its query starts in form 0 whatever form the
    // window it came from showed (Ctrl+O), so that it reads the settings
    // kept there: the last query.
    void InitDocument() override;

    void InitDefaultFormDef(CKqFormDef& def) override;
    // The layout's columns, then the kind's visibility.
    void InitDefaultColumns(CKqFormDef& def) override;
    int GetColumnVisibility(const CKqFormDef& def, int formula) override;
    void InitDefaultNotes(CKqFormDef& def) override;
    void InitDefaultHeaderBlocks(CKqFormDef& def) override;

    // The remembered settings of the kind.
    QStringList& Settings();
    bool IsMainBook() const { return m_nModuleNo == 1; }
    QString LineTable() const { return IsMainBook() ? QStringLiteral("P0") : QStringLiteral("PX"); }
    int FormNo() const { return m_entry.nForm; }
    // The year of the operator's open year file, else the one the file's
    // header names.
    int OpenYear() const;
    // The field numbers of the shown columns.
    QVector<int> ShownFields() const;
    // The text of a field's column in a row; empty when the column is hidden
    // or the row beyond the rows.
    QString FieldText(int row, int field) const;
    // Whether the book's chart holds the code with sub-accounts.
    bool HasSubAccounts(const QString& code) const;
    // Stores the settings under form 0.
    void OnCloseDocument() override;

    // The items go before the grid menu's 剪切, 刷新 (43112) before its 全选.
    static void InsertContextMenuItems(CThirdView* view, QMenu* menu,
                                       const QList<fw::MenuDef>& items);

protected:
    // The information box of the main window is not wanted by the window.
    static void HideOutputBox();

private:
    const CBookLayout& m_layout;
    bool m_bFormFollowsQuery;
    QStringList m_ownSettings;
};
