#pragma once

#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CCostSheetRegisterDlg;

// The months of the related book's cost sheets in dialog 932: the operator
// and the four cost voucher slots of each. 删除 deletes the selected month's
// sheet, without a question, while CanDeleteCostMonth allows it (the last
// month, no voucher, the sheet's own operator); a refused attempt says why.
class CCostSheetList : public CKqListCtrl {
    Q_OBJECT

public:
    explicit CCostSheetList(CCostSheetRegisterDlg* dialog);

    // The sheets in month order; the list's month selected, else the first.
    // Throws fw::DbError.
    void FillList();
    // The month of row i (the number at the start of its first column).
    int MonthOf(int row) const;

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnOpenItem() override;
    void OnDeleteItem() override;

    int m_nMonth = 0;
    QString m_strCaption;
    unsigned m_nIcon = 0;
    fw::Database* m_pRelated = nullptr;

private:
    // Whether the single selected month may go; the refusal out.
    bool MayDelete(QString& reason);

    CCostSheetRegisterDlg* m_pDialog;
};

// Dialog 932 "出库存货成本计算单": the months of the cost sheets, opened on a
// month. OK ("打开(&S)") takes the one selected month whose voucher slot of
// the register kind is still free; otherwise the dialog stays. After IDOK
// month() is the month chosen (1 to 12).
class CCostSheetRegisterDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 932;
    static constexpr int kListId = 1012;

    CCostSheetRegisterDlg(int month, const QString& caption, unsigned icon, fw::Database* related,
                          QWidget* parent = nullptr);
    ~CCostSheetRegisterDlg() override;

    int month() const { return m_list->m_nMonth; }
    CCostSheetList* list() const { return m_list; }

    // The monthly generator (1 to 4) whose slot must be free.
    int m_nKind = 0;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CCostSheetList* m_list;
};
