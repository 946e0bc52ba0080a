/*
 * Runs the shared part of the modal registers in which the user picks documents of a related book.
 * The derived dialog builds it in a fixed order: SetList, its filters, TakeSettings, then LayOut.
 * When the dialog opens, the columns, rows and operator entries are filled. The filter state lives
 * in the list; the combos, the party directory and the popup menu's state commands change it and
 * then fill the list again. OK collects the numbers of the selected rows, and settings() turns the
 * filters back into the texts that TakeSettings reads.
 */
#include "generator/ui/registerdlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/kqutil.h"
#include "base/smallutil.h"
#include "generator/frd.h"
#include "generator/relatedread.h"
#include "generator/ui/customerdirdlg.h"
#include "generator/ui/directorymenu.h"
#include "platform/db/dberror.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/operatorinfo.h"
#include "ui/kqtreectrl.h"

namespace {

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

// The party filter's text: code, a blank and name when the party of the
// kind exists; otherwise the code is emptied and so is the text. Throws
// fw::DbError.
QString PartyText(int partyKind, QString& code, fw::Database& related) {
    // An empty code means no party filter and needs no read.
    if (code.isEmpty()) return QString();
    CFrd party(QString::number(partyKind), code);
    const bool found = OnRelatedTable(QStringLiteral("Frd"),
                                      [&] { return party.ReadByQuery(&related, 0, false); }) > 0;
    if (!found) {
        code.clear();
        return QString();
    }
    return code + u' ' + party.m_strValues.at(CFrd::NA);
}

// An empty first entry, then every operator of the related file but 101 as
// number, "_" and name; the first entry that begins with the filter is
// selected, the empty one for no filter. Throws fw::DbError.
void FillOperators(QComboBox* combo, fw::Database& related, const QString& filter) {
    combo->clear();
    combo->addItem(QString());
    COperatorArray operators;
    OnRelatedTable(QStringLiteral("Opr"), [&] { ListOperators(operators, &related, false); });
    for (const COperatorInfo& op : std::as_const(operators))
        combo->addItem(op.m_strNo + u'_' + op.m_strName);
    // The empty entry's text is a null string, which no filter text begins
    // with, not even an empty one.
    if (filter.isEmpty()) {
        combo->setCurrentIndex(0);
        return;
    }
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(filter)) {
            combo->setCurrentIndex(i);
            return;
        }
}

// The month filter of an index: two digits, empty for the first entry.
QString MonthText(int index) {
    // Index 7 gives "07"; 0 and 13 give an empty text.
    QString text;
    if (index >= 1 && index <= 12) ZeroPadNumber(index, text, 2, true);
    return text;
}

// The setting of a pair of opposite filters: "1" the first, "2" the second,
// "0" neither.
QString StateText(bool first, bool second) {
    return first ? QStringLiteral("1") : second ? QStringLiteral("2") : QStringLiteral("0");
}

}  // namespace

// ---------------------------------------------------------------------------
// CRegisterList

CRegisterList::CRegisterList(CRegisterDlg* dialog) : CKqListCtrl(dialog), m_pDialog(dialog) {}

