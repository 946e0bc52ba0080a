#include "books/ui/kqxmdoc3.h"

#include "books/interesttable.h"
#include "books/ledgerquery.h"
#include "books/ui/interestdlg.h"
#include "ledger/zwsubt.h"
#include "shell/kqenvironment.h"
#include "shell/operatorhost.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"
#include "shell/yearfileheader.h"
#include "ui/kqbusyindicator.h"

using namespace interesttable;

void CKqxmDoc3::OnInitDocument() {
    if (CKqApp* app = KqApp())
        if (CKqMainFrm* frame = app->GetMainFrm(); frame && frame->outBox())
            frame->outBox()->hide();
    m_nExtraCells = kExtraCells;
    OperatorHost* host = RunningOperator();
    const int year = host && host->GetOperatorEnvironment().IsOpen()
                         ? host->GetOperatorEnvironment().GetYear()
                         : YearFileHeader::Year(m_pDB);
    m_query = QueryFromSettings(Settings(), year, m_nRateKind);
}

bool CKqxmDoc3::PromptQuery(int) {
    CInterestDlg dialog(IsMainBook(), m_pDB, m_query, m_nRateKind);
    if (dialog.DoModal() != fw::IDOK) return false;
    m_query = dialog.query();
    m_nRateKind = dialog.rateKind();
    Settings() = SettingsFromQuery(m_query, m_nRateKind);
    return true;
}

void CKqxmDoc3::InitDefaultFormDef(CKqFormDef& def) {
    InitFormDef(def);
}

void CKqxmDoc3::InitDefaultColumns(CKqFormDef& def) {
    InitColumns(def);
}

int CKqxmDoc3::GetColumnVisibility(const CKqFormDef& def, int formula) {
    return ColumnVisibility(def.m_formulas.at(formula).FieldNo());
}

void CKqxmDoc3::InitDefaultNotes(CKqFormDef& def) {
    InitNotes(def);
}

QVector<int> CKqxmDoc3::ShownFields() const {
    QVector<int> fields;
    for (const CKqFormFormula& f : m_formDef.m_formulas)
        if (f.IsShown()) fields << f.FieldNo();
    return fields;
}

void CKqxmDoc3::LoadData() {
    CKqBusyIndicator busy;
    m_rows.RemoveAll();
    m_rowStates.clear();
    CInterestItemArray items;
    ComputeInterestItems(m_query, items, m_pDB, LineTable(), [&busy](int done, int total) {
        if (total > 2) busy.SetProgress(done, total);
    });
    m_strAccountName.clear();
    if (!m_query.account.isEmpty())
        m_strAccountName = CZwSubt(IsMainBook() ? 1 : 0).LookUp(m_pDB, m_query.account).name;
    CKqStringArray empty;
    QString state;
    MakeEmptyRow(empty, state);
    for (const CKqStringArray& row : InterestRows(items, ShownFields())) AddRow(row, state);
    if (items.isEmpty()) AppendEmptyRow();
}

QString CKqxmDoc3::RowCode(int row) const {
    const int column = FindColumnByField(FieldCode);
    if (column < 0 || row < 0 || row >= GetRowCount()) return QString();
    return m_rows[row].value(column);
}

QString CKqxmDoc3::RowInterest(int row) const {
    if (row < 0 || row >= GetRowCount()) return QString();
    return m_rows[row].value(GetColumnCount() + InterestCell);
}

bool CKqxmDoc3::HasSubAccounts(const QString& code) const {
    return HasChartSubAccounts(IsMainBook(), code, m_pDB);
}
