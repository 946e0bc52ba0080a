#pragma once

#include <QStringList>

#include "forms/ui/kqdoctemplate.h"
#include "generator/settlesheet.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CSettlementRegisterDlg;
class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

// The settlement sheets of one kind in dialog 935 under the register's
// filters, with the voucher state filters (checked while set) and
// 显示与选项有相同会计证号的单据 in its popup menu. Sheets are not deleted here.
class CSettlementList : public CKqListCtrl {
    Q_OBJECT

public:
    explicit CSettlementList(CSettlementRegisterDlg* dialog);

    // The sheets that pass the filters, in number order. Throws fw::DbError.
    void FillList();
    // Fills again and shows a message for an engine error.
    void Refill();
    QString NumberOf(int row) const { return CellText(row, 0); }
    QString VoucherOf(int row) const { return CellText(row, 5); }

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnOpenItem() override;
    const fw::CommandTable* commandTable() const override;

    void OnToggleState(fw::CommandId id);
    void OnShowSameVoucher();

    CKqFormEntry m_entry;
    fw::Database* m_pRelated = nullptr;
    int m_nMonth = 0;
    QString m_strMonth;
    int m_nKind = 0;
    QString m_strOperator;
    QString m_strParty;
    CSettleSheetHead m_head;
    bool m_bWithVoucher = false;
    bool m_bWithoutVoucher = false;

private:
    void ShowChecks();

    CSettlementRegisterDlg* m_pDialog;
    CSettleSheetFilter m_sameVoucher;
    QList<QAction*> m_stateActions;
};

// Dialog 935 "货款结算单目录" in choosing mode: the payment (kind 0) or
// receipt (kind 1) sheets of the related file under the month, operator and
// party filters and the voucher state filter. OK ("打开(&S)") chooses the
// selected sheets without a voucher; with none of them the dialog stays.
// After IDOK chosen() is their numbers and settings() the five filter
// fields. Engine errors are shown.
class CSettlementRegisterDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 935;
    static constexpr int kListId = 1004;
    static constexpr int kMonthId = 1007;
    static constexpr int kPartyId = 1008;
    static constexpr int kOperatorId = 1010;
    static constexpr int kBrowseId = 1051;

    CSettlementRegisterDlg(int kind, const QStringList& settings, const CKqFormEntry& entry,
                           fw::Database* related, QWidget* parent = nullptr);
    ~CSettlementRegisterDlg() override;

    const QString& chosen() const { return m_strChosen; }
    QStringList settings() const;

    CSettlementList* list() const { return m_list; }
    QComboBox* monthBox() const { return m_month; }
    QComboBox* operatorBox() const { return m_operator; }
    QLineEdit* partyEdit() const { return m_party; }

    void OnMonthCloseUp();
    void OnOperatorCloseUp();
    void OnBrowseParty();

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CSettlementList* m_list;
    QComboBox* m_month;
    QComboBox* m_operator;
    QLineEdit* m_party;
    QPushButton* m_browse;
    QString m_strChosen;
};
