/*
 * Lets the user pick reports in a tree, collect them as rows in a list, and export or import them
 * through one shared exchange object. The tree and the list both read and change that object
 * through the dialog, then rebuild themselves from it, so a list row's position equals its index
 * in the exchange's rows. In export mode the tree feeds the list; in import mode the rows decide
 * what the tree previews, so a changed row means refilling the tree. Selection is mirrored both
 * ways by text keys, with a flag in the dialog that stops the two views from triggering each
 * other.
 */
#include "report/ui/kqbbexchangedlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "base/smallutil.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/ui/kqapp.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqedit.h"

namespace {

const QString kRootText = QStringLiteral("我的报表");

// Hands an edited submission number to the list instead of writing it.
class SubmissionNumberDelegate : public QStyledItemDelegate {
public:
    explicit SubmissionNumberDelegate(CBbExChangeList* list)
        : QStyledItemDelegate(list), m_list(list) {}
    // The model is left untouched: a refused number leaves the old text in the cell, and an
    // accepted one appears when the list is rebuilt. That rebuild removes the edited item, so the
    // index must not be used after the call.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            m_list->CommitSubmissionNumber(index.row(), edit->text());
    }

private:
    CBbExChangeList* m_list;
};

// An empty path has depth 0, "3" has depth 1 and "3\1" has depth 2.
int pathDepth(const CKqbbCatalogEntry& e) {
    return e.sSubNo.isEmpty() ? 0 : int(e.sSubNo.count(u'\\')) + 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// CBbExChangeTree

CBbExChangeTree::CBbExChangeTree(CBbExChangeDlg* dialog, fw::Database* db)
    : CKqbbTree(dialog, db), m_dialog(dialog) {}

// Throws away the entries the popup arrives with and builds its own, offering the open command in
// export mode only.
void CBbExChangeTree::PrepareContextMenu(QMenu* popup) {
    using fw::MenuDef;
    const auto item = [](const char* text, fw::CommandId id) {
        return MenuDef{QString::fromUtf8(text), id, {}};
    };
    QList<MenuDef> items;
    if (m_dialog->mode() == CBbExChangeDlg::ExportMode)
        items << item("此表导出(&o)\tCtrl+O", res::ID_KQ_OPEN) << MenuDef::separator();
    items << item("刷新", kRefresh) << MenuDef::separator()
          << item("帮助(&H)\tF1", res::ID_HELP_FINDER)
          << item("计算器(&B)\tF12", res::ID_KQ_CALCULATOR);
    popup->clear();
    fw::fillMenu(popup, MenuDef::popup(QString(), items), {});
}

// The order of the checks matters: commands that are always allowed pass first, and a logged-in
// viewer is then refused everything else before the mode or the selected item is looked at.
bool CBbExChangeTree::IsCommandAllowed(fw::CommandId id) {
    if (IsAlwaysAllowed(id)) return true;
    if (IsViewerLoggedIn()) return false;
    QStringList path;
    switch (id) {
        case res::ID_KQ_NEW:
        case res::ID_KQ_DELETE:
        case res::ID_EDIT_COPY:
        case res::ID_EDIT_CUT:
        case res::ID_EDIT_PASTE:
            return false;
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
            return m_dialog->mode() == CBbExChangeDlg::ExportMode && GetItemPath(path) > 0;
        default:
            return true;
    }
}

// Also serves the modify command. The path is fetched again here because the enabled check does
// not hand it back, and it is then split into the report number and the sub-table path that the
// exchange takes separately.
void CBbExChangeTree::OnOpenItem() {
    QStringList path;
    if (!IsCommandEnabled(res::ID_KQ_OPEN) || GetItemPath(path) <= 0) return;
    int no = -1;
    QString subNo;
    SplitItemPath(path, no, subNo);
    m_dialog->AddRow(no, subNo);
}

// An item without a path, for which GetItemPath returns 0 or less, yields an empty key, which the
// selection code takes as "nothing to match". Otherwise the parts are joined, so "12", "3" and "1"
// become "12\3\1", the form compared with the row numbers.
QString CBbExChangeTree::ItemKey(QTreeWidgetItem* item) {
    QStringList path;
    return GetItemPath(path, item) > 0 ? path.join(u'\\') : QString();
}

// Reuses the base tree's search for a remembered path, so the path remembered until now is
// overwritten. An empty key leaves both it and the selection alone.
void CBbExChangeTree::SelectKey(const QString& key) {
    if (key.isEmpty()) return;
    m_rememberedPath = key.split(u'\\');
    SelectRememberedPath(true);
}

// Export mode keeps the base tree's filling. Import mode asks the exchange for a plan and draws
// only its preview; after a database error the message is shown and the tree is built from
// whatever the preview holds by then.
void CBbExChangeTree::Fill() {
    if (m_dialog->mode() == CBbExChangeDlg::ExportMode) {
        CKqbbTree::Fill();
        return;
    }
    clear();
    QTreeWidgetItem* root = AddItem(nullptr, kRootText, 0);
    root->setExpanded(true);
    CKqbbCatalogEntryArray sources, targets, preview;
    try {
        m_dialog->exchange().PlanImport(sources, targets, preview);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    // Parents must come before their children, because the loop below finds a parent among the
    // items already added. The stable sort keeps the planned order among entries of equal depth.
    std::stable_sort(preview.begin(), preview.end(),
                     [](const auto& a, const auto& b) { return pathDepth(a) < pathDepth(b); });
    QHash<QString, QTreeWidgetItem*> items;
    for (const CKqbbCatalogEntry& entry : std::as_const(preview)) {
        const QString report = QString::number(entry.nNo);
        if (entry.sSubNo.isEmpty()) {
            items.insert(report,
                         AddItem(root, QStringLiteral("(%1)%2").arg(entry.nNo).arg(entry.sNa), 1));
            continue;
        }
        // For report 12 and sub-table "3\1" the parent path is "3", so the parent is looked up as
        // "12\3", the label uses "1" (the text from position 2), and the new item is stored as
        // "12\3\1". For "3" the parent path is empty and the parent is the report item "12".
        const QString parentPath = StripTail(entry.sSubNo, u'\\');
        QTreeWidgetItem* parent =
            items.value(parentPath.isEmpty() ? report : report + u'\\' + parentPath);
        // An entry whose parent is not in the preview is left out, and so are its own descendants,
        // since it never enters the map.
        if (!parent) continue;
        const QString last = entry.sSubNo.mid(parentPath.isEmpty() ? 0 : parentPath.size() + 1);
        items.insert(report + u'\\' + entry.sSubNo,
                     AddItem(parent, QStringLiteral("(%1)%2").arg(last, entry.sNa), 3));
        parent->setExpanded(true);
    }
}

// ---------------------------------------------------------------------------
// CBbExChangeList

CBbExChangeList::CBbExChangeList(CBbExChangeDlg* dialog) : CKqListCtrl(dialog), m_dialog(dialog) {
    // The delegate is a child of the list, which therefore deletes it. With the edit triggers off,
    // a click or key press does not open an editor by itself; editing starts through OnModifyItem.
    setItemDelegateForColumn(0, new SubmissionNumberDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// The order matters: FillRows refers to these images by position, 0 for valid and 1 for invalid.
void CBbExChangeList::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(kValidIcon) << CKqTreeCtrl::ResourceIcon(kInvalidIcon);
}

void CBbExChangeList::PrepareContextMenu(QMenu* popup) {
    static const QList<fw::CommandId> removed = {res::ID_EDIT_CUT,   res::ID_EDIT_COPY,
                                                 res::ID_EDIT_PASTE, res::ID_EDIT_SELECT_ALL,
                                                 res::ID_KQ_NEW,     res::ID_KQ_OPEN};
    // The call returns a copy of the action list, so removing actions from the popup does not
    // disturb the loop.
    for (QAction* action : popup->actions()) {
        const fw::CommandId id = fw::commandIdOf(action);
        if (removed.contains(id))
            popup->removeAction(action);
        else if (id == res::ID_KQ_MODIFY)
            action->setText(QStringLiteral("编辑上报表号(&M)\tCtrl+M"));
    }
}

// Opening is missing from the menu but stays allowed here, because OnModifyItem refuses to start
// an edit unless both the open and the modify commands are enabled.
bool CBbExChangeList::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_NEW:
        case res::ID_EDIT_COPY:
        case res::ID_EDIT_CUT:
        case res::ID_EDIT_PASTE:
        case res::ID_EDIT_SELECT_ALL:
            return false;
        default:
            return true;
    }
}

// Rebuilds the list in the order of the exchange's rows, which keeps list positions usable as row
// indexes. The selection is lost, so callers that need one select a row again afterwards.
void CBbExChangeList::FillRows() {
    // Without the blocker, clearing the list would report a selection change and run the dialog's
    // synchronisation in the middle of the rebuild.
    const QSignalBlocker block(this);
    clear();
    const bool import = m_dialog->mode() == CBbExChangeDlg::ImportMode;
    for (const CBbExchangeRow& row : std::as_const(m_dialog->exchange().m_rows)) {
        AddItem({row.rptNo, row.sourceNo, row.sourceName}, import && !row.valid ? 1 : 0);
        // Tree widget items are not editable by default, and editItem would not open an editor
        // without this flag.
        topLevelItem(topLevelItemCount() - 1)
            ->setFlags(topLevelItem(topLevelItemCount() - 1)->flags() | Qt::ItemIsEditable);
    }
}

// An index without an item, such as -1, just clears the selection.
void CBbExChangeList::SelectRow(int row) {
    clearSelection();
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return;
    item->setSelected(true);
    // NoUpdate makes the item current without letting that change the selection set one line
    // above.
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    scrollToItem(item);
}

void CBbExChangeList::OnModifyItem() {
    if (!IsCommandEnabled(res::ID_KQ_OPEN) || !IsCommandEnabled(res::ID_KQ_MODIFY)) return;
    if (QTreeWidgetItem* item = topLevelItem(FirstSelectedRow())) editItem(item, 0);
}

// Removes only the first selected row, even if several are selected. In import mode the tree is
// refilled before the new selection is made, so that the selection is mirrored onto the new tree
// items.
void CBbExChangeList::OnDeleteItem() {
    const int row = FirstSelectedRow();
    if (row < 0) return;
    m_dialog->exchange().RemoveRow(row);
    FillRows();
    if (m_dialog->mode() == CBbExChangeDlg::ImportMode) m_dialog->tree()->Fill();
    // The row that moved up is selected, or the new last one: deleting row 2 of three leaves two
    // rows and selects min(2, 1) = 1. Deleting the only row gives -1, which clears the selection.
    SelectRow(std::min(row, topLevelItemCount() - 1));
}

// Returns false for a row out of range or an illegal number, and true also when nothing changed.
// Surrounding blanks are trimmed before the check and the comparison, so adding a space to a
// number does not count as a change.
bool CBbExChangeList::CommitSubmissionNumber(int row, const QString& text) {
    CBbExchange& exchange = m_dialog->exchange();
    if (row < 0 || row >= exchange.m_rows.size()) return false;
    const QString trimmed = TrimChars(text, QStringLiteral(" \t\r\n"));
    if (!CBbExchange::IsValidSubmissionNumber(trimmed)) {
        fw::messageBox(QStringLiteral("上报表号中有非法字符！"), QString(), fw::MsgIcon::Error);
        return false;
    }
    if (trimmed == exchange.m_rows.at(row).rptNo) return true;
    exchange.SetSubmissionNumber(row, trimmed);
    FillRows();
    SelectRow(row);
    if (m_dialog->mode() == CBbExChangeDlg::ImportMode) {
        m_dialog->tree()->Fill();
        // Refilling the tree has dropped the selection that SelectRow mirrored there, so a valid
        // row's place is selected again by its new number.
        if (exchange.m_rows.at(row).valid) m_dialog->tree()->SelectKey(trimmed);
    }
    return true;
}

// ---------------------------------------------------------------------------
// CBbExChangeDlg

CBbExChangeDlg::CBbExChangeDlg(int mode, fw::Database* db, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_exchange(mode, db),
      m_pathEdit(new CKqEdit(this)),
      m_unitEdit(new CKqEdit(this)),
      m_tree(new CBbExChangeTree(this, db)),
      m_list(new CBbExChangeList(this)),
      m_ok(new QPushButton(
          mode == ExportMode ? QStringLiteral("&S.导出") : QStringLiteral("&S.载入"), this)) {
    setWindowTitle(mode == ExportMode ? QStringLiteral("导出报表") : QStringLiteral("载入报表"));
    // The callback captures the dialog, which owns the exchange as a member, so the exchange does
    // not outlive what it calls.
    m_exchange.m_busy = [this](bool on) { SetBusy(on); };
    auto* browse = new QPushButton(QStringLiteral("&B"), this);
    auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(fw::mnemonicLabel(QStringLiteral("&K.备份件："), m_pathEdit, this), 0, 0);
    layout->addWidget(m_pathEdit, 0, 1);
    layout->addWidget(browse, 0, 2);
    auto* views = new QHBoxLayout;
    views->addWidget(m_tree, 1);
    views->addWidget(m_list, 2);
    layout->addLayout(views, 1, 0, 1, 3);
    layout->addWidget(fw::mnemonicLabel(QStringLiteral("&R.上报单位："), m_unitEdit, this), 2, 0);
    layout->addWidget(m_unitEdit, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(close);
    layout->addLayout(buttons, 3, 0, 1, 3);
    setControlId(m_pathEdit, kPathId);
    setControlId(browse, kBrowseId);
    setControlId(m_tree, kTreeId);
    setControlId(m_list, kListId);
    setControlId(m_unitEdit, kUnitId);
    setControlId(m_ok, fw::IDOK);
    setControlId(close, kCloseId);
    m_bEnterToNext = false;
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { TreeSelectionChanged(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { ListSelectionChanged(); });
    // textEdited fires for the user's typing but not when the program sets the text, so writing
    // the fields back does not refill the tree. The name is stored directly because the import
    // preview is planned with it.
    connect(m_unitEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_exchange.m_strUnitName = text;
        if (this->mode() == ImportMode) m_tree->Fill();
    });
    resize(640, 400);
}

const fw::CommandTable* CBbExChangeDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CBbExChangeDlg>(CKqDlg::commandTable())
                                  .on(kBrowseId, &CBbExChangeDlg::OnBrowse);
    return &table;
}

// The unit name is set before the first fill, so the import preview already uses it, and the list
// gets its columns before its rows.
bool CBbExChangeDlg::OnInitDialog() {
    m_unitEdit->SetInputMode(QStringLiteral("MDBSTRING"), 40);
    m_exchange.m_strUnitName = m_exchange.InitialUnitName();
    m_tree->Initialize();
    m_tree->Fill();
    m_list->Initialize();
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_FULLROWSELECT | CKqListCtrl::LVS_EX_GRIDLINES);
    m_list->InsertColumns({80, 80, 160}, {QStringLiteral("上报表号"), QStringLiteral("原表号"),
                                          QStringLiteral("原表名")});
    m_list->FillRows();
    return CKqDlg::OnInitDialog();
}

// Links the two edit fields to the exchange: UpdateData(true) reads them into it and
// UpdateData(false) shows its values again.
void CBbExChangeDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_pathEdit, m_exchange.m_strPath);
    dx.text(m_unitEdit, m_exchange.m_strUnitName);
}

