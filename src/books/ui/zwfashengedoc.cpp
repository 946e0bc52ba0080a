#include "books/ui/zwfashengedoc.h"

#include "books/balancetable.h"
#include "books/ui/ledgerquerydlg.h"
#include "ledger/zwsubt.h"
#include "platform/sys/clock.h"
#include "ui/kqbusyindicator.h"

using namespace balancetable;

CZwFaShengEDoc::CZwFaShengEDoc() : CLedgerBookDoc(balancetable::Layout(), true) {}

QString CZwFaShengEDoc::AccountOf(int row) const {
    return FieldText(row, FieldCode);
}

void CZwFaShengEDoc::OnInitDocument() {
    m_nAccountingKind = 0;
    m_nExtraCells = kExtraCells;
    QStringList& settings = Settings();
    if (settings.size() != 9) settings = DefaultSettings(m_pDB, fw::clock::today().month());
    m_query = QueryFromSettings(settings, OpenYear(), IsMainBook());
}

bool CZwFaShengEDoc::PromptQuery(int) {
    CLedgerQueryDlg dialog(m_query, m_pDB);
    if (dialog.DoModal() != fw::IDOK) return false;
    m_query = dialog.query();
    Settings() = SettingsFromQuery(m_query);
    return true;
}

// --- the query -------------------------------------------------------------------

void CZwFaShengEDoc::LoadData() {
    const bool main = IsMainBook();
    CKqDataArray accounts;
    ReadAccounts(main, m_query.account, m_query.levelMode, m_pDB, accounts);
    CLedgerAmounts amounts;
    const int left = CLedgerRow().QueryBalances(
        m_query.include, m_query.own, m_query.dropLevel != 0, m_query.dropNoMovement != 0,
        m_query.account, m_query.startDate, m_query.endDate, LineTable(), m_pDB, m_nAccountingKind,
        accounts, amounts);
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
    ClearRows();
    AddRows(BalanceRows(codes, names, amounts, ShownFields()));
}
