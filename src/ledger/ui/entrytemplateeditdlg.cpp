/*
 * Runs two forms, one for the header of an entry template and one for a single line of it. Mode 1
 * adds a record under a proposed number; any other mode changes the record stored under its old
 * number. OnInitDialog fills the fields from the caller's record, and CheckAndSave collects them
 * into a fresh one, checks and stores it. The caller's record is overwritten through its reference
 * after the store has accepted the new one, so after IDOK it holds what was saved. A refused value
 * or a database error while saving keeps the form open with that record untouched.
 */
#include "ledger/ui/entrytemplateeditdlg.h"

#include "ledger/ui/accountdirdlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "base/kqutil.h"
#include "ledger/zwsubt.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "shell/kqlogtask.h"
#include "ui/kqedit.h"

namespace {

const QString kCaption = QStringLiteral("Korvane软件");
// Texts that reach formulas and names must not hold these.
const QString kTextMode = QStringLiteral("STRING NOT |[]'");
// Names also bar the double quote, which formulas and summaries may hold.
const QString kNameMode = QStringLiteral("STRING NOT |[]'\"");
// NamedAccountCodes reads what this mode lets through: it splits at the semicolon and gives up on
// a double quote.
const QString kAccountMode = QStringLiteral("STRING 0123456789-\\;\"*?");

constexpr int kLedgerModule = 1;
// The ledger's log category of entry templates (分录模板).
constexpr int kTemplateOperation = 3;
// Template headers are logged under category 6.
constexpr int kHeaderOperation = 6;
// The largest number the three digits of the number fields can hold.
constexpr int kLargestNumber = 999;

// The focus moves after the message is closed, so the user lands in the field to correct. The
// caller still has to return false to keep the form open.
void Refuse(QWidget* field, const QString& text, fw::MsgIcon icon = fw::MsgIcon::Warning) {
    fw::messageBox(text, kCaption, icon);
    field->setFocus();
}

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

// A multi-line field that keeps to an input mode and a length in GBK bytes:
// a change the mode refuses gives way to the last accepted text.
void KeepToMode(QPlainTextEdit* edit, const QString& mode, int bytes) {
    // The handler runs long after this function has returned, so the accepted text lives in a
    // shared object that the handler keeps alive. It starts empty.
    auto last = std::make_shared<QString>();
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, mode, bytes, last] {
        // The whole text is tested, not the single keystroke, so a paste that breaks the rule is
        // undone in full and not cut to length.
        const QString text = edit->toPlainText();
        if (CheckValueType(text, QString(), 0, mode, bytes, -1)) {
            *last = text;
            return;
        }
        // Putting the old text back would raise textChanged again and re-enter this handler, so
        // signals are blocked until it is done.
        const QSignalBlocker block(edit);
        edit->setPlainText(*last);
        edit->moveCursor(QTextCursor::End);
    });
}

QHBoxLayout* ButtonRow(QDialog* dialog) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&S.确认"), dialog);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), dialog);
    row->addWidget(ok);
    row->addWidget(cancel);
    // The cast is not checked at run time: the dialog passed in must be an fw::Dialog, as both
    // forms here are.
    static_cast<fw::Dialog*>(dialog)->setControlId(ok, fw::IDOK);
    static_cast<fw::Dialog*>(dialog)->setControlId(cancel, fw::IDCANCEL);
    return row;
}

}  // namespace

