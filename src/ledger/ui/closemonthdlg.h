#pragma once

#include <QString>

#include "ledger/closemonth.h"
#include "ui/kqdlg.h"

class QLabel;
class QLineEdit;

// Dialog 879: shows the month that can be closed next and, on 确认, runs
// the checks and the closing of CMonthClosing with their messages. Closes
// with OK only when the month was closed; every refusal closes it with
// Cancel. Engine errors are shown and close it with Cancel.
class CCloseMonthDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 879;
    static constexpr int kMonthId = 1109;
    // The pictures beside the warning and beside the month.
    static constexpr unsigned kWarningIcon = 638;
    static constexpr unsigned kMonthIcon = 639;

    explicit CCloseMonthDlg(fw::Database* db, QWidget* parent = nullptr);

    const QString& month() const { return m_strMonth; }
    QLineEdit* monthField() const { return m_field; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    QLabel* Picture(unsigned icon);

    CMonthClosing m_closing;
    QString m_strMonth;
    QLineEdit* m_field;
};
