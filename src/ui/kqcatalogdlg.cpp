/*
 * Runs the shared part of the code list dialogs: walking the levels, the menu and key commands,
 * and cut, copy and paste. The list hands its hooks and commands to the dialog, which does the
 * work and asks its own virtual operations for the data. While browsing, m_strLevel holds the code
 * whose items are on show and is empty at the top. A walk, edit, delete or paste that changes
 * something calls FillList and then sets the selection anew. The defaults at the end edit, delete
 * and paste nothing, so a derived dialog overrides what it supports.
 */
#include "ui/kqcatalogdlg.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "base/kqdata.h"
#include "base/ui/kqclipboard.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqprogressdlg.h"

namespace {

// One opener serves all catalogue dialogs. As a function-local static it is built on first use, so
// it can be set at any point of the program's start.
CKqCatalogDlg::SourceOpener& sourceOpener() {
    static CKqCatalogDlg::SourceOpener opener;
    return opener;
}

}  // namespace

// ---------------------------------------------------------------------------
// CKqCatalogList

CKqCatalogList::CKqCatalogList(CKqCatalogDlg* dialog, QWidget* parent)
    : CKqListCtrl(parent), m_pDialog(dialog) {}

void CKqCatalogList::PrepareContextMenu(QMenu* popup) {
    for (QAction* action : popup->actions()) {
        if (fw::commandIdOf(action) != res::ID_EDIT_CUT) continue;
        auto* back = new QAction(QStringLiteral("后退(&X)\t←"), popup);
        fw::setCommandId(back, res::ID_KQ_GO_BACK);
        auto* forward = new QAction(QStringLiteral("前进(&I)\t→"), popup);
        fw::setCommandId(forward, res::ID_KQ_GO_FORWARD);
        // Each insert goes directly before the cut entry, which gives back, forward, separator,
        // cut. A popup without a cut entry gets none of them.
        popup->insertAction(action, back);
        popup->insertAction(action, forward);
        popup->insertSeparator(action);
        break;
    }
    m_pDialog->PrepareListMenu(popup);
}

// Tests in two stages: first whether the selection and level suit the command, then whether the
// dialog refuses it through IsListCommandAllowed.
bool CKqCatalogList::IsCommandAllowed(fw::CommandId id) {
    const qsizetype selected = selectedItems().size();
    switch (id) {
        case res::ID_KQ_OPEN:
        case res::ID_KQ_DELETE:
            if (selected < 1) return false;
            break;
        case res::ID_KQ_MODIFY:
            if (selected != 1) return false;
            break;
        case res::ID_KQ_GO_BACK:
            // An empty level is the top, with nothing above it to go back to.
            if (m_pDialog->currentLevel().isEmpty()) return false;
            break;
        case res::ID_KQ_GO_FORWARD: {
            const int row = FirstSelectedRow();
            // The selection count is tested first, so CanOpenLevel is asked only about a single
            // selected row.
            if (selected != 1 || !m_pDialog->CanOpenLevel(CellText(row, 0))) return false;
            break;
        }
        default:
            break;
    }
    return m_pDialog->IsListCommandAllowed(id);
}

// Asks the dialog's IsCommandAllowed, a different hook from the IsListCommandAllowed used above. A
// derived dialog that restricts a command must pick the right one.
bool CKqCatalogList::IsCommandEnabled(fw::CommandId id) {
    return CKqListCtrl::IsCommandEnabled(id) && m_pDialog->IsCommandAllowed(id);
}

unsigned CKqCatalogList::GetClipboardFormat() {
    return m_pDialog->GetClipboardFormat();
}

int CKqCatalogList::GetColumnFormat(int column) {
    return m_pDialog->GetColumnFormat(column);
}

void CKqCatalogList::GetIcons(QList<QIcon>& icons) {
    m_pDialog->GetListIcons(icons);
}

QString CKqCatalogList::GetListName() {
    return m_pDB ? m_pDB->path() : QString();
}

void CKqCatalogList::CopyToClipboard(bool cut) {
    // The dialog's default comes back through CopyOwnRows, which names the base class's method
    // outright. Calling the virtual CopyToClipboard there would lead back here without end.
    // ReadClipboard and ReadOwnRows work the same way.
    m_pDialog->CopyRowsToClipboard(cut);
}

int CKqCatalogList::ReadClipboard(QStringList& rows, bool* cut) {
    return m_pDialog->ReadClipboardRows(rows, cut);
}

void CKqCatalogList::OnNewItem() {
    m_pDialog->NewItems();
}

