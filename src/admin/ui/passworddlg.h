#pragma once

#include <QString>

#include "admin/passwordchange.h"
#include "ui/kqdlg.h"

class CKqEdit;
class QLabel;

// Dialog 812 "操作员口令设置": the logged-in operator's own password in two
// stages of one window, the old password first, then the new one twice. OK
// advances the stage; the dialog closes once the new password was taken (or
// was the old one). An empty new password removes the password. Refusals
// and database errors are shown and keep the dialog open.
class CPasswordDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 812;
    static constexpr int kFirstId = 1005;
    static constexpr int kSecondId = 1006;
    static constexpr int kFirstLabelId = 1065;
    static constexpr int kSecondLabelId = 1066;

    explicit CPasswordDlg(CKqEnvironment& env, QWidget* parent = nullptr);

    int stage() const { return m_nStage; }
    CKqEdit* firstEdit() const { return m_first; }
    CKqEdit* secondEdit() const { return m_second; }
    QLabel* firstLabel() const { return m_firstLabel; }
    QLabel* secondLabel() const { return m_secondLabel; }

    QString m_strFirst;
    QString m_strSecond;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

private:
    CPasswordChange m_change;
    int m_nStage = 0;
    CKqEdit* m_first;
    CKqEdit* m_second;
    QLabel* m_firstLabel;
    QLabel* m_secondLabel;
};
