#pragma once

#include <QStringList>

#include "generator/settlesheet.h"
#include "generator/ui/registerdlg.h"

// The settlement sheets of one kind in dialog 935 under the register's
// filters, with the voucher state filters and 显示与选项有相同会计证号的单据
// in its popup menu. Sheets are not deleted here.
class CSettlementList : public CRegisterList {
    Q_OBJECT

public:
    explicit CSettlementList(CRegisterDlg* dialog);

    // The sheets that pass the filters, in number order. Throws fw::DbError.
    void FillList() override;
    void InsertRegisterColumns() override;
    int VoucherColumn() const override { return 5; }
    QString& SelectedNumber() override { return m_head.JNo; }

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;

    QString m_strOperator;
    CSettleSheetHead m_head;

protected:
    bool ReadRowVoucher(const QString& number, RowVoucher& voucher) override;
};

// Dialog 935 "货款结算单目录" in choosing mode: the payment (kind 0) or
// receipt (kind 1) sheets of the related file under the month, operator
// ("&D操作") and party filters and the voucher state filter. OK ("打开(&S)")
// chooses the selected sheets without a voucher; with none of them the
// dialog stays. Its five settings: number, month, operator, party, voucher
// state. Engine errors are shown.
class CSettlementRegisterDlg : public CRegisterDlgOf<CSettlementList> {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 935;
    static constexpr int kBrowseId = 1051;

    CSettlementRegisterDlg(int kind, const QStringList& settings, const CKqFormEntry& entry,
                           fw::Database* related, QWidget* parent = nullptr);

protected:
    // No selection counts as January.
    int MonthWhenNoneSelected() const override { return 1; }
};
