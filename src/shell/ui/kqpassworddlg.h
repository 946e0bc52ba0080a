#pragma once

#include <QString>

#include "ui/kqdlg.h"

class CKqEdit;
class QLabel;

// A small dialog for one password: asking for a password that guards a step
// (the administrator's before a year data file is deleted), or setting the
// first password of an operator who has none, typed twice. Passwords take
// digits and Latin letters, at most ten, as the log-in dialogs do; the typed
// text is never shown.
class CKqPasswordDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 822;
    static constexpr int kPasswordId = 1049;
    static constexpr int kConfirmId = 1050;
    // The input mode of password edits.
    static const QString& PasswordInputMode();
    static constexpr int kPasswordLength = 10;
    // Makes an edit a password edit: the input mode, the length and a
    // text that is never shown.
    static void SetUpPasswordEdit(CKqEdit* edit);
    // Lays a password dialog out in a grid: the note over two rows of a
    // label and its password edit, then OK (its text given) and 取消.
    static void LayOut(fw::Dialog& dialog, QWidget* note, QLabel* firstLabel, CKqEdit* first,
                       QLabel* secondLabel, CKqEdit* second, const QString& okText);

    enum class Mode { Ask, Set };

    // prompt names whose password it is.
    CKqPasswordDlg(Mode mode, const QString& prompt, QWidget* parent = nullptr);

    // The message that refuses a new password typed twice; empty when it
    // is accepted.
    static QString CheckNewPassword(const QString& password, const QString& confirm);

    Mode mode() const { return m_mode; }
    QString m_strPassword;
    QString m_strConfirm;
    CKqEdit* m_password;
    CKqEdit* m_confirm;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

private:
    Mode m_mode;
};