// Calls are not counted: repeated "on" calls share one indicator, and a single "off" removes it.
void CBbExChangeDlg::SetBusy(bool on) {
    if (on && !m_busy)
        m_busy = std::make_unique<CKqBusyIndicator>(this);
    else if (!on)
        m_busy.reset();
}

// A negative result means there is no row to show, and the list stays as it is.
void CBbExChangeDlg::AddRow(int reportNo, const QString& subNo) {
    const int row = m_exchange.AddRow(reportNo, subNo);
    if (row < 0) return;
    m_list->FillRows();
    m_list->SelectRow(row);
}

// The flag is up while the list selection changes, so ListSelectionChanged returns at once instead
// of setting the tree again. Export rows are matched by source number and import rows by
// submission number. The first match wins; with no match the list keeps its selection.
void CBbExChangeDlg::TreeSelectionChanged() {
    if (m_bSyncing) return;
    m_bSyncing = true;
    const QString key = m_tree->ItemKey(m_tree->currentItem());
    for (qsizetype i = 0; i < m_exchange.m_rows.size() && !key.isEmpty(); ++i) {
        const CBbExchangeRow& row = m_exchange.m_rows.at(i);
        if ((mode() == ExportMode ? row.sourceNo : row.rptNo) == key) {
            m_list->SelectRow(int(i));
            break;
        }
    }
    m_bSyncing = false;
}

