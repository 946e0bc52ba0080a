/*
 * Asks for a data source, one of its account roles and a month, and returns them in the dialog's
 * public fields. The maker supplies the sources and opens the chosen one's file into the database
 * the caller set in m_pRelated. OnDataSourceCloseUp keeps file and role list in step with the box,
 * and the list reads its roles through the dialog. The caller must set m_pRelated, m_nDataSource
 * and m_nRole before the dialog runs.
 */
#include "generator/ui/pzcomparedlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "ui/kqtreectrl.h"

namespace {

// The popup menu's entries that stay: 打开 and the separator after the
// first block; those from position 9 (反向选择) on stay as well.
constexpr int kKeptFrom = 9;

void SelectRow(QTreeWidget* list, int row) {
    // A row out of range gives null, so an empty list or a role number too large for this source
    // changes nothing.
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (!item) return;
    list->clearSelection();
    list->scrollToItem(item);
    list->setCurrentItem(item);
    item->setSelected(true);
}

}  // namespace

CPzRoleListCtrl::CPzRoleListCtrl(CPzCompareDlg* dialog) : CKqListCtrl(dialog), m_pDialog(dialog) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CPzRoleListCtrl::Reload() {
    clear();
    const QVector<CPzDataSource>& sources = m_pDialog->maker().m_dataSources;
    if (m_nDataSource < 0 || m_nDataSource >= sources.size()) return;
    for (const CPzAccountRole& role : sources[m_nDataSource].roles) AddItem({role.name}, 0);
    SelectRow(this, 0);
}

void CPzRoleListCtrl::PrepareContextMenu(QMenu* popup) {
    const QList<QAction*> actions = popup->actions();
    // The loop walks a copy of the entries, so removals do not shift the positions. Of 12 entries
    // it drops 0, 2, 3 and 5 to 8, and keeps 1, 4 and 9 to 11. A menu shorter than 9 starts at its
    // own last entry.
    for (int i = std::min<int>(kKeptFrom, int(actions.size())) - 1; i >= 0; --i)
        if (i != 1 && i != 4) popup->removeAction(actions[i]);
}

bool CPzRoleListCtrl::IsCommandAllowed(fw::CommandId id) {
    // Asked anew each time, since another data source may open or close the file.
    if (id == res::ID_KQ_OPEN) return m_pDialog->m_pRelated && m_pDialog->m_pRelated->isOpen();
    return true;
}

void CPzRoleListCtrl::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(kIcon);
}

QString CPzRoleListCtrl::GetListName() {
    const fw::Database* year = m_pDialog->maker().m_pYearDb;
    return year ? year->path() : QString();
}

void CPzRoleListCtrl::OnOpenItem() {
    m_pDialog->pressOk();
}

CPzCompareDlg::CPzCompareDlg(CPzMaker& maker, int month, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_nMonth(month),
      m_maker(maker),
      m_source(new QComboBox(this)),
      m_roles(new CPzRoleListCtrl(this)),
      m_month(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("设置凭证生成器的数据关联"));
    setControlId(m_source, kSourceId);
    setControlId(m_roles, kRoleListId);
    setControlId(m_month, kMonthId);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Z.账套："), m_source);
    layout->addLayout(form);
    layout->addWidget(m_roles, 1);
    auto* monthRow = new QFormLayout;
    monthRow->addRow(QStringLiteral("&T.截止"), m_month);
    layout->addLayout(monthRow);
    layout->addWidget(new QLabel(QStringLiteral("月底"), this));
    AddOkCancelRow(layout, QStringLiteral("&O.打开"), QStringLiteral("&X.关闭"));
    m_bEnterToNext = false;
    // The signal comes when the user picks an entry, even the one already chosen, but not from
    // setCurrentIndex. The slot therefore compares with m_nShownSource, and OnInitDialog calls it
    // directly.
    connect(m_source, &QComboBox::activated, this, &CPzCompareDlg::OnDataSourceCloseUp);
    resize(460, 420);
}

CPzCompareDlg::~CPzCompareDlg() = default;

bool CPzCompareDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    if (m_maker.m_dataSources.isEmpty()) {
        fw::messageBox(QStringLiteral("无凭证生成器！"), QString(), fw::MsgIcon::Error);
        EndDialog(fw::IDCANCEL);
        return true;
    }
    m_source->clear();
    for (const CPzDataSource& source : std::as_const(m_maker.m_dataSources))
        m_source->addItem(source.name + QStringLiteral("  ") + source.dataFile);
    m_source->setCurrentIndex(m_nDataSource);
    // No index of the box is -10, so the call below cannot take the source for one already shown.
    m_nShownSource = -10;
    m_month->clear();
    for (int m = 1; m <= 12; ++m) m_month->addItem(QString::number(m));
    // Months count from 1 and box entries from 0: month 6 is entry 5. CheckAndSave adds the 1
    // again.
    m_month->setCurrentIndex(m_nMonth - 1);
    m_roles->Initialize();
    m_roles->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_roles->InsertColumns({300}, {QStringLiteral("数据关联类别")});
    OnDataSourceCloseUp();
    // This must follow the call above, because Reload selects row 0 and would undo the caller's
    // role.
    SelectRow(m_roles, m_nRole);
    m_roles->setFocus();
    return false;
}

void CPzCompareDlg::OnDataSourceCloseUp() {
    const int s = m_source->currentIndex();
    if (s == m_nShownSource) return;
    m_nShownSource = s;
    m_roles->m_nDataSource = s;
    m_bRelatedOpen = false;
    // Without a database from the caller no file is opened, but the roles are still listed.
    if (s >= 0 && m_pRelated) {
        m_bRelatedOpen = m_maker.OpenDataFile(s, *m_pRelated);
        // A file without the check table is no related file.
        if (!m_bRelatedOpen && m_pRelated->isOpen()) m_pRelated->close();
    }
    m_roles->Reload();
}

bool CPzCompareDlg::CheckAndSave() {
    const int source = m_source->currentIndex();
    const int role = m_roles->FirstSelectedRow();
    const int month = m_month->currentIndex();
    // All three are tested before any is stored, so a refused OK leaves the earlier values whole.
    if (source < 0 || role < 0 || month < 0) return false;
    m_nDataSource = source;
    m_nRole = role;
    m_nMonth = month + 1;
    return true;
}
