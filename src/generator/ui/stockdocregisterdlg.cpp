#include "generator/ui/stockdocregisterdlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "generator/ui/directorymenu.h"
#include "generator/ui/registerparts.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "ui/kqtreectrl.h"

namespace {

constexpr int kPurchases = 0;
constexpr int kSales = 1;

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

// "yyyy_mm_dd" of an eight-digit date.
QString DateText(const QString& date) {
    if (date.size() < 8) return date;
    return date.left(4) + u'_' + date.mid(4, 2) + u'_' + date.mid(6, 2);
}

// The voucher a document carries in its own columns: the sales-income
// voucher of a sales document, else its voucher; a voucher without a number
// is none.
QString VoucherText(int kind, const CStockDocHead& head) {
    const QString& month = kind == kSales ? head.STT : head.TT;
    const QString& number = kind == kSales ? head.SCer : head.Cer;
    if (month.trimmed().isEmpty() || number.trimmed().isEmpty()) return QString();
    return month + u'_' + number;
}

}  // namespace

// ---------------------------------------------------------------------------
// CStockDocList

CStockDocList::CStockDocList(CStockDocRegisterDlg* dialog)
    : CKqListCtrl(dialog), m_pDialog(dialog) {}

void CStockDocList::InsertDocColumns() {
    QList<int> widths{70, 140};
    QStringList titles{QStringLiteral("流水号"), QStringLiteral("开单日")};
    if (m_nKind == kPurchases || m_nKind == kSales) {
        widths << 80;
        titles << (m_nKind == kPurchases ? QStringLiteral("发货户") : QStringLiteral("收货户"));
    }
    widths << 60 << 60 << 120;
    titles << QStringLiteral("开单人") << QStringLiteral("仓管人") << QStringLiteral("会计处理");
    m_nVoucherColumn = int(titles.size()) - 1;
    QStringList notes;
    ReadStockDocNoteCaptions(QString::number(m_nKind), notes, *m_pRelated);
    for (const QString& note : std::as_const(notes)) {
        widths << 80;
        titles << note;
    }
    InsertColumns(widths, titles);
}

void CStockDocList::FillList() {
    CStockDocFilter filter = m_sameVoucher;
    filter.month = m_strMonth;
    filter.issuer = m_strIssuer;
    filter.storekeeper = m_strStorekeeper;
    if (m_nKind == kPurchases || m_nKind == kSales) filter.party = m_strParty;
    if (m_bConfirmed) filter.receipt = CFilterState::Done;
    // Purchases are listed whether their receipt is confirmed or not.
    if (m_bUnconfirmed && m_nKind != kPurchases) filter.receipt = CFilterState::NotDone;
    if (m_bWithVoucher) filter.voucher = CFilterState::Done;
    if (m_bWithoutVoucher) filter.voucher = CFilterState::NotDone;
    CStockDocHeadArray heads;
    ReadStockDocHeads(m_nKind % 6, filter, heads, *m_pRelated);
    clear();
    for (const CStockDocHead& head : std::as_const(heads)) {
        QStringList cells{head.GNo, DateText(head.PT)};
        if (m_nKind == kPurchases || m_nKind == kSales) cells << head.FNo;
        cells << head.Op0 << head.Op1 << VoucherText(m_nKind, head);
        cells << head.Notes;
        AddItem(cells, 0);
    }
}

void CStockDocList::Refill() {
    try {
        FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

QString CStockDocList::NumberOf(int row) const {
    return CellText(row, 0);
}

QString CStockDocList::VoucherOf(int row) const {
    return CellText(row, m_nVoucherColumn);
}

void CStockDocList::PrepareContextMenu(QMenu* popup) {
    const auto insert = [&](const char* text, fw::CommandId id) {
        InsertCommand(popup, res::ID_EDIT_CUT, QString::fromUtf8(text), id);
    };
    insert("显示已作会计凭证的单据", res::ID_REG_SHOW_WITH_VOUCHER);
    insert("显示未作会计凭证的单据", res::ID_REG_SHOW_NO_VOUCHER);
    insert("显示与选项有相同会计证号的单据", res::ID_REG_SHOW_SAME_VOUCHER);
    popup->insertSeparator(FindCommand(popup, res::ID_EDIT_CUT));
    insert("显示已办理收发手续的单据", res::ID_REG_SHOW_CONFIRMED);
    insert("显示未办理收发手续的单据", res::ID_REG_SHOW_UNCONFIRMED);
    if (QAction* cut = FindCommand(popup, res::ID_EDIT_CUT)) {
        cut->setText(QStringLiteral("收发手续的确认与取消"));
        fw::setCommandId(cut, res::ID_REG_CONFIRM_RECEIPT);
    }
    RemoveCommands(popup,
                   {res::ID_EDIT_COPY, res::ID_EDIT_PASTE, res::ID_KQ_NEW, res::ID_KQ_MODIFY});
    m_stateActions.clear();
    for (fw::CommandId id : {res::ID_REG_SHOW_CONFIRMED, res::ID_REG_SHOW_UNCONFIRMED,
                             res::ID_REG_SHOW_WITH_VOUCHER, res::ID_REG_SHOW_NO_VOUCHER}) {
        QAction* action = FindCommand(popup, id);
        action->setCheckable(true);
        m_stateActions << action;
    }
    ShowChecks();
}

void CStockDocList::ShowChecks() {
    const bool flags[] = {m_bConfirmed, m_bUnconfirmed, m_bWithVoucher, m_bWithoutVoucher};
    for (int i = 0; i < m_stateActions.size(); ++i) m_stateActions[i]->setChecked(flags[i]);
}

bool CStockDocList::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_DELETE:
        case res::ID_REG_CONFIRM_RECEIPT:
            return false;
        case res::ID_REG_SHOW_SAME_VOUCHER: {
            QList<int> rows;
            GetSelectedItems(rows);
            if (rows.size() != 1) return false;
            CStockDocHead head;
            try {
                return ReadStockDocHead(m_nKind, NumberOf(rows.first()), head, *m_pRelated) &&
                       !head.Op3.isEmpty();
            } catch (const fw::DbError&) {
                return false;
            }
        }
        default:
            return true;
    }
}