void CKqCatalogList::OnOpenItem() {
    if (m_pDialog->IsCommandAllowed(res::ID_KQ_OPEN)) m_pDialog->OpenItem();
}

void CKqCatalogList::OnModifyItem() {
    m_pDialog->ModifyItem();
}

void CKqCatalogList::OnDeleteItem() {
    m_pDialog->DeleteItems();
}

void CKqCatalogList::OnEditCut() {
    m_pDialog->CopyRows(true);
}

void CKqCatalogList::OnEditCopy() {
    m_pDialog->CopyRows(false);
}

void CKqCatalogList::OnEditPaste() {
    m_pDialog->Paste();
}

void CKqCatalogList::OnGoBack() {
    m_pDialog->GoBack();
}

void CKqCatalogList::OnGoForward() {
    m_pDialog->GoForward();
}

bool CKqCatalogList::DispatchCommand(fw::CommandId id) {
    // The dialog is asked first, so it can also take over a command that the list control would
    // handle itself.
    return m_pDialog->OnListCommand(id) || CKqListCtrl::DispatchCommand(id);
}

// ---------------------------------------------------------------------------
// CKqCatalogDlg

void CKqCatalogDlg::SetSourceOpener(SourceOpener opener) {
    // Takes effect for dialogs already open too, since OpenPasteSource looks the opener up at each
    // paste.
    sourceOpener() = std::move(opener);
}

// The database is borrowed, not owned: dialog and list both keep the bare pointer, so it must
// outlive them.
CKqCatalogDlg::CKqCatalogDlg(unsigned templateId, int listId, fw::Database* db, int mode,
                             QWidget* parent)
    : CKqDlg(templateId, parent),
      m_nTemplateId(templateId),
      m_nListId(listId),
      m_list(new CKqCatalogList(this, this)),
      m_pDB(db),
      m_nMode(mode) {
    m_list->SetDatabase(db);
    setControlId(m_list, listId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    m_bEnterToNext = false;
}

CKqCatalogDlg::~CKqCatalogDlg() = default;

bool CKqCatalogDlg::OnInitDialog() {
    CKqBusyIndicator busy(this);
    CKqDlg::OnInitDialog();
    // A derived dialog can still set m_strLevel here, as the start code is read further down.
    OnInitCatalog();
    m_list->Initialize();
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_FULLROWSELECT | CKqListCtrl::LVS_EX_GRIDLINES);
    InitColumns();
    QString select;
    if (!m_strLevel.isEmpty()) {
        // An unknown start code is dropped and the dialog opens at the top level.
        if (!CodeExists(m_strLevel)) {
            m_strLevel.clear();
        } else if (m_nMode != 1 || IsLowestLevel(m_strLevel)) {
            // The start code is selected in its own level; in mode 1 a code
            // with levels below it opens the dialog inside it.
            select = m_strLevel;
            QString parent;
            // A start code 1001-02 in mode 2 gives select 1001-02 and level 1001. In mode 1, with
            // levels below it, this branch is skipped: the level stays 1001-02 and select stays
            // empty.
            GetParentCode(parent, m_strLevel);
            m_strLevel = parent;
        }
    }
    FillList();
    // Falls back to the first row when there is no code to select or the filled level does not
    // contain it.
    if (select.isEmpty() || m_list->FindItem(select) < 0) SelectRow(0);
    // The box goes before OnCatalogReady, so it does not cover what a derived dialog may show
    // there. The wait cursor stays until this method returns.
    busy.Hide();
    OnCatalogReady();
    m_list->setFocus();
    return false;
}

void CKqCatalogDlg::OnOK() {
    if (IsCommandAllowed(res::ID_KQ_OPEN)) m_list->SendCommand(res::ID_KQ_OPEN);
}

void CKqCatalogDlg::SelectRow(int row) {
    m_list->clearSelection();
    // Null for a row out of range, so on an empty list only the selection is cleared.
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item) return;
    m_list->scrollToItem(item);
    item->setSelected(true);
    // NoUpdate moves the focus without touching the selection just made.
    m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

// The focused row need not be the selected one: GoForward and NewItems start from the focus,
// OpenItem and ModifyItem from the selection.
QString CKqCatalogDlg::FocusedCode() const {
    const QTreeWidgetItem* item = m_list->currentItem();
    return item ? item->text(0) : QString();
}

