/*
 * Drives a table of accounts in which the user steps into sub-accounts, goes back to the parent
 * and switches what is listed. The settings are reached through the pointers that TableQuery
 * returns; a null pointer means the table does not have that setting. Every command that changes
 * one follows the same path: save all values with SavedQuery, change one, then call Requery, which
 * loads again and restores the saved values if loading fails. Menu state comes from OnUpdateCheck
 * for the switches and from IsCommandEnabled for the two steps.
 */
#include "books/ui/accounttableview.h"

#include <utility>

#include "books/balancetable.h"
#include "books/ui/ledgerbookdoc.h"
#include "platform/db/dberror.h"
#include "platform/db/workerrors.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"

CAccountTableView::CAccountTableView(Layout layout, QWidget* parent)
    : CLedgerBookView(parent), m_layout(std::move(layout)) {}

void CAccountTableView::InitLayout() {
    // Set before the base class lays out the view, so that the layout starts from the current
    // mode. A total row is kept only while one level is listed, and none without a document.
    m_nTotalRows = GetKqDoc() && ListsOneLevel() ? 1 : 0;
    CForthView::InitLayout();
}

void CAccountTableView::AddContextMenuItems(QMenu* menu) {
    const auto* doc = dynamic_cast<const CLedgerBookDoc*>(GetKqDoc());
    if (!doc) return;
    const bool main = doc->IsMainBook();
    QList<fw::MenuDef> items{{m_layout.subAccountsCaption, res::ID_KQ_GO_FORWARD},
                             {QStringLiteral("后退"), res::ID_KQ_GO_BACK},
                             fw::MenuDef::separator(),
                             {QStringLiteral("下级同级账户"), res::ID_ZW_NEXT_LEVEL},
                             {QStringLiteral("所有下级账户"), res::ID_ZW_ALL_LEVELS},
                             fw::MenuDef::separator()};
    // The main book has no entry for the account's own records, and its include entry below is
    // worded for unchecked vouchers instead.
    if (!main) items << fw::MenuDef{QStringLiteral("含本账户账簿记录"), res::ID_ZW_OWN_RECORDS};
    items << fw::MenuDef{main ? QStringLiteral("包含未核凭证")
                              : QStringLiteral("含对方账户账簿记录"),
                         res::ID_ZW_INCLUDE_RECORDS}
          << m_layout.dropItems << fw::MenuDef::separator() << CommandItems()
          << fw::MenuDef{QStringLiteral("刷新"), res::ID_KQ_REFRESH};
    CLedgerBookDoc::InsertContextMenuItems(this, menu, items);
}

bool CAccountTableView::DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) {
    return DrawNameInCodeCell(dc, row, column, region, m_layout.codeField, m_layout.nameField,
                              m_layout.nameCell);
}

int* CAccountTableView::ToggleFlag(fw::CommandId id) {
    if (!GetKqDoc()) return nullptr;
    // The local Query goes away on return, but the pointer handed out is one it merely carried, so
    // callers can write the setting through it. Null stands for no document, an unknown command or
    // a setting this table lacks.
    const Query query = TableQuery();
    switch (id) {
        case res::ID_ZW_INCLUDE_RECORDS:
            return query.include;
        case res::ID_ZW_OWN_RECORDS:
            return query.own;
        case res::ID_ZW_DROP_LEVEL_BALANCES:
            return query.dropLevel;
        case res::ID_ZW_DROP_NO_MOVEMENT:
            return query.dropNoMovement;
        default:
            return nullptr;
    }
}

