#include "books/ui/zwfashengeview.h"

#include <QAction>
#include <QMenu>

#include "base/smallutil.h"
#include "books/balancetable.h"
#include "books/ui/zwfashengedoc.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"

using namespace balancetable;

namespace {

using kqgrid::kText;

}  // namespace

CZwFaShengEView::CZwFaShengEView(QWidget* parent) : CLedgerBookView(parent) {}

CZwFaShengEDoc* CZwFaShengEView::GetDoc() const {
    return dynamic_cast<CZwFaShengEDoc*>(document());
}

void CZwFaShengEView::InitLayout() {
    const CZwFaShengEDoc* doc = GetDoc();
    m_nTotalRows = doc && doc->m_query.levelMode != QLatin1String("0") ? 1 : 0;
    CForthView::InitLayout();
}

void CZwFaShengEView::FillNoteFieldValues(const QString& name, QString& text) {
    const CZwFaShengEDoc* doc = GetDoc();
    if (!doc) return;
    if (name == QStringLiteral("账户代码"))
        text = doc->m_query.account;
    else if (name == QStringLiteral("账户名称"))
        text = doc->m_strAccountName;
    else if (name == QStringLiteral("日期"))
        text = FormatDateRange(doc->m_query.startDate, doc->m_query.endDate);
}

void CZwFaShengEView::AddContextMenuItems(QMenu* menu) {
    const CZwFaShengEDoc* doc = GetDoc();
    if (!doc) return;
    const bool main = doc->IsMainBook();
    QList<fw::MenuDef> items{{QStringLiteral("子目余额"), res::ID_KQ_GO_FORWARD},
                             {QStringLiteral("后退"), res::ID_KQ_GO_BACK},
                             fw::MenuDef::separator(),
                             {QStringLiteral("下级同级账户"), res::ID_ZW_NEXT_LEVEL},
                             {QStringLiteral("所有下级账户"), res::ID_ZW_ALL_LEVELS},
                             fw::MenuDef::separator()};
    if (!main) items << fw::MenuDef{QStringLiteral("含本账户账簿记录"), res::ID_ZW_OWN_RECORDS};
    items << fw::MenuDef{main ? QStringLiteral("包含未核凭证")
                              : QStringLiteral("含对方账户账簿记录"),
                         res::ID_ZW_INCLUDE_RECORDS}
          << fw::MenuDef{QStringLiteral("去掉余额平的账户"), res::ID_ZW_DROP_LEVEL_BALANCES}
          << fw::MenuDef{QStringLiteral("去掉零发生额的账户"), res::ID_ZW_DROP_NO_MOVEMENT}
          << fw::MenuDef::separator() << fw::MenuDef{QStringLiteral("刷新"), res::ID_KQ_REFRESH};
    CLedgerBookDoc::InsertContextMenuItems(this, menu, items);
}

int CZwFaShengEView::IsCommandEnabled(unsigned id) {
    CZwFaShengEDoc* doc = GetDoc();
    if (!doc) return 0;
    const bool codeShown = Column(FieldCode) >= 0;
    if (id == res::ID_KQ_GO_BACK) return InBody() && codeShown && !doc->m_query.account.isEmpty();
    if (id == res::ID_KQ_GO_FORWARD)
        return InBody() && codeShown && doc->EnterSubAccounts(doc->AccountOf(m_cur.row), false);
    return 1;
}

void CZwFaShengEView::OnUpdateCheck(fw::CommandState& state) {
    const CZwFaShengEDoc* doc = GetDoc();
    state.enable(doc != nullptr);
    if (!doc) return;
    const CLedgerQuery& q = doc->m_query;
    switch (state.id()) {
        case res::ID_ZW_NEXT_LEVEL:
            state.setCheck(q.levelMode == QLatin1String("1"));
            break;
        case res::ID_ZW_ALL_LEVELS:
            state.setCheck(q.levelMode != QLatin1String("1"));
            break;
        case res::ID_ZW_INCLUDE_RECORDS:
            state.setCheck(q.include != 0);
            break;
        case res::ID_ZW_OWN_RECORDS:
            state.setCheck(!doc->IsMainBook() && q.own != 0);
            break;
        case res::ID_ZW_DROP_LEVEL_BALANCES:
            state.setCheck(q.dropLevel != 0);
            break;
        case res::ID_ZW_DROP_NO_MOVEMENT:
            state.setCheck(q.dropNoMovement != 0);
            break;
        default:
            break;
    }
}

// --- drawing -----------------------------------------------------------------------

bool CZwFaShengEView::DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) {
    return DrawNameInCodeCell(dc, row, column, region, FieldCode, FieldName, NameCell);
}

void CZwFaShengEView::SumRowIntoTotals(int row, QVector<double>& totals) {
    const CZwFaShengEDoc* doc = GetDoc();
    if (!doc || row < 0 || row >= doc->GetRowCount()) return;
    balancetable::SumRowIntoTotals(doc->m_rows.GetAt(row), doc->ShownFields(), totals);
}

