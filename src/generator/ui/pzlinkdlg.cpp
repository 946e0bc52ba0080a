/*
 * Keeps the links between ledger accounts and the items of a data source's account roles. The
 * controls work as a chain: a chosen source opens its related file and fills the role list, the
 * selected role sets the columns and rows of the link list, and the link list adds, changes and
 * deletes through the maker and then reads the links again. The dialog holds the source, role and
 * related database, and both lists ask it for them. m_nDataSource and m_nRole also tell what is
 * already shown, so a forced refresh first gives them a value that matches no selection.
 */
#include "generator/ui/pzlinkdlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "generator/pzlinkitem.h"
#include "generator/ui/directorymenu.h"
#include "generator/ui/pzlinkitemdlg.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqtreectrl.h"

namespace {

constexpr int kLedgerModule = 1;
// The popup menu of the role list keeps 打开 and the separator after the
// first block; those from position 9 (反向选择) on stay as well.
constexpr int kKeptFrom = 9;

void ShowError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

}  // namespace

// ---------------------------------------------------------------------------
// CPzLinkTypeList

CPzLinkTypeList::CPzLinkTypeList(CPzLinkDlg* dialog) : CKqListCtrl(dialog), m_pDialog(dialog) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CPzLinkTypeList::FillRoles() {
    clear();
    const int f = m_pDialog->m_nDataSource;
    if (f < 0 || f >= m_pDialog->m_maker.m_dataSources.size()) return;
    for (const CPzAccountRole& role : std::as_const(m_pDialog->m_maker.m_dataSources[f].roles))
        AddItem({role.name}, 0);
    // The value -2 equals neither a row nor the -1 for no selection, so the next OnRoleChanged is
    // sure to refresh the links. Selecting row 0 below triggers it by signal; for a source without
    // roles OnDataSourceCloseUp calls it.
    m_pDialog->m_nRole = -2;
    if (QTreeWidgetItem* first = topLevelItem(0)) {
        scrollToItem(first);
        setCurrentItem(first);
        first->setSelected(true);
    }
}

void CPzLinkTypeList::PrepareContextMenu(QMenu* popup) {
    const QList<QAction*> actions = popup->actions();
    // Positions refer to the copied list, so removing entries does not shift them. Entries 1 and 4
    // stay, as do those from 9 on; in a menu of 10 that leaves 1, 4 and 9.
    for (int i = std::min<int>(kKeptFrom, int(actions.size())) - 1; i >= 0; --i)
        if (i != 1 && i != 4) popup->removeAction(actions[i]);
    RenameCommand(popup, res::ID_KQ_OPEN, QStringLiteral("完备性检测"));
}

bool CPzLinkTypeList::IsCommandAllowed(fw::CommandId id) {
    if (id == res::ID_KQ_OPEN) return m_pDialog->IsRelatedOpen() && m_pDialog->role() >= 0;
    return true;
}

void CPzLinkTypeList::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(kIcon);
}

QString CPzLinkTypeList::GetListName() {
    return m_pDialog->yearDatabase() ? m_pDialog->yearDatabase()->path() : QString();
}

void CPzLinkTypeList::OnOpenItem() {
    // The check needs a selected role and an open related file, so the condition is tested here
    // too and not only for the menu.
    if (!IsCommandAllowed(res::ID_KQ_OPEN)) return;
    CKqBusyIndicator busy(this);
    try {
        const CPzMaker::LinkCheck check = m_pDialog->maker().TestLinksComplete(
            m_pDialog->dataSource(), m_pDialog->role(), *m_pDialog->relatedDatabase());
        // The indicator is hidden before the message on both paths, or it would stay up while the
        // box waits for an answer.
        busy.Hide();
        fw::messageBox(check.message, QString(), check.icon);
    } catch (const fw::DbError& e) {
        busy.Hide();
        ShowError(e.text());
    }
}

// ---------------------------------------------------------------------------
// CStringTableListCtrl

CStringTableListCtrl::CStringTableListCtrl(CPzLinkDlg* dialog)
    : CKqListCtrl(dialog), m_pDialog(dialog) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CStringTableListCtrl::PrepareContextMenu(QMenu* popup) {
    RemoveCommands(popup, {res::ID_KQ_OPEN, res::ID_EDIT_CUT, res::ID_EDIT_COPY, res::ID_EDIT_PASTE,
                           res::ID_EDIT_SELECT_ALL});
}

void CStringTableListCtrl::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(kIcon);
}

QString CStringTableListCtrl::GetListName() {
    return m_pDialog->yearDatabase() ? m_pDialog->yearDatabase()->path() : QString();
}

