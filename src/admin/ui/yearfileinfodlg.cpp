/*
 * Shows the open year file with its header texts and log switch, and saves them when confirmed.
 * OnInitDialog loads the stored values into m_current and from there into the controls. Each
 * change in an edit or radio button calls UpdateOk, which compares the controls, gathered by
 * Shown, with m_current. CheckAndSave writes the same gathered values, so what is checked and what
 * is saved come from one place.
 */
#include "admin/ui/yearfileinfodlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "shell/kqenvironment.h"
#include "ui/kqedit.h"

CYearFileInfoDlg::CYearFileInfoDlg(CKqEnvironment& env, fw::Database* paramDb, CKqLogHost& log,
                                   QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_env(env),
      m_info(env, paramDb, log),
      m_unitName(new CKqEdit(this)),
      m_legalRep(new CKqEdit(this)),
      m_supervisor(new CKqEdit(this)),
      m_identCode(new CKqEdit(this)),
      m_file(new QLabel(this)),
      m_year(new QLabel(this)),
      m_on(new QRadioButton(QStringLiteral("开"), this)),
      m_off(new QRadioButton(QStringLiteral("关"), this)),
      m_ok(new QPushButton(QStringLiteral("&S.确认"), this)) {
    setWindowTitle(QStringLiteral("年度文件信息"));
    auto* layout = new QGridLayout(this);
    int row = 0;
    // The row counter is captured by reference and moves on after each field. The six calls fill
    // rows 0 to 5, which leaves row 6 for the log switch and row 7 for the buttons.
    const auto add = [&](const QString& label, QWidget* field) {
        layout->addWidget(new QLabel(label, this), row, 0);
        layout->addWidget(field, row++, 1);
    };
    add(QStringLiteral("文    件:"), m_file);
    add(QStringLiteral("年    度:"), m_year);
    add(QStringLiteral("单位名称:"), m_unitName);
    add(QStringLiteral("法人代表:"), m_legalRep);
    add(QStringLiteral("业务主管:"), m_supervisor);
    add(QStringLiteral("标 识 码:"), m_identCode);
    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(m_on);
    switchRow->addWidget(m_off);
    switchRow->addStretch();
    auto* group = new QButtonGroup(this);
    group->addButton(m_on);
    group->addButton(m_off);
    layout->addWidget(new QLabel(QStringLiteral("日志开关:"), this), row, 0);
    layout->addLayout(switchRow, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, row, 0, 1, 2);
    // Lets the path be marked with the mouse and copied.
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setControlId(m_unitName, kUnitNameId);
    setControlId(m_legalRep, kLegalRepId);
    setControlId(m_supervisor, kSupervisorId);
    setControlId(m_identCode, kIdentCodeId);
    setControlId(m_file, kFileId);
    setControlId(m_year, kYearId);
    setControlId(m_on, kLogOnId);
    setControlId(m_off, kLogOffId);
    setControlId(m_ok, fw::IDOK);
    setControlId(cancel, fw::IDCANCEL);
    // These connections exist before OnInitDialog fills the controls, so UpdateOk already runs
    // while the stored texts are being set.
    for (CKqEdit* edit : {m_unitName, m_legalRep, m_supervisor, m_identCode})
        connect(edit, &QLineEdit::textChanged, this, &CYearFileInfoDlg::UpdateOk);
    for (QRadioButton* button : {m_on, m_off})
        connect(button, &QRadioButton::toggled, this, &CYearFileInfoDlg::UpdateOk);
}

bool CYearFileInfoDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    const struct {
        CKqEdit* edit;
        int bytes;
    } edits[] = {{m_unitName, 40}, {m_legalRep, 8}, {m_supervisor, 8}, {m_identCode, 10}};
    for (const auto& e : edits) e.edit->SetInputMode(QStringLiteral("MDBSTRING"), e.bytes);
    // Must come before the controls are filled, because the signals they send compare against
    // m_current.
    m_current = m_info.Current();
    m_year->setText(QString::number(m_env.GetYear()));
    m_file->setText(m_env.GetDataFilePath());
    m_unitName->setText(m_current.unitName);
    m_legalRep->setText(m_current.legalRep);
    m_supervisor->setText(m_current.supervisor);
    m_identCode->setText(m_current.identCode);
    (m_current.logOn ? m_on : m_off)->setChecked(true);
    // Setting an empty text on an empty edit sends no signal, so the state of OK is settled here
    // once everything is in place.
    UpdateOk();
    return true;
}

// The values are given by position, and the order differs from the one on screen: the supervisor
// and the code come before the legal representative. Two texts swapped here would still compile
// and would end up in each other's fields.
CYearFileTexts CYearFileInfoDlg::Shown() const {
    return {m_unitName->text(), m_supervisor->text(), m_identCode->text(), m_legalRep->text(),
            m_on->isChecked()};
}

// The comparison is with the loaded values, not with the last keystroke, so typing a change and
// then undoing it disables OK again.
void CYearFileInfoDlg::UpdateOk() {
    m_ok->setEnabled(CYearFileInfo::CanConfirm(Shown(), m_current));
}

bool CYearFileInfoDlg::CheckAndSave() {
    // Enter reaches OK also while it is disabled.
    if (!m_ok->isEnabled()) return false;
    // True is answered only after Save has returned. On a database error the entries stay in the
    // controls, so the person can try again or cancel.
    try {
        m_info.Save(Shown());
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    return true;
}
