/*
 * Lists the settlement sheets of one kind and lets the user choose among them. The filters reach
 * the list as its own values, FillList reads the matching sheet heads from the related file, and
 * the rows keep those heads and draw their cell texts from them. The voucher column matters beyond
 * display: it is empty for a sheet without a voucher, and those are the sheets that can be chosen.
 */
#include "generator/ui/settlementregisterdlg.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "generator/ui/directorymenu.h"
#include "platform/db/dberror.h"
#include "res/commandids.h"

namespace {

// The sheet's voucher; a voucher without a number is none.
QString VoucherText(const CSettleSheetHead& head) {
    // Both parts must hold more than blanks: "A" with "12" gives "A_12", while "A" with two blanks
    // gives an empty text. RegisterChosenNumbers skips rows whose voucher cell is not empty.
    if (head.TT.trimmed().isEmpty() || head.Cer.trimmed().isEmpty()) return QString();
    return head.TT + u'_' + head.Cer;
}

}  // namespace

// ---------------------------------------------------------------------------
// CSettlementList

CSettlementList::CSettlementList(CRegisterDlg* dialog) : CRegisterList(dialog) {}

void CSettlementList::InsertRegisterColumns() {
    InsertColumns({100, 120, 90, 70, 70, 100},
                  {QStringLiteral("流水号"), QStringLiteral("结算日"), QStringLiteral("结算客户"),
                   QStringLiteral("操作员"), QStringLiteral("会计"), QStringLiteral("会计凭证")});
}

void CSettlementList::FillList() {
    CSettleSheetFilter filter;
    ApplyFilters(filter);
    filter.maker = m_strOperator;
    filter.party = m_strParty;
    CSettleSheetHeadArray heads;
    ReadSettleSheetHeads(m_nKind % 6, filter, heads, *m_pRelated);
    // The sheets stay the list's records, their texts written when shown.
    SetRows(std::make_unique<CKqRecordRows<CSettleSheetHeadArray>>(
                std::move(heads),
                [](const CSettleSheetHead& head, int column) {
                    // The cases follow the column order of InsertRegisterColumns, and the voucher
                    // has to stay at 5, the index that VoucherColumn answers.
                    switch (column) {
                        case 0:
                            return head.JNo;
                        case 1:
                            return head.JT;
                        case 2:
                            return head.FNo;
                        case 3:
                            return head.Op2;
                        case 4:
                            return head.Op3;
                        case 5:
                            return VoucherText(head);
                        default:
                            return QString();
                    }
                }),
            0);
}

void CSettlementList::PrepareContextMenu(QMenu* popup) {
    InsertVoucherCommands(popup);
    // Delete is not removed here; IsCommandAllowed refuses it instead.
    RemoveCommands(popup, {res::ID_EDIT_CUT, res::ID_EDIT_COPY, res::ID_EDIT_PASTE, res::ID_KQ_NEW,
                           res::ID_KQ_MODIFY});
    CheckStateCommands(popup);
}

bool CSettlementList::IsCommandAllowed(fw::CommandId id) {
    if (id == res::ID_KQ_DELETE) return false;
    if (id != res::ID_REG_SHOW_SAME_VOUCHER) return true;
    qsizetype selected = 0;
    // The call also fills selected, so it has to run before the comparison below reads it. One
    // selected row without an accountant gives false, two rows give true.
    const bool accountant = SelectedHasAccountant(selected);
    return selected > 1 || accountant;
}

bool CSettlementList::ReadRowVoucher(const QString& number, RowVoucher& voucher) {
    // A local head is filled so that m_head, whose number SelectedNumber hands out, is left alone.
    CSettleSheetHead head;
    if (!ReadSettleSheetHead(m_nKind, number, head, *m_pRelated)) return false;
    voucher = {head.Op3, head.TT, head.Cer};
    return true;
}

// ---------------------------------------------------------------------------
// CSettlementRegisterDlg

CSettlementRegisterDlg::CSettlementRegisterDlg(int kind, const QStringList& settings,
                                               const CKqFormEntry& entry, fw::Database* related,
                                               QWidget* parent)
    : CRegisterDlgOf(kTemplateId, QStringLiteral("货款结算单目录"), kBrowseId, kind, entry, related,
                     parent) {
    // The filter is tied to the list's m_strOperator, which FillList copies into filter.maker.
    AddOperatorFilter(QStringLiteral("&D操作"), &m_list->m_strOperator);
    AddFilter(QStringLiteral("&M月份"), monthBox());
    TakeSettings(settings);
    LayOut(new QLabel(QStringLiteral("&F客户"), this), QStringLiteral("打开(&S)"),
           QStringLiteral("关闭(&X)"), QSize(700, 420));
}