void CKqCatalogDlg::OpenItem() {
    if (m_list->selectedItems().size() != 1) return;
    const QString code = m_list->CellText(m_list->FirstSelectedRow(), 0);
    if (m_nMode >= 2 || (m_nMode == 1 && IsLowestLevel(code))) {
        // On a pick m_strLevel changes its meaning: it now holds the chosen item's code, not the
        // level on show, and AcceptSelection can read it from there.
        m_strLevel = code;
        AcceptSelection();
    } else if (CanOpenLevel(code)) {
        GoForward();
    }
}

// Does not ask CanOpenLevel itself; the caller must have done so, as OpenItem does.
void CKqCatalogDlg::GoForward() {
    const QString code = FocusedCode();
    if (code.isEmpty()) return;
    m_strLevel = code;
    FillList();
    SelectRow(0);
}

void CKqCatalogDlg::GoBack() {
    QString parent;
    GetParentCode(parent, m_strLevel);
    // An unchanged parent means there is no level above, and the list is left as it is.
    if (parent == m_strLevel) return;
    const QString left = m_strLevel;
    m_strLevel = parent;
    FillList();
    m_list->clearSelection();
    // Looks up the level just left: going back from 1001-02 fills the list with the items of 1001
    // and finds 1001-02 among them.
    m_list->FindItem(left);
}

void CKqCatalogDlg::NewItems() {
    // Both input and output of EditItem: first the focused row's code, then in each further round
    // the code just saved.
    QString code = FocusedCode();
    // Items are entered one after another until the editor is cancelled.
    while (EditItem(code, true)) {
        // Refilled inside the loop, so the saved item is on show while the next one is entered.
        FillList();
        m_list->clearSelection();
        m_list->FindItem(code);
    }
}

void CKqCatalogDlg::ModifyItem() {
    if (m_list->selectedItems().size() != 1) return;
    QString code = m_list->CellText(m_list->FirstSelectedRow(), 0);
    if (!EditItem(code, false)) return;
    FillList();
    m_list->clearSelection();
    // EditItem can change the code, so the row is looked up by what it left there.
    m_list->FindItem(code);
}

void CKqCatalogDlg::DeleteItems() {
    QStringList codes;
    m_list->GetSelectedRows(codes);
    if (codes.isEmpty()) return;
    if (!fw::askYesNo(QStringLiteral("真的要删除吗？"))) return;
    // Taken as a row number before deleting, because the refill may replace the items.
    const int focus = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem())
                                            : m_list->FirstSelectedRow();
    bool deleted = false;
    // Runs from the end, so removeAt does not shift the entries still to be visited. Codes that
    // CanDelete refuses stay in the list.
    for (qsizetype i = codes.size() - 1; i >= 0; --i) {
        if (!CanDelete(codes.at(i))) continue;
        DeleteItem(codes.at(i));
        codes.removeAt(i);
        deleted = true;
    }
    if (!deleted) return;
    FillList();
    m_list->clearSelection();
    // What is left was refused, and those rows are selected again.
    if (!codes.isEmpty()) {
        m_list->SelectItems(codes);
        return;
    }
    const int count = m_list->topLevelItemCount();
    if (count > 0) {
        // Keeps the focus near the old place: if the last of five rows, number 4, is deleted,
        // count is 4 and row 3 is chosen. A focus of -1 becomes 0.
        SelectRow(std::min(std::max(focus, 0), count - 1));
    } else if (!m_strLevel.isEmpty()) {
        // The level has become empty, so the dialog moves up to its parent.
        GoBack();
    }
}

void CKqCatalogDlg::CopyRows(bool cut) {
    if (IsCommandAllowed(cut ? res::ID_EDIT_CUT : res::ID_EDIT_COPY)) CopyRowsToClipboard(cut);
}

QString CKqCatalogDlg::PastedCode(const QString& sourceCode, const QString& sourceParent) const {
    // The + 1 skips the separator, which must therefore stay one character long. 1001-02 copied
    // from level 1001 leaves 02, which becomes 2002-02 in level 2002 and plain 02 at the top.
    const QString rest = sourceCode.mid(sourceParent.isEmpty() ? 0 : sourceParent.size() + 1);
    return m_strLevel.isEmpty() ? rest : m_strLevel + m_strSeparator + rest;
}

