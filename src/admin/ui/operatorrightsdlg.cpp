/*
 * Shows the operators beside the rights of the selected one and writes changes to both. The dialog
 * owns one COperatorStore that the two lists and the small operator dialog share. Choosing an
 * operator or a tab sets the number or tab in the rights list and fills it again, and a tick is
 * written as soon as it changes, so there is nothing left to save on closing. Operator changes are
 * checked and stored by the small dialog; the list then reloads and selects the row by its code.
 */
#include "admin/ui/operatorrightsdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

constexpr unsigned kOperatorIcon = 614;
constexpr unsigned kRightIcon = 615;

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

}  // namespace

// --- dialog 811

CKqOperatorDlg::CKqOperatorDlg(COperatorStore& store, const QString& code, const QString& name,
                               bool adding, QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_strCode(code),
      m_strName(name),
      m_strOldCode(code),
      m_strOldName(name),
      m_bAdding(adding),
      m_store(store),
      m_code(new QLineEdit(this)),
      m_name(new CKqEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("代  码："), this));
    codeRow->addWidget(m_code);
    layout->addLayout(codeRow);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("姓  名："), this));
    nameRow->addWidget(m_name);
    layout->addLayout(nameRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&S.确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Operator codes have at most three characters.
    m_code->setMaxLength(3);
    setControlId(m_code, kCodeId);
    setControlId(m_name, kNameId);
    setControlId(ok, fw::IDOK);
    setControlId(cancel, fw::IDCANCEL);
}

bool CKqOperatorDlg::OnInitDialog() {
    // The name takes no bar, bracket, apostrophe or double quote.
    m_name->SetInputMode(QStringLiteral("STRING NOT |[]'\""), 20);
    m_name->setMaxLength(20);
    CKqRecordDlg::OnInitDialog();
    setWindowTitle(m_bAdding ? QStringLiteral("增加操作员...") : QStringLiteral("修改操作员..."));
    // The administrator's code is fixed, since other places here recognise the administrator by
    // it; only the name can be edited. The focus therefore goes to the name, and this path returns
    // false because it has set the focus itself.
    if (!m_bAdding && m_strOldCode == COperatorStore::kAdministrator) {
        m_code->setEnabled(false);
        m_name->setFocus();
        return false;
    }
    return true;
}

// Carries the texts between the edits and the two strings. CheckAndSave and the operator list work
// on the strings only.
void CKqOperatorDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqRecordDlg::DoDataExchange(dx);
    dx.text(m_code, m_strCode);
    dx.text(m_name, m_strName);
}

// Check comes first because its verdict names the field at fault, which then gets the focus. Add
// or Modify can still answer false for a code that exists. The trimmed strings remain in the
// members, where the operator list reads them after OK.
bool CKqOperatorDlg::CheckAndSave() {
    m_strCode = m_strCode.trimmed();
    m_strName = m_strName.trimmed();
    try {
        const COperatorStore::Verdict verdict =
            m_store.Check(m_strCode, m_strName, m_bAdding, m_strOldCode);
        if (verdict.field != COperatorStore::Field::None) {
            fw::messageBox(verdict.message, QString(), fw::MsgIcon::Error);
            (verdict.field == COperatorStore::Field::Code ? static_cast<QWidget*>(m_code) : m_name)
                ->setFocus();
            return false;
        }
        // Modify needs the old code to find the record, as the code itself may have been edited.
        const bool saved = m_bAdding ? m_store.Add(m_strCode, m_strName)
                                     : m_store.Modify(m_strOldCode, m_strCode, m_strName);
        if (!saved) {
            fw::messageBox(QStringLiteral("该代码已存在，请重输！"), QString(), fw::MsgIcon::Error);
            m_code->setFocus();
            return false;
        }
    } catch (const fw::DbError& e) {
        ShowError(e);
        return false;
    }
    return true;
}

// --- the operator list

COperatorListCtrl::COperatorListCtrl(fw::Database* db, COperatorStore& store, QWidget* parent)
    : CKqListCtrl(parent), m_db(db), m_store(store) {}

QString COperatorListCtrl::GetListName() {
    // Without a database the list name is empty.
    return m_db ? m_db->path() : QString();
}

void COperatorListCtrl::GetIcons(QList<QIcon>& icons) {
    icons.append(CKqTreeCtrl::ResourceIcon(kOperatorIcon));
}

void COperatorListCtrl::PrepareContextMenu(QMenu* popup) {
    RemoveCommands(popup, {res::ID_EDIT_CUT, res::ID_EDIT_COPY, res::ID_EDIT_PASTE});
}