void CStockDocList::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(unsigned(m_entry.IconId));
}

QString CStockDocList::GetListName() {
    return m_pRelated ? m_pRelated->path() : QString();
}

void CStockDocList::OnOpenItem() {
    m_pDialog->pressOk();
}

const fw::CommandTable* CStockDocList::commandTable() const {
    using L = CStockDocList;
    static const auto table =
        fw::CommandTableOf<L>(CKqListCtrl::commandTable())
            .onRange(res::ID_REG_SHOW_CONFIRMED, res::ID_REG_SHOW_CONFIRMED, &L::OnToggleState)
            .onRange(res::ID_REG_SHOW_UNCONFIRMED, res::ID_REG_SHOW_UNCONFIRMED, &L::OnToggleState)
            .onRange(res::ID_REG_SHOW_WITH_VOUCHER, res::ID_REG_SHOW_WITH_VOUCHER,
                     &L::OnToggleState)
            .onRange(res::ID_REG_SHOW_NO_VOUCHER, res::ID_REG_SHOW_NO_VOUCHER, &L::OnToggleState)
            .on(res::ID_REG_SHOW_SAME_VOUCHER, &L::OnShowSameVoucher);
    return &table;
}

void CStockDocList::OnToggleState(fw::CommandId id) {
    // A flag and its opposite are never both set.
    bool* flag = nullptr;
    bool* opposite = nullptr;
    switch (id) {
        case res::ID_REG_SHOW_CONFIRMED:
            flag = &m_bConfirmed, opposite = &m_bUnconfirmed;
            break;
        case res::ID_REG_SHOW_UNCONFIRMED:
            flag = &m_bUnconfirmed, opposite = &m_bConfirmed;
            break;
        case res::ID_REG_SHOW_WITH_VOUCHER:
            flag = &m_bWithVoucher, opposite = &m_bWithoutVoucher;
            break;
        default:
            flag = &m_bWithoutVoucher, opposite = &m_bWithVoucher;
            break;
    }
    *flag = !*flag;
    if (*flag) *opposite = false;
    ShowChecks();
    Refill();
}

