#pragma once

#include <memory>

#include "reportview/kqbbsummary.h"
#include "reportview/kqbbsumscript.h"
#include "ui/kqdlg.h"

class CKqbbDoc;
class CKqbbSpin;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Dialog 839, summarising a report: the summarising program stored with the
// report and the source list it generates share one edit box (mode 0 the
// program, mode 1 the list); the reduction, the decimals and the clear flag
// go with the program. "汇总" adds the listed sources into the target's
// values (CKqbbSummary); the caller stores Values() into the sheet when the
// dialog ends with OK. Both OK and Cancel keep a changed program in the
// sheet (Cancel asks first) and mark the report modified.
class CKqbbSumDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 839 };
    enum {
        IDC_TEXT = 1135,
        IDC_TARGET = 1137,
        IDC_REDUCTION = 1045,
        IDC_REDUCTION_SPIN = 1069,
        IDC_DECIMALS = 1070,
        IDC_DECIMALS_SPIN = 1071,
        IDC_CLEAR = 1067,
        IDC_EDIT_PROGRAM = 1094,
        IDC_EDIT_SOURCES = 1096,
        IDC_GENERATE = 1093,
    };

    explicit CKqbbSumDlg(CKqbbDoc& doc, QWidget* parent = nullptr);
    ~CKqbbSumDlg() override;

    // The target's values after the summary.
    const QStringList& Values() const { return m_summary->Values(); }
    int Mode() const { return m_nMode; }
    const QString& Program() const { return m_strProgram; }
    const QString& Sources() const { return m_strSources; }
    const CKqbbSumScript::Settings& Settings() const { return m_settings; }
    QString TargetName() const;

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;
    void OnCancel() override;

private:
    void SetMode(int mode);
    void OnEditProgram() { SetMode(0); }
    void OnEditSources() { SetMode(1); }
    void OnGenerate();
    // Keeps the program (mode 0: the edit box's) with the settings in the
    // sheet when it differs from the stored text; ask puts the question.
    void SaveProgram(bool ask);
    void ShowSettings();

    CKqbbDoc& m_doc;
    QString m_strStored;  // the sheet's text as read at opening
    QString m_strProgram;
    QString m_strSources;
    int m_nMode = 0;
    CKqbbSumScript::Settings m_settings;
    std::unique_ptr<CKqbbSummary> m_summary;
    int m_nTargetNo = 0;
    QString m_strTargetSubNo;

    QLabel* m_target;
    QPlainTextEdit* m_text;
    QLineEdit* m_reduction;
    CKqbbSpin* m_reductionSpin;
    QLineEdit* m_decimals;
    CKqbbSpin* m_decimalsSpin;
    QCheckBox* m_clear;
    QPushButton* m_editProgram;
    QPushButton* m_editSources;
    QPushButton* m_generate;
};
