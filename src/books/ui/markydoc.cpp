#include "books/ui/markydoc.h"

#include "books/ledgersearchform.h"
#include "books/ui/ledgersearchdlg.h"
#include "shell/kqenvironment.h"
#include "shell/operatorhost.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"
#include "shell/yearfileheader.h"
#include "ui/kqbusyindicator.h"

using namespace ledgersearch;

void CMarkyDoc::OnInitDocument() {
    if (CKqApp* app = KqApp())
        if (CKqMainFrm* frame = app->GetMainFrm(); frame && frame->outBox())
            frame->outBox()->hide();
    OperatorHost* host = RunningOperator();
    const int year = host && host->GetOperatorEnvironment().IsOpen()
                         ? host->GetOperatorEnvironment().GetYear()
                         : YearFileHeader::Year(m_pDB);
    m_strYear = QString::number(year);
    m_nExtraCells = kExtraCells;
    QStringList& settings = Settings();
    if (settings.size() != 9) settings = DefaultSearchSettings(m_strYear);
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

void CMarkyDoc::InitDefaultFormDef(CKqFormDef& def) {
    InitFormDef(def);
}

void CMarkyDoc::InitDefaultColumns(CKqFormDef& def) {
    InitColumns(def);
    CLedgerBookDoc::InitDefaultColumns(def);
}

int CMarkyDoc::GetColumnVisibility(const CKqFormDef& def, int formula) {
    return ColumnVisibility(def.m_formulas.at(formula).FieldNo(), IsMainBook());
}

void CMarkyDoc::InitDefaultNotes(CKqFormDef& def) {
    InitNotes(def);
}

void CMarkyDoc::InitDefaultHeaderBlocks(CKqFormDef& def) {
    InitHeaderBlocks(def);
}

void CMarkyDoc::LoadData() {
    ExpandYearInHeaders();
    FillSearchRows();
}

void CMarkyDoc::ExpandYearInHeaders() {
    ledgersearch::ExpandYearInHeaders(m_formDef, m_strYear.toInt());
}

QVector<int> CMarkyDoc::ShownFields() const {
    QVector<int> fields;
    for (const CKqFormFormula& f : m_formDef.m_formulas)
        if (f.IsShown()) fields << f.FieldNo();
    return fields;
}

void CMarkyDoc::FillSearchRows() {
    CKqBusyIndicator busy;
    m_rows.RemoveAll();
    m_rowStates.clear();
    CLedgerSearchHitArray hits;
    m_condition.year = m_strYear;
    QuerySearchHits(m_condition, hits, m_pDB);
    CKqStringArray empty;
    QString state;
    MakeEmptyRow(empty, state);
    for (const CKqStringArray& row : SearchRows(hits, ShownFields())) AddRow(row, state);
}

QString CMarkyDoc::RowVoucher(int row) const {
    const int column = FindColumnByField(FieldVoucher);
    if (column < 0 || row < 0 || row >= GetRowCount()) return QString();
    return m_rows[row].value(column);
}

QString CMarkyDoc::RowDate(int row) const {
    if (row < 0 || row >= GetRowCount()) return QString();
    return m_rows[row].value(GetColumnCount() + DateCell);
}
