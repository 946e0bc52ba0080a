#include "books/ui/ledgerbookdoc.h"

#include <QAction>
#include <QMenu>

#include "forms/ui/thirdview.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"

QStringList& CLedgerBookDoc::Settings() {
    CKqDocTemplate* t = kqTemplate();
    return t ? t->Settings : m_ownSettings;
}

void CLedgerBookDoc::OnCloseDocument() {
    m_entry.nForm = 0;
    CKqDoc::OnCloseDocument();
}

void CLedgerBookDoc::InsertContextMenuItems(CThirdView* view, QMenu* menu,
                                            const QList<fw::MenuDef>& items) {
    QAction* cut = nullptr;
    QAction* selectAll = nullptr;
    for (QAction* action : menu->actions()) {
        if (fw::commandIdOf(action) == res::ID_EDIT_CUT) cut = action;
        if (fw::commandIdOf(action) == res::ID_EDIT_SELECT_ALL) selectAll = action;
    }
    QMenu built;
    fw::fillMenu(&built, fw::MenuDef::popup(QString(), items),
                 [view]() -> fw::CmdTarget* { return view; });
    for (QAction* action : built.actions()) {
        action->setParent(menu);
        if (fw::commandIdOf(action) == res::ID_KQ_REFRESH) {
            if (selectAll) menu->insertAction(selectAll, action);
            continue;
        }
        menu->insertAction(cut, action);
    }
}
