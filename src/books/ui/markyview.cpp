/*
 * Presents the found lines and runs the window's commands on them. commandTable routes the command
 * ids to OnViewVoucher and OnRefresh; the first checks IsCommandEnabled before it acts, the second
 * reloads and then brings the cursor back within the rows. The document is reached through GetDoc,
 * which gives null when none of the right type is attached.
 */
#include "books/ui/markyview.h"

#include <QMenu>
#include <algorithm>

#include "books/ledgersearchform.h"
#include "books/ui/markydoc.h"
#include "forms/ui/formdatatype.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/kqperiodlist.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"

using namespace ledgersearch;

namespace {

using kqgrid::kText;

constexpr int kVoucherKind = 100;

}  // namespace

CMarkyView::CMarkyView(QWidget* parent) : CLedgerBookView(parent) {}

CMarkyDoc* CMarkyView::GetDoc() const {
    return dynamic_cast<CMarkyDoc*>(document());
}

void CMarkyView::FillNoteFieldValues(const QString& name, QString& text) {
    if (const CMarkyDoc* doc = GetDoc(); doc && name == QStringLiteral("条件"))
        text = doc->m_strConditionText;
}

void CMarkyView::AddContextMenuItems(QMenu* menu) {
    CLedgerBookDoc::InsertContextMenuItems(this, menu,
                                           {{QStringLiteral("查凭证"), res::ID_ZW_VIEW_VOUCHER},
                                            fw::MenuDef::separator(),
                                            {QStringLiteral("刷新"), res::ID_KQ_REFRESH}});
}

int CMarkyView::IsCommandEnabled(unsigned id) {
    const CMarkyDoc* doc = GetDoc();
    if (!doc) return 0;
    if (id == res::ID_KQ_GO_BACK) return 0;
    // Needs a module other than 2, a voucher column, the cursor in the text region and a row with
    // a voucher number; a row beyond the found lines has none.
    if (id == res::ID_ZW_VIEW_VOUCHER)
        return doc->m_nModuleNo != 2 && Column(FieldVoucher) >= 0 && m_cur.region == kText &&
               !doc->RowVoucher(m_cur.row).isEmpty();
    return 1;
}

bool CMarkyView::DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) {
    return DrawNameInCodeCell(dc, row, column, region, FieldCode, FieldName, NameCell);
}

void CMarkyView::OnViewVoucher() {
    const CMarkyDoc* doc = GetDoc();
    // Serves as the null check of doc too: without a document the answer is 0, so the dereferences
    // below are not reached.
    if (!IsCommandEnabled(res::ID_ZW_VIEW_VOUCHER)) return;
    const QString argument = VoucherArgument(
        CountCalendarDates(doc->RowDate(m_cur.row), doc->m_pDB), doc->RowVoucher(m_cur.row));
    if (auto* module = dynamic_cast<CFormDataType*>(FindModule(doc->m_nModuleNo)))
        module->OpenDocumentWithArg(kVoucherKind, 0, argument);
    CKqApp* app = KqApp();
    CKqMainFrm* frame = app ? app->GetMainFrm() : nullptr;
    if (frame && frame->outBox()) frame->outBox()->hide();
}

void CMarkyView::OnRefresh() {
    CMarkyDoc* doc = GetDoc();
    if (!doc) return;
    LoadAgain();
    // A new search may find fewer lines: with the cursor on row 9 and 4 rows left, lastRow is 3
    // and the cursor moves there. No rows give max(-1, 0) = 0, so the limit is never negative.
    const int lastRow = std::max(doc->GetRowCount() - 1, 0);
    if (m_cur.row > lastRow) m_cur.row = lastRow;
    RecalcLayout(true);
    RefreshCurrentCell();
}

const fw::CommandTable* CMarkyView::commandTable() const {
    using View = CMarkyView;
    // Built on the first call and shared by all later views, so nothing in it may depend on the
    // view that happened to ask first.
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CLedgerBookView::commandTable());
        t.on(res::ID_ZW_VIEW_VOUCHER, &View::OnViewVoucher)
            .on(res::ID_KQ_REFRESH, &View::OnRefresh)
            .update(res::ID_ZW_VIEW_VOUCHER, &View::OnUpdateByRule)
            .update(res::ID_KQ_GO_BACK, &View::OnUpdateByRule);
        return t;
    }();
    return &table;
}
