#include "books/ui/zwfashengedoc.h"

#include "books/balancetable.h"
#include "books/ui/ledgerquerydlg.h"
#include "ledger/zwsubt.h"
#include "platform/sys/clock.h"
#include "shell/kqenvironment.h"
#include "shell/operatorhost.h"
#include "shell/yearfileheader.h"
#include "ui/kqbusyindicator.h"

using namespace balancetable;

QString CZwFaShengEDoc::AccountOf(int row) const {
    const int code = FindColumnByField(FieldCode);
    if (code < 0 || row < 0 || row >= GetRowCount()) return QString();
    return m_rows[row].value(code);
}

QVector<int> CZwFaShengEDoc::ShownFields() const {
    QVector<int> fields;
    for (const CKqFormFormula& f : m_formDef.m_formulas)
        if (f.IsShown()) fields << f.FieldNo();
    return fields;
}

void CZwFaShengEDoc::OnInitDocument() {
    m_nAccountingKind = 0;
    m_nExtraCells = kExtraCells;
    QStringList& settings = Settings();
    if (settings.size() != 9) settings = DefaultSettings(m_pDB, fw::clock::today().month());
    OperatorHost* host = RunningOperator();
    const int year = host && host->GetOperatorEnvironment().IsOpen()
                         ? host->GetOperatorEnvironment().GetYear()
                         : YearFileHeader::Year(m_pDB);
    m_query = QueryFromSettings(settings, year, IsMainBook());
}

bool CZwFaShengEDoc::PromptQuery(int) {
    CLedgerQueryDlg dialog(m_query, m_pDB);
    if (dialog.DoModal() != fw::IDOK) return false;
    m_query = dialog.query();
    Settings() = SettingsFromQuery(m_query);
    return true;
}

// --- layout ----------------------------------------------------------------------

void CZwFaShengEDoc::InitDefaultFormDef(CKqFormDef& def) {
    InitFormDef(def);
}

void CZwFaShengEDoc::InitDefaultColumns(CKqFormDef& def) {
    InitColumns(def, def.nForm);
}

int CZwFaShengEDoc::GetColumnVisibility(const CKqFormDef& def, int formula) {
    return ColumnVisibility(def.m_formulas.at(formula).FieldNo());
}

void CZwFaShengEDoc::InitDefaultNotes(CKqFormDef& def) {
    InitNotes(def);
}

void CZwFaShengEDoc::InitDefaultHeaderBlocks(CKqFormDef& def) {
    InitHeaderBlocks(def, def.nForm, def.nForm / 4);
}

// --- the query -------------------------------------------------------------------

void CZwFaShengEDoc::LoadData() {
    const bool main = IsMainBook();
    CKqDataArray accounts;
    ReadAccounts(main, m_query.account, m_query.levelMode, m_pDB, accounts);
    CLedgerAmounts amounts;
    const int left = CLedgerRow().QueryBalances(m_query.include, m_query.own,
                                                m_query.dropLevel != 0, m_query.dropNoMovement != 0,
                                                m_query.account, m_query.startDate, m_query.endDate,
                                                main ? QStringLiteral("P0") : QStringLiteral("PX"),
                                                m_pDB, m_nAccountingKind, accounts, amounts);
    QStringList codes, names;
    for (int i = 0; i < left; ++i) {
        codes << accounts.at(i).m_strValues.value(CZwSubt::KNO);
        names << accounts.at(i).m_strValues.value(CZwSubt::NA);
    }
    const int form = FormNumber(!m_query.balanceOnly, m_nAccountingKind);
    if (form != m_entry.nForm) {
        m_entry.nForm = form;
        RebuildLayout();
    }
    m_strAccountName.clear();
    if (!m_query.account.isEmpty())
        m_strAccountName = CZwSubt(main ? 1 : 0).LookUp(m_pDB, m_query.account).name;
    FillBalanceRows(codes, names, amounts);
}

void CZwFaShengEDoc::FillBalanceRows(const QStringList& codes, const QStringList& names,
                                     const CLedgerAmounts& amounts) {
    CKqBusyIndicator busy;
    m_rows.RemoveAll();
    m_rowStates.clear();
    CKqStringArray empty;
    QString state;
    MakeEmptyRow(empty, state);
    for (const CKqStringArray& row : BalanceRows(codes, names, amounts, ShownFields()))
        AddRow(row, state);
}

int CZwFaShengEDoc::MoveToParentAccount(QString& out, bool apply) {
    QString parent;
    out = m_query.account;
    if (!ParentAccount(m_query.account, parent)) return 0;
    if (apply) m_query.account = parent;
    return 1;
}

bool CZwFaShengEDoc::EnterSubAccounts(const QString& code, bool apply) {
    if (!HasChartSubAccounts(IsMainBook(), code, m_pDB)) return false;
    if (apply) m_query.account = code;
    return true;
}
