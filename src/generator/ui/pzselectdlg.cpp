/*
 * Lets the user pick which voucher generator a set of books uses. The dialog hands its database to
 * the list's CPzMaker when it opens, then the list makes one row per generator in the maker's
 * order. That order ties the parts together: a row's index is the generator's index, read to mark
 * the current one and written back on OK.
 */
#include "generator/ui/pzselectdlg.h"

#include <QMenu>
#include <QVBoxLayout>

#include "ledger/ui/zwdatatype.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"
#include "ui/kqtreectrl.h"

namespace {

// The ledger's log operation of this choice (111).
constexpr int kSelectOperation = 11;
// The popup menu's entries that stay: 打开 and the separator after the
// first block; those from position 9 (反向选择) on stay as well.
constexpr int kKeptFrom = 9;

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

}  // namespace

CPzSelectList::CPzSelectList(fw::Database* db, QWidget* parent) : CKqListCtrl(parent), m_db(db) {}

void CPzSelectList::PrepareContextMenu(QMenu* popup) {
    const QList<QAction*> actions = popup->actions();
    // The indices belong to the list taken before the first removal, so an entry already removed
    // does not shift those still to come. A menu of fewer than nine entries just starts lower.
    for (int i = std::min<int>(kKeptFrom, int(actions.size())) - 1; i >= 0; --i)
        if (i != 1 && i != 4) popup->removeAction(actions[i]);
    for (QAction* action : popup->actions())
        if (fw::commandIdOf(action) == res::ID_KQ_OPEN)
            action->setText(QStringLiteral("选择(&O)\tCtrl+O"));
}

void CPzSelectList::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(kIcon);
}

QString CPzSelectList::GetListName() {
    return m_db ? m_db->path() : QString();
}

void CPzSelectList::OnOpenItem() {
    if (auto* dialog = qobject_cast<fw::Dialog*>(window())) dialog->pressOk();
}

void CPzSelectList::FillGenerators() {
    clear();
    const int inUse = m_maker.GetGeneratorInUse();
    for (const CPzGeneratorDef& generator : m_maker.m_generators) AddItem({generator.name}, 0);
    // An index outside the rows, such as -1, leaves nothing selected.
    if (inUse < 0 || inUse >= topLevelItemCount()) return;
    QTreeWidgetItem* item = topLevelItem(inUse);
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

CPzSelectDlg::CPzSelectDlg(fw::Database* db, QWidget* parent)
    : CKqDlg(kTemplateId, parent), m_db(db), m_list(new CPzSelectList(db, this)) {
    setWindowTitle(QStringLiteral("选择当前在使用凭证生成器"));
    setControlId(m_list, kListId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    AddOkCancelRow(layout);
    m_bEnterToNext = false;
}

bool CPzSelectDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_list->m_maker.Init(*m_db);
    m_list->Initialize();
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_list->InsertColumns({220}, {QStringLiteral("凭证生成器")});
    try {
        m_list->FillGenerators();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_list->setFocus();
    return false;
}

bool CPzSelectDlg::CheckAndSave() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // No selection becomes -1, which stores that none is in use; the third row becomes 2.
    const int chosen = selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
    try {
        // The log entry depends on SetGeneratorInUse returning true, so OK on an unchanged choice
        // logs nothing.
        if (m_list->m_maker.SetGeneratorInUse(chosen))
            CKqLogTask(CZwDataType::kModuleNo, kSelectOperation, QString());
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    return true;
}
