/*
 * Walks the account chart by changing the document's root and reading the rows again. 前进 makes the
 * current row's account the new root, 后退 the root's parent; both set the root first and then go
 * through Rebuild, which restores the earlier root when the read fails. 刷新 takes the same path
 * with the root unchanged. IsCommandEnabled gives the conditions for the two moves, and the
 * handlers test them again before they act.
 */
#include "books/ui/zwsubtprnview.h"

#include <QMenu>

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

CZwSubtPrnView::CZwSubtPrnView(QWidget* parent) : CLedgerBookView(parent) {}

CZwSubtPrnDoc* CZwSubtPrnView::GetDoc() const {
    return dynamic_cast<CZwSubtPrnDoc*>(document());
}

bool CZwSubtPrnView::CodeShown() const {
    return Column(FieldCode) >= 0;
}

void CZwSubtPrnView::FillNoteFieldValues(const QString& name, QString& text) {
    if (name != QStringLiteral("日期")) return;
    // Month and day are not padded, so a day in March reads 3 月 and not 03 月.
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
    // An empty root stands for the whole chart, so there is no level above it.
    if (id == res::ID_KQ_GO_BACK) return !doc->m_strRoot.isEmpty();
    if (id == res::ID_KQ_GO_FORWARD)
        return m_cur.region == kText && CodeShown() && doc->HasSubAccounts(doc->RowCode(m_cur.row));
    return 1;
}

// The caller has already set the new root, so `before` must be the root from before that call.
void CZwSubtPrnView::Rebuild(int row, const QString& account, const QString& before) {
    CZwSubtPrnDoc* doc = GetDoc();
    if (!doc) return;
    if (!LoadAgain()) {
        doc->SetRoot(before);
        return;
    }
    TakeRows(row, account, FieldCode, true);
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
    // Kept before SetRoot replaces m_strRoot, since Rebuild needs it to undo the step.
    const QString before = doc->m_strRoot;
    doc->SetRoot(code);
    Rebuild(0, QString(), before);
}

void CZwSubtPrnView::OnGoBack() {
    CZwSubtPrnDoc* doc = GetDoc();
    QString parent;
    if (!doc || !CodeShown() || !ParentOfRoot(doc->m_strRoot, parent)) return;
    const QString left = doc->m_strRoot;
    doc->SetRoot(parent);
    // The root just left serves twice: its row gets the cursor in the parent's list, and it is the
    // root to restore if the read fails.
    Rebuild(0, left, left);
}

void CZwSubtPrnView::OnRefresh() {
    if (CZwSubtPrnDoc* doc = GetDoc())
        Rebuild(m_cur.region == kText ? m_cur.row : 0, QString(), doc->m_strRoot);
}

const fw::CommandTable* CZwSubtPrnView::commandTable() const {
    using View = CZwSubtPrnView;
    // Built at the first call and shared by every view of the class; `this` is needed only to
    // reach the base table.
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CLedgerBookView::commandTable());
        t.on(res::ID_KQ_GO_FORWARD, &View::OnGoForward)
            .on(res::ID_KQ_GO_BACK, &View::OnGoBack)
            .on(res::ID_KQ_REFRESH, &View::OnRefresh)
            .update(res::ID_KQ_GO_FORWARD, &View::OnUpdateByRule)
            .update(res::ID_KQ_GO_BACK, &View::OnUpdateByRule);
        return t;
    }();
    return &table;
}
