#include "books/ui/zwsubtprndoc.h"

#include <QDialog>

#include "base/kqdbset.h"
#include "books/accountcatalogue.h"
#include "books/balancetable.h"
#include "books/ledgerquery.h"
#include "ledger/zwsubt.h"
#include "platform/sys/interaction.h"
#include "ui/kqbusyindicator.h"

using namespace accountcatalogue;

void CZwSubtPrnDoc::OnInitDocument() {
    QStringList& settings = Settings();
    if (settings.size() != 1) settings = QStringList{QString()};
    m_strRoot = settings.at(0);
}

bool CZwSubtPrnDoc::PromptQuery(int) {
    if (CountChartAccounts(IsMainBook(), m_pDB) > 0) return true;
    fw::messageBox(QStringLiteral("本年度尚未建立账户目录"), QString(), fw::MsgIcon::None);
    return false;
}

void CZwSubtPrnDoc::SetTitle(const QString&) {
    fw::Document::SetTitle(QString());
}

void CZwSubtPrnDoc::InitDefaultFormDef(CKqFormDef& def) {
    InitFormDef(def);
}

void CZwSubtPrnDoc::InitDefaultColumns(CKqFormDef& def) {
    InitColumns(def);
    CLedgerBookDoc::InitDefaultColumns(def);
}

int CZwSubtPrnDoc::GetColumnVisibility(const CKqFormDef& def, int formula) {
    return ColumnVisibility(def.m_formulas.at(formula).FieldNo());
}

void CZwSubtPrnDoc::InitDefaultNotes(CKqFormDef& def) {
    InitNotes(def);
}

void CZwSubtPrnDoc::InitDefaultHeaderBlocks(CKqFormDef& def) {
    accountcatalogue::InitHeaderBlocks(def);
}

void CZwSubtPrnDoc::LoadData() {
    FillCatalogueRows();
}

void CZwSubtPrnDoc::FillCatalogueRows() {
    CKqBusyIndicator busy;
    m_rows.RemoveAll();
    m_rowStates.clear();
    const bool main = IsMainBook();
    bool rootMulti = false;
    if (!m_strRoot.isEmpty())
        rootMulti =
            QueryScalarString(m_pDB, {QStringLiteral("Select RTrim(DL) From ") +
                                          (main ? QStringLiteral("Subt") : QStringLiteral("XM")) +
                                          QStringLiteral(" Where KNO=?"),
                                      {m_strRoot}})
                .trimmed() == QLatin1String("1");
    CKqDataArray accounts;
    balancetable::ReadAccounts(main, m_strRoot, QStringLiteral("0"), m_pDB, accounts);
    QVector<int> fields;
    for (const CKqFormFormula& f : m_formDef.m_formulas)
        if (f.IsShown()) fields << f.FieldNo();
    QString fault;
    const QVector<CKqStringArray> rows =
        CatalogueRows(accounts, m_strRoot, rootMulti, fields, fault);
    CKqStringArray empty;
    QString state;
    MakeEmptyRow(empty, state);
    for (const CKqStringArray& row : rows) AddRow(row, state);
    if (!fault.isEmpty()) {
        busy.Hide();
        fw::messageBox(fault, QString(), fw::MsgIcon::Warning);
    }
}

QString CZwSubtPrnDoc::RowCode(int row) const {
    const int column = FindColumnByField(FieldCode);
    if (column < 0 || row < 0 || row >= GetRowCount()) return QString();
    return m_rows[row].value(column);
}

bool CZwSubtPrnDoc::HasSubAccounts(const QString& code) const {
    return HasChartSubAccounts(IsMainBook(), code, m_pDB);
}

void CZwSubtPrnDoc::SetRoot(const QString& root) {
    m_strRoot = root;
    Settings() = QStringList{root};
}
