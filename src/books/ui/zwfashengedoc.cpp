/*
 * Queries account balances and turns the answer into table rows. OnInitDocument and PromptQuery
 * set m_query; LoadData reads with a copy of it, picks the form from the answer and passes codes,
 * names and amounts to FillBalanceRows. The layout has to be settled before that last step,
 * because the rows are built for ShownFields().
 */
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
    // The whole answer is read before the table changes: a read that fails
    // leaves the rows, the layout and the name as they were.
    CLedgerQuery query = m_query;
    // Set on the copy: the read follows the open book while m_query keeps its own flag.
    query.mainBook = IsMainBook();
    const Answer answer = ReadAnswer(query, LineTable(), m_pDB);
    QStringList codes, names;
    // Both lists grow in step, so one index names the same account in each.
    for (const CKqData& account : answer.accounts) {
        codes << account.m_strValues.value(CZwSubt::KNO);
        names << account.m_strValues.value(CZwSubt::NA);
    }
    m_nAccountingKind = answer.kinds;
    const int form = FormNumber(!m_query.balanceOnly, m_nAccountingKind);
    // The layout is rebuilt only for a new form number: period amounts with kind 1 give 1 + 4 × 1
    // = 5, balances alone with kind 0 give 0.
    if (form != m_entry.nForm) {
        m_entry.nForm = form;
        RebuildLayout();
    }
    m_strAccountName = answer.rootName;
    FillBalanceRows(codes, names, answer.amounts);
}

void CZwFaShengEDoc::FillBalanceRows(const QStringList& codes, const QStringList& names,
                                     const CLedgerAmounts& amounts) {
    CKqBusyIndicator busy;
    ClearRows();
    AddRows(BalanceRows(codes, names, amounts, ShownFields()));
}
