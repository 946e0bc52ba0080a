#pragma once

#include "forms/kqlogquery.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class QComboBox;

// The work periods of the log query dialog: number, start, computer and
// user of every period the filter lists. Open (and a double-click) presses
// the dialog's OK; Delete clears the selected periods with their entries,
// which only the administrator may do, after a question; the current work
// period is never deleted ("不能删除当前任务！"). A database error of the log
// is shown.
class CKqLogTaskList : public CKqListCtrl {
    Q_OBJECT

public:
    explicit CKqLogTaskList(QWidget* parent = nullptr);

    // Re-reads the periods under the filter, keeping the selected rows.
    void Refresh();
    void OnOpenItem() override;
    void OnDeleteItem() override;

    CKqLogFilter m_filter;
    QWidget* m_pOwner = nullptr;  // the dialog whose OK opens

protected:
    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
};

// The query dialog of the operation log (859 "操作日志"): the year, month and
// day the periods started on, the computer, the operator, the software
// module and its operation category; the list of the periods that match.
// A choice takes effect when its list closes. OK accepts exactly one
// selected period (ChosenTask); the filters are the dialog's own copies
// until then (Filter).
class CKqLogQueryDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 859 };
    enum {
        IDC_TASKS = 1000,
        IDC_YEAR = 1065,
        IDC_MONTH = 1001,
        IDC_DAY = 1066,
        IDC_COMPUTER = 1067,
        IDC_OPERATOR = 1068,
        IDC_CATEGORY = 1069,
        IDC_MODULE = 1070,
    };

    CKqLogQueryDlg(const CKqLogTask& task, const QString& date, const QString& computer,
                   const QString& op, const QString& category, QWidget* parent = nullptr);

    int ChosenTask() const { return m_nChosen; }
    const CKqLogFilter& Filter() const { return m_list->m_filter; }
    CKqLogTaskList* taskList() const { return m_list; }
    QComboBox* combo(int id) const;

    // A choice of a combo box (its list closed on the entry of that index).
    void OnChosen(int id, int index);

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void FillDays();
    void FillCategories();
    static void Select(QComboBox* box, const QString& text);

    CKqLogTaskList* m_list;
    int m_nChosen = 0;
    int m_nPreset = 0;
};
