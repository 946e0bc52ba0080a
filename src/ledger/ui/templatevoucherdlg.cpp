/*
 * Steps a CTemplateVoucher through its run from a single default button and shows what it
 * evaluates. OnInitDialog opens the template and lays out the fixed rows; each press then reaches
 * CheckAndSave, which asks the run for its state and starts it, continues it, or logs it and
 * closes. Process makes the actual call to Run, and ShowLine is the callback that fills the rows
 * while the run goes on. All progress is held in m_run, the dialog itself keeping no more than the
 * pause flag.
 */
#include "ledger/ui/templatevoucherdlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "ui/kqbusyindicator.h"

namespace {

const QString kCaption = QStringLiteral("Korvane软件");

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), kCaption, fw::MsgIcon::Error);
}

}  // namespace

CTemplateVoucherDlg::CTemplateVoucherDlg(fw::Database* db, const QString& number, int year,
                                         int month, int day, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_db(db),
      m_run(std::make_unique<CTemplateVoucher>(number, year, month, day, db)),
      m_list(new QTreeWidget(this)),
      m_runButton(new QPushButton(this)),
      m_pauseButton(new QPushButton(QStringLiteral("逐条暂停"), this)) {
    setWindowTitle(QStringLiteral("利用凭证分录模板生成凭证"));
    m_bEnterToNext = false;
    auto* layout = new QVBoxLayout(this);
    setControlId(m_list, kListId);
    m_list->setRootIsDecorated(false);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    setControlId(m_runButton, fw::IDOK);
    setControlId(m_pauseButton, kPauseId);
    setControlId(cancel, fw::IDCANCEL);
    m_pauseButton->setCheckable(true);
    buttons->addStretch();
    for (QPushButton* b : {m_runButton, m_pauseButton, cancel}) {
        // With auto-default off, focus on another button does not take the default role away, so
        // Enter keeps meaning the run button set below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_runButton->setDefault(true);
    layout->addLayout(buttons);
    resize(500, 300);
}

CTemplateVoucherDlg::~CTemplateVoucherDlg() = default;

const fw::CommandTable* CTemplateVoucherDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CTemplateVoucherDlg>(CKqDlg::commandTable())
                                  .on(kPauseId, &CTemplateVoucherDlg::TogglePause);
    return &table;
}

bool CTemplateVoucherDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    QString refusal;
    try {
        refusal = m_run->Open();
    } catch (const fw::DbError& e) {
        ShowError(e);
        // The dialog is already ended here; the return value does not report the failure.
        EndDialog(fw::IDCANCEL);
        return true;
    }
    if (!refusal.isEmpty()) {
        fw::messageBox(refusal, kCaption, fw::MsgIcon::Warning);
        EndDialog(fw::IDCANCEL);
        return true;
    }
    // The number and name are read after Open has accepted the template.
    setWindowTitle(QStringLiteral("利用分录模板--(") + m_run->Number() + QStringLiteral(")") +
                   m_run->Name() + QStringLiteral("：自动生成凭证"));
    m_list->setHeaderLabels(
        {QStringLiteral("分录项"), QStringLiteral("结果"), QStringLiteral("模板公式")});
    const int widths[] = {100, 100, 260};
    for (int i = 0; i < 3; ++i) m_list->setColumnWidth(i, widths[i]);
    // Nine rows, with blank ones at the odd positions as spacing. The values of the Row enum are
    // direct indexes into this list (AmountRow is 6, the row 金额), so the order here and the enum
    // must change together.
    for (const QString& item : {QStringLiteral("摘要"), QString(), QStringLiteral("科目"),
                                QString(), QStringLiteral("方向"), QString(),
                                QStringLiteral("金额"), QString(), QStringLiteral("数量或本位币")})
        m_list->addTopLevelItem(new QTreeWidgetItem({item, QString(), QString()}));
    m_bPause = false;
    m_pauseButton->setChecked(false);
    UpdateButtonText();
    return true;
}

QString CTemplateVoucherDlg::RowText(Row row, int column) const {
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->text(column) : QString();
}

void CTemplateVoucherDlg::TogglePause() {
    // m_bPause is the state that counts, and the button is set to match it. After a click the
    // checkable button has already switched itself, so setChecked then changes nothing.
    m_bPause = !m_bPause;
    m_pauseButton->setChecked(m_bPause);
}

void CTemplateVoucherDlg::UpdateButtonText() {
    // The caption depends on the state of the run, so this has to be called after whatever moves
    // the run on.
    m_runButton->setText(m_run->ButtonText());
}

// Called from inside Run, while the event loop is not turning; the repaint at the end therefore
// draws at once, where a queued update would wait until Run returns.
void CTemplateVoucherDlg::ShowLine(const CTemplateVoucher::LineResult& result) {
    const CEntryTemplateLine& line = result.line;
    // A negative direction is credit (贷); zero and positive values are debit (借).
    const QString direction = line.direction < 0 ? QStringLiteral("贷") : QStringLiteral("借");
    const struct {
        Row row;
        QString result, formula;
    } rows[] = {
        {SummaryRow, result.summary, line.summary},
        {AccountRow, line.account, line.account},
        {DirectionRow, direction, direction},
        {AmountRow, result.amountText, line.amountFormula},
        {QuantityRow, result.quantityText, line.quantityFormula},
    };
    for (const auto& r : rows) {
        QTreeWidgetItem* item = m_list->topLevelItem(r.row);
        item->setText(1, r.result);
        item->setText(2, r.formula);
    }
    UpdateButtonText();
    // Each line's results show while the run goes on.
    m_list->viewport()->repaint();
}

bool CTemplateVoucherDlg::Process() {
    try {
        // Lives inside the try block, so it is gone before the handler shows an error box.
        CKqBusyIndicator busy;
        m_run->Run(m_bPause,
                   [this](const CTemplateVoucher::LineResult& result) { ShowLine(result); });
    } catch (const fw::DbError& e) {
        ShowError(e);
        EndDialog(fw::IDCANCEL);
        return false;
    }
    UpdateButtonText();
    return true;
}

// True is returned solely for a finished run. With the pause off, the first press starts the run
// and works through the lines, the dialog stays open with the results, and a second press logs and
// closes.
bool CTemplateVoucherDlg::CheckAndSave() {
    if (!m_run->IsStarted()) {
        QStringList faults;
        QString refusal;
        try {
            refusal = m_run->Start(faults);
        } catch (const fw::DbError& e) {
            ShowError(e);
            EndDialog(fw::IDCANCEL);
            return false;
        }
        // Faults are shown even when a refusal follows, because they may explain it; by themselves
        // they do not stop the run.
        for (const QString& fault : faults) fw::messageBox(fault, kCaption, fw::MsgIcon::Warning);
        if (!refusal.isEmpty()) {
            fw::messageBox(refusal, kCaption, fw::MsgIcon::Warning);
            EndDialog(fw::IDCANCEL);
            return false;
        }
        UpdateButtonText();
        // The result can be ignored: after an engine error Process has already ended the dialog,
        // and false is returned either way.
        Process();
        return false;
    }
    if (m_run->IsDone()) {
        try {
            m_run->WriteLog();
        } catch (const fw::DbError& e) {
            // A failed log entry is no more than a warning, as the lines are complete and the
            // caller should still get them.
            fw::messageBox(e.text(), kCaption, fw::MsgIcon::Warning);
        }
        return true;
    }
    Process();
    return false;
}
