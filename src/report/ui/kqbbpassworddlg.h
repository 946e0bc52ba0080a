#pragma once

#include <QString>

#include "ui/kqdlg.h"

class CKqEdit;
class QLabel;

// Asks for the password of a protected report before it is opened or
// changed. The typed text is checked against the stored form of the
// report's password (a salted digest, or the plain text of earlier data);
// the dialog closes with IDOK only on a match, and never shows or logs the
// stored form. Wrong and empty entries show their message and keep it open.
class CKqbbPasswordDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 835;
    static constexpr int kPromptId = 1013;
    static constexpr int kPasswordId = 1045;
    static constexpr int kMaxChars = 20;

    CKqbbPasswordDlg(const QString& reportName, const QString& storedPassword,
                     QWidget* parent = nullptr);

    // The message for a typed text; empty when it matches the stored form.
    static QString CheckEntry(const QString& stored, const QString& typed);

    const QString& prompt() const { return m_strPrompt; }
    CKqEdit* passwordEdit() const { return m_edit; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

private:
    QString m_strPrompt;
    QString m_strStored;
    QString m_strTyped;
    QLabel* m_promptLabel;
    CKqEdit* m_edit;
};
