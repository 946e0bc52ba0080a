/*
 * Runs the entry form that turns computed lines into one saved voucher, with the line building
 * left to derived dialogs. OnInitDialog proposes a number and fills the fields; after that a
 * change of month may bring a new proposal, as long as the number field still equals
 * m_strProposed. CheckAndSave carries the input through a fixed order: date, attachments,
 * BuildLines, CheckLines, Save. The head inside m_made and the line array m_lines are shared with
 * the derived class, which also hears of month changes through OnMonthChosen.
 */
#include "ledger/ui/makevoucherdlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ledger/voucherclass.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "shell/yearfileheader.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqedit.h"

CMakeVoucherDlg::CMakeVoucherDlg(fw::Database* db, const QString& month, const QString& title,
                                 QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_db(db),
      m_strTitle(title),
      m_year(new CKqEdit(this)),
      m_month(new CKqEdit(this)),
      m_day(new CKqEdit(this)),
      m_number(new CKqEdit(this)),
      m_attachments(new CKqEdit(this)),
      m_explanation(new QLabel(this)),
      m_note(new QLabel(this)) {
    // The month goes into the head at once because OnInitDialog reads it from there, both to
    // propose the number and to fill the field.
    m_made.m_head.m_strMonth = month;
    setWindowTitle(QStringLiteral("生成会计记账凭证"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&1.制作时间："), m_year, this), 0, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_year);
    dateRow->addWidget(new QLabel(QStringLiteral("年"), this));
    dateRow->addWidget(m_month);
    dateRow->addWidget(new QLabel(QStringLiteral("月"), this));
    dateRow->addWidget(m_day);
    dateRow->addWidget(new QLabel(QStringLiteral("日"), this));
    grid->addLayout(dateRow, 0, 1);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&2.凭 证 号："), m_number, this), 1, 0);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(m_number);
    auto* maxNumber = new QPushButton(QStringLiteral("&B.最大号"), this);
    // Qt makes push buttons in a dialog auto-default, so Enter could press this one; switching
    // that off keeps Enter from replacing the number.
    maxNumber->setAutoDefault(false);
    numberRow->addWidget(maxNumber);
    grid->addLayout(numberRow, 1, 1);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&3.附 件 数："), m_attachments, this), 2, 0);
    grid->addWidget(m_attachments, 2, 1);
    layout->addLayout(grid);
    m_explanation->setWordWrap(true);
    layout->addWidget(m_explanation);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_note->hide();
    layout->addWidget(m_note);
    AddOkCancelRow(layout, QStringLiteral("确认(&S)"), QStringLiteral("取消(&X)"));
    setControlId(m_year, kYearId);
    setControlId(m_month, kMonthId);
    setControlId(m_day, kDayId);
    setControlId(m_number, kNumberId);
    setControlId(m_attachments, kAttachmentsId);
    setControlId(maxNumber, kMaxNumberId);
    setControlId(m_explanation, kExplanationId);
    connect(m_month, &QLineEdit::textChanged, this, [this] { OnMonthChanged(); });
}

const fw::CommandTable* CMakeVoucherDlg::commandTable() const {
    using D = CMakeVoucherDlg;
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid. It extends the base table, which keeps the inherited commands working.
    static const auto table =
        fw::CommandTableOf<D>(CKqRecordDlg::commandTable()).on(kMaxNumberId, &D::SetMaxNumber);
    return &table;
}

bool CMakeVoucherDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    // An empty title leaves the caption set in the constructor.
    if (!m_strTitle.isEmpty()) setWindowTitle(m_strTitle);
    m_year->SetInputMode(QStringLiteral("STRING DIGIT"), 4);
    m_month->SetInputMode(QStringLiteral("STRING DIGIT"), 2);
    m_day->SetInputMode(QStringLiteral("STRING DIGIT"), 2);
    // Class codes may be Chinese characters (记): any text but quotes and brackets.
    m_number->SetInputMode(QStringLiteral("STRING NOT |[]'\""), 4);
    m_attachments->SetInputMode(QStringLiteral("STRING DIGIT"), 4);
    CVoucherHead& head = m_made.m_head;
    try {
        head.m_strNumber = MakeNextVoucherNumber(QString(), head.m_strMonth, m_db);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    int year = 0;
    try {
        year = YearFileHeader::Year(m_db);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    m_year->setText(year > 0 ? QString::number(year) : QString());
    {
        // Without the blocker, setText would run OnMonthChanged while the number field and
        // m_strProposed are still unset, and a second proposal would be made. OnMonthChosen is
        // therefore called by hand at the end.
        const QSignalBlocker quiet(m_month);  // the number follows below
        m_month->setText(head.m_strMonth);
    }
    m_day->clear();
    m_number->setText(head.m_strNumber);
    m_strProposed = head.m_strNumber;
    m_attachments->clear();
    // A derived dialog has to set m_strExplanation before this point, as the label is not filled
    // again later.
    m_explanation->setText(m_strExplanation);
    OnMonthChosen(head.m_strMonth);
    return true;
}

QString CMakeVoucherDlg::TypedMonth() const {
    bool ok = false;
    const int month = m_month->text().trimmed().toInt(&ok);
    // Text such as "3" gives "03", while "0", "13" and an empty field give an empty string, which
    // callers take as no month yet.
    if (!ok || month < 1 || month > 12) return QString();
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Runs on each change of the text, not when typing ends: entering 12 passes through "1", handled
// as month 01, and then "12".
void CMakeVoucherDlg::OnMonthChanged() {
    const QString month = TypedMonth();
    if (month.isEmpty()) return;
    // Equality with the last proposal is the sign that the user has not typed a number of their
    // own. The class is taken from the old proposal, so the new number stays in the same class.
    if (m_number->text().trimmed() == m_strProposed) {
        try {
            const QString classCode = FindVoucherClassOfNumber(m_db, m_strProposed);
            m_strProposed = MakeNextVoucherNumber(classCode, month, m_db);
        } catch (const fw::DbError& e) {
            fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
            // The old proposal stays in place and the derived dialog is not told of the new month.
            return;
        }
        m_made.m_head.m_strNumber = m_strProposed;
        m_number->setText(m_strProposed);
    }
    OnMonthChosen(month);
}

void CMakeVoucherDlg::SetNote(const QString& text) {
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

void CMakeVoucherDlg::SetMaxNumber() {
    CVoucherHead& head = m_made.m_head;
    try {
        const QString classCode = FindVoucherClassOfNumber(m_db, m_number->text().trimmed());
        const QString month =
            QStringLiteral("%1").arg(m_month->text().trimmed().toInt(), 2, 10, QLatin1Char('0'));
        m_month->setText(month);
        head.m_strNumber = MakeNextVoucherNumber(classCode, month, m_db);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    // The result counts as a proposal too, so a later change of month goes on renumbering it.
    m_strProposed = head.m_strNumber;
    m_number->setText(head.m_strNumber);
    m_number->setFocus();
}

bool CMakeVoucherDlg::Refuse(const CMadeVoucher::Refusal& refusal) {
    fw::messageBox(refusal.message, QString(), fw::MsgIcon::Error);
    // refusal.field indexes this array and must lie between 0 and 5; 0 means that no field gets
    // the focus, 4 for example the number.
    QWidget* fields[] = {nullptr, m_year, m_month, m_day, m_number, m_attachments};
    if (QWidget* field = fields[refusal.field]) field->setFocus();
    return false;
}

bool CMakeVoucherDlg::CheckLines() {
    // Merging comes first, so the accounts are checked on the lines that will be saved.
    CMadeVoucher::MergeLines(m_lines);
    const CMadeVoucher::Refusal refusal = CMadeVoucher::CheckLineAccounts(m_lines, m_db);
    return refusal.IsEmpty() || Refuse(refusal);
}

bool CMakeVoucherDlg::CheckAndSave() {
    QString year = m_year->text(), month = m_month->text(), day = m_day->text();
    m_made.m_head.m_strNumber = m_number->text().trimmed();
    try {
        CMadeVoucher::Refusal refusal = m_made.CheckDate(year, month, day, m_db);
        // The fields are rewritten from the strings handed to CheckDate before its verdict is
        // looked at. If that changes the month text, OnMonthChanged runs and may replace a number
        // still as proposed; it sets the head and the field together, so the two agree.
        m_year->setText(year);
        m_month->setText(month);
        m_day->setText(day);
        if (refusal.IsEmpty()) refusal = m_made.CheckAttachments(m_attachments->text());
        if (!refusal.IsEmpty()) return Refuse(refusal);
        CKqBusyIndicator busy(this);
        // A refused attempt leaves its lines behind and the dialog open; without this the next
        // attempt would add to them.
        m_lines.RemoveAll();
        if (!BuildLines() || !CheckLines()) return false;
        refusal = m_made.Save(m_lines, m_db);
        if (!refusal.IsEmpty()) return Refuse(refusal);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    // The voucher is stored by now, so nothing from here on can refuse it. The call stands outside
    // the try block: an override must deal with its own database errors.
    OnVoucherSaved();
    fw::messageBox(QStringLiteral("凭证生成完毕！"), QString(), fw::MsgIcon::Information);
    return true;
}