bool COperatorListCtrl::IsCommandAllowed(fw::CommandId id) {
    const int row = SelectedRow();
    const bool one = selectedItems().size() == 1;
    switch (id) {
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
            return one;
        case res::ID_KQ_DELETE:
            // The administrator can be renamed but not deleted. The test for one row comes first,
            // so the lookup runs only with a valid selection.
            return one && m_operators.value(row).m_strNo != COperatorStore::kAdministrator;
        default:
            return true;
    }
}

// Rows and m_operators are filled in the same order, so a row number is also an index into
// m_operators. The selection is lost; callers set it again with SelectRow.
void COperatorListCtrl::Fill() {
    m_operators.clear();
    clear();
    ListOperators(m_operators, m_db, true);
    for (const COperatorInfo& op : std::as_const(m_operators))
        AddItem({op.m_strNo, op.m_strName}, 0);
}

// Gives -1 when nothing is selected, and the first selected item when there are several.
int COperatorListCtrl::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

// A row outside the list leaves the selection as it is. Otherwise clearSelection comes first, so
// exactly this row ends up selected.
void COperatorListCtrl::SelectRow(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return;
    clearSelection();
    scrollToItem(item);
    item->setSelected(true);
    setCurrentItem(item);
}

void COperatorListCtrl::OnNewItem() {
    const int selected = SelectedRow();
    // The selected operator, or else the last one, supplies the name first proposed; with an empty
    // list it is blank. Its code is replaced at the head of the loop.
    m_current = selected >= 0            ? m_operators.value(selected)
                : !m_operators.isEmpty() ? m_operators.last()
                                         : COperatorInfo();
    // One dialog object serves all rounds, so its strings carry over from one entry to the next
    // until it is cancelled.
    CKqOperatorDlg dlg(m_store, m_current.m_strNo, m_current.m_strName, true, window());
    for (;;) {
        // The next free number each time round, with the name last entered.
        dlg.m_strCode = dlg.m_strOldCode = COperatorStore::NextCode(m_operators);
        if (dlg.DoModal() != fw::IDOK) return;
        const QString added = dlg.m_strCode;
        Fill();
        // The new operator is looked up by code, because its place in the reloaded list need not
        // be the last.
        const int row = FindOperatorNo(added, m_operators);
        SelectRow(row);
        dlg.m_strCode = m_operators.value(row).m_strNo;
        dlg.m_strName = m_operators.value(row).m_strName;
    }
}

void COperatorListCtrl::OnModifyItem() {
    if (selectedItems().size() != 1) return;
    m_current = m_operators.value(SelectedRow());
    CKqOperatorDlg dlg(m_store, m_current.m_strNo, m_current.m_strName, false, window());
    if (dlg.DoModal() != fw::IDOK) return;
    // OK without a change needs neither a reload nor the callback.
    if (dlg.m_strCode == m_current.m_strNo && dlg.m_strName == m_current.m_strName) return;
    // The administrator's code cannot be edited, so a change that gets here is a new name. The
    // callback is optional and is tested before the call.
    if (m_current.m_strNo == COperatorStore::kAdministrator && onAdministratorRenamed)
        onAdministratorRenamed(dlg.m_strName);
    Fill();
    SelectRow(FindOperatorNo(dlg.m_strCode, m_operators));
}

void COperatorListCtrl::OnDeleteItem() {
    const int row = SelectedRow();
    // Row 0 is refused as well as -1 for no selection, in addition to the test in
    // IsCommandAllowed.
    if (row <= 0 || row >= m_operators.size()) return;
    const COperatorInfo op = m_operators.at(row);
    try {
        // Only Deleted goes on to the reload. Refused ends without a message of its own here,
        // Referenced explains why the operator has to stay.
        switch (m_store.Delete(op.m_strNo, op.m_strName)) {
            case COperatorStore::Deletion::Refused:
                return;
            case COperatorStore::Deletion::Referenced:
                fw::messageBox(QStringLiteral("该操作员已有操作记录，不能删除！"), QString(),
                               fw::MsgIcon::Error);
                return;
            case COperatorStore::Deletion::Deleted:
                break;
        }
    } catch (const fw::DbError& e) {
        ShowError(e);
        return;
    }
    Fill();
    // The following operator takes the selection, or the last one if there is none: after deleting
    // row 2 of 3, two rows remain and min(2, 1) selects row 1.
    SelectRow(std::min(row, int(m_operators.size()) - 1));
}

// --- the rights list

CRightListCtrl::CRightListCtrl(fw::Database* db, COperatorStore& store, const CRightGroups& groups,
                               QWidget* parent)
    : CKqListCtrl(parent), m_db(db), m_store(store), m_groups(groups) {
    // Qt sends itemChanged for changes made by code as well as by clicks. OnItemChanged therefore
    // relies on m_bFilling to tell a fill from a change that must be stored.
    connect(this, &QTreeWidget::itemChanged, this, &CRightListCtrl::OnItemChanged);
}