void LogEntryTemplateChange(const QString& note, bool header) {
    // The callers have stored their change by now. A failing log is shown but not passed on, so
    // the change still counts as done.
    try {
        CKqLogTask(kLedgerModule, header ? kHeaderOperation : kTemplateOperation, note);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

// --- dialog 874

CEntryTemplateEditDlg::CEntryTemplateEditDlg(fw::Database* db, CEntryTemplate& record, int mode,
                                             QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_db(db),
      m_record(record),
      m_nMode(mode),
      m_number(new CKqEdit(this)),
      m_name(new CKqEdit(this)),
      m_flag(new QComboBox(this)) {
    // Three digits at most, in step with kLargestNumber.
    m_number->SetInputMode(QStringLiteral("STRING DIGIT"), 3);
    m_name->SetInputMode(kNameMode, 40);
    // The entries run from 0 to 9 in order, so an entry's index equals the flag; loading and
    // saving use the index directly.
    for (int i = 0; i <= 9; ++i) m_flag->addItem(QString::number(i));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("模板序号"), this), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("模板名称"), this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("取数标志"), this), 2, 0);
    grid->addWidget(m_flag, 2, 1);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow(this));
    setControlId(m_number, kNumberId);
    setControlId(m_name, kNameId);
    setControlId(m_flag, kFlagId);
}

bool CEntryTemplateEditDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    // The number can be edited in the form, so the old one is kept for Update to find the stored
    // record.
    m_strOldNumber = m_record.number;
    QString number = m_record.number;
    try {
        // At the upper end the proposal stops at 999: a next number of 1000 is offered as 999, and
        // if that is taken the insert is refused on saving. Should the query fail, the number of
        // the starting record stays in the field.
        if (m_nMode == 1)
            number = QString::number(std::min(CEntryTemplate::NextNumber(m_db), kLargestNumber));
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_number->setText(number);
    // Name and flag come from the given record in mode 1 as well, so a new template starts as a
    // variation of an existing one.
    m_name->setText(m_record.name);
    // A stored flag outside the list is drawn to its nearest end: 12 shows as 9 and -1 as 0.
    m_flag->setCurrentIndex(std::clamp(m_record.flag, 0, 9));
    setWindowTitle(m_nMode == 1 ? QStringLiteral("增加自动凭证模板目录...")
                                : QStringLiteral("修改自动凭证模板目录..."));
    return true;
}