// An engine error ends here, so the combo handlers and OnToggleState can call this without a try
// block of their own.
void CRegisterList::Refill() {
    try {
        FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

void CRegisterList::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(unsigned(m_entry.IconId));
}

QString CRegisterList::GetListName() {
    return m_pRelated ? m_pRelated->path() : QString();
}

void CRegisterList::OnOpenItem() {
    m_pDialog->pressOk();
}

const fw::CommandTable* CRegisterList::commandTable() const {
    using L = CRegisterList;
    // Built on the first call and shared by all lists of this class, on top of the base control's
    // commands. The two state filters use onRange with a range of one because OnToggleState needs
    // the command's id to know which filter is meant.
    static const auto table =
        fw::CommandTableOf<L>(CKqListCtrl::commandTable())
            .onRange(res::ID_REG_SHOW_WITH_VOUCHER, res::ID_REG_SHOW_WITH_VOUCHER,
                     &L::OnToggleState)
            .onRange(res::ID_REG_SHOW_NO_VOUCHER, res::ID_REG_SHOW_NO_VOUCHER, &L::OnToggleState)
            .on(res::ID_REG_SHOW_SAME_VOUCHER, &L::OnShowSameVoucher);
    return &table;
}

// The entries point straight at this list's flags, so writing through them changes the filter. An
// override has to keep each filter next to its opposite, because the dialog steps through the
// entries two at a time and gives each pair one setting.
QList<CRegisterList::StateFilter> CRegisterList::StateFilters() {
    return {{res::ID_REG_SHOW_WITH_VOUCHER, &m_bWithVoucher, &m_bWithoutVoucher},
            {res::ID_REG_SHOW_NO_VOUCHER, &m_bWithoutVoucher, &m_bWithVoucher}};
}

void CRegisterList::InsertVoucherCommands(QMenu* popup) {
    const auto insert = [&](const char* text, fw::CommandId id) {
        InsertCommand(popup, res::ID_EDIT_CUT, QString::fromUtf8(text), id);
    };
    insert("显示已作会计凭证的单据", res::ID_REG_SHOW_WITH_VOUCHER);
    insert("显示未作会计凭证的单据", res::ID_REG_SHOW_NO_VOUCHER);
    insert("显示与选项有相同会计证号的单据", res::ID_REG_SHOW_SAME_VOUCHER);
}

// The commands must already be in the popup, since the found action is used without a check. The
// actions are gathered in the order of StateFilters, which lets ShowChecks match them to their
// flags by index, and the list is emptied first because it may hold those of an earlier popup.
void CRegisterList::CheckStateCommands(QMenu* popup) {
    m_stateActions.clear();
    for (const StateFilter& filter : StateFilters()) {
        QAction* action = FindCommand(popup, filter.id);
        action->setCheckable(true);
        m_stateActions << action;
    }
    ShowChecks();
}

// Before a popup has been prepared there are no actions, and this does nothing.
void CRegisterList::ShowChecks() {
    const QList<StateFilter> filters = StateFilters();
    for (int i = 0; i < m_stateActions.size() && i < filters.size(); ++i)
        m_stateActions[i]->setChecked(*filters[i].flag);
}

// Setting a filter clears its opposite; clearing one leaves the opposite alone, so both can be
// off. With "with voucher" set, choosing "without voucher" sets the second flag, clears the first,
// and both check marks are renewed before the refill.
void CRegisterList::OnToggleState(fw::CommandId id) {
    for (const StateFilter& filter : StateFilters()) {
        if (filter.id != id) continue;
        *filter.flag = !*filter.flag;
        if (*filter.flag) *filter.opposite = false;
        ShowChecks();
        Refill();
        return;
    }
}

// The count is handed back in every case, even when the answer is false because no row or several
// rows are selected.
bool CRegisterList::SelectedHasAccountant(qsizetype& selected) {
    QList<int> rows;
    GetSelectedItems(rows);
    selected = rows.size();
    if (selected != 1) return false;
    RowVoucher voucher;
    try {
        return ReadRowVoucher(NumberOf(rows.first()), voucher) && !voucher.accountant.isEmpty();
    } catch (const fw::DbError&) {
        return false;
    }
}

void CRegisterList::OnShowSameVoucher() {
    QList<int> rows;
    GetSelectedItems(rows);
    if (rows.isEmpty()) return;
    // Taken before the fill, which replaces the rows; the same number finds the row again
    // afterwards.
    const QString number = NumberOf(rows.first());
    try {
        if (!ReadRowVoucher(number, m_sameVoucher)) return;
        // ApplyFilters copies this flag and m_sameVoucher into the row filter, so the restriction
        // holds for just this FillList. It is reset after the catch as well, so a failed fill does
        // not leave it on.
        m_bSameVoucher = true;
        FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // The next refill shows the filtered list as before.
    m_bSameVoucher = false;
    FindItem(number);
}

// ---------------------------------------------------------------------------
// CRegisterDlg

CRegisterDlg::CRegisterDlg(unsigned templateId, const QString& caption, int browseId,
                           QWidget* parent)
    : CKqDlg(templateId, parent),
      m_month(new QComboBox(this)),
      m_operator(new QComboBox(this)),
      m_party(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("浏览客户"), this)),
      m_filters(new QHBoxLayout) {
    setWindowTitle(caption);
    // The text is only a display made from the party code; typing in it would not change the
    // filter.
    m_party->setReadOnly(true);
    setControlId(m_month, kMonthId);
    setControlId(m_operator, kOperatorId);
    setControlId(m_party, kPartyId);
    setControlId(m_browse, browseId);
}

// Has to come before TakeSettings and LayOut, which both use the list without checking for null.
void CRegisterDlg::SetList(CRegisterList* list, int kind, const CKqFormEntry& entry,
                           fw::Database* related) {
    m_registerList = list;
    list->m_nKind = kind;
    list->m_entry = entry;
    list->m_pRelated = related;
    setControlId(list, kListId);
}

void CRegisterDlg::TakeSettings(const QStringList& settings) {
    CRegisterList& list = *m_registerList;
    // The settings are read by position. With one operator filter and one state pair they are
    // number, month, operator, party, state. The operator filters must have been added before, as
    // their count shifts what follows. A list that is too short yields empty texts, which means no
    // filter.
    qsizetype at = 0;
    list.SelectedNumber() = settings.value(at++);
    bool ok = false;
    // "7" and "07" both give month 7 and the text "07"; "13" or a text that is no number gives 0
    // and an empty text.
    const int n = settings.value(at++).trimmed().toInt(&ok);
    list.m_nMonth = ok && n >= 0 && n <= 12 ? n : 0;
    list.m_strMonth = MonthText(list.m_nMonth);
    for (const auto& [combo, filter] : std::as_const(m_operators)) *filter = settings.value(at++);
    list.m_strParty = settings.value(at++);
    const QList<CRegisterList::StateFilter> states = list.StateFilters();
    // One setting covers entries i and i + 1: "2" clears the first flag and sets its opposite.
    for (qsizetype i = 0; i + 1 < states.size(); i += 2) {
        const QString state = settings.value(at++);
        *states[i].flag = state == QLatin1String("1");
        *states[i].opposite = state == QLatin1String("2");
    }
    try {
        // The party kind is the remainder of the register's kind by 6, so kind 8 asks for parties
        // of kind 2. PartyText may empty m_strParty itself.
        m_party->setText(PartyText(list.m_nKind % 6, list.m_strParty, *list.m_pRelated));
    } catch (const fw::DbError&) {
        // The code goes too, so that the list is not narrowed by a party the dialog does not show.
        list.m_strParty.clear();
    }
}

void CRegisterDlg::AddFilter(const QString& label, QWidget* field) {
    auto* text = new QLabel(label, this);
    text->setBuddy(field);
    m_filters->addWidget(text);
    m_filters->addWidget(field);
}

// The pointer is kept and written to later, so the filter must live as long as the dialog uses it.
// The order of the calls sets both the place in the settings and the tab order.
void CRegisterDlg::AddOperatorFilter(const QString& label, QComboBox* combo, QString* filter) {
    AddFilter(label, combo);
    m_operators.append({combo, filter});
    // Qt emits activated for a user's choice, not for setCurrentIndex, so FillOperators can
    // preselect an entry without causing a refill.
    connect(combo, &QComboBox::activated, this,
            [this, combo, filter] { OperatorChosen(combo, *filter); });
}

// Comes after the calls of AddFilter, because the party is appended to the end of the same row.
// The month combo is not placed here; it gets into the row through AddFilter.
void CRegisterDlg::LayOut(QLabel* partyLabel, const QString& ok, const QString& cancel,
                          QSize size) {
    partyLabel->setBuddy(m_party);
    m_filters->addWidget(partyLabel);
    m_filters->addWidget(m_party, 1);
    m_filters->addWidget(m_browse);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_filters);
    layout->addWidget(m_registerList, 1);
    AddOkCancelRow(layout, ok, cancel);
    // Tab goes from the list through the month, the operators and the party.
    QList<QWidget*> order{m_registerList, m_month};
    for (const auto& [combo, filter] : std::as_const(m_operators)) order << combo;
    order << m_party << m_browse;
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    m_bEnterToNext = false;
    connect(m_month, &QComboBox::activated, this, &CRegisterDlg::OnMonthCloseUp);
    connect(m_browse, &QPushButton::clicked, this, &CRegisterDlg::OnBrowseParty);
    resize(size);
}

