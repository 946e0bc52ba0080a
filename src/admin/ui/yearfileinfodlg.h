#pragma once

#include <QString>

#include "admin/yearfileinfo.h"
#include "ui/kqdlg.h"

class CKqEdit;
class QLabel;
class QPushButton;
class QRadioButton;

// Dialog 816 "年度文件信息": which year data file is open and for which
// year, the unit's header texts and the log switch. OK is enabled only when
// something changed and neither the unit name nor the supervisor is empty.
// A database error is shown and keeps the dialog open.
class CYearFileInfoDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 816;
    static constexpr int kUnitNameId = 1105;
    static constexpr int kFileId = 1147;
    static constexpr int kYearId = 1148;
    static constexpr int kSupervisorId = 1150;
    static constexpr int kIdentCodeId = 1151;
    static constexpr int kLegalRepId = 1152;
    static constexpr int kLogOnId = 1067;
    static constexpr int kLogOffId = 1068;

    CYearFileInfoDlg(CKqEnvironment& env, fw::Database* paramDb, CKqLogHost& log,
                     QWidget* parent = nullptr);

    CKqEdit* unitNameEdit() const { return m_unitName; }
    CKqEdit* supervisorEdit() const { return m_supervisor; }
    CKqEdit* identCodeEdit() const { return m_identCode; }
    CKqEdit* legalRepEdit() const { return m_legalRep; }
    QRadioButton* logOn() const { return m_on; }
    QRadioButton* logOff() const { return m_off; }
    QPushButton* okButton() const { return m_ok; }
    QLabel* fileLabel() const { return m_file; }
    QLabel* yearLabel() const { return m_year; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CYearFileTexts Shown() const;
    void UpdateOk();

    CKqEnvironment& m_env;
    CYearFileInfo m_info;
    CYearFileTexts m_current;
    CKqEdit* m_unitName;
    CKqEdit* m_legalRep;
    CKqEdit* m_supervisor;
    CKqEdit* m_identCode;
    QLabel* m_file;
    QLabel* m_year;
    QRadioButton* m_on;
    QRadioButton* m_off;
    QPushButton* m_ok;
};
