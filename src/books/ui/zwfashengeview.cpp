#include "books/ui/zwfashengeview.h"

#include "base/smallutil.h"
#include "books/balancetable.h"
#include "books/ui/zwfashengedoc.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"

using namespace balancetable;

CZwFaShengEView::CZwFaShengEView(QWidget* parent)
    : CAccountTableView(FieldCode, FieldName, NameCell, false, parent) {}

CZwFaShengEDoc* CZwFaShengEView::GetDoc() const {
    return dynamic_cast<CZwFaShengEDoc*>(document());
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

bool CZwFaShengEView::ListsOneLevel() const {
    const CZwFaShengEDoc* doc = GetDoc();
    return doc && doc->m_query.levelMode != QLatin1String("0");
}

void CZwFaShengEView::SetListsOneLevel(bool one) {
    if (CZwFaShengEDoc* doc = GetDoc())
        doc->m_query.levelMode = one ? QStringLiteral("1") : QStringLiteral("0");
}

CAccountTableView::Flags CZwFaShengEView::QueryFlags() {
    CZwFaShengEDoc* doc = GetDoc();
    if (!doc) return {};
    auto& q = doc->m_query;
    return {&q.include, &q.own, &q.dropLevel, &q.dropNoMovement};
}

QList<fw::MenuDef> CZwFaShengEView::DropItems() const {
    return {{QStringLiteral("去掉余额平的账户"), res::ID_ZW_DROP_LEVEL_BALANCES},
            {QStringLiteral("去掉零发生额的账户"), res::ID_ZW_DROP_NO_MOVEMENT}};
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

// --- drawing -----------------------------------------------------------------------

void CZwFaShengEView::SumRowIntoTotals(int row, QVector<double>& totals) {
    const CZwFaShengEDoc* doc = GetDoc();
    if (!doc || row < 0 || row >= doc->GetRowCount()) return;
    balancetable::SumRowIntoTotals(doc->RowCells(row), doc->ShownFields(), totals);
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

void CZwFaShengEView::AfterRequery() {
    if (!m_pDB || !m_pDB->isOpen()) return;
    try {
        m_printFormat.ReadFromDatabase(m_pDB, m_nFormNo, m_printFormat.m_strFieldMode);
        ApplyFieldWidths();
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
    }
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

const fw::CommandTable* CZwFaShengEView::commandTable() const {
    using View = CZwFaShengEView;
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CAccountTableView::commandTable());
        t.on(res::ID_KQ_GO_FORWARD, &View::OnEnterSubAccounts)
            .on(res::ID_KQ_GO_BACK, &View::OnGoBack);
        return t;
    }();
    return &table;
}