// The counterpart of TakeSettings: the order of the texts here and there has to change together.
QStringList CRegisterDlg::settings() const {
    CRegisterList& list = *m_registerList;
    QStringList settings{list.SelectedNumber(), list.m_strMonth};
    for (const auto& [combo, filter] : std::as_const(m_operators)) settings << *filter;
    settings << list.m_strParty;
    const QList<CRegisterList::StateFilter> states = list.StateFilters();
    for (qsizetype i = 0; i + 1 < states.size(); i += 2)
        settings << StateText(*states[i].flag, *states[i].opposite);
    return settings;
}

bool CRegisterDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    CRegisterList& list = *m_registerList;
    try {
        // Runs first, so whatever it changes in the form entry is in place when the title, columns
        // and rows are made. An engine error in one of these steps skips the rest of them, but the
        // dialog still opens.
        PrepareList();
        setWindowTitle(list.m_entry.Name);
        list.Initialize();
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        list.AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
        list.InsertRegisterColumns();
        list.FillList();
        if (!list.SelectedNumber().isEmpty()) list.FindItem(list.SelectedNumber());
        for (const auto& [combo, filter] : std::as_const(m_operators))
            FillOperators(combo, *list.m_pRelated, *filter);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_month->addItems({QString(), QStringLiteral("一  月"), QStringLiteral("二  月"),
                       QStringLiteral("三  月"), QStringLiteral("四  月"), QStringLiteral("五  月"),
                       QStringLiteral("六  月"), QStringLiteral("七  月"), QStringLiteral("八  月"),
                       QStringLiteral("九  月"), QStringLiteral("十  月"), QStringLiteral("十一月"),
                       QStringLiteral("十二月")});
    // The empty entry at 0 makes the index equal to the month number.
    m_month->setCurrentIndex(list.m_nMonth);
    if (!HasParty()) {
        m_party->clear();
        for (QWidget* w : {static_cast<QWidget*>(m_party), static_cast<QWidget*>(m_browse)}) {
            w->hide();
            w->setEnabled(false);
        }
    }
    list.setFocus();
    return false;
}

