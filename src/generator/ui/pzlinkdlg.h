#pragma once

#include "base/stringrowarray.h"
#include "generator/pzmaker.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CPzLinkDlg;
class QComboBox;

// The role list of dialog 943: the account roles of the chosen data source.
// Its popup menu keeps 打开, renamed 完备性检测, and the commands from 反向选择
// on; 完备性检测 (and a double-click) checks the chosen role's links for
// completeness, only while the related file is open.
class CPzLinkTypeList : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kIcon = 666;

    explicit CPzLinkTypeList(CPzLinkDlg* dialog);

    // One row per role of the current data source, the first selected.
    void FillRoles();

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnOpenItem() override;

private:
    CPzLinkDlg* m_pDialog;
};

// The link list of dialog 943: the links of the chosen role, one column for
// the account and one per item caption of the role. Links are added (dialog
// 945 again and again, each prefilled from the selected or last link, until
// Cancel), changed and deleted; the list is disabled while no role is
// chosen or the related file is closed.
class CStringTableListCtrl : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kIcon = 665;

    explicit CStringTableListCtrl(CPzLinkDlg* dialog);

    // The columns of the current role and its links.
    void ResetColumns();
    void FillLinks();
    const CStringRowArray& rows() const { return m_rows; }

    void PrepareContextMenu(QMenu* popup) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnNewItem() override;
    void OnOpenItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;

private:
    // The six texts dialog 945 starts from: the selected link, else the
    // last one, else empty ones.
    QStringList NeighbourValues() const;
    // Runs dialog 945 once; true when it ended with OK.
    bool EditLink(bool add);
    void SelectLink(const QStringList& values);

    CPzLinkDlg* m_pDialog;
    CStringRowArray m_rows;
};

// Dialog 943 "设置凭证生成器的数据关联": the data sources with their data
// files, the roles of the chosen one and the role's links. It has no OK:
// Enter does nothing, Cancel (Esc, the close box) ends it. It keeps the
// related file of the chosen data source open while it runs.
class CPzLinkDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 943;
    static constexpr int kSourceId = 1006;
    static constexpr int kRoleListId = 1007;
    static constexpr int kLinkListId = 1008;
    static constexpr int kLogOperation = 10;  // of the ledger module

    explicit CPzLinkDlg(fw::Database* db, QWidget* parent = nullptr);
    ~CPzLinkDlg() override;

    QComboBox* sourceBox() const { return m_source; }
    CPzLinkTypeList* roleList() const { return m_roles; }
    CStringTableListCtrl* linkList() const { return m_links; }

    fw::Database* yearDatabase() const { return m_pDB; }
    fw::Database* relatedDatabase() { return &m_related; }
    bool IsRelatedOpen() const { return m_bRelatedOpen; }
    CPzMaker& maker() { return m_maker; }
    int dataSource() const { return m_nDataSource; }
    int role() const { return m_nRole; }

    // The combo box closed: another data source opens its related file.
    void OnDataSourceCloseUp();
    void OnRoleChanged();

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override { return false; }

private:
    fw::Database* m_pDB;
    fw::Database m_related;
    bool m_bRelatedOpen = false;
    CPzMaker m_maker;
    int m_nDataSource = -10;
    int m_nRole = -1;
    QComboBox* m_source;
    CPzLinkTypeList* m_roles;
    CStringTableListCtrl* m_links;

    friend class CPzLinkTypeList;
};
