/*
 * Lists the accounts of a chart, starting from a root account. The root is held twice, in
 * m_strRoot and as the only entry of the settings: OnInitDocument takes it from the settings and
 * SetRoot writes both, so they agree when LoadData reads with it.
 */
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

CZwSubtPrnDoc::CZwSubtPrnDoc() : CLedgerBookDoc(accountcatalogue::Layout()) {}

void CZwSubtPrnDoc::OnInitDocument() {
    QStringList& settings = Settings();
    // A list of any other size is replaced by one empty entry, so that at(0) exists.
    if (settings.size() != 1) settings = QStringList{QString()};
    m_strRoot = settings.at(0);
}

bool CZwSubtPrnDoc::PromptQuery(int) {
    if (CountChartAccounts(IsMainBook(), m_pDB) > 0) return true;
    fw::messageBox(QStringLiteral("本年度尚未建立账户目录"), QString(), fw::MsgIcon::None);
    return false;
}

void CZwSubtPrnDoc::SetTitle(const QString&) {
    // The title passed in is dropped and the base class gets an empty one.
    fw::Document::SetTitle(QString());
}

void CZwSubtPrnDoc::LoadData() {
    CKqBusyIndicator busy;
    const bool main = IsMainBook();
    bool rootMulti = false;
    CKqDataArray accounts;
    {
        // The root and the accounts below it in one read, before the rows
        // go: a read that fails leaves them.
        const fw::ConsistentRead read(*m_pDB);
        // Without a root the query is skipped and rootMulti stays false.
        if (!m_strRoot.isEmpty())
            rootMulti = QueryScalarString(
                            m_pDB, {QStringLiteral("Select RTrim(DL) From ") +
                                        (main ? QStringLiteral("Subt") : QStringLiteral("XM")) +
                                        QStringLiteral(" Where KNO=?"),
                                    {m_strRoot}})
                            .trimmed() == QLatin1String("1");
        balancetable::ReadAccounts(main, m_strRoot, QStringLiteral("0"), m_pDB, accounts);
    }
    ClearRows();
    QString fault;
    AddRows(CatalogueRows(accounts, m_strRoot, rootMulti, ShownFields(), fault));
    if (!fault.isEmpty()) {
        // The indicator goes before the box opens, as the work is over and the box waits for the
        // person.
        busy.Hide();
        fw::messageBox(fault, QString(), fw::MsgIcon::Warning);
    }
}

QString CZwSubtPrnDoc::RowCode(int row) const {
    return FieldText(row, FieldCode);
}

void CZwSubtPrnDoc::SetRoot(const QString& root) {
    // Changes the root only; the rows follow at the next LoadData.
    m_strRoot = root;
    Settings() = QStringList{root};
}
