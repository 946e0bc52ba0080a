/*
 * Settles what a change of a sheet's read and modify passwords needs, and writes the result.
 * Decide checks the present password and names the next step, ReadToConfirm and ModifyToConfirm
 * tell which texts must be typed again, CheckConfirmation compares them, and Apply stores what
 * changed. The caller keeps this order: Apply itself asks for neither the present password nor a
 * confirmation.
 */
#include "reportview/kqbbpasswordsetup.h"

bool CKqbbPasswordSetup::Same(const QString& stored, const QString& typed) {
    // An empty password means none, so it equals only another empty one; the stored form is tested
    // only when both sides hold something.
    if (stored.isEmpty() || typed.isEmpty()) return stored.isEmpty() && typed.isEmpty();
    return CKqbbData::TestStoredPassword(stored, typed);
}

CKqbbPasswordSetup::Decision CKqbbPasswordSetup::Decide(const QString& present,
                                                        const QString& newRead,
                                                        const QString& newModify) const {
    if (IsProtected()) {
        // The modify password takes precedence: once it is set, the read password is no longer
        // accepted as the present one.
        const QString& stored = m_storedModify.isEmpty() ? m_storedRead : m_storedModify;
        if (present.isEmpty())
            return {Refused, QStringLiteral("请输入原密码以进行验证。密码应区分大小写字母。"),
                    PresentField};
        if (!CKqbbData::TestStoredPassword(stored, present))
            return {Refused, QStringLiteral("原密码不正确。密码应区分大小写字母。"), PresentField};
    }
    // Comes after the check of the present password, so on a protected sheet even an unchanged
    // entry needs it.
    if (SameRead(newRead) && SameModify(newModify)) return {Unchanged};
    if (IsProtected() && newRead.isEmpty() && newModify.isEmpty()) return {Remove};
    // A read password without a modify password is a case of its own, to be put to the user before
    // any confirmation.
    if (!newRead.isEmpty() && newModify.isEmpty()) return {AskModifyToo};
    return {Confirm};
}

QString CKqbbPasswordSetup::ReadToConfirm(const QString& newRead) const {
    // An unchanged password gives an empty text, and CheckConfirmation then expects its field to
    // be left empty.
    return SameRead(newRead) ? QString() : newRead;
}

QString CKqbbPasswordSetup::ModifyToConfirm(const QString& newModify) const {
    return SameModify(newModify) ? QString() : newModify;
}

std::optional<CKqbbPasswordSetup::Refusal> CKqbbPasswordSetup::CheckConfirmation(
    const QString& readToConfirm, const QString& modifyToConfirm, const QString& typedRead,
    const QString& typedModify) {
    // Both texts are plain typed ones, so they are compared directly and with regard to case, not
    // through the stored form.
    const bool readOk = typedRead == readToConfirm;
    const bool modifyOk = typedModify == modifyToConfirm;
    // The double mismatch must be tested first, or the single tests would report only the modify
    // password.
    if (!readOk && !modifyOk)
        return Refusal{QStringLiteral("确认的密码与先前输入的不一致。"), ConfirmModifyField};
    if (!modifyOk)
        return Refusal{QStringLiteral("确认的修改密码与先前输入的不一致。"), ConfirmModifyField};
    if (!readOk)
        return Refusal{QStringLiteral("确认的只读密码与先前输入的不一致。"), ConfirmReadField};
    return std::nullopt;
}

bool CKqbbPasswordSetup::Apply(CKqbbData& sheet, const QString& newRead,
                               const QString& newModify) const {
    bool changed = false;
    // Only a password that differs is written, so the result tells the caller whether the sheet
    // was touched. An empty new text for a set password counts as a difference and is passed on.
    if (!SameRead(newRead)) {
        sheet.SetPassword(CKqbbData::ReadPassword, newRead);
        changed = true;
    }
    if (!SameModify(newModify)) {
        sheet.SetPassword(CKqbbData::WritePassword, newModify);
        changed = true;
    }
    return changed;
}

const QString& CKqbbPasswordSetup::WarningText() {
    // Built once on the first call, so the returned reference stays valid between calls.
    static const QString text =
        QStringLiteral("    设置了只读权限密码必须同时设置修改权密码。\r\r") +
        QStringLiteral("若您坚持不设置修改权限密码，则本系统自动为您设\r\r") +
        QStringLiteral("置修改权限密码与只读权限密码一样样。\r\r\r您愿意这样做吗？");
    return text;
}

const QString& CKqbbPasswordSetup::RememberText() {
    static const QString text =
        QStringLiteral("请牢记密码。存盘时，系统将提示“其他设置”已改变，\r\r") +
        QStringLiteral("您应确保其他设置被选中并存盘，否则设置无效。");
    return text;
}
