#include "generator/ui/settlementregisterdlg.h"

#include <QComboBox>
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

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

// The sheet's voucher; a voucher without a number is none.
QString VoucherText(const CSettleSheetHead& head) {
    if (head.TT.trimmed().isEmpty() || head.Cer.trimmed().isEmpty()) return QString();
    return head.TT + u'_' + head.Cer;
}

}  // namespace

// ---------------------------------------------------------------------------
// CSettlementList

CSettlementList::CSettlementList(CSettlementRegisterDlg* dialog)
    : CKqListCtrl(dialog), m_pDialog(dialog) {}

void CSettlementList::FillList() {
    CSettleSheetFilter filter = m_sameVoucher;
    filter.month = m_strMonth;
    filter.maker = m_strOperator;
    filter.party = m_strParty;
    if (m_bWithVoucher) filter.voucher = CFilterState::Done;
    if (m_bWithoutVoucher) filter.voucher = CFilterState::NotDone;
    CSettleSheetHeadArray heads;
    ReadSettleSheetHeads(m_nKind % 6, filter, heads, *m_pRelated);
    clear();
    for (const CSettleSheetHead& head : std::as_const(heads))
        AddItem({head.JNo, head.JT, head.FNo, head.Op2, head.Op3, VoucherText(head)}, 0);
}

