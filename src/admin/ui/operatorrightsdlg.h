#pragma once

#include <QList>
#include <QString>
#include <QVector>
#include <memory>

#include "admin/operatorstore.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"
#include "ui/kqrecorddlg.h"

class CKqDataType;
class CKqEdit;
class QLabel;
class QLineEdit;
class QTabBar;

// Dialog 811: one operator added or changed through the operators' door.
// A refusal is shown and keeps the dialog open with the focus on its edit.
class CKqOperatorDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 811;
    static constexpr int kCodeId = 1042;
    static constexpr int kNameId = 1043;

    CKqOperatorDlg(COperatorStore& store, const QString& code, const QString& name, bool adding,
                   QWidget* parent = nullptr);

    // The values shown when the dialog opens; after OK what was saved.
    QString m_strCode;
    QString m_strName;
    QString m_strOldCode;
    QString m_strOldName;
    bool m_bAdding;

    QLineEdit* codeEdit() const { return m_code; }
    CKqEdit* nameEdit() const { return m_name; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

private:
    COperatorStore& m_store;
    QLineEdit* m_code;
    CKqEdit* m_name;
};

// The operators of dialog 810: number and name, with new, modify and
// delete; the list's column widths go with the year data file.
class COperatorListCtrl : public CKqListCtrl {
    Q_OBJECT

public:
    COperatorListCtrl(fw::Database* db, COperatorStore& store, QWidget* parent);

    // Reads OPR again, the administrator included.
    void Fill();
    const COperatorArray& operators() const { return m_operators; }
    // The row of the first selected item; -1 when none is selected.
    int SelectedRow() const;
    // Selects, focuses and shows a row.
    void SelectRow(int row);

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnNewItem() override;
    void OnOpenItem() override { OnModifyItem(); }
    void OnModifyItem() override;
    void OnDeleteItem() override;

    // Called after the name of the administrator changed.
    std::function<void(const QString& name)> onAdministratorRenamed;

private:
    fw::Database* m_db;
    COperatorStore& m_store;
    COperatorInfo m_current;
    COperatorArray m_operators;
};

// The rights of the shown operator on one tab of dialog 810, each with a
// check box that grants or revokes the right at once.
class CRightListCtrl : public CKqListCtrl {
    Q_OBJECT

public:
    CRightListCtrl(fw::Database* db, COperatorStore& store, const CRightGroups& groups,
                   QWidget* parent);

    // Shows the rights of a tab for an operator.
    void Fill();
    int m_nTab = 0;
    QString m_strOperatorNo = COperatorStore::kAdministrator;
    const QVector<CRightRow>& rows() const { return m_rows; }

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    // Toggles the box of every selected row.
    void OnToggleRights();

    const fw::CommandTable* commandTable() const override;

private:
    // A box the user (or the toggle) changed: granted or revoked at once,
    // or turned back when the change is refused.
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void ShowCheck(int row, bool granted);

    fw::Database* m_db;
    COperatorStore& m_store;
    const CRightGroups& m_groups;
    QVector<CRightRow> m_rows;
    bool m_bFilling = false;
};

// Dialog 810 "操作员及其操作权限表": the operators on the left, the right
// groups as tabs and the shown operator's rights on the right, and under
// them 新增 (a new operator, as the list's Ctrl+N) and 关闭. Every change
// is written at once; closing writes nothing more. Enter modifies the
// selected operator and never closes the dialog.
class COperatorRightsDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 810;
    static constexpr int kOperatorListId = 1044;
    static constexpr int kTabId = 1045;
    static constexpr int kRightListId = 1046;
    static constexpr int kCaptionId = 1047;
    static constexpr int kNewId = 1005;
    static constexpr int kCloseId = 1063;

    // The right list (codes and names) and the modules come from the
    // application; the dialog keeps the operators of the database.
    COperatorRightsDlg(fw::Database* db, const QStringList& rightCodes,
                       const QStringList& rightNames, const QList<CKqDataType*>& modules,
                       QWidget* parent = nullptr);
    ~COperatorRightsDlg() override;

    COperatorListCtrl* operatorList() const { return m_operators; }
    CRightListCtrl* rightList() const { return m_rights; }
    QTabBar* tabs() const { return m_tabs; }
    QLabel* caption() const { return m_caption; }

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void OnNew();
    void OnClose();
    void OnTabChanged(int index);
    void OnOperatorChanged();

    std::unique_ptr<COperatorStore> m_store;
    CRightGroups m_groups;
    COperatorListCtrl* m_operators;
    CRightListCtrl* m_rights;
    QTabBar* m_tabs;
    QLabel* m_caption;
};
