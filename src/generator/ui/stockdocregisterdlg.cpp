/*
 * Lists the stock documents of one kind under a set of filters and hands the voucher of a chosen
 * row to the register base class. The dialog ties its boxes to strings kept in the list, and
 * FillList copies those strings into the query. InsertRegisterColumns and FillList describe the
 * same columns separately and must stay in step: kinds 0 and 1 have a party column that moves the
 * later ones one place to the right. Sales documents show another voucher than the other kinds,
 * both in the list and in ReadRowVoucher.
 */
#include "generator/ui/stockdocregisterdlg.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "generator/ui/directorymenu.h"
#include "platform/db/dberror.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"

namespace {

// These two kinds have a party column, filter and label; the other kinds go without them.
constexpr int kPurchases = 0;
constexpr int kSales = 1;

// "yyyy_mm_dd" of an eight-digit date.
QString DateText(const QString& date) {
    // A shorter text is returned as it is, so an empty date stays empty. "20240315" becomes
    // "2024_03_15", and characters after the eighth are dropped.
    if (date.size() < 8) return date;
    return date.left(4) + u'_' + date.mid(4, 2) + u'_' + date.mid(6, 2);
}

// The voucher a document carries in its own columns: the sales-income
// voucher of a sales document, else its voucher; a voucher without a number
// is none.
QString VoucherText(int kind, const CStockDocHead& head) {
    const QString& month = kind == kSales ? head.STT : head.TT;
    const QString& number = kind == kSales ? head.SCer : head.Cer;
    // A blank month empties the text just as a blank number does. Month "03" with number "12"
    // gives "03_12".
    if (month.trimmed().isEmpty() || number.trimmed().isEmpty()) return QString();
    return month + u'_' + number;
}

}  // namespace

// ---------------------------------------------------------------------------
// CStockDocList

CStockDocList::CStockDocList(CRegisterDlg* dialog) : CRegisterList(dialog) {}

// Widths and titles grow in step, one width for each title. The note columns come after them, with
// captions read for the kind.
void CStockDocList::InsertRegisterColumns() {
    QList<int> widths{70, 140};
    QStringList titles{QStringLiteral("流水号"), QStringLiteral("开单日")};
    if (m_nKind == kPurchases || m_nKind == kSales) {
        widths << 80;
        titles << (m_nKind == kPurchases ? QStringLiteral("发货户") : QStringLiteral("收货户"));
    }
    widths << 60 << 60 << 120;
    titles << QStringLiteral("开单人") << QStringLiteral("仓管人") << QStringLiteral("会计处理");
    // Taken while the voucher title is the last one: 5 for kinds 0 and 1 with their six titles, 4
    // for the others with five. A title added after it would make this index wrong.
    m_nVoucherColumn = int(titles.size()) - 1;
    QStringList notes;
    ReadStockDocNoteCaptions(QString::number(m_nKind), notes, *m_pRelated);
    InsertColumnsWithNotes(this, widths, titles, notes, 80);
}

void CStockDocList::FillList() {
    // The shared filters are applied first, then the fields of this list are set on top of them.
    CStockDocFilter filter;
    ApplyFilters(filter);
    filter.issuer = m_strIssuer;
    filter.storekeeper = m_strStorekeeper;
    if (m_nKind == kPurchases || m_nKind == kSales) filter.party = m_strParty;
    if (m_bConfirmed) filter.receipt = CFilterState::Done;
    // Purchases are listed whether their receipt is confirmed or not.
    if (m_bUnconfirmed && m_nKind != kPurchases) filter.receipt = CFilterState::NotDone;
    CStockDocHeadArray heads;
    // The remainder leaves the kinds 0, 1 and 5 unchanged.
    ReadStockDocHeads(m_nKind % 6, filter, heads, *m_pRelated);
    // The documents stay the list's records, their texts written when shown.
    const int kind = m_nKind;
    // Doubles as the column offset. The first note is column 6 for a sales document (6 - 1 - 5 =
    // 0) and column 5 for kind 5 (5 - 0 - 5 = 0).
    const int party = kind == kPurchases || kind == kSales ? 1 : 0;
    // The function runs after FillList has returned, so it captures kind and party by value;
    // references to these locals would dangle. The array is moved into the rows and must not be
    // used here afterwards.
    SetRows(std::make_unique<CKqRecordRows<CStockDocHeadArray>>(
                std::move(heads),
                [kind, party](const CStockDocHead& head, int column) {
                    if (column == 0) return head.GNo;
                    if (column == 1) return DateText(head.PT);
                    if (party && column == 2) return head.FNo;
                    switch (column - party) {
                        case 2:
                            return head.Op0;
                        case 3:
                            return head.Op1;
                        case 4:
                            return VoucherText(kind, head);
                        default:
                            return head.Notes.value(column - party - 5);
                    }
                }),
            0);
}

// An entry holds a command, the flag it stands for and the opposite flag. The receipt entries go
// ahead of those of the base class.
QList<CRegisterList::StateFilter> CStockDocList::StateFilters() {
    return QList<StateFilter>{{res::ID_REG_SHOW_CONFIRMED, &m_bConfirmed, &m_bUnconfirmed},
                              {res::ID_REG_SHOW_UNCONFIRMED, &m_bUnconfirmed, &m_bConfirmed}} +
           CRegisterList::StateFilters();
}

