#pragma once

#include <QStringList>

#include "generator/ledgerlink.h"
#include "generator/stockdoc.h"
#include "generator/ui/registerdlg.h"

class QComboBox;
class QLabel;

// The documents of one kind in dialog 927 under the register's filters. Its
// popup menu carries the voucher and receipt state filters and
// 显示与选项有相同会计证号的单据. In choosing mode documents are neither
// deleted nor confirmed.
class CStockDocList : public CRegisterList {
    Q_OBJECT

public:
    explicit CStockDocList(CRegisterDlg* dialog);

    // The documents that pass the filters, in number order. Throws fw::DbError.
    void FillList() override;
    // The columns of the kind, with its note columns. Throws fw::DbError.
    void InsertRegisterColumns() override;
    int VoucherColumn() const override { return m_nVoucherColumn; }
    QString& SelectedNumber() override { return m_head.GNo; }

    // The receipt state filters, then the voucher state filters.
    QList<StateFilter> StateFilters() override;
    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    const fw::CommandTable* commandTable() const override;

    QString m_strIssuer;
    QString m_strStorekeeper;
    CStockDocHead m_head;
    bool m_bConfirmed = false;
    bool m_bUnconfirmed = false;
    CLedgerLink m_ledgerLink;

protected:
    bool ReadRowVoucher(const QString& number, RowVoucher& voucher) override;

private:
    int m_nVoucherColumn = 0;
};

// Dialog 927 "存货单据目录" in choosing mode: the documents of kind 0, 1 or 5
// of the related file under the month, issuer (the operator combo, "&D开单"),
// storekeeper and party filters and the state filters. OK ("&S打开") chooses
// the selected documents that have no voucher yet; with none of them the
// dialog stays. Its seven settings: number, month, issuer, storekeeper,
// party, receipt state, voucher state. Kind 5 has no party filter. Engine
// errors are shown.
class CStockDocRegisterDlg : public CRegisterDlgOf<CStockDocList> {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 927;
    static constexpr int kStorekeeperId = 1009;
    static constexpr int kPartyLabelId = 1011;
    static constexpr int kBrowseId = 1050;

    CStockDocRegisterDlg(int kind, const QStringList& settings, const CKqFormEntry& entry,
                         fw::Database* related, QWidget* parent = nullptr);

    QComboBox* storekeeperBox() const { return m_storekeeper; }
    QLabel* partyLabel() const { return m_partyLabel; }

    void OnStorekeeperCloseUp();

protected:
    bool HasParty() const override;
    // The ledger-link settings of the related file.
    void PrepareList() override;

private:
    QComboBox* m_storekeeper;
    QLabel* m_partyLabel;
};
