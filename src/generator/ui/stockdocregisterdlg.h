#pragma once

#include <QStringList>

#include "forms/ui/kqdoctemplate.h"
#include "generator/ledgerlink.h"
#include "generator/stockdoc.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CStockDocRegisterDlg;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The documents of one kind in dialog 927 under the register's filters. Its
// popup menu carries the voucher and receipt state filters (checked while
// set) and 显示与选项有相同会计证号的单据, which lists the documents of the
// selected one's voucher until the next refill. In choosing mode documents
// are neither deleted nor confirmed.
class CStockDocList : public CKqListCtrl {
    Q_OBJECT

public:
    explicit CStockDocList(CStockDocRegisterDlg* dialog);

    // The documents that pass the filters, in number order. Throws fw::DbError.
    void FillList();
    // Fills again and shows a message for an engine error.
    void Refill();
    void InsertDocColumns();
    // The number and voucher cell of row i.
    QString NumberOf(int row) const;
    QString VoucherOf(int row) const;
    int VoucherColumn() const { return m_nVoucherColumn; }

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
    int m_nKind = 0;
    QString m_strMonth;
    QString m_strIssuer;
    QString m_strStorekeeper;
    QString m_strParty;
    CStockDocHead m_head;
    bool m_bConfirmed = false;
    bool m_bUnconfirmed = false;
    bool m_bWithVoucher = false;
    bool m_bWithoutVoucher = false;
    CLedgerLink m_ledgerLink;

private:
    void ShowChecks();

    CStockDocRegisterDlg* m_pDialog;
    CStockDocFilter m_sameVoucher;
    QList<QAction*> m_stateActions;
    int m_nVoucherColumn = 0;
};

// Dialog 927 "存货单据目录" in choosing mode: the documents of kind 0, 1 or 5
// of the related file under the month, issuer, storekeeper and party filters
// and the state filters. OK ("&S打开") chooses the selected documents that
// have no voucher yet; with none of them the dialog stays. After IDOK
// chosen() is their numbers, six characters each, and settings() the filter
// fields as the dialog was opened with them. Engine errors are shown.
class CStockDocRegisterDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 927;
    static constexpr int kListId = 1004;
    static constexpr int kMonthId = 1007;
    static constexpr int kPartyId = 1008;
    static constexpr int kStorekeeperId = 1009;
    static constexpr int kIssuerId = 1010;
    static constexpr int kPartyLabelId = 1011;
    static constexpr int kBrowseId = 1050;

    CStockDocRegisterDlg(int kind, const QStringList& settings, const CKqFormEntry& entry,
                         fw::Database* related, QWidget* parent = nullptr);
    ~CStockDocRegisterDlg() override;

    const QString& chosen() const { return m_strChosen; }
    // The seven settings as the filters stand.
    QStringList settings() const;

    CStockDocList* list() const { return m_list; }
    QComboBox* monthBox() const { return m_month; }
    QComboBox* issuerBox() const { return m_issuer; }
    QComboBox* storekeeperBox() const { return m_storekeeper; }
    QLineEdit* partyEdit() const { return m_party; }
    QLabel* partyLabel() const { return m_partyLabel; }
    QPushButton* browseButton() const { return m_browse; }

    void OnMonthCloseUp();
    void OnIssuerCloseUp();
    void OnStorekeeperCloseUp();
    void OnBrowseParty();

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CStockDocList* m_list;
    QComboBox* m_month;
    QComboBox* m_issuer;
    QComboBox* m_storekeeper;
    QLabel* m_partyLabel;
    QLineEdit* m_party;
    QPushButton* m_browse;
    QString m_strChosen;
};
