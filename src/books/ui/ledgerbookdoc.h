#pragma once

#include <QList>
#include <QStringList>

#include "forms/ui/kqdoc.h"
#include "platform/ui/menus.h"

class CThirdView;
class QMenu;

// What the ledger's output documents share: the book they read (the main
// book of the ledger module, else the second book), their form number,
// which follows each query, the remembered settings of their kind, which
// are stored under form 0 (the form of the template entry that opens them),
// and their commands in the grid's context menu.
class CLedgerBookDoc : public CKqDoc {
public:
    // The remembered settings of the kind.
    QStringList& Settings();
    bool IsMainBook() const { return m_nModuleNo == 1; }
    QString LineTable() const { return IsMainBook() ? QStringLiteral("P0") : QStringLiteral("PX"); }
    int FormNo() const { return m_entry.nForm; }
    // Stores the settings under form 0.
    void OnCloseDocument() override;

    // The items go before the grid menu's 剪切, 刷新 (43112) before its 全选.
    static void InsertContextMenuItems(CThirdView* view, QMenu* menu,
                                       const QList<fw::MenuDef>& items);

private:
    QStringList m_ownSettings;
};