QStringList CZwFaShengEView::BalanceTotals(const CKqGridDC& dc) {
    CZwFaShengEDoc* doc = GetDoc();
    if (!doc) return {};
    int first = 0, last = 0;
    TotalRowRange(dc, first, last);
    QVector<double> totals(doc->GetColumnCount(), 0.0);
    for (int r = first; r < last; ++r) SumRowIntoTotals(r, totals);
    QVector<int> less, more;
    for (int c = 0; c < doc->GetColumnCount(); ++c) {
        less << doc->ColumnOf(c).lessDecimals;
        more << doc->ColumnOf(c).moreDecimals;
    }
    return balancetable::TotalsTexts(totals, doc->ShownFields(), less, more);
}

void CZwFaShengEView::PrintTotals(CKqGridDC& dc) {
    const CZwFaShengEDoc* doc = GetDoc();
    if (!doc) return;
    const QStringList texts = BalanceTotals(dc);
    const QVector<int> fields = doc->ShownFields();
    for (int c = 0; c < texts.size() && c < fields.size(); ++c) {
        if (texts.at(c).isEmpty()) continue;
        const bool direction =
            fields.at(c) == FieldOpeningDirection || fields.at(c) == FieldClosingDirection;
        DrawFieldText(dc, 0, c, kqgrid::kFormFoot, texts.at(c),
                      direction ? QStringLiteral("MID") : QStringLiteral("RIGHT"));
    }
}

// --- commands ----------------------------------------------------------------------

void CZwFaShengEView::Requery(int row, const QString& account) {
    CZwFaShengEDoc* doc = GetDoc();
    if (!doc) return;
    try {
        doc->LoadData();
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
    }
    if (doc->GetRowCount() == 0) doc->AppendEmptyRow();
    InitLayout();
    if (m_pDB && m_pDB->isOpen()) {
        try {
            m_printFormat.ReadFromDatabase(m_pDB, m_nFormNo, m_printFormat.m_strFieldMode);
            ApplyFieldWidths();
        } catch (const fw::DbError& error) {
            fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        }
    }
    TakeRows(row, account, FieldCode, false);
}

void CZwFaShengEView::OnEnterSubAccounts() {
    CZwFaShengEDoc* doc = GetDoc();
    if (!doc || !InBody() || Column(FieldCode) < 0) return;
    try {
        if (!doc->EnterSubAccounts(doc->AccountOf(m_cur.row), true)) return;
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    m_cur.column = 0;
    Requery(0);
}

void CZwFaShengEView::OnGoBack() {
    CZwFaShengEDoc* doc = GetDoc();
    if (!doc || Column(FieldCode) < 0) return;
    QString left;
    if (!doc->MoveToParentAccount(left, true)) return;
    m_cur.column = 0;
    Requery(0, left);
}

void CZwFaShengEView::OnLevelMode(fw::CommandId id) {
    if (CZwFaShengEDoc* doc = GetDoc()) {
        doc->m_query.levelMode =
            id == res::ID_ZW_NEXT_LEVEL ? QStringLiteral("1") : QStringLiteral("0");
        OnRefresh();
    }
}

void CZwFaShengEView::OnToggle(fw::CommandId id) {
    CZwFaShengEDoc* doc = GetDoc();
    if (!doc) return;
    CLedgerQuery& q = doc->m_query;
    int& flag = id == res::ID_ZW_INCLUDE_RECORDS       ? q.include
                : id == res::ID_ZW_OWN_RECORDS         ? q.own
                : id == res::ID_ZW_DROP_LEVEL_BALANCES ? q.dropLevel
                                                       : q.dropNoMovement;
    flag = flag ? 0 : 1;
    OnRefresh();
}

void CZwFaShengEView::OnRefresh() {
    m_cur.column = 0;
    Requery(m_cur.region == kText ? m_cur.row : 0);
}

const fw::CommandTable* CZwFaShengEView::commandTable() const {
    using View = CZwFaShengEView;
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CLedgerBookView::commandTable());
        t.on(res::ID_KQ_GO_FORWARD, &View::OnEnterSubAccounts)
            .on(res::ID_KQ_GO_BACK, &View::OnGoBack)
            .onRange(res::ID_ZW_NEXT_LEVEL, res::ID_ZW_ALL_LEVELS, &View::OnLevelMode)
            .onRange(res::ID_ZW_INCLUDE_RECORDS, res::ID_ZW_OWN_RECORDS, &View::OnToggle)
            .onRange(res::ID_ZW_DROP_LEVEL_BALANCES, res::ID_ZW_DROP_NO_MOVEMENT, &View::OnToggle)
            .on(res::ID_KQ_REFRESH, &View::OnRefresh)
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
