/*
 * Keeps the interest query between the settings, the dialog and the rows. OnInitDocument reads it
 * from the settings, PromptQuery replaces it and writes the settings back on IDOK, and LoadData
 * computes the rows from it.
 */
#include "books/ui/kqxmdoc3.h"

#include "books/interesttable.h"
#include "books/ui/interestdlg.h"
#include "ledger/zwsubt.h"
#include "ui/kqbusyindicator.h"

using namespace interesttable;

CKqxmDoc3::CKqxmDoc3() : CLedgerBookDoc(interesttable::Layout()) {}

void CKqxmDoc3::OnInitDocument() {
    HideOutputBox();
    // Hidden cells follow the shown columns of each row; RowInterest depends on them.
    m_nExtraCells = kExtraCells;
    m_query = QueryFromSettings(Settings(), OpenYear(), m_nRateKind);
}

bool CKqxmDoc3::PromptQuery(int) {
    CInterestDlg dialog(IsMainBook(), m_pDB, m_query, m_nRateKind);
    if (dialog.DoModal() != fw::IDOK) return false;
    m_query = dialog.query();
    m_nRateKind = dialog.rateKind();
    Settings() = SettingsFromQuery(m_query, m_nRateKind);
    return true;
}

void CKqxmDoc3::LoadData() {
    CKqBusyIndicator busy;
    // Read first: a read that fails leaves the rows and the name.
    CInterestItemArray items;
    // Progress is shown only for more than two steps.
    ComputeInterestItems(m_query, items, m_pDB, LineTable(), [&busy](int done, int total) {
        if (total > 2) busy.SetProgress(done, total);
    });
    QString name;
    if (!m_query.account.isEmpty())
        name = CZwSubt(IsMainBook() ? 1 : 0).LookUp(m_pDB, m_query.account).name;
    // From here on no query runs, so rows and name change together.
    ClearRows();
    m_strAccountName = name;
    AddRows(InterestRows(items, ShownFields()));
    if (items.isEmpty()) AppendEmptyRow();
}

QString CKqxmDoc3::RowCode(int row) const {
    return FieldText(row, FieldCode);
}

// Hidden cells are counted after the columns: with 8 columns the index is 8 + InterestCell.
QString CKqxmDoc3::RowInterest(int row) const {
    return CellText(row, GetColumnCount() + InterestCell);
}
