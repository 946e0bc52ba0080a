/*
 * Runs a ledger search and hands its hits to the grid as rows. OnInitDocument fills m_condition
 * from the nine stored settings, PromptQuery replaces it and writes it back, and LoadData queries
 * with it, so a reload repeats the last accepted search.
 */
#include "books/ui/markydoc.h"

#include "books/ledgersearchform.h"
#include "books/ui/ledgersearchdlg.h"
#include "ui/kqbusyindicator.h"

using namespace ledgersearch;

CMarkyDoc::CMarkyDoc() : CLedgerBookDoc(ledgersearch::Layout()) {}

void CMarkyDoc::OnInitDocument() {
    HideOutputBox();
    m_strYear = QString::number(OpenYear());
    m_nExtraCells = kExtraCells;
    QStringList& settings = Settings();
    if (settings.size() != 9) settings = DefaultSearchSettings(m_strYear);
    // Settings kept from another year would otherwise search that year instead of the open one.
    settings[4] = m_strYear;
    m_condition = SearchConditionFromSettings(settings, IsMainBook());
    m_strConditionText.clear();
}

bool CMarkyDoc::PromptQuery(int) {
    CLedgerSearchDlg dialog(m_condition, m_pDB);
    if (!dialog.AskConditions(m_strConditionText, m_condition)) return false;
    Settings() = SearchSettings(m_condition);
    return true;
}

void CMarkyDoc::LoadData() {
    ExpandYearInHeaders(m_formDef, m_strYear.toInt());
    CKqBusyIndicator busy;
    ClearRows();
    CLedgerSearchHitArray hits;
    m_condition.year = m_strYear;
    QuerySearchHits(m_condition, hits, m_pDB);
    SetRowSource(SearchRows(std::move(hits), ShownFields()));
}

QString CMarkyDoc::RowVoucher(int row) const {
    return FieldText(row, FieldVoucher);
}

QString CMarkyDoc::RowDate(int row) const {
    // Hidden cells follow the shown columns: with 8 columns the date is cell 8 + DateCell.
    return CellText(row, GetColumnCount() + DateCell);
}
