#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "admin/datacheck.h"
#include "ui/kqlistctrl.h"
#include "ui/kqrecorddlg.h"

class CDataCheckDlg;
class CKqEdit;
class CKqEnvironment;
class QComboBox;
class QPushButton;

// The subjects of dialog 797 with the icon of their last result (703 not
// tested, 702 not evaluable, 700 holds, 701 fails). Its commands: 新增,
// 修改 and 删除 with right "0004", 检测 (the former 打开) with "0003", copy
// and paste of subjects under clipboard format 537.
class CDataCheckList : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kClipboardFormat = 537;

    CDataCheckList(CDataCheckDlg& dialog, QWidget* parent);

    // Shows the subjects with their results; keep selects again the rows
    // selected before.
    void Fill(bool keep);
    // The numbers of the selected rows, in row order.
    QList<int> SelectedNumbers() const;

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void GetIcons(QList<QIcon>& icons) override;
    unsigned GetClipboardFormat() override { return kClipboardFormat; }
    QString GetListName() override;
    bool GetPrintTitle(int*, QString*) override { return false; }
    void OnNewItem() override;
    void OnOpenItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;
    void OnEditCopy() override;
    void OnEditPaste() override;

private:
    CDataCheckDlg& m_dialog;
};

// Dialog 797 "数据关系检测...": the check subjects of the open year data file
// and their check for a month. OK ("&S.检测") runs the check of the selected
// subjects (all when none is selected) and keeps the dialog open; the
// results live until it closes. Without right "0004" the subjects are not
// changed here, and a line says so. Database errors are shown.
class CDataCheckDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 797;
    static constexpr int kListId = 1068;
    static constexpr int kVariablesId = 1069;
    static constexpr int kMonthId = 1072;

    CDataCheckDlg(CKqEnvironment& env, QWidget* parent = nullptr);

    void OnVariables();
    void EnableControls(bool enable);

    CDataCheckList* list() const { return m_list; }
    QComboBox* monthBox() const { return m_month; }
    CDataCheck& check() { return m_check; }
    bool HasRight(const QString& code) const;
    // The result of a subject; NotTested when it has none.
    CDataCheck::Result ResultOf(int number) const {
        return m_results.value(number, CDataCheck::NotTested);
    }
    const QList<CCheckSubject>& subjects() const { return m_subjects; }
    void SetSubjects(const QList<CCheckSubject>& subjects) { m_subjects = subjects; }
    QString DatabasePath() const;

protected:
    bool OnInitDialog() override;
    // Runs the check; never closes the dialog.
    bool CheckAndSave() override;

private:
    CKqEnvironment& m_env;
    CDataCheck m_check;
    QList<CCheckSubject> m_subjects;  // row order
    QMap<int, CDataCheck::Result> m_results;
    CDataCheckList* m_list;
    QComboBox* m_month;
    QPushButton* m_variables;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// Dialog 798: one check subject added or changed.
class CDataCheckSubjectDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 798;
    static constexpr int kNumberId = 1071;
    static constexpr int kTitleId = 1072;
    static constexpr int kFormulaId = 1073;

    // adding: a new subject with the next number; else the subject of the number.
    CDataCheckSubjectDlg(CDataCheck& check, bool adding, int number, QWidget* parent = nullptr);

    CKqEdit* numberEdit() const { return m_number; }
    CKqEdit* titleEdit() const { return m_title; }
    CKqEdit* formulaEdit() const { return m_formula; }
    // The number stored by the last OK.
    int savedNumber() const { return m_saved; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CDataCheck& m_check;
    bool m_adding;
    int m_oldNumber;
    int m_saved = -1;
    CKqEdit* m_number;
    CKqEdit* m_title;
    CKqEdit* m_formula;
};
