#pragma once

#include "generator/pzmaker.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CPzCompareDlg;
class QComboBox;

// The role list of dialog 946: the account roles of the chosen data source,
// one selectable at a time. Its popup menu keeps 打开 with its separator and
// the entries from 反向选择 on; 打开 (and a double-click) presses the
// dialog's OK, only while the related file is open.
class CPzRoleListCtrl : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kIcon = 623;

    explicit CPzRoleListCtrl(CPzCompareDlg* dialog);

    // One row per role of the data source, the first selected.
    void Reload();

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnOpenItem() override;

    int m_nDataSource = -1;

private:
    CPzCompareDlg* m_pDialog;
};

// Dialog 946 "设置凭证生成器的数据关联" before the balance comparison opens:
// the data source (its related file opened into the comparison's database
// when chosen), the account role and the month. OK ("&O.打开") answers the
// three; with one of them unchosen it does nothing. Without any data source
// it says "无凭证生成器！" and ends as cancelled.
class CPzCompareDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 946;
    static constexpr int kSourceId = 1006;
    static constexpr int kRoleListId = 1007;
    static constexpr int kMonthId = 1011;

    CPzCompareDlg(CPzMaker& maker, int month, QWidget* parent = nullptr);
    ~CPzCompareDlg() override;

    // Set by the caller before the dialog runs; the results after IDOK.
    int m_nDataSource = 0;
    int m_nRole = 0;
    int m_nMonth = 1;
    fw::Database* m_pRelated = nullptr;
    // Whether the last data source step opened its related file.
    bool m_bRelatedOpen = false;

    CPzMaker& maker() { return m_maker; }
    QComboBox* sourceBox() const { return m_source; }
    QComboBox* monthBox() const { return m_month; }
    CPzRoleListCtrl* roleList() const { return m_roles; }

    void OnDataSourceCloseUp();

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CPzMaker& m_maker;
    int m_nShownSource = -10;
    QComboBox* m_source;
    CPzRoleListCtrl* m_roles;
    QComboBox* m_month;
};
