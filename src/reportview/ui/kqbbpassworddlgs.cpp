/*
 * Lets the user change a report's two passwords in one modal dialog, with a second one opened on
 * top of it to have changed passwords typed again. Data exchange copies the edits into string
 * members, and the decisions are then taken by CKqbbPasswordSetup on those strings, not on the
 * widgets. OnConfirm drives the whole flow: read the fields, get a decision, perhaps ask a
 * question, run the confirmation dialog, then close. The new passwords are meant to be read only
 * after the first dialog ends with IDOK, because a cancelled one may still hold typed text.
 */
#include "reportview/ui/kqbbpassworddlgs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/sys/interaction.h"
#include "ui/kqedit.h"

namespace {

using S = CKqbbPasswordSetup;

// Shared by the five password edits of both dialogs. If the two dialogs took different characters,
// a password accepted in the first could be impossible to repeat in the second.
const QString kLettersAndDigits =
    QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
const QString kCaption = QStringLiteral("Korvane软件");

// The dialog is the edit's parent, so Qt deletes the edit with it. Password echo masks only the
// display; text() still returns what was typed.
CKqEdit* passwordEdit(CKqDlg* dialog) {
    auto* edit = new CKqEdit(dialog);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

}  // namespace

// ---- the set-up ----

CKqbbPasswordSetDlg::CKqbbPasswordSetDlg(const QString& fileName, const QString& storedRead,
                                         const QString& storedModify, QWidget* parent)
    : CKqDlg(IDD, parent), m_setup(storedRead, storedModify), m_strFile(fileName) {
    setWindowTitle(QStringLiteral("密码设置"));
    auto* file = new QLabel(this);
    setControlId(file, IDC_FILE);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("文件:"), this), 0, 0);
    grid->addWidget(file, 0, 1);
    const struct {
        int id;
        const char* label;
    } fields[] = {{S::PresentField, "&O.原密码:"},
                  {S::ReadField, "&R.只读权限密码:"},
                  {S::ModifyField, "&M.修改权限密码:"}};
    // Row 0 holds the file name, so the fields start at row 1. The counter is raised only when the
    // edit is added, which keeps each label and its edit in the same row.
    int row = 1;
    for (const auto& f : fields) {
        CKqEdit* edit = passwordEdit(this);
        setControlId(edit, f.id);
        grid->addWidget(fw::mnemonicLabel(QString::fromUtf8(f.label), edit, this), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    // Kept as a member because keyPressEvent compares the focus with it and makes it the default
    // button.
    m_confirm = new QPushButton(QStringLiteral("确认"), this);
    setControlId(m_confirm, IDC_CONFIRM);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    setControlId(cancel, fw::IDCANCEL);
    connect(m_confirm, &QPushButton::clicked, this, [this] { OnConfirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(fw::IDCANCEL); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("设置密码可以确保文件的所有权"), this));
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

CKqEdit* CKqbbPasswordSetDlg::Field(int id) const {
    return qobject_cast<CKqEdit*>(control(id));
}

// The present password gets the focus when the report has one; otherwise its field is disabled and
// the focus goes to the modify password. The method returns false because it has placed the focus
// itself; dialogs here that leave the focus alone return true.
bool CKqbbPasswordSetDlg::OnInitDialog() {
    for (int id : {int(S::PresentField), int(S::ReadField), int(S::ModifyField)})
        Field(id)->SetInputMode(kLettersAndDigits);
    CKqDlg::OnInitDialog();
    qobject_cast<QLabel*>(control(IDC_FILE))->setText(m_strFile);
    // Only a protected report asks for its present password.
    Field(S::PresentField)->setEnabled(m_setup.IsProtected());
    (m_setup.IsProtected() ? Field(S::PresentField) : Field(S::ModifyField))->setFocus();
    return false;
}

// Each field is exchanged first and then checked against kMaxChars, so the length rule sees the
// string just read. The confirmation dialog uses the same constant, so a password of full length
// can be typed there too.
void CKqbbPasswordSetDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(Field(S::PresentField), m_strPresent);
    dx.maxChars(Field(S::PresentField), m_strPresent, kMaxChars);
    dx.text(Field(S::ReadField), m_strNewRead);
    dx.maxChars(Field(S::ReadField), m_strNewRead, kMaxChars);
    dx.text(Field(S::ModifyField), m_strNewModify);
    dx.maxChars(Field(S::ModifyField), m_strNewModify, kMaxChars);
}

// Handles plain Enter only and passes other keys to the base class. The keypad's Enter arrives
// with KeypadModifier set, so that bit is masked out before testing for modifiers; without the
// mask it would count as a modified key.
void CKqbbPasswordSetDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        CKqDlg::keyPressEvent(event);
        return;
    }
    // Enter never confirms from a field: it moves on, and after a field
    // other than the modify one the confirm button becomes the default, so
    // that a second Enter presses it.
    QWidget* focus = focusWidget();
    if (focus == m_confirm) {
        OnConfirm();
        return;
    }
    // Must be read before focusNextChild moves the focus. From the modify field the focus just
    // goes to the next control, while from another field it is then taken on to the confirm
    // button, skipping whatever lies between.
    const bool fromModify = focus == Field(S::ModifyField);
    focusNextChild();
    if (!fromModify) {
        m_confirm->setDefault(true);
        m_confirm->setFocus();
    }
}