// The reverse direction, under the same flag. With no selected row the tree keeps its current
// item.
void CBbExChangeDlg::ListSelectionChanged() {
    if (m_bSyncing) return;
    const int row = m_list->FirstSelectedRow();
    if (row < 0 || row >= m_exchange.m_rows.size()) return;
    m_bSyncing = true;
    const CBbExchangeRow& r = m_exchange.m_rows.at(row);
    m_tree->SelectKey(mode() == ExportMode ? r.sourceNo : r.rptNo);
    m_bSyncing = false;
}

void CBbExChangeDlg::OnBrowse() {
    // Reads the fields first, so that a typed path becomes the suggested file name and a typed
    // unit name is not overwritten by the write-back at the end.
    UpdateData(true);
    QString path = m_exchange.m_strPath.trimmed();
    if (path.isEmpty()) path = m_exchange.ProposedPath();
    fw::FileChoice choice;
    choice.mode = mode() == ImportMode ? fw::FileChoice::Mode::Open : fw::FileChoice::Mode::Save;
    choice.fileName = path;
    choice.filter = QStringLiteral("报表数据文件(*.%1)|*.%1||").arg(CBbExchange::kExtension);
    choice.defaultSuffix = CBbExchange::kExtension;
    choice.overwritePrompt = true;
    const QString chosen = fw::interaction().chooseFile(choice);
    if (chosen.isEmpty()) return;
    m_exchange.m_strPath = chosen;
    if (mode() == ImportMode) {
        // An archive to import is opened as soon as it is chosen. The rows are shown first, then
        // the tree that previews them.
        m_exchange.OpenArchive();
        m_list->FillRows();
        m_tree->Fill();
    }
    // Runs after the archive has been opened, so the fields show the chosen path and the unit name
    // the exchange holds by then.
    UpdateData(false);
    m_exchange.StorePath(chosen);
}

// Reads the fields first, so a path typed without browsing counts too. After an export the list is
// rebuilt whatever the result, while the tree is refilled only when the import reports success.
void CBbExChangeDlg::OnExchange() {
    UpdateData(true);
    if (m_exchange.m_strPath.trimmed().isEmpty()) {
        fw::messageBox(QStringLiteral("未指定备份件！"), QString(), fw::MsgIcon::Error);
        return;
    }
    if (mode() == ExportMode) {
        m_exchange.Export();
        m_list->FillRows();
        return;
    }
    if (m_exchange.Import()) m_tree->Fill();
}

// Cancelling the dialog also ends here through OnCancel. In import mode the temporary database is
// deleted before the dialog ends.
void CBbExChangeDlg::OnClose() {
    if (mode() == ImportMode) m_exchange.DeleteTempDb();
    EndDialog(fw::IDCANCEL);
}