void CStringTableListCtrl::ResetColumns() {
    clear();
    m_rows.SetSize(0);
    const int f = m_pDialog->dataSource();
    const int r = m_pDialog->role();
    // Links can be edited only with a role selected and its related file open. OnNewItem and
    // OnModifyItem rely on this state through isEnabled.
    setEnabled(r >= 0 && m_pDialog->IsRelatedOpen());
    if (r < 0) {
        setColumnCount(0);
        return;
    }
    QList<int> widths{90};
    QStringList titles{QStringLiteral("会计科目")};
    // The column count follows the role: two item captions give three columns with the account.
    // value() returns an empty default for an index out of range, so such a role simply has no
    // item columns.
    for (const QString& caption :
         m_pDialog->maker().m_dataSources.value(f).roles.value(r).itemCaptions) {
        widths << 90;
        titles << caption;
    }
    InsertColumns(widths, titles);
    FillLinks();
}

void CStringTableListCtrl::FillLinks() {
    clear();
    // The stored rows are emptied together with the display: list row i must stand for m_rows[i],
    // since selecting, editing and deleting use one index for both.
    m_rows.SetSize(0);
    const int f = m_pDialog->dataSource();
    const int r = m_pDialog->role();
    if (r < 0) return;
    try {
        m_pDialog->maker().LoadLinks(f, r, m_rows);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    const int k = m_pDialog->maker().ItemCount(f, r);
    // Only the account and the role's k items are shown: with k = 2 the first three values. m_rows
    // keeps the whole row, which SelectLink compares and DeleteLink is given.
    for (int i = 0; i < m_rows.GetSize(); ++i) AddItem(m_rows[i].mid(0, k + 1), 0);
}

QStringList CStringTableListCtrl::NeighbourValues() const {
    const int selected = FirstSelectedRow();
    // The edit dialog starts from the selected link, or from the last one when none is selected.
    // Without any links every value is empty; the list is padded so that it has at least kValues
    // entries.
    const int row = selected >= 0 ? selected : m_rows.GetSize() - 1;
    QStringList values = row >= 0 ? QStringList(m_rows[row]) : QStringList();
    while (values.size() < CPzLinkItem::kValues) values << QString();
    return values;
}

void CStringTableListCtrl::SelectLink(const QStringList& values) {
    clearSelection();
    for (int i = 0; i < m_rows.GetSize(); ++i) {
        // The whole row is compared, including values the columns do not show. If no row matches,
        // nothing is left selected.
        if (QStringList(m_rows[i]) != values) continue;
        QTreeWidgetItem* item = topLevelItem(i);
        scrollToItem(item);
        setCurrentItem(item);
        item->setSelected(true);
        return;
    }
}

bool CStringTableListCtrl::EditLink(bool add) {
    const int f = m_pDialog->dataSource();
    const int r = m_pDialog->role();
    CPzLinkItemDlg dlg(m_pDialog->maker().ItemCount(f, r), m_pDialog->yearDatabase(),
                       m_pDialog->relatedDatabase(), nullptr);
    dlg.m_nDataSource = f;
    dlg.m_nRole = r;
    dlg.m_bAdd = add;
    dlg.m_values = NeighbourValues();
    const bool ok = dlg.DoModal() == fw::IDOK;
    // A cancelled change leaves the list as it is, while adding reads the links again even after
    // Cancel. The result tells OnNewItem whether to go on.
    if (!ok && !add) return false;
    FillLinks();
    if (ok) SelectLink(dlg.values());
    return ok;
}

void CStringTableListCtrl::OnNewItem() {
    if (!isEnabled()) return;
    // Each OK selects the new link, which NeighbourValues then offers as the start of the next
    // one. The first Cancel ends the loop.
    while (EditLink(true)) {
    }
}

void CStringTableListCtrl::OnOpenItem() {
    // Opening acts only on a selected row, unlike OnModifyItem, which needs no selection.
    if (FirstSelectedRow() >= 0) OnModifyItem();
}

void CStringTableListCtrl::OnModifyItem() {
    if (!isEnabled() || m_rows.GetSize() == 0) return;
    EditLink(false);
}

void CStringTableListCtrl::OnDeleteItem() {
    const int i = FirstSelectedRow();
    if (i < 0 || i >= m_rows.GetSize()) return;
    if (!fw::askYesNo(QStringLiteral("真的要删除吗？"))) return;
    try {
        m_pDialog->maker().DeleteLink(m_pDialog->dataSource(), m_pDialog->role(), m_rows[i]);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    FillLinks();
    const int count = topLevelItemCount();
    if (count == 0) return;
    // The selection stays at the same place, or moves to the new last row: deleting row 4 of five
    // leaves four rows, and min(4, 3) selects row 3.
    QTreeWidgetItem* item = topLevelItem(std::min(i, count - 1));
    scrollToItem(item);
    setCurrentItem(item);
    item->setSelected(true);
    try {
        CKqLogTask(kLedgerModule, CPzLinkDlg::kLogOperation, QString());
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
}

// ---------------------------------------------------------------------------
// CPzLinkDlg

CPzLinkDlg::CPzLinkDlg(fw::Database* db, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_pDB(db),
      m_source(new QComboBox(this)),
      m_roles(new CPzLinkTypeList(this)),
      m_links(new CStringTableListCtrl(this)) {
    setWindowTitle(QStringLiteral("设置凭证生成器的数据关联"));
    setControlId(m_source, kSourceId);
    setControlId(m_roles, kRoleListId);
    setControlId(m_links, kLinkListId);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Z.账套："), m_source);
    layout->addLayout(form);
    auto* lists = new QHBoxLayout;
    auto* roleColumn = new QFormLayout;
    roleColumn->setRowWrapPolicy(QFormLayout::WrapAllRows);
    roleColumn->addRow(QStringLiteral("&L.类型："), m_roles);
    auto* linkColumn = new QFormLayout;
    linkColumn->setRowWrapPolicy(QFormLayout::WrapAllRows);
    linkColumn->addRow(QStringLiteral("&G.关联："), m_links);
    lists->addLayout(roleColumn, 2);
    lists->addLayout(linkColumn, 3);
    layout->addLayout(lists);
    m_bEnterToNext = false;
    connect(m_source, &QComboBox::activated, this, &CPzLinkDlg::OnDataSourceCloseUp);
    // Selecting by mouse, by keyboard or from FillRoles all arrives through this one signal.
    connect(m_roles, &QTreeWidget::itemSelectionChanged, this, &CPzLinkDlg::OnRoleChanged);
    resize(720, 420);
}

CPzLinkDlg::~CPzLinkDlg() = default;

bool CPzLinkDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    // The maker must read the data sources first; the test below and the source box both use them.
    m_maker.Init(*m_pDB);
    if (m_maker.m_dataSources.isEmpty()) {
        ShowError(QStringLiteral("无凭证生成器！"));
        EndDialog(fw::IDCANCEL);
        return true;
    }
    m_source->clear();
    for (const CPzDataSource& source : std::as_const(m_maker.m_dataSources))
        m_source->addItem(source.name + QStringLiteral("  ") + source.dataFile);
    m_source->setCurrentIndex(0);
    // No box index is -10, so the first OnDataSourceCloseUp does its work even for source 0.
    m_nDataSource = -10;
    for (CKqListCtrl* list :
         {static_cast<CKqListCtrl*>(m_roles), static_cast<CKqListCtrl*>(m_links)}) {
        list->Initialize();
        list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    }
    // Only the role list gets its columns here; those of the link list depend on the role and are
    // made by ResetColumns.
    m_roles->InsertColumns({180}, {QStringLiteral("数据关联类别")});
    // setCurrentIndex does not send the activated signal, so the first source is opened by a
    // direct call.
    OnDataSourceCloseUp();
    return false;
}

void CPzLinkDlg::OnDataSourceCloseUp() {
    const int s = m_source->currentIndex();
    if (s == m_nDataSource) return;
    m_nDataSource = s;
    m_bRelatedOpen = false;
    // The file is opened before the roles are filled, because selecting the first role runs
    // ResetColumns, which asks whether the related file is open.
    if (s != -1) m_bRelatedOpen = m_maker.OpenDataFile(s, m_related);
    // A file without the check table is not the related file.
    if (!m_bRelatedOpen && m_related.isOpen()) m_related.close();
    // Clearing the old roles may signal an empty selection; with -1 already set, OnRoleChanged
    // sees no change and does nothing at that point.
    m_nRole = -1;
    m_roles->FillRoles();
    // An empty role list sends no selection signal, so the old links are cleared by this call.
    if (m_roles->topLevelItemCount() == 0) OnRoleChanged();
}

void CPzLinkDlg::OnRoleChanged() {
    const int selected = m_roles->FirstSelectedRow();
    const int role = selected >= 0 && m_roles->topLevelItem(selected)->isSelected() ? selected : -1;
    // One selection can signal more than once, as FillRoles sets both the current and the selected
    // item; the links are read only when the role differs.
    if (role == m_nRole) return;
    m_nRole = role;
    m_links->ResetColumns();
}
