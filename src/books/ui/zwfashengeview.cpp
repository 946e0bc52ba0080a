/*
 * Fits the shared account table window to the balance table. The constructor gives the base class
 * its fields and menu entries, TableQuery and the two level methods give it access to the
 * document's query, and AfterRequery takes up the print format of the form. For the foot,
 * PrintTotals takes its texts from BalanceTotals, which adds the covered rows one by one through
 * SumRowIntoTotals.
 */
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
    : CAccountTableView({FieldCode,
                         FieldName,
                         NameCell,
                         false,
                         QStringLiteral("子目余额"),
                         {{QStringLiteral("去掉余额平的账户"), res::ID_ZW_DROP_LEVEL_BALANCES},
                          {QStringLiteral("去掉零发生额的账户"), res::ID_ZW_DROP_NO_MOVEMENT}}},
                        parent) {}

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
    // Any mode but "0" counts as one level, though SetListsOneLevel writes only "0" and "1".
    // Without a document the answer is false.
    return doc && doc->m_query.levelMode != QLatin1String("0");
}

void CZwFaShengEView::SetListsOneLevel(bool one) {
    if (CZwFaShengEDoc* doc = GetDoc())
        doc->m_query.levelMode = one ? QStringLiteral("1") : QStringLiteral("0");
}

CAccountTableView::Query CZwFaShengEView::TableQuery() {
    CZwFaShengEDoc* doc = GetDoc();
    if (!doc) return {};
    auto& q = doc->m_query;
    // These are pointers into m_query, so a value written through them is what the document's next
    // load queries with. They are valid only as long as the document lives and must not be kept
    // beyond it.
    return {&q.account, &q.include, &q.own, &q.dropLevel, &q.dropNoMovement};
}

// --- drawing -----------------------------------------------------------------------

void CZwFaShengEView::SumRowIntoTotals(int row, QVector<double>& totals) {
    const CZwFaShengEDoc* doc = GetDoc();
    // A row outside the table adds nothing, so the caller's range need not be clipped to the rows.
    if (!doc || row < 0 || row >= doc->GetRowCount()) return;
    balancetable::SumRowIntoTotals(doc->RowCells(row), doc->ShownFields(), totals);
}

QStringList CZwFaShengEView::BalanceTotals(const CKqGridDC& dc) {
    CZwFaShengEDoc* doc = GetDoc();
    if (!doc) return {};
    int first = 0, last = 0;
    TotalRowRange(dc, first, last);
    // One sum per column; totals, less and more share the column index. The row range is half
    // open: first 2 and last 5 add rows 2, 3 and 4.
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
    // Both sizes limit the loop, since texts is empty without a document and fields is indexed by
    // the same c.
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
    // A failed read of the print format ends here in a message box; ApplyFieldWidths is then
    // skipped and the exception does not reach the caller.
    try {
        m_printFormat.ReadFromDatabase(m_pDB, m_nFormNo, m_printFormat.m_strFieldMode);
        ApplyFieldWidths();
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
    }
}