void CKqCatalogDlg::Paste() {
    if (!IsCommandAllowed(res::ID_EDIT_PASTE)) return;
    QStringList codes;
    bool cut = false;
    if (ReadClipboardRows(codes, &cut) <= 0 || codes.isEmpty()) return;
    const QString sourceName = m_list->sourceDatabaseName();
    // The same file however its path was written.
    const bool ownFile =
        m_pDB && (sourceName == m_pDB->path() ||
                  (!sourceName.isEmpty() && QFileInfo(sourceName).canonicalFilePath() ==
                                                QFileInfo(m_pDB->path()).canonicalFilePath()));
    // Rows of another data file are copied; that file is never changed.
    if (!ownFile) cut = false;

    QString sourceParent;
    // PastedCode strips this one parent from each code, so the rows must all come from the same
    // level as the first.
    GetParentCode(sourceParent, codes.first());
    // A paste puts items below the current level's code. If that code is still a lowest one and
    // already referenced, it may not get any.
    if (!m_strLevel.isEmpty() && IsLowestLevel(m_strLevel) && IsReferenced(m_strLevel)) {
        fw::messageBox(QStringLiteral("该项为最低级且已被引用，不能在此粘贴！"));
        return;
    }

    fw::Database other;
    fw::Database* source = m_pDB;
    if (!ownFile) {
        // The other file has to stay open until the loop ends, since PasteItem reads through
        // source.
        if (!OpenPasteSource(sourceName, other) || !other.isOpen()) {
            fw::messageBox(QStringLiteral("打开源数据库：") + sourceName +
                           QStringLiteral(" 失败！"));
            return;
        }
        source = &other;
    }

    CKqProgressDlg progress;
    progress.Create(int(codes.size()), this);
    progress.Start();
    QStringList pasted;
    for (const QString& code : std::as_const(codes)) {
        // Stepped before the checks, so that refused rows count as progress too.
        progress.Step();
        const QString newCode = PastedCode(code, sourceParent);
        // A cut may not put an item onto itself or below itself: with level 1001-02 open, cutting
        // 1001 is refused. The added separator keeps 1001 from matching a level 10010.
        if (cut && IsSameCodeTree() &&
            (newCode == code || m_strLevel == code ||
             m_strLevel.startsWith(code + m_strSeparator))) {
            fw::messageBox(QStringLiteral("不能剪切：") + code);
            continue;
        }
        if (PasteItem(source, code, newCode, cut)) pasted.append(newCode);
    }
    progress.Hide();
    if (other.isOpen()) other.close();
    // The rows of a cut are moved, so a second paste would ask for items that are gone.
    if (cut) fw::clipboard::clear();
    // With nothing pasted, the list and its selection stay as they were.
    if (pasted.isEmpty()) return;
    FillList();
    m_list->clearSelection();
    m_list->SelectItems(pasted);
}

// --- the defaults of the derived dialog's operations

bool CKqCatalogDlg::IsCommandAllowed(fw::CommandId) {
    return true;
}

bool CKqCatalogDlg::IsListCommandAllowed(fw::CommandId) {
    return true;
}

int CKqCatalogDlg::GetColumnFormat(int) {
    return 0;
}

unsigned CKqCatalogDlg::GetClipboardFormat() {
    return CKqListCtrl::kDefaultClipboardFormat;
}

void CKqCatalogDlg::AcceptSelection() {
    EndDialog(fw::IDOK);
}

bool CKqCatalogDlg::CodeExists(const QString&) {
    return true;
}

// Together with the default of IsLowestLevel, this makes Paste refuse each level below the top
// until a derived dialog overrides one of them.
bool CKqCatalogDlg::IsReferenced(const QString&) {
    return true;
}

bool CKqCatalogDlg::IsLowestLevel(const QString&) {
    return true;
}

bool CKqCatalogDlg::CanOpenLevel(const QString&) {
    return true;
}

void CKqCatalogDlg::GetParentCode(QString& parent, const QString& code) {
    parent = CKqData::ParentCode(code);
}

// False reads as a cancelled editor, which also ends the loop in NewItems.
bool CKqCatalogDlg::EditItem(QString&, bool) {
    return false;
}

bool CKqCatalogDlg::CanDelete(const QString&) {
    return false;
}

int CKqCatalogDlg::CollectItems(int, QStringList&) {
    return 0;
}

bool CKqCatalogDlg::PasteItem(fw::Database*, const QString&, const QString&, bool) {
    return false;
}

bool CKqCatalogDlg::IsSameCodeTree() {
    return true;
}

void CKqCatalogDlg::CopyRowsToClipboard(bool cut) {
    m_list->CopyOwnRows(cut);
}

bool CKqCatalogDlg::OpenPasteSource(const QString& path, fw::Database& db) {
    const SourceOpener& opener = sourceOpener();
    // An unset opener tests false, so Paste shows its failure message; calling an empty
    // std::function would throw.
    return opener && opener(path, db);
}

int CKqCatalogDlg::ReadClipboardRows(QStringList& rows, bool* cut) {
    return m_list->ReadOwnRows(rows, cut);
}
