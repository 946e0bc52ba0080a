#include "books/ui/zwsubtprnview.h"

#include <QListWidget>
#include <QMenu>
#include <algorithm>

#include "books/accountcatalogue.h"
#include "books/ui/ledgerbookdoc.h"
#include "books/ui/zwsubtprndoc.h"
#include "platform/db/dberror.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"

using namespace accountcatalogue;

namespace {

using kqgrid::kText;

}  // namespace

CZwSubtPrnView::CZwSubtPrnView(QWidget* parent) : CForthView(parent) {}

CZwSubtPrnDoc* CZwSubtPrnView::GetDoc() const {
    return dynamic_cast<CZwSubtPrnDoc*>(document());
}

bool CZwSubtPrnView::CodeShown() const {
    const CZwSubtPrnDoc* doc = GetDoc();
    return doc && doc->FindColumnByField(FieldCode) >= 0;
}

void CZwSubtPrnView::FillNoteFieldValues(const QString& name, QString& text) {
    if (name != QStringLiteral("日期")) return;
    const QDate today = fw::clock::today();
    text =
        QStringLiteral("%1 年 %2 月 %3 日").arg(today.year()).arg(today.month()).arg(today.day());
}

void CZwSubtPrnView::AddContextMenuItems(QMenu* menu) {
    CLedgerBookDoc::InsertContextMenuItems(this, menu,
                                           {{QStringLiteral("前进"), res::ID_KQ_GO_FORWARD},
                                            {QStringLiteral("后退"), res::ID_KQ_GO_BACK},
                                            fw::MenuDef::separator(),
                                            {QStringLiteral("刷新"), res::ID_KQ_REFRESH}});
}

int CZwSubtPrnView::IsCommandEnabled(unsigned id) {
    CZwSubtPrnDoc* doc = GetDoc();
    if (!doc) return 0;
    if (id == res::ID_KQ_GO_BACK) return !doc->m_strRoot.isEmpty();
    if (id == res::ID_KQ_GO_FORWARD)
        return m_cur.region == kText && CodeShown() && doc->HasSubAccounts(doc->RowCode(m_cur.row));
    return 1;
}

void CZwSubtPrnView::OnUpdateByRule(fw::CommandState& state) {
    bool enabled = false;
    try {
        enabled = IsCommandEnabled(state.id()) != 0;
    } catch (const fw::DbError&) {
        // A chart that cannot be read offers no step down.
    }
    state.enable(enabled);
}

void CZwSubtPrnView::Rebuild(int row, const QString& account) {
    CZwSubtPrnDoc* doc = GetDoc();
    if (!doc) return;
    try {
        doc->FillCatalogueRows();
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
    }
    if (doc->GetRowCount() == 0) doc->AppendEmptyRow();
    for (int r = 0; !account.isEmpty() && r < doc->GetRowCount(); ++r)
        if (doc->RowCode(r) == account) row = r;
    const int lastRow = std::max(doc->GetRowCount() - 1, 0);
    m_cur = CKqCellRef{std::clamp(row, 0, lastRow), m_cur.column, kText};
    RecalcLayout(true);
    RefreshCurrentCell();
    EnsureCurrentCellVisible();
    if (QListWidget* list = GetOutputListBox()) list->clear();
}

void CZwSubtPrnView::OnGoForward() {
    CZwSubtPrnDoc* doc = GetDoc();
    if (!doc || m_cur.region != kText || !CodeShown()) return;
    const QString code = doc->RowCode(m_cur.row);
    try {
        if (!doc->HasSubAccounts(code)) return;
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    doc->SetRoot(code);
    Rebuild(0);
}

void CZwSubtPrnView::OnGoBack() {
    CZwSubtPrnDoc* doc = GetDoc();
    QString parent;
    if (!doc || !CodeShown() || !ParentOfRoot(doc->m_strRoot, parent)) return;
    const QString left = doc->m_strRoot;
    doc->SetRoot(parent);
    Rebuild(0, left);
}

void CZwSubtPrnView::OnRefresh() {
    Rebuild(m_cur.region == kText ? m_cur.row : 0);
}

const fw::CommandTable* CZwSubtPrnView::commandTable() const {
    using View = CZwSubtPrnView;
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CForthView::commandTable());
        t.on(res::ID_KQ_GO_FORWARD, &View::OnGoForward)
            .on(res::ID_KQ_GO_BACK, &View::OnGoBack)
            .on(res::ID_KQ_REFRESH, &View::OnRefresh)
            .update(res::ID_KQ_GO_FORWARD, &View::OnUpdateByRule)
            .update(res::ID_KQ_GO_BACK, &View::OnUpdateByRule);
        return t;
    }();
    return &table;
}
