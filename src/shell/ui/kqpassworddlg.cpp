/*
 * Runs a dialog that asks for one password or has a new one typed twice. The constructor builds
 * both edits whatever the mode, and OnInitDialog masks them and limits their input. DoDataExchange
 * ties the edits to the two strings, and CheckAndSave judges those strings, so the exchange has to
 * come first. The layout and edit set-up are static, so other password dialogs can share them.
 */
#include "shell/ui/kqpassworddlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/sys/interaction.h"
#include "ui/kqedit.h"

const QString& CKqPasswordDlg::PasswordInputMode() {
    static const QString mode =
        QStringLiteral("STRING 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return mode;
}

CKqPasswordDlg::CKqPasswordDlg(Mode mode, const QString& prompt, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_password(new CKqEdit(this)),
      m_confirm(new CKqEdit(this)),
      m_mode(mode) {
    m_bEnterToNext = false;
    setWindowTitle(mode == Mode::Set ? QStringLiteral("设置操作员口令")
                                     : QStringLiteral("输入口令"));
    auto* note = new QLabel(prompt, this);
    note->setWordWrap(true);
    QLabel* passwordLabel = fw::mnemonicLabel(
        mode == Mode::Set ? QStringLiteral("&P.新口令：") : QStringLiteral("&P.口令："), m_password,
        this);
    QLabel* confirmLabel = fw::mnemonicLabel(QStringLiteral("&C.确认新口令："), m_confirm, this);
    LayOut(*this, note, passwordLabel, m_password, confirmLabel, m_confirm,
           QStringLiteral("&O.确定"));
    // In Ask mode the second row is hidden, not left out, so OnInitDialog and DoDataExchange can
    // use m_confirm without testing the mode.
    confirmLabel->setVisible(mode == Mode::Set);
    m_confirm->setVisible(mode == Mode::Set);
    setControlId(m_password, kPasswordId);
    setControlId(m_confirm, kConfirmId);
}

void CKqPasswordDlg::LayOut(fw::Dialog& dialog, QWidget* note, QLabel* firstLabel, CKqEdit* first,
                            QLabel* secondLabel, CKqEdit* second, const QString& okText) {
    auto* layout = new QGridLayout(&dialog);
    layout->addWidget(note, 0, 0, 1, 2);
    layout->addWidget(firstLabel, 1, 0);
    layout->addWidget(first, 1, 1);
    layout->addWidget(secondLabel, 2, 0);
    layout->addWidget(second, 2, 1);
    auto* ok = new QPushButton(okText, &dialog);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), &dialog);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    dialog.setControlId(ok, fw::IDOK);
    dialog.setControlId(cancel, fw::IDCANCEL);
}

void CKqPasswordDlg::SetUpPasswordEdit(CKqEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->SetInputMode(PasswordInputMode(), kPasswordLength);
    edit->setMaxLength(kPasswordLength);
}

bool CKqPasswordDlg::OnInitDialog() {
    for (CKqEdit* edit : {m_password, m_confirm}) SetUpPasswordEdit(edit);
    CKqDlg::OnInitDialog();
    m_password->setFocus();
    return false;
}

void CKqPasswordDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_password, m_strPassword);
    dx.text(m_confirm, m_strConfirm);
}

// The empty test comes first, because two empty entries would pass as equal. The comparison
// respects case, so "abc1" and "ABC1" are refused as different.
QString CKqPasswordDlg::CheckNewPassword(const QString& password, const QString& confirm) {
    if (password.isEmpty()) return QStringLiteral("口令不能为空！");
    if (password != confirm) return QStringLiteral("两次输入的口令不一致！");
    return QString();
}

// In Ask mode any text is accepted, even an empty one: comparing m_strPassword with the right
// password is left to the caller.
bool CKqPasswordDlg::CheckAndSave() {
    if (m_mode == Mode::Ask) return true;
    const QString refusal = CheckNewPassword(m_strPassword, m_strConfirm);
    if (refusal.isEmpty()) return true;
    fw::messageBox(refusal, QString(), fw::MsgIcon::Warning);
    // Both the string and its edit are cleared so that they stay in step. The first entry stays,
    // selected, ready to be typed over.
    m_strConfirm.clear();
    m_confirm->clear();
    m_password->setFocus();
    m_password->selectAll();
    return false;
}
