/*
 * Asks for the password of a protected report. DoDataExchange brings the field into m_strTyped,
 * CheckAndSave has CheckEntry judge it, and only an empty message lets the dialog succeed;
 * otherwise the message is shown and the user can try again.
 */
#include "report/ui/kqbbpassworddlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "report/kqbbdata.h"
#include "ui/kqedit.h"

namespace {

const QString kLettersAndDigits =
    QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
const QString kCaption = QStringLiteral("Korvane软件");

}  // namespace

// The stored password is kept as given and compared only through CKqbbData::TestStoredPassword.
CKqbbPasswordDlg::CKqbbPasswordDlg(const QString& reportName, const QString& storedPassword,
                                   QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_strPrompt(QStringLiteral("“") + reportName + QStringLiteral("”有密码保护")),
      m_strStored(storedPassword),
      m_promptLabel(new QLabel(this)),
      m_edit(new CKqEdit(this)) {
    setWindowTitle(QStringLiteral("密码"));
    m_edit->setEchoMode(QLineEdit::Password);
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setDefault(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_promptLabel, 0, 0, 1, 2);
    QLabel* label = fw::mnemonicLabel(QStringLiteral("密码(&P):"), m_edit, this);
    layout->addWidget(label, 1, 0);
    layout->addWidget(m_edit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    setControlId(m_promptLabel, kPromptId);
    setControlId(m_edit, kPasswordId);
    setControlId(ok, fw::IDOK);
    setControlId(cancel, fw::IDCANCEL);
}

// Returns the message to show, or an empty string when the password fits. A blank entry is caught
// first, so it gets a request to type something rather than being called wrong.
QString CKqbbPasswordDlg::CheckEntry(const QString& stored, const QString& typed) {
    if (typed.isEmpty()) return QStringLiteral("请输入密码以进行验证。密码应区分大小写字母。");
    if (!CKqbbData::TestStoredPassword(stored, typed))
        return QStringLiteral("输入的密码不正确。密码应区分大小写字母。");
    return QString();
}

bool CKqbbPasswordDlg::OnInitDialog() {
    m_edit->SetInputMode(kLettersAndDigits);
    CKqDlg::OnInitDialog();
    m_promptLabel->setText(m_strPrompt);
    m_edit->setFocus();
    // By the MFC convention, false says that the focus was set here, so the password field keeps
    // it.
    return false;
}

void CKqbbPasswordDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_edit, m_strTyped);
    dx.maxChars(m_edit, m_strTyped, kMaxChars);
}

bool CKqbbPasswordDlg::CheckAndSave() {
    const QString message = CheckEntry(m_strStored, m_strTyped);
    if (message.isEmpty()) return true;
    fw::messageBox(message, kCaption, fw::MsgIcon::Error);
    // The message box took the focus, so it goes back to the field for the next attempt.
    m_edit->setFocus();
    return false;
}