bool CEntryTemplateEditDlg::CheckAndSave() {
    CEntryTemplate record;
    record.number = m_number->text().trimmed();
    record.name = m_name->text().trimmed();
    if (record.number.isEmpty()) {
        Refuse(m_number, QStringLiteral("模板序号不能为空，请重输!"), fw::MsgIcon::Error);
        return false;
    }
    if (record.name.isEmpty()) {
        Refuse(m_name, QStringLiteral("模板名称不能为空，请重输!"), fw::MsgIcon::Error);
        return false;
    }
    // Leading zeros are dropped, so 007 and 7 are stored as the same number.
    record.number = QString::number(record.number.toInt());
    // A combo box without a selection reports -1, which is saved as 0.
    record.flag = std::max(m_flag->currentIndex(), 0);
    int stored = 0;
    try {
        stored = m_nMode == 1 ? CEntryTemplate::Insert(record, m_db)
                              : CEntryTemplate::Update(m_strOldNumber, record, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
        return false;
    }
    // A result of zero is taken as a number already in use, so the form stays open at that field.
    if (!stored) {
        Refuse(m_number, QStringLiteral("模板序号已存在，请重输!"));
        return false;
    }
    // The caller's record changes here and not earlier. The template list compares it with its own
    // copy to see whether a reload is needed.
    m_record = record;
    LogEntryTemplateChange((m_nMode == 1 ? QStringLiteral("增加") : QStringLiteral("修改")) +
                               QStringLiteral("凭证分录模板"),
                           true);
    return true;
}

// --- dialog 873

CTemplateLineEditDlg::CTemplateLineEditDlg(fw::Database* db, const QString& templateNumber,
                                           CEntryTemplateLine& record, int mode, QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_db(db),
      m_strTemplateNumber(templateNumber),
      m_record(record),
      m_nMode(mode),
      m_lineNumber(new CKqEdit(this)),
      m_summary(new CKqEdit(this)),
      m_account(new CKqEdit(this)),
      m_all(new QRadioButton(QStringLiteral("所有子目"), this)),
      m_used(new QRadioButton(QStringLiteral("在使用子目"), this)),
      m_debit(new QRadioButton(QStringLiteral("借方"), this)),
      m_credit(new QRadioButton(QStringLiteral("贷方"), this)),
      m_amount(new QPlainTextEdit(this)),
      m_quantity(new QPlainTextEdit(this)) {
    m_lineNumber->SetInputMode(QStringLiteral("STRING DIGIT"), 3);
    m_summary->SetInputMode(kTextMode, 40);
    m_account->SetInputMode(kAccountMode, 200);
    KeepToMode(m_amount, kTextMode, 250);
    KeepToMode(m_quantity, kTextMode, 250);
    // Qt makes radio buttons of one parent exclude each other. Without the two groups, choosing 借方
    // would clear the choice of sub-accounts.
    auto* options = new QButtonGroup(this);
    options->addButton(m_all);
    options->addButton(m_used);
    auto* sides = new QButtonGroup(this);
    sides->addButton(m_debit);
    sides->addButton(m_credit);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&1.序号"), m_lineNumber, this), 0, 0);
    grid->addWidget(m_lineNumber, 0, 1);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&2.摘要"), m_summary, this), 1, 0);
    grid->addWidget(m_summary, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("会计科目"), this), 2, 0);
    grid->addWidget(m_account, 2, 1);
    auto* browse = new QPushButton(QStringLiteral("…"), this);
    // Push buttons in a dialog are auto-default, so Enter could open the account directory instead
    // of confirming the form.
    browse->setAutoDefault(false);
    grid->addWidget(browse, 2, 2);
    setControlId(browse, kBrowseAccountId);
    layout->addLayout(grid);
    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(new QLabel(QStringLiteral("若此科目有子目，则取它的"), this));
    optionRow->addWidget(m_all);
    optionRow->addWidget(m_used);
    optionRow->addStretch();
    layout->addLayout(optionRow);
    auto* sideRow = new QHBoxLayout;
    sideRow->addWidget(m_debit);
    sideRow->addWidget(m_credit);
    sideRow->addStretch();
    layout->addLayout(sideRow);
    layout->addWidget(new QLabel(QStringLiteral("金额取数公式"), this));
    layout->addWidget(m_amount);
    layout->addWidget(new QLabel(QStringLiteral("数量或外币取数公式"), this));
    layout->addWidget(m_quantity);
    layout->addLayout(ButtonRow(this));
    setControlId(m_lineNumber, kLineNumberId);
    setControlId(m_summary, kSummaryId);
    setControlId(m_account, kAccountId);
    setControlId(m_debit, kDebitId);
    setControlId(m_credit, kCreditId);
    setControlId(m_amount, kAmountId);
    setControlId(m_quantity, kQuantityId);
    setControlId(m_all, kAllSubAccountsId);
    setControlId(m_used, kUsedSubAccountsId);
}

// Picks out the parts that are plain codes and can be looked up one by one: 101;102-01;5* gives
// 101 and 102-01, while 5* is dropped because of its wildcard. A double quote anywhere gives an
// empty list, so such a text is not looked up at all.
QStringList CTemplateLineEditDlg::NamedAccountCodes(const QString& pattern) {
    QStringList codes;
    if (pattern.contains(QLatin1Char('"'))) return codes;
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString code = part.trimmed();
        if (std::all_of(code.begin(), code.end(),
                        [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; }))
            codes << code;
    }
    return codes;
}

const fw::CommandTable* CTemplateLineEditDlg::commandTable() const {
    using D = CTemplateLineEditDlg;
    // The table is built on the first call and shared by all forms of this class. It extends the
    // base class's table, so the inherited commands keep working.
    static const auto table = fw::CommandTableOf<D>(CKqRecordDlg::commandTable())
                                  .on(kBrowseAccountId, &D::OnBrowseAccount);
    return &table;
}