QString CRightListCtrl::GetListName() {
    return m_db ? m_db->path() : QString();
}

void CRightListCtrl::GetIcons(QList<QIcon>& icons) {
    icons.append(CKqTreeCtrl::ResourceIcon(kRightIcon));
}

void CRightListCtrl::PrepareContextMenu(QMenu* popup) {
    // The cut command marks the place for the new entry, so the insertion has to come before
    // RemoveCommands takes cut away.
    for (QAction* action : popup->actions()) {
        if (fw::commandIdOf(action) != res::ID_EDIT_CUT) continue;
        auto* toggle = new QAction(QStringLiteral("收授操作权"), popup);
        fw::setCommandId(toggle, res::ID_KQ_TOGGLE_RIGHTS);
        popup->insertAction(action, toggle);
        break;
    }
    RemoveCommands(popup, {res::ID_KQ_OPEN, res::ID_KQ_NEW, res::ID_KQ_DELETE, res::ID_KQ_MODIFY,
                           res::ID_EDIT_CUT, res::ID_EDIT_COPY, res::ID_EDIT_PASTE});
    // Only the first separator is dropped after the commands around it were removed; the loop ends
    // there and later ones stay.
    for (QAction* action : popup->actions()) {
        if (!action->isSeparator()) continue;
        popup->removeAction(action);
        break;
    }
}

bool CRightListCtrl::IsCommandAllowed(fw::CommandId id) {
    // The toggle works on the selected rows and needs at least one.
    if (id == res::ID_KQ_TOGGLE_RIGHTS) return !selectedItems().isEmpty();
    return true;
}

// The table is built once, at the first call, and shared by all objects of the class. It extends
// the base table; the qualified call is needed, since a plain one would come back to this
// override.
const fw::CommandTable* CRightListCtrl::commandTable() const {
    static const auto table = fw::CommandTableOf<CRightListCtrl>(CKqListCtrl::commandTable())
                                  .on(res::ID_KQ_TOGGLE_RIGHTS, &CRightListCtrl::OnToggleRights);
    return &table;
}

void CRightListCtrl::ShowCheck(int row, bool granted) {
    // Ticking while filling raises the same notification as a click.
    const bool filling = m_bFilling;
    // The previous value is put back instead of false, so a call made during a fill would not end
    // the fill's protection early.
    m_bFilling = true;
    SetCheck(row, granted);
    m_bFilling = filling;
}

// Rebuilds the rows for the current tab and operator, both of which must be set before the call.
// The flag stays on from clear() to the last tick, or showing a granted right would be taken for a
// change.
void CRightListCtrl::Fill() {
    m_bFilling = true;
    clear();
    try {
        m_rows = m_groups.Rows(m_nTab, m_strOperatorNo, m_db);
    } catch (const fw::DbError& e) {
        // After an error no rows remain, so nothing stale can be ticked for the wrong operator or
        // tab.
        m_rows.clear();
        ShowError(e);
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        AddItem({m_rows.at(i).name}, 0);
        SetCheck(i, m_rows.at(i).granted);
    }
    m_bFilling = false;
}

