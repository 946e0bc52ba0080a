/*
 * Checks the old password and stores the new one in a single window, with the same first edit
 * serving for both. CheckAndSave is a small state machine on m_nStage: stage 0 tests the old
 * password and rearranges the controls, stage 1 saves. It works on m_strFirst and m_strSecond
 * rather than on the edits, so DoDataExchange has to fill them before it runs. The checking and
 * storing is left to CPasswordChange.
 */
#include "admin/ui/passworddlg.h"

#include <QLabel>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "shell/ui/kqpassworddlg.h"
#include "ui/kqedit.h"

namespace {

const QString kCaption = QStringLiteral("Korvane软件");

}  // namespace

CPasswordDlg::CPasswordDlg(CKqEnvironment& env, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_change(env),
      m_first(new CKqEdit(this)),
      m_second(new CKqEdit(this)),
      m_firstLabel(new QLabel(this)),
      m_secondLabel(new QLabel(QStringLiteral("确认口令："), this)) {
    m_bEnterToNext = false;
    setWindowTitle(QStringLiteral("操作员口令设置"));
    CKqPasswordDlg::LayOut(
        *this, new QLabel(QStringLiteral("设置口令是保护操作员身份的有效手段"), this), m_firstLabel,
        m_first, m_secondLabel, m_second, QStringLiteral("&S.确定"));
    setControlId(m_first, kFirstId);
    setControlId(m_second, kSecondId);
    setControlId(m_firstLabel, kFirstLabelId);
    setControlId(m_secondLabel, kSecondLabelId);
}

bool CPasswordDlg::OnInitDialog() {
    // The characters the log-in takes, so that any password an operator
    // can log in with can also be typed here as the old one.
    for (CKqEdit* edit : {m_first, m_second}) CKqPasswordDlg::SetUpPasswordEdit(edit);
    m_firstLabel->setText(QStringLiteral("输入老口令："));
    m_secondLabel->hide();
    // The second edit stays disabled as well as hidden until the old password has passed;
    // CheckAndSave undoes both.
    m_second->setEnabled(false);
    m_second->hide();
    CKqDlg::OnInitDialog();
    m_first->setFocus();
    return false;
}

void CPasswordDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_first, m_strFirst);
    dx.text(m_second, m_strSecond);
}

bool CPasswordDlg::CheckAndSave() {
    if (m_nStage == 0) {
        if (!m_change.CheckOld(m_strFirst)) {
            fw::messageBox(QStringLiteral("老口令校验不能通过！"), QString(), fw::MsgIcon::Error);
            m_first->setFocus();
            return false;
        }
        m_second->setEnabled(true);
        m_second->show();
        m_firstLabel->setText(QStringLiteral("输入口令："));
        m_secondLabel->show();
        // String and edit are both emptied, or the old password would stand as the first entry of
        // the new one.
        m_strFirst.clear();
        m_first->clear();
        m_first->setFocus();
        m_nStage = 1;
        // False although the check passed: the dialog must stay open for stage 1.
        return false;
    }
    // The starting value never reaches the switch, since a database error returns first.
    CPasswordChange::Result result = CPasswordChange::Result::Differ;
    try {
        result = m_change.Save(m_strFirst, m_strSecond);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    switch (result) {
        case CPasswordChange::Result::Differ:
            fw::messageBox(QStringLiteral("两次输入不一致！请重新确认。"), QString(),
                           fw::MsgIcon::Error);
            m_second->setFocus();
            return false;
        // Closes without a message, as nothing was set or removed.
        case CPasswordChange::Result::Unchanged:
            break;
        case CPasswordChange::Result::Set:
            fw::messageBox(QStringLiteral("您的口令设置成功，请牢记之！"), kCaption);
            break;
        case CPasswordChange::Result::Removed:
            fw::messageBox(QStringLiteral("您的口令已被取消!"), kCaption);
            break;
    }
    return true;
}
