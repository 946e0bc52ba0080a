/*
 * Supplies a ledger output document's default form from the layout given at construction and
 * answers questions about the book it reads. The form number in m_entry.nForm is the state to
 * watch: it becomes 0 before the base class closes the document, and before it initialises one
 * whose form follows the query. The rest serves the windows, by merging their commands into a grid
 * menu that already exists.
 */
#include "books/ui/ledgerbookdoc.h"

#include <QAction>
#include <QMenu>

#include "books/ledgerquery.h"
#include "forms/ui/thirdview.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"
#include "shell/kqenvironment.h"
#include "shell/operatorhost.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"
#include "shell/yearfileheader.h"

void CLedgerBookDoc::InitDefaultFormDef(CKqFormDef& def) {
    m_layout.initFormDef(def);
}

void CLedgerBookDoc::InitDefaultColumns(CKqFormDef& def) {
    m_layout.initColumns(def, IsMainBook());
    ApplyColumnVisibility(def);
}

int CLedgerBookDoc::GetColumnVisibility(const CKqFormDef& def, int formula) {
    return m_layout.columnVisibility(def.m_formulas.at(formula).FieldNo(), def.nForm, IsMainBook());
}

void CLedgerBookDoc::InitDefaultNotes(CKqFormDef& def) {
    m_layout.initNotes(def);
}

void CLedgerBookDoc::InitDefaultHeaderBlocks(CKqFormDef& def) {
    // A layout may leave this hook empty; the header blocks of the base class then apply.
    if (m_layout.initHeaderBlocks)
        m_layout.initHeaderBlocks(def);
    else
        CKqDoc::InitDefaultHeaderBlocks(def);
}

QStringList& CLedgerBookDoc::Settings() {
    // Without a template the list belongs to the document, so the reference is valid but the
    // settings last only as long as the document.
    CKqDocTemplate* t = kqTemplate();
    return t ? t->Settings : m_ownSettings;
}

int CLedgerBookDoc::OpenYear() const {
    OperatorHost* host = RunningOperator();
    return host && host->GetOperatorEnvironment().IsOpen()
               ? host->GetOperatorEnvironment().GetYear()
               : YearFileHeader::Year(m_pDB);
}

QVector<int> CLedgerBookDoc::ShownFields() const {
    QVector<int> fields;
    for (const CKqFormFormula& f : m_formDef.m_formulas)
        if (f.IsShown()) fields << f.FieldNo();
    return fields;
}

QString CLedgerBookDoc::FieldText(int row, int field) const {
    // A hidden field yields column -1, which must not reach CellText.
    const int column = FindColumnByField(field);
    return column < 0 ? QString() : CellText(row, column);
}

bool CLedgerBookDoc::HasSubAccounts(const QString& code) const {
    return HasChartSubAccounts(IsMainBook(), code, m_pDB);
}

void CLedgerBookDoc::InitDocument() {
    if (m_bFormFollowsQuery) m_entry.nForm = 0;
    CKqDoc::InitDocument();
}

void CLedgerBookDoc::OnCloseDocument() {
    m_entry.nForm = 0;
    CKqDoc::OnCloseDocument();
}

void CLedgerBookDoc::HideOutputBox() {
    if (CKqApp* app = KqApp())
        if (CKqMainFrm* frame = app->GetMainFrm(); frame && frame->outBox())
            frame->outBox()->hide();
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
        // The local menu deletes its child actions when this function returns; the new parent
        // keeps them alive.
        action->setParent(menu);
        // Without 全选 in the menu, 刷新 is left out.
        if (fw::commandIdOf(action) == res::ID_KQ_REFRESH) {
            if (selectAll) menu->insertAction(selectAll, action);
            continue;
        }
        // Inserting each time before the same action keeps items 1, 2, 3 in that order. When 剪切 is
        // absent, cut is null and Qt appends at the end.
        menu->insertAction(cut, action);
    }
}