void CAccountTableView::OnUpdateCheck(fw::CommandState& state) {
    const auto* doc = dynamic_cast<const CLedgerBookDoc*>(GetKqDoc());
    const fw::CommandId id = state.id();
    const bool level = id == res::ID_ZW_NEXT_LEVEL || id == res::ID_ZW_ALL_LEVELS;
    const int* flag = level || !doc ? nullptr : ToggleFlag(id);
    // The level commands need only a document; a switch also needs its flag, so one the table
    // lacks is greyed.
    state.enable(doc != nullptr && (level || flag));
    if (!doc) return;
    if (level)
        state.setCheck(ListsOneLevel() == (id == res::ID_ZW_NEXT_LEVEL));
    else if (flag)
        state.setCheck(*flag != 0 && (id != res::ID_ZW_OWN_RECORDS || !doc->IsMainBook()));
}

QString CAccountTableView::CurrentAccount() const {
    const auto* doc = dynamic_cast<const CLedgerBookDoc*>(GetKqDoc());
    return doc ? doc->FieldText(m_cur.row, m_layout.codeField) : QString();
}

int CAccountTableView::IsCommandEnabled(unsigned id) {
    const auto* doc = dynamic_cast<const CLedgerBookDoc*>(GetKqDoc());
    if (!doc) return 0;
    // Only the two steps have conditions here; other commands are enabled as soon as the document
    // is there.
    if (id != res::ID_KQ_GO_FORWARD && id != res::ID_KQ_GO_BACK) return 1;
    const Query query = TableQuery();
    if (!query.root || !InBody() || Column(m_layout.codeField) < 0) return 0;
    QString parent;
    // Stepping back depends on the root alone, not on the current row: a root without a parent
    // disables it.
    if (id == res::ID_KQ_GO_BACK) return balancetable::ParentAccount(*query.root, parent);
    try {
        return doc->HasSubAccounts(CurrentAccount());
    } catch (const fw::DbError&) {
        // A chart that cannot be read now (its wait for another program told
        // why, once) offers no step into an account.
        return 0;
    }
}

void CAccountTableView::OnEnterAccount() {
    const auto* doc = dynamic_cast<const CLedgerBookDoc*>(GetKqDoc());
    // Without a document the empty Query has a null root, so the next test covers that case as
    // well. The conditions of IsCommandEnabled are repeated because this handler relies on them
    // itself.
    const Query query = doc ? TableQuery() : Query{};
    if (!query.root || !InBody() || Column(m_layout.codeField) < 0) return;
    const QString code = CurrentAccount();
    try {
        if (!doc->HasSubAccounts(code)) return;
    } catch (const fw::DbError& error) {
        // Here the user asked for the step, so a failed read is reported, while the state query
        // above stays silent.
        fw::tellReadError(error);
        return;
    }
    // Must come before the root is overwritten, or a failed load would restore the new root rather
    // than the old one.
    const QueryValues before = SavedQuery();
    *query.root = code;
    Requery(0, QString(), before);
}

void CAccountTableView::OnGoBack() {
    const Query query = GetKqDoc() ? TableQuery() : Query{};
    if (!query.root || !InBody() || Column(m_layout.codeField) < 0) return;
    QString parent;
    if (!balancetable::ParentAccount(*query.root, parent)) return;
    const QueryValues before = SavedQuery();
    // exchange sets the parent as root and returns the account just left. Requery hands that
    // account on to TakeRows with the code field, where the other commands pass an empty one.
    const QString left = std::exchange(*query.root, parent);
    Requery(0, left, before);
}

// Copies the values themselves, not the pointers, so later writes through TableQuery do not alter
// them. Settings the table lacks keep the defaults of QueryValues. A setting added to Query has to
// be added here and in RestoreQuery, or a failed load will leave it changed.
CAccountTableView::QueryValues CAccountTableView::SavedQuery() {
    const Query query = TableQuery();
    QueryValues values;
    if (query.root) values.root = *query.root;
    if (query.include) values.include = *query.include;
    if (query.own) values.own = *query.own;
    if (query.dropLevel) values.dropLevel = *query.dropLevel;
    if (query.dropNoMovement) values.dropNoMovement = *query.dropNoMovement;
    values.oneLevel = ListsOneLevel();
    return values;
}