void CStockDocList::OnShowSameVoucher() {
    QList<int> rows;
    GetSelectedItems(rows);
    if (rows.isEmpty()) return;
    const QString number = NumberOf(rows.first());
    try {
        CStockDocHead head;
        if (!ReadStockDocHead(m_nKind, number, head, *m_pRelated)) return;
        m_sameVoucher.sameVoucher = true;
        m_sameVoucher.voucherMonth = m_nKind == kSales ? head.STT : head.TT;
        m_sameVoucher.voucherNumber = m_nKind == kSales ? head.SCer : head.Cer;
        FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // The next refill shows the filtered list as before.
    m_sameVoucher = CStockDocFilter();
    FindItem(number);
}

// ---------------------------------------------------------------------------
// CStockDocRegisterDlg

CStockDocRegisterDlg::CStockDocRegisterDlg(int kind, const QStringList& settings,
                                           const CKqFormEntry& entry, fw::Database* related,
                                           QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_list(new CStockDocList(this)),
      m_month(new QComboBox(this)),
      m_issuer(new QComboBox(this)),
      m_storekeeper(new QComboBox(this)),
      m_partyLabel(new QLabel(this)),
      m_party(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("浏览客户"), this)) {
    setWindowTitle(QStringLiteral("存货单据目录"));
    m_list->m_entry = entry;
    m_list->m_pRelated = related;
    m_list->m_nKind = kind;
    m_list->m_head.GNo = settings.value(0);
    m_list->m_nMonth = RegisterMonthIndex(settings.value(1));
    m_list->m_strMonth = RegisterMonthText(m_list->m_nMonth);
    m_list->m_strIssuer = settings.value(2);
    m_list->m_strStorekeeper = settings.value(3);
    m_list->m_strParty = settings.value(4);
    m_list->m_bConfirmed = settings.value(5) == QLatin1String("1");
    m_list->m_bUnconfirmed = settings.value(5) == QLatin1String("2");
    m_list->m_bWithVoucher = settings.value(6) == QLatin1String("1");
    m_list->m_bWithoutVoucher = settings.value(6) == QLatin1String("2");
    try {
        m_party->setText(RegisterPartyText(kind % 6, m_list->m_strParty, *related));
    } catch (const fw::DbError&) {
        m_list->m_strParty.clear();
    }
    m_party->setReadOnly(true);

    setControlId(m_list, kListId);
    setControlId(m_month, kMonthId);
    setControlId(m_issuer, kIssuerId);
    setControlId(m_storekeeper, kStorekeeperId);
    setControlId(m_partyLabel, kPartyLabelId);
    setControlId(m_party, kPartyId);
    setControlId(m_browse, kBrowseId);
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    const auto labelled = [&](const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        filters->addWidget(label);
        filters->addWidget(field);
    };
    labelled(QStringLiteral("&M月份"), m_month);
    labelled(QStringLiteral("&D开单"), m_issuer);
    labelled(QStringLiteral("&K仓管"), m_storekeeper);
    m_partyLabel->setBuddy(m_party);
    filters->addWidget(m_partyLabel);
    filters->addWidget(m_party, 1);
    filters->addWidget(m_browse);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
    AddOkCancelRow(layout, QStringLiteral("&S打开"), QStringLiteral("&X关闭"));
    m_bEnterToNext = false;
    connect(m_month, &QComboBox::activated, this, &CStockDocRegisterDlg::OnMonthCloseUp);
    connect(m_issuer, &QComboBox::activated, this, &CStockDocRegisterDlg::OnIssuerCloseUp);
    connect(m_storekeeper, &QComboBox::activated, this,
            &CStockDocRegisterDlg::OnStorekeeperCloseUp);
    connect(m_browse, &QPushButton::clicked, this, &CStockDocRegisterDlg::OnBrowseParty);
    resize(760, 440);
}

CStockDocRegisterDlg::~CStockDocRegisterDlg() = default;

bool CStockDocRegisterDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    try {
        m_list->m_ledgerLink.Load(*m_list->m_pRelated);
        setWindowTitle(m_list->m_entry.Name);
        m_list->Initialize();
        m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
        m_list->InsertDocColumns();
        m_list->FillList();
        if (!m_list->m_head.GNo.isEmpty()) m_list->FindItem(m_list->m_head.GNo);
        FillRegisterOperators(m_issuer, *m_list->m_pRelated, m_list->m_strIssuer);
        FillRegisterOperators(m_storekeeper, *m_list->m_pRelated, m_list->m_strStorekeeper);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_month->addItems(RegisterMonthEntries());
    m_month->setCurrentIndex(m_list->m_nMonth);
    const int kind = m_list->m_nKind;
    if (kind == kPurchases || kind == kSales) {
        m_partyLabel->setText(kind == kPurchases ? QStringLiteral("&F发货")
                                                 : QStringLiteral("&F收货"));
    } else {
        m_partyLabel->clear();
        m_party->clear();
        for (QWidget* w : {static_cast<QWidget*>(m_party), static_cast<QWidget*>(m_browse)}) {
            w->hide();
            w->setEnabled(false);
        }
    }
    m_list->setFocus();
    return false;
}

QStringList CStockDocRegisterDlg::settings() const {
    const CStockDocList& l = *m_list;
    return {l.m_head.GNo,
            l.m_strMonth,
            l.m_strIssuer,
            l.m_strStorekeeper,
            l.m_strParty,
            RegisterStateText(l.m_bConfirmed, l.m_bUnconfirmed),
            RegisterStateText(l.m_bWithVoucher, l.m_bWithoutVoucher)};
}

bool CStockDocRegisterDlg::CheckAndSave() {
    m_strChosen = RegisterChosenNumbers(m_list, m_list->VoucherColumn());
    return !m_strChosen.isEmpty();
}

void CStockDocRegisterDlg::OnMonthCloseUp() {
    const int index = std::max(0, m_month->currentIndex());
    if (index == m_list->m_nMonth) return;
    m_list->m_nMonth = index;
    m_list->m_strMonth = RegisterMonthText(index);
    m_list->Refill();
}

void CStockDocRegisterDlg::OnIssuerCloseUp() {
    const QString issuer = RegisterOperatorOf(m_issuer);
    if (issuer == m_list->m_strIssuer) return;
    m_list->m_strIssuer = issuer;
    m_list->Refill();
}

void CStockDocRegisterDlg::OnStorekeeperCloseUp() {
    const QString storekeeper = RegisterOperatorOf(m_storekeeper);
    if (storekeeper == m_list->m_strStorekeeper) return;
    m_list->m_strStorekeeper = storekeeper;
    m_list->Refill();
}

void CStockDocRegisterDlg::OnBrowseParty() {
    const int kind = m_list->m_nKind;
    if (kind != kPurchases && kind != kSales) return;
    try {
        if (BrowseRegisterParty(*m_list->m_pRelated, kind % 6, m_list->m_strParty, m_party))
            m_list->FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}