void CSettlementList::Refill() {
    try {
        FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

void CSettlementList::PrepareContextMenu(QMenu* popup) {
    const auto insert = [&](const char* text, fw::CommandId id) {
        InsertCommand(popup, res::ID_EDIT_CUT, QString::fromUtf8(text), id);
    };
    insert("显示已作会计凭证的单据", res::ID_REG_SHOW_WITH_VOUCHER);
    insert("显示未作会计凭证的单据", res::ID_REG_SHOW_NO_VOUCHER);
    insert("显示与选项有相同会计证号的单据", res::ID_REG_SHOW_SAME_VOUCHER);
    RemoveCommands(popup, {res::ID_EDIT_CUT, res::ID_EDIT_COPY, res::ID_EDIT_PASTE, res::ID_KQ_NEW,
                           res::ID_KQ_MODIFY});
    m_stateActions.clear();
    for (fw::CommandId id : {res::ID_REG_SHOW_WITH_VOUCHER, res::ID_REG_SHOW_NO_VOUCHER}) {
        QAction* action = FindCommand(popup, id);
        action->setCheckable(true);
        m_stateActions << action;
    }
    ShowChecks();
}

void CSettlementList::ShowChecks() {
    if (m_stateActions.size() != 2) return;
    m_stateActions[0]->setChecked(m_bWithVoucher);
    m_stateActions[1]->setChecked(m_bWithoutVoucher);
}

bool CSettlementList::IsCommandAllowed(fw::CommandId id) {
    if (id == res::ID_KQ_DELETE) return false;
    if (id != res::ID_REG_SHOW_SAME_VOUCHER) return true;
    QList<int> rows;
    GetSelectedItems(rows);
    if (rows.size() != 1) return rows.size() > 1;
    CSettleSheetHead head;
    try {
        return ReadSettleSheetHead(m_nKind, NumberOf(rows.first()), head, *m_pRelated) &&
               !head.Op3.isEmpty();
    } catch (const fw::DbError&) {
        return false;
    }
}

void CSettlementList::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(unsigned(m_entry.IconId));
}

QString CSettlementList::GetListName() {
    return m_pRelated ? m_pRelated->path() : QString();
}

void CSettlementList::OnOpenItem() {
    m_pDialog->pressOk();
}

const fw::CommandTable* CSettlementList::commandTable() const {
    using L = CSettlementList;
    static const auto table =
        fw::CommandTableOf<L>(CKqListCtrl::commandTable())
            .onRange(res::ID_REG_SHOW_WITH_VOUCHER, res::ID_REG_SHOW_WITH_VOUCHER,
                     &L::OnToggleState)
            .onRange(res::ID_REG_SHOW_NO_VOUCHER, res::ID_REG_SHOW_NO_VOUCHER, &L::OnToggleState)
            .on(res::ID_REG_SHOW_SAME_VOUCHER, &L::OnShowSameVoucher);
    return &table;
}

void CSettlementList::OnToggleState(fw::CommandId id) {
    bool& flag = id == res::ID_REG_SHOW_WITH_VOUCHER ? m_bWithVoucher : m_bWithoutVoucher;
    bool& opposite = id == res::ID_REG_SHOW_WITH_VOUCHER ? m_bWithoutVoucher : m_bWithVoucher;
    flag = !flag;
    if (flag) opposite = false;
    ShowChecks();
    Refill();
}

void CSettlementList::OnShowSameVoucher() {
    QList<int> rows;
    GetSelectedItems(rows);
    if (rows.isEmpty()) return;
    const QString number = NumberOf(rows.first());
    try {
        CSettleSheetHead head;
        if (!ReadSettleSheetHead(m_nKind, number, head, *m_pRelated)) return;
        m_sameVoucher.sameVoucher = true;
        m_sameVoucher.voucherMonth = head.TT;
        m_sameVoucher.voucherNumber = head.Cer;
        FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_sameVoucher = CSettleSheetFilter();
    FindItem(number);
}

// ---------------------------------------------------------------------------
// CSettlementRegisterDlg

CSettlementRegisterDlg::CSettlementRegisterDlg(int kind, const QStringList& settings,
                                               const CKqFormEntry& entry, fw::Database* related,
                                               QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_list(new CSettlementList(this)),
      m_month(new QComboBox(this)),
      m_operator(new QComboBox(this)),
      m_party(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("浏览客户"), this)) {
    setWindowTitle(QStringLiteral("货款结算单目录"));
    m_list->m_entry = entry;
    m_list->m_pRelated = related;
    m_list->m_nKind = kind;
    m_list->m_head.JNo = settings.value(0);
    m_list->m_nMonth = RegisterMonthIndex(settings.value(1));
    m_list->m_strMonth = RegisterMonthText(m_list->m_nMonth);
    m_list->m_strOperator = settings.value(2);
    m_list->m_strParty = settings.value(3);
    m_list->m_bWithVoucher = settings.value(4) == QLatin1String("1");
    m_list->m_bWithoutVoucher = settings.value(4) == QLatin1String("2");
    try {
        m_party->setText(RegisterPartyText(kind % 6, m_list->m_strParty, *related));
    } catch (const fw::DbError&) {
        m_list->m_strParty.clear();
    }
    m_party->setReadOnly(true);

    setControlId(m_list, kListId);
    setControlId(m_month, kMonthId);
    setControlId(m_operator, kOperatorId);
    setControlId(m_party, kPartyId);
    setControlId(m_browse, kBrowseId);
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    const auto labelled = [&](const QString& text, QWidget* field, int stretch) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        filters->addWidget(label);
        filters->addWidget(field, stretch);
    };
    labelled(QStringLiteral("&D操作"), m_operator, 0);
    labelled(QStringLiteral("&M月份"), m_month, 0);
    labelled(QStringLiteral("&F客户"), m_party, 1);
    filters->addWidget(m_browse);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
    AddOkCancelRow(layout, QStringLiteral("打开(&S)"), QStringLiteral("关闭(&X)"));
    m_bEnterToNext = false;
    connect(m_month, &QComboBox::activated, this, &CSettlementRegisterDlg::OnMonthCloseUp);
    connect(m_operator, &QComboBox::activated, this, &CSettlementRegisterDlg::OnOperatorCloseUp);
    connect(m_browse, &QPushButton::clicked, this, &CSettlementRegisterDlg::OnBrowseParty);
    resize(700, 420);
}

CSettlementRegisterDlg::~CSettlementRegisterDlg() = default;

bool CSettlementRegisterDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    setWindowTitle(m_list->m_entry.Name);
    try {
        m_list->Initialize();
        m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
        m_list->InsertColumns(
            {100, 120, 90, 70, 70, 100},
            {QStringLiteral("流水号"), QStringLiteral("结算日"), QStringLiteral("结算客户"),
             QStringLiteral("操作员"), QStringLiteral("会计"), QStringLiteral("会计凭证")});
        m_list->FillList();
        if (!m_list->m_head.JNo.isEmpty()) m_list->FindItem(m_list->m_head.JNo);
        FillRegisterOperators(m_operator, *m_list->m_pRelated, m_list->m_strOperator);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_month->addItems(RegisterMonthEntries());
    m_month->setCurrentIndex(m_list->m_nMonth);
    m_list->setFocus();
    return false;
}

QStringList CSettlementRegisterDlg::settings() const {
    const CSettlementList& l = *m_list;
    return {l.m_head.JNo, l.m_strMonth, l.m_strOperator, l.m_strParty,
            RegisterStateText(l.m_bWithVoucher, l.m_bWithoutVoucher)};
}

bool CSettlementRegisterDlg::CheckAndSave() {
    m_strChosen = RegisterChosenNumbers(m_list, 5);
    return !m_strChosen.isEmpty();
}

void CSettlementRegisterDlg::OnMonthCloseUp() {
    const int index = m_month->currentIndex() < 0 ? 1 : m_month->currentIndex();
    if (index == m_list->m_nMonth) return;
    m_list->m_nMonth = index;
    m_list->m_strMonth = RegisterMonthText(index);
    m_list->Refill();
}

void CSettlementRegisterDlg::OnOperatorCloseUp() {
    const QString op = RegisterOperatorOf(m_operator);
    if (op == m_list->m_strOperator) return;
    m_list->m_strOperator = op;
    m_list->Refill();
}

void CSettlementRegisterDlg::OnBrowseParty() {
    try {
        if (BrowseRegisterParty(*m_list->m_pRelated, m_list->m_nKind % 6, m_list->m_strParty,
                                m_party))
            m_list->FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}
