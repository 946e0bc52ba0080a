/*
 * Edits the data file description of each data source of the voucher generator. Opening the dialog
 * loads the sources into m_maker and builds one label and one edit per source; OK passes each
 * edit's text back to the maker under the same index. The edits and the maker's sources therefore
 * have to stay in the same order.
 */
#include "generator/ui/pzsourcefiledlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ledger/ui/zwdatatype.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "ui/kqedit.h"

namespace {

// The ledger's log operation of this setting (109).
constexpr int kSetDataFilesOperation = 9;

void ShowError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

}  // namespace

CPzSourceFileDlg::CPzSourceFileDlg(fw::Database* db, QWidget* parent)
    : CKqDlg(kTemplateId, parent), m_db(db), m_rows(new QVBoxLayout) {
    setWindowTitle(QStringLiteral("设置凭证生成器的数据源文件"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_rows);
    AddOkCancelRow(layout);
    setMinimumWidth(420);
}

bool CPzSourceFileDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_maker.Init(*m_db);
    // Without data sources there would be no first edit to focus below, so the dialog ends here.
    if (m_maker.m_dataSources.isEmpty()) {
        ShowError(QStringLiteral("无凭证生成器！"));
        EndDialog(fw::IDCANCEL);
        return true;
    }
    for (int i = 0; i < m_maker.m_dataSources.size(); ++i) {
        const CPzDataSource& source = m_maker.m_dataSources[i];
        auto* label = new QLabel(source.name + QStringLiteral("："), this);
        // Source 0 gets the ids 1000 and 1001, source 1 gets 1002 and 1003.
        setControlId(label, kFirstRowId + 2 * i);
        auto* edit = new CKqEdit(this);
        edit->SetInputMode(QStringLiteral("MDBSTRING"), kMaxText);
        edit->setText(source.dataFile);
        setControlId(edit, kFirstRowId + 2 * i + 1);
        m_rows->addWidget(label);
        m_rows->addWidget(edit);
        m_labels << label;
        m_edits << edit;
    }
    m_edits.first()->setFocus();
    return false;
}

bool CPzSourceFileDlg::CheckAndSave() {
    const QString extension = KqApp() ? KqApp()->GetIdentity().strDataFileExt : QString();
    bool stored = true;
    for (int i = 0; i < m_edits.size(); ++i) {
        const QString text = m_edits[i]->text();
        try {
            // A refused text or an engine error does not end the loop, so the rows after it are
            // still tried.
            if (m_maker.StoreDataFile(i, text, extension)) continue;
            ShowError(m_maker.WithOpenFailure(QStringLiteral("数据文件“") + text +
                                              QStringLiteral("”描述不正确！")));
        } catch (const fw::DbError& e) {
            ShowError(e.text());
        }
        // stored is still true only at the first failure, so the focus goes to the topmost failing
        // field.
        if (stored) m_edits[i]->setFocus();
        stored = false;
    }
    try {
        CKqLogTask(CZwDataType::kModuleNo, kSetDataFilesOperation, QString());
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return stored;
}