void CTemplateLineEditDlg::OnBrowseAccount() {
    CAccountDirDlg dlg(1, m_db, 3, m_account->text());
    // The chosen code replaces the whole field, including a list of codes typed before; cancelling
    // leaves the text alone.
    if (dlg.DoModal() == fw::IDOK) m_account->setText(dlg.chosenCode());
}

bool CTemplateLineEditDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    // Update looks the line up by this number, as the field may hold another one on saving.
    m_strOldLineNumber = m_record.lineNumber;
    QString number = m_record.lineNumber;
    try {
        // Numbers are counted within the one template, with the same stop at 999.
        if (m_nMode == 1)
            number = QString::number(std::min(
                CEntryTemplateLine::NextNumber(m_strTemplateNumber, m_db), kLargestNumber));
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_lineNumber->setText(number);
    m_summary->setText(m_record.summary);
    m_account->setText(m_record.account);
    (m_record.direction == -1 ? m_credit : m_debit)->setChecked(true);
    (m_record.rule == 1 ? m_used : m_all)->setChecked(true);
    m_amount->setPlainText(m_record.amountFormula);
    m_quantity->setPlainText(m_record.quantityFormula);
    setWindowTitle((m_nMode == 1 ? QStringLiteral("增加模板(") : QStringLiteral("修改模板(")) +
                   m_strTemplateNumber + QStringLiteral(")分录取数公式..."));
    return true;
}

bool CTemplateLineEditDlg::CheckAndSave() {
    CEntryTemplateLine line;
    line.lineNumber = m_lineNumber->text().trimmed();
    line.summary = m_summary->text().trimmed();
    line.account = m_account->text().trimmed();
    line.amountFormula = m_amount->toPlainText().trimmed();
    line.quantityFormula = m_quantity->toPlainText().trimmed();
    // The checks run in this order and stop at the first empty field, so one message appears at a
    // time. The quantity formula is not in the table and may stay empty.
    const struct {
        bool empty;
        QWidget* field;
        const char* text;
    } required[] = {
        {line.lineNumber.isEmpty(), m_lineNumber, "分录序号不能为空，请重输!"},
        {line.summary.isEmpty(), m_summary, "分录摘要不能为空，请重输!"},
        {line.account.isEmpty(), m_account, "会计科目不能为空，请重输!"},
        {line.amountFormula.isEmpty(), m_amount, "分录金额取数分式不能为空，请重输!"},
    };
    for (const auto& r : required) {
        if (r.empty) {
            Refuse(r.field, QString::fromUtf8(r.text));
            return false;
        }
    }
    line.lineNumber = QString::number(line.lineNumber.toInt());
    // The line list shows this -1 as 贷 and the 1 as 借; OnInitDialog reads the same coding back.
    line.direction = m_credit->isChecked() ? -1 : 1;
    line.rule = m_used->isChecked() ? 1 : 0;
    int stored = 0;
    try {
        const CZwSubt chart(1);
        // Codes are checked before the store is touched, so an unknown one leaves nothing half
        // written. In 101;5* the code 101 is looked up and the pattern 5* passes unchecked.
        for (const QString& code : NamedAccountCodes(line.account)) {
            if (!chart.LookUp(m_db, code).exists) {
                Refuse(m_account, QStringLiteral("会计科目(%1)不存在，请重输!").arg(code));
                return false;
            }
        }
        stored = m_nMode == 1 ? CEntryTemplateLine::Insert(m_strTemplateNumber, line, m_db)
                              : CEntryTemplateLine::Update(m_strTemplateNumber, m_strOldLineNumber,
                                                           line, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
        return false;
    }
    // Zero means that the template already has a line with this number.
    if (!stored) {
        Refuse(m_lineNumber, QStringLiteral("分录序号已存在，请重输!"));
        return false;
    }
    // The line list keeps this record as the start of the next new line and searches for its
    // number after reloading.
    m_record = line;
    LogEntryTemplateChange((m_nMode == 1 ? QStringLiteral("增加") : QStringLiteral("修改")) +
                           QStringLiteral("凭证分录模板记录"));
    return true;
}