bool CRegisterDlg::CheckAndSave() {
    const CRegisterList& list = *m_registerList;
    QList<int> rows;
    list.GetSelectedItems(rows);
    // The chosen numbers follow the rows from top to bottom, whatever order the selection is
    // returned in.
    std::sort(rows.begin(), rows.end());
    m_strChosen.clear();
    // Rows that already have a voucher are passed over silently. With rows 2, 3 and 5 selected and
    // a voucher on row 3, the numbers of rows 2 and 5 are joined without a separator, so a reader
    // has to split them by width.
    for (int row : std::as_const(rows))
        if (list.VoucherOf(row).isEmpty())
            m_strChosen += fw::gbk::leftBytes(list.NumberOf(row), kDocumentNumberWidth);
    return !m_strChosen.isEmpty();
}

void CRegisterDlg::OnMonthCloseUp() {
    const int index =
        m_month->currentIndex() < 0 ? MonthWhenNoneSelected() : m_month->currentIndex();
    // Choosing the current month again does not read the rows anew. Otherwise number and text
    // change together, since this test uses the number and ApplyFilters the text.
    if (index == m_registerList->m_nMonth) return;
    m_registerList->m_nMonth = index;
    m_registerList->m_strMonth = MonthText(index);
    m_registerList->Refill();
}

void CRegisterDlg::OnOperatorCloseUp() {
    for (const auto& [combo, filter] : std::as_const(m_operators))
        if (combo == m_operator) OperatorChosen(combo, *filter);
}

// An entry reads number, "_" and name, so its leading bytes are the number; the empty entry gives
// an empty filter. The reference leads to the list's own filter, which must be set before the
// refill reads it.
void CRegisterDlg::OperatorChosen(const QComboBox* combo, QString& filter) {
    const int i = combo->currentIndex() < 0 ? 0 : combo->currentIndex();
    const QString op = fw::gbk::leftBytes(combo->itemText(i), kOperatorNoWidth);
    if (op == filter) return;
    filter = op;
    m_registerList->Refill();
}

void CRegisterDlg::OnBrowseParty() {
    if (!HasParty()) return;
    CRegisterList& list = *m_registerList;
    const int partyKind = list.m_nKind % 6;
    try {
        // A party code is cut at its "-" to open the directory one level up.
        CCustomerDirDlg directory(list.m_pRelated, 3, partyKind, StripTail(list.m_strParty, u'-'));
        if (directory.DoModal() != fw::IDOK) return;
        QString code = directory.chosenCode();
        if (code == list.m_strParty) return;
        // PartyText works on the local code and may empty it. The list's filter is assigned only
        // afterwards, so if the read throws, the old filter and its text both stay.
        m_party->setText(PartyText(partyKind, code, *list.m_pRelated));
        list.m_strParty = code;
        list.FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}