// Runs the flow from the typed text to closing. UpdateData fills the three strings that Decide
// needs, so it comes first, and a failed exchange leaves the dialog open.
void CKqbbPasswordSetDlg::OnConfirm() {
    if (!UpdateData(true)) return;
    const S::Decision decision = m_setup.Decide(m_strPresent, m_strNewRead, m_strNewModify);
    switch (decision.outcome) {
        // The decision names the field at fault by its control id, which Field turns back into the
        // edit to focus.
        case S::Refused:
            fw::messageBox(decision.message, kCaption, fw::MsgIcon::Error);
            Field(decision.focus)->setFocus();
            return;
        // Closing as cancelled tells the caller there is nothing to store.
        case S::Unchanged:
            EndDialog(fw::IDCANCEL);
            return;
        // Nothing is left to type again, so the confirmation dialog is skipped.
        case S::Remove:
            EndDialog(fw::IDOK);
            return;
        // No is the preset answer, so accepting the question by habit leads back to the modify
        // field. Yes carries on to the same confirmation as the Confirm case.
        case S::AskModifyToo:
            if (!fw::askYesNo(S::WarningText(), QStringLiteral("黄牌警告："), fw::MsgAnswer::No,
                              fw::MsgIcon::Warning)) {
                Field(S::ModifyField)->setFocus();
                return;
            }
            break;
        case S::Confirm:
            break;
    }
    CKqbbPasswordConfirmDlg confirm(m_setup.ReadToConfirm(m_strNewRead),
                                    m_setup.ModifyToConfirm(m_strNewModify), this);
    // Cancelling the confirmation returns to this dialog with its entries intact.
    if (confirm.DoModal() != fw::IDOK) return;
    fw::messageBox(S::RememberText(), kCaption, fw::MsgIcon::Information);
    // A modify password left empty takes the read-only one: "abc" and "" end as "abc" and "abc".
    // This happens after the confirmation, so ModifyToConfirm is still given the field as typed.
    if (m_strNewModify.isEmpty()) m_strNewModify = m_strNewRead;
    EndDialog(fw::IDOK);
}

// ---- the confirmation ----

CKqbbPasswordConfirmDlg::CKqbbPasswordConfirmDlg(const QString& readToConfirm,
                                                 const QString& modifyToConfirm, QWidget* parent)
    : CKqDlg(IDD, parent), m_strRead(readToConfirm), m_strModify(modifyToConfirm) {
    setWindowTitle(QStringLiteral("确认密码"));
    auto* grid = new QGridLayout;
    const struct {
        int id;
        const char* label;
    } fields[] = {{S::ConfirmReadField, "&R.确认只读权限密码:"},
                  {S::ConfirmModifyField, "&M.确认修改权限密码:"}};
    int row = 0;
    for (const auto& f : fields) {
        CKqEdit* edit = passwordEdit(this);
        setControlId(edit, f.id);
        grid->addWidget(fw::mnemonicLabel(QString::fromUtf8(f.label), edit, this), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    auto* warning = new QLabel(
        QStringLiteral("    警告：设置了密码之后，必须保存文件一次，以便使所设置的密码有效。"
                       "并且要牢牢记住密码，一旦忘记了密码，将永远无法打开这个文件。"),
        this);
    warning->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(warning);
    AddOkCancelRow(layout);
}

CKqEdit* CKqbbPasswordConfirmDlg::Field(int id) const {
    return qobject_cast<CKqEdit*>(control(id));
}

// An empty string to confirm means there is nothing to repeat, so its field is disabled and the
// focus starts in the other one.
bool CKqbbPasswordConfirmDlg::OnInitDialog() {
    Field(S::ConfirmReadField)->SetInputMode(kLettersAndDigits);
    Field(S::ConfirmModifyField)->SetInputMode(kLettersAndDigits);
    CKqDlg::OnInitDialog();
    Field(S::ConfirmReadField)->setEnabled(!m_strRead.isEmpty());
    Field(S::ConfirmModifyField)->setEnabled(!m_strModify.isEmpty());
    (m_strRead.isEmpty() ? Field(S::ConfirmModifyField) : Field(S::ConfirmReadField))->setFocus();
    return false;
}

void CKqbbPasswordConfirmDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(Field(S::ConfirmReadField), m_strTypedRead);
    dx.maxChars(Field(S::ConfirmReadField), m_strTypedRead, CKqbbPasswordSetDlg::kMaxChars);
    dx.text(Field(S::ConfirmModifyField), m_strTypedModify);
    dx.maxChars(Field(S::ConfirmModifyField), m_strTypedModify, CKqbbPasswordSetDlg::kMaxChars);
}

// Compares the strings that DoDataExchange filled, so the exchange has to run before this check. A
// result without a value means both match; otherwise the message is shown, the named field gets
// the focus and false keeps the dialog from being accepted.
bool CKqbbPasswordConfirmDlg::CheckAndSave() {
    const auto refusal =
        S::CheckConfirmation(m_strRead, m_strModify, m_strTypedRead, m_strTypedModify);
    if (!refusal) return true;
    fw::messageBox(refusal->message, kCaption, fw::MsgIcon::Error);
    Field(refusal->focus)->setFocus();
    return false;
}
