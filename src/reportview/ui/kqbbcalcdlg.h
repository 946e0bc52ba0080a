#pragma once

#include <memory>

#include "reportview/kqbbcalcrun.h"
#include "ui/kqdlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Dialog 834, calculation of a report, and dialog 838, its audit: the run
// of CKqbbCalcRun shown cell by cell, with its start, continue and confirm
// button, "下一个", the pause at a failing formula and (calculation) the
// formula that may be corrected before going on. Nothing reaches the sheet
// unless the dialog ends with OK; the caller then takes Run()'s arrays.
class CKqbbCalcDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 834, IDD_AUDIT = 838 };
    enum {
        IDC_RUN = 1049,
        IDC_PAUSE = 1050,
        IDC_CELL = 1051,
        IDC_NEXT = 1052,
        IDC_FORMULA = 1045,
        IDC_RESULT = 1053,
        IDC_HINT = 1054,
        IDC_REGION = 1055,
        IDC_AUDIT_LIST = 1058,
        IDC_AUDIT_REGION = 1059,
        IDC_AUDIT_PAUSE = 1060,
        IDC_AUDIT_NEXT = 1062,
        IDC_AUDIT_RUN = 1063,
    };

    // name: the report's name as formulas and the caption see it.
    CKqbbCalcDlg(const CKqbbDocState& doc, CKqbbCalcRun::Mode mode, const QString& name,
                 QWidget* parent = nullptr);
    ~CKqbbCalcDlg() override;

    CKqbbCalcRun& Run() { return *m_run; }
    bool Audit() const { return m_mode == CKqbbCalcRun::Audit; }
    QPushButton* RunButton() const { return m_runButton; }
    QPushButton* NextButton() const { return m_next; }
    QCheckBox* PauseBox() const { return m_pause; }
    QLineEdit* FormulaEdit() const { return m_formula; }
    QTreeWidget* AuditList() const { return m_list; }
    QString Hint() const;

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void OnNext();
    void UpdateButtons();
    void ShowCell();

    CKqbbCalcRun::Mode m_mode;
    std::unique_ptr<CKqbbCalcRun> m_run;
    QList<CKqbbCalcRun::AuditLine> m_lines;
    QLabel* m_cell;
    QLineEdit* m_formula;
    QLabel* m_result;
    QLabel* m_hint;
    QLabel* m_region;
    QCheckBox* m_pause;
    QPushButton* m_runButton;
    QPushButton* m_next;
    QTreeWidget* m_list = nullptr;
};