void CAccountTableView::RestoreQuery(const QueryValues& values) {
    const Query query = TableQuery();
    if (query.root) *query.root = values.root;
    if (query.include) *query.include = values.include;
    if (query.own) *query.own = values.own;
    if (query.dropLevel) *query.dropLevel = values.dropLevel;
    if (query.dropNoMovement) *query.dropNoMovement = values.dropNoMovement;
    SetListsOneLevel(values.oneLevel);
}

// Expects the settings already changed and before holding their earlier values. On failure only
// the settings are put back; cursor and layout have not been touched by then. On success the
// layout is rebuilt before the rows are taken, since the number of total rows depends on the level
// mode.
void CAccountTableView::Requery(int row, const QString& account, const QueryValues& before) {
    if (!GetKqDoc()) return;
    if (!LoadAgain()) {
        RestoreQuery(before);
        return;
    }
    m_cur.column = 0;
    InitLayout();
    AfterRequery();
    TakeRows(row, account, m_layout.codeField, m_layout.clearsOutput);
}

void CAccountTableView::OnLevelMode(fw::CommandId id) {
    if (!GetKqDoc()) return;
    const QueryValues before = SavedQuery();
    SetListsOneLevel(id == res::ID_ZW_NEXT_LEVEL);
    // The row is read before loading, so the cursor can stay near its place; outside the body it
    // starts at row 0.
    Requery(InBody() ? m_cur.row : 0, QString(), before);
}

void CAccountTableView::OnToggle(fw::CommandId id) {
    int* flag = ToggleFlag(id);
    if (!flag) return;
    // Saved before the flip below, which turns any nonzero flag into 0 and 0 into 1.
    const QueryValues before = SavedQuery();
    *flag = *flag ? 0 : 1;
    Requery(InBody() ? m_cur.row : 0, QString(), before);
}

void CAccountTableView::OnRefresh() {
    // Nothing has been changed here, so restoring after a failed load puts back the same values.
    Requery(InBody() ? m_cur.row : 0, QString(), SavedQuery());
}

const fw::CommandTable* CAccountTableView::commandTable() const {
    using View = CAccountTableView;
    // Built once, on the first call, and then shared by all views of this class. That works
    // because the entries are member functions, not bound to the view that happened to build the
    // table; this is used only during building, to fetch the base table.
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CLedgerBookView::commandTable());
        // The ranges rely on the numeric order of the command ids. An id that falls inside a
        // toggle range without a case in ToggleFlag is ignored by OnToggle and greyed by
        // OnUpdateCheck.
        t.onRange(res::ID_ZW_NEXT_LEVEL, res::ID_ZW_ALL_LEVELS, &View::OnLevelMode)
            .onRange(res::ID_ZW_INCLUDE_RECORDS, res::ID_ZW_OWN_RECORDS, &View::OnToggle)
            .onRange(res::ID_ZW_DROP_LEVEL_BALANCES, res::ID_ZW_DROP_NO_MOVEMENT, &View::OnToggle)
            .on(res::ID_KQ_REFRESH, &View::OnRefresh)
            .on(res::ID_KQ_GO_FORWARD, &View::OnEnterAccount)
            .on(res::ID_KQ_GO_BACK, &View::OnGoBack)
            .update(res::ID_KQ_GO_FORWARD, &View::OnUpdateByRule)
            .update(res::ID_KQ_GO_BACK, &View::OnUpdateByRule)
            .updateRange(res::ID_ZW_NEXT_LEVEL, res::ID_ZW_ALL_LEVELS, &View::OnUpdateCheck)
            .updateRange(res::ID_ZW_INCLUDE_RECORDS, res::ID_ZW_OWN_RECORDS, &View::OnUpdateCheck)
            .updateRange(res::ID_ZW_DROP_LEVEL_BALANCES, res::ID_ZW_DROP_NO_MOVEMENT,
                         &View::OnUpdateCheck);
        return t;
    }();
    return &table;
}