// Every tick, by mouse or by OnToggleRights, is stored from here. The row's granted value changes
// only once SetRight reports success; after a refusal or an error the tick is set back to it, so
// the display keeps matching the stored state.
void CRightListCtrl::OnItemChanged(QTreeWidgetItem* item, int column) {
    if (m_bFilling || column != 0) return;
    const int row = indexOfTopLevelItem(item);
    if (row < 0 || row >= m_rows.size()) return;
    const bool granted = item->checkState(0) == Qt::Checked;
    CRightRow& right = m_rows[row];
    // The signal also comes for changes other than the tick; an equal state means there is nothing
    // to write.
    if (granted == right.granted) return;
    bool written = false;
    try {
        written = m_store.SetRight(m_strOperatorNo, right.code, right.name, granted);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    if (written)
        right.granted = granted;
    else
        ShowCheck(row, right.granted);
}

void CRightListCtrl::OnToggleRights() {
    QList<int> rows;
    GetSelectedItems(rows);
    // SetCheck raises itemChanged, so OnItemChanged stores each row separately and m_bFilling must
    // be off. Rows flip one by one, not to a common state: ticked, unticked, ticked becomes
    // unticked, ticked, unticked.
    for (int row : std::as_const(rows)) SetCheck(row, !GetCheck(row));
}

// --- dialog 810

COperatorRightsDlg::COperatorRightsDlg(fw::Database* db, const QStringList& rightCodes,
                                       const QStringList& rightNames,
                                       const QList<CKqDataType*>& modules, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_store(std::make_unique<COperatorStore>(db, modules)),
      m_groups(rightCodes, rightNames, modules),
      m_operators(new COperatorListCtrl(db, *m_store, this)),
      m_rights(new CRightListCtrl(db, *m_store, m_groups, this)),
      m_tabs(new QTabBar(this)),
      m_caption(new QLabel(this)) {
    m_bEnterToNext = false;
    setWindowTitle(QStringLiteral("操作员及其操作权限表"));
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_operators, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_caption);
    right->addWidget(m_tabs);
    right->addWidget(m_rights, 1);
    lists->addLayout(right, 2);
    layout->addLayout(lists, 1);
    // The buttons under the lists, as in the other directories: 新增 on the
    // left, 关闭 on the right.
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&A.新增"), this);
    auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
    // Push buttons in a Qt dialog are auto-default and would otherwise take the Enter key.
    for (QPushButton* button : {add, close}) button->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    setControlId(m_operators, kOperatorListId);
    setControlId(m_tabs, kTabId);
    setControlId(m_rights, kRightListId);
    setControlId(m_caption, kCaptionId);
    setControlId(add, kNewId);
    setControlId(close, kCloseId);
    // Connected before any tab exists, which is why OnInitDialog blocks the signals of the tab bar
    // while adding them.
    connect(m_tabs, &QTabBar::currentChanged, this, &COperatorRightsDlg::OnTabChanged);
    connect(m_operators, &QTreeWidget::itemSelectionChanged, this,
            &COperatorRightsDlg::OnOperatorChanged);
    resize(560, 360);
}

// Defined here, where COperatorStore is a complete type, as std::unique_ptr needs for deleting it.
COperatorRightsDlg::~COperatorRightsDlg() = default;

// Ties the two button ids to their handlers and leaves other commands to the table of CKqDlg.
const fw::CommandTable* COperatorRightsDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<COperatorRightsDlg>(CKqDlg::commandTable())
                                  .on(kNewId, &COperatorRightsDlg::OnNew)
                                  .on(kCloseId, &COperatorRightsDlg::OnClose);
    return &table;
}

bool COperatorRightsDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    {
        // The first tab added becomes current and would call OnTabChanged, filling the rights list
        // before it has its column and operator.
        const QSignalBlocker blocker(m_tabs);
        for (const QString& label : m_groups.TabLabels()) m_tabs->addTab(label);
    }
    m_operators->Initialize();
    m_operators->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES |
                                  CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_operators->InsertColumns({60, 100}, {QStringLiteral("代码"), QStringLiteral("姓  名")});
    m_rights->Initialize();
    m_rights->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_CHECKBOXES |
                               CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_rights->InsertColumns({240}, {QStringLiteral("操作权限")});
    m_rights->m_nTab = 0;
    // Presetting the administrator makes OnOperatorChanged return early when SelectRow(0) selects
    // that operator, so the rights are not read twice. For this reason the fill and the caption
    // follow explicitly below.
    m_rights->m_strOperatorNo = COperatorStore::kAdministrator;
    try {
        m_operators->Fill();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_operators->SelectRow(0);
    m_rights->Fill();
    // value(0) gives an empty record when no operators could be loaded.
    const COperatorInfo first = m_operators->operators().value(0);
    m_caption->setText(first.m_strNo + QLatin1Char(' ') + first.m_strName +
                       QStringLiteral("的操作权限："));
    m_operators->setFocus();
    return false;
}

// OK edits the selected operator instead of closing; false keeps the dialog open.
bool COperatorRightsDlg::CheckAndSave() {
    m_operators->OnModifyItem();
    return false;
}

void COperatorRightsDlg::OnNew() {
    // Sent as a command, the button takes the same route as the list's own menu entry for a new
    // operator.
    m_operators->SendCommand(res::ID_KQ_NEW);
    m_operators->setFocus();
}

void COperatorRightsDlg::OnClose() {
    OnCancel();
}

void COperatorRightsDlg::OnTabChanged(int index) {
    // The tab index is passed on to CRightGroups::Rows, so the tabs must keep the order of
    // TabLabels.
    m_rights->m_nTab = index;
    m_rights->Fill();
}

void COperatorRightsDlg::OnOperatorChanged() {
    const int row = m_operators->SelectedRow();
    // SelectRow clears the selection before setting it, so this handler also runs with no row
    // selected; the rights shown then stay.
    if (row < 0) return;
    const COperatorInfo op = m_operators->operators().value(row);
    // Selecting the same operator again, for instance after a reload, does not read the rights
    // anew.
    if (op.m_strNo == m_rights->m_strOperatorNo) return;
    // Must be set before the fill, which reads the rights of this number and under which later
    // ticks are stored.
    m_rights->m_strOperatorNo = op.m_strNo;
    m_rights->Fill();
    m_caption->setText(QStringLiteral("“") + op.m_strNo + op.m_strName +
                       QStringLiteral("”的操作权限："));
}
