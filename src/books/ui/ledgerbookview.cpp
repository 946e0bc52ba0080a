/*
 * Gives the ledger windows their common grid behaviour on top of the attached document, which may
 * be absent. After a query, rows are read by LoadAgain and the cursor is then placed by TakeRows;
 * both add an empty row when there is none, so the cursor has a row to stand on. Database errors
 * end here, as a message or as a disabled command.
 */
#include "books/ui/ledgerbookview.h"

#include <QListWidget>
#include <algorithm>

#include "forms/ui/kqdoc.h"
#include "platform/db/dberror.h"
#include "platform/db/workerrors.h"
#include "platform/ui/commands.h"

int CLedgerBookView::Column(int field) const {
    const CKqDoc* doc = GetKqDoc();
    return doc ? doc->FindColumnByField(field) : -1;
}

bool CLedgerBookView::InBody() const {
    return m_cur.region == kqgrid::kText;
}

bool CLedgerBookView::DrawNameInCodeCell(CKqGridDC& dc, int row, int column, const QString& region,
                                         int codeField, int nameField, int nameCell) {
    CKqDoc* doc = GetKqDoc();
    if (!doc || region != kqgrid::kText || Column(nameField) >= 0 || column != Column(codeField) ||
        row >= doc->GetRowCount())
        return false;
    // The name lies behind the row's real columns: with 8 columns and nameCell 0 it is cell 8.
    DrawFieldText(dc, row, column, kqgrid::kText,
                  doc->CellText(row, doc->GetColumnCount() + nameCell),
                  doc->ColumnOf(column).colFormat.align);
    return true;
}

bool CLedgerBookView::LoadAgain() {
    CKqDoc* doc = GetKqDoc();
    if (!doc) return false;
    bool read = true;
    try {
        doc->LoadData();
    } catch (const fw::DbError& error) {
        fw::tellReadError(error);
        read = false;
    }
    // This also runs after a failed read, which may have left no rows.
    if (doc->GetRowCount() == 0) doc->AppendEmptyRow();
    return read;
}

void CLedgerBookView::OnUpdateByRule(fw::CommandState& state) {
    bool enabled = false;
    try {
        enabled = IsCommandEnabled(state.id()) != 0;
    } catch (const fw::DbError&) {
        // A chart that cannot be read offers no step down.
    }
    state.enable(enabled);
}

void CLedgerBookView::TakeRows(int row, const QString& account, int codeField, bool clearOutput) {
    CKqDoc* doc = GetKqDoc();
    if (!doc) return;
    if (doc->GetRowCount() == 0) doc->AppendEmptyRow();
    const int code = Column(codeField);
    // The loop does not stop at a match, so with a repeated code the last such row wins.
    for (int r = 0; !account.isEmpty() && code >= 0 && r < doc->GetRowCount(); ++r)
        if (doc->CellText(r, code) == account) row = r;
    // The upper bound must not fall below 0, or std::clamp would be undefined. With 5 rows, a
    // wanted row 9 becomes row 4.
    const int lastRow = std::max(doc->GetRowCount() - 1, 0);
    m_cur = CKqCellRef{std::clamp(row, 0, lastRow), m_cur.column, kqgrid::kText};
    RecalcLayout(true);
    RefreshCurrentCell();
    EnsureCurrentCellVisible();
    if (!clearOutput) return;
    if (QListWidget* list = GetOutputListBox()) list->clear();
}