// The cut item serves as the anchor for the insertions, so it is given its new text and command id
// only after them; from then on a search for ID_EDIT_CUT would miss it. CheckStateCommands comes
// last, when the state items are in the menu.
void CStockDocList::PrepareContextMenu(QMenu* popup) {
    InsertVoucherCommands(popup);
    popup->insertSeparator(FindCommand(popup, res::ID_EDIT_CUT));
    InsertCommand(popup, res::ID_EDIT_CUT, QStringLiteral("显示已办理收发手续的单据"),
                  res::ID_REG_SHOW_CONFIRMED);
    InsertCommand(popup, res::ID_EDIT_CUT, QStringLiteral("显示未办理收发手续的单据"),
                  res::ID_REG_SHOW_UNCONFIRMED);
    if (QAction* cut = FindCommand(popup, res::ID_EDIT_CUT)) {
        cut->setText(QStringLiteral("收发手续的确认与取消"));
        fw::setCommandId(cut, res::ID_REG_CONFIRM_RECEIPT);
    }
    RemoveCommands(popup,
                   {res::ID_EDIT_COPY, res::ID_EDIT_PASTE, res::ID_KQ_NEW, res::ID_KQ_MODIFY});
    CheckStateCommands(popup);
}

// The receipt item put into the menu above is refused here, as is deletion. The same-voucher
// command depends on the selected rows; their count is filled in by the call but not needed.
bool CStockDocList::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_DELETE:
        case res::ID_REG_CONFIRM_RECEIPT:
            return false;
        case res::ID_REG_SHOW_SAME_VOUCHER: {
            qsizetype selected = 0;
            return SelectedHasAccountant(selected);
        }
        default:
            return true;
    }
}

const fw::CommandTable* CStockDocList::commandTable() const {
    using L = CStockDocList;
    // Built once, on the first call, so the returned pointer stays valid. Both commands share one
    // handler, and each range holds a single id.
    static const auto table =
        fw::CommandTableOf<L>(CRegisterList::commandTable())
            .onRange(res::ID_REG_SHOW_CONFIRMED, res::ID_REG_SHOW_CONFIRMED, &L::OnToggleState)
            .onRange(res::ID_REG_SHOW_UNCONFIRMED, res::ID_REG_SHOW_UNCONFIRMED, &L::OnToggleState);
    return &table;
}

// Reads the document afresh by its number instead of using the row on show. When it is not found
// the result is false and voucher is left untouched.
bool CStockDocList::ReadRowVoucher(const QString& number, RowVoucher& voucher) {
    CStockDocHead head;
    if (!ReadStockDocHead(m_nKind, number, head, *m_pRelated)) return false;
    // A sales document's own voucher is its sales-income voucher.
    const bool sales = m_nKind == kSales;
    voucher = {head.Op3, sales ? head.STT : head.TT, sales ? head.SCer : head.Cer};
    return true;
}

// ---------------------------------------------------------------------------
// CStockDocRegisterDlg

CStockDocRegisterDlg::CStockDocRegisterDlg(int kind, const QStringList& settings,
                                           const CKqFormEntry& entry, fw::Database* related,
                                           QWidget* parent)
    : CRegisterDlgOf(kTemplateId, QStringLiteral("存货单据目录"), kBrowseId, kind, entry, related,
                     parent),
      m_storekeeper(new QComboBox(this)),
      m_partyLabel(new QLabel(this)) {
    setControlId(m_storekeeper, kStorekeeperId);
    setControlId(m_partyLabel, kPartyLabelId);
    // For kind 5 the label stays empty.
    if (kind == kPurchases || kind == kSales)
        m_partyLabel->setText(kind == kPurchases ? QStringLiteral("&F发货")
                                                 : QStringLiteral("&F收货"));
    AddFilter(QStringLiteral("&M月份"), monthBox());
    // The list's own strings are passed by address, so the list must exist by now and live as long
    // as the filters do.
    AddOperatorFilter(QStringLiteral("&D开单"), &m_list->m_strIssuer);
    AddOperatorFilter(QStringLiteral("&K仓管"), m_storekeeper, &m_list->m_strStorekeeper);
    TakeSettings(settings);
    LayOut(m_partyLabel, QStringLiteral("&S打开"), QStringLiteral("&X关闭"), QSize(760, 440));
}

// The same test as for the party column and the party filter in the list; the three have to agree.
bool CStockDocRegisterDlg::HasParty() const {
    return m_list->m_nKind == kPurchases || m_list->m_nKind == kSales;
}

// Needs the related database to be set, since the pointer is dereferenced.
void CStockDocRegisterDlg::PrepareList() {
    m_list->m_ledgerLink.Load(*m_list->m_pRelated);
}

// Passes the same box and string that the constructor registered; FillList reads the string as its
// storekeeper filter.
void CStockDocRegisterDlg::OnStorekeeperCloseUp() {
    OperatorChosen(m_storekeeper, m_list->m_strStorekeeper);
}
