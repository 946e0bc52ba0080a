#pragma once

#include <QString>

#include "reportview/kqbbpasswordsetup.h"
#include "ui/kqdlg.h"

class CKqEdit;
class QLabel;
class QPushButton;

// The password set-up of a report (836, "密码设置"): the report's file, its
// present password (asked only of a protected report), and the new
// read-only and modify passwords, all masked and none filled in; letters
// and digits only, at most 20 characters. Enter moves on and never
// confirms; "确认" (1055) decides with CKqbbPasswordSetup: the dialog closes
// with IDCANCEL when nothing changes, with IDOK after removing both
// passwords or after the confirmation dialog; a refusal shows its message
// and keeps it open.
class CKqbbPasswordSetDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 836, IDC_FILE = 1013, IDC_CONFIRM = 1055 };
    static constexpr int kMaxChars = 20;

    CKqbbPasswordSetDlg(const QString& fileName, const QString& storedRead,
                        const QString& storedModify, QWidget* parent = nullptr);

    // The new passwords after IDOK.
    const QString& NewRead() const { return m_strNewRead; }
    const QString& NewModify() const { return m_strNewModify; }

    CKqEdit* Field(int id) const;
    void OnConfirm();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CKqbbPasswordSetup m_setup;
    QString m_strFile;
    QString m_strPresent;
    QString m_strNewRead;
    QString m_strNewModify;
    QPushButton* m_confirm;
};

// The confirmation of changed passwords (837): each password to confirm is
// typed once more; a field without a password to confirm is disabled. OK
// refuses the first that differs, naming it.
class CKqbbPasswordConfirmDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 837 };

    CKqbbPasswordConfirmDlg(const QString& readToConfirm, const QString& modifyToConfirm,
                            QWidget* parent = nullptr);

    CKqEdit* Field(int id) const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

private:
    QString m_strRead;
    QString m_strModify;
    QString m_strTypedRead;
    QString m_strTypedModify;
};
