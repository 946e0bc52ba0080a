/*
 * Ties a list control to a document view by calls that run both ways. The inner list hands its
 * hooks to the view's virtual methods, so a derived view changes them by overriding; the view's
 * defaults go back to the list control's own behaviour through the Own... methods and
 * ListCommandEnabled. Commands enter through the view's command table and end in the same virtual
 * methods or in the list.
 */
#include "ui/kqlistview.h"

#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "res/commandids.h"
#include "ui/kqtreectrl.h"

// ---------------------------------------------------------------------------
// CKqListViewList

CKqListViewList::CKqListViewList(CKqListView* view) : CKqListCtrl(view), m_pView(view) {}

// Offers the command to the view's route first, so an entry found there wins over the handling
// below; false tells the caller that nobody took the command.
bool CKqListViewList::DispatchCommand(fw::CommandId id) {
    if (fw::routeCommand(*m_pView, id)) return true;
    // The printer set-up belongs to the application, which the view's own
    // route does not reach.
    if (id == res::ID_FILE_PRINT_SETUP) {
        OnPrintSetup();
        return true;
    }
    return false;
}

void CKqListViewList::PrepareContextMenu(QMenu* popup) {
    // A view offers neither find next, help and the calculator nor print
    // and page set-up in its popup: the seven items from find next on.
    const QList<QAction*> actions = popup->actions();
    // The list of actions is a copy, so removing from the popup does not shift the indices. With
    // find next at index 8 of 12 actions, j runs from 8 to 11 and the limit stops it there; a
    // popup without find next loses nothing.
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (fw::commandIdOf(actions.at(i)) != res::ID_EDIT_REPEAT) continue;
        for (qsizetype j = i; j < std::min<qsizetype>(i + 7, actions.size()); ++j)
            popup->removeAction(actions.at(j));
        break;
    }
    m_pView->PrepareContextMenu(popup);
}

bool CKqListViewList::IsCommandAllowed(fw::CommandId id) {
    return m_pView->IsCommandAllowed(id);
}

// The view's default answers through ListCommandEnabled, which names the base class; if it called
// this method instead, the two would call each other without end.
bool CKqListViewList::IsCommandEnabled(fw::CommandId id) {
    return m_pView->IsCommandEnabled(id);
}

unsigned CKqListViewList::GetClipboardFormat() {
    return m_pView->GetClipboardFormat();
}

QString CKqListViewList::GetListName() {
    return m_pView->GetListName();
}

int CKqListViewList::GetColumnFormat(int column) {
    return m_pView->GetColumnFormat(column);
}

void CKqListViewList::GetIcons(QList<QIcon>& icons) {
    QList<unsigned> ids;
    m_pView->GetIcons(ids);
    for (unsigned id : ids) icons.append(CKqTreeCtrl::ResourceIcon(id));
}

bool CKqListViewList::GetPrintTitle(int* printId, QString* title) {
    return m_pView->GetPrintTitle(printId, title);
}

int CKqListViewList::GetSelectedRows(QStringList& rows) {
    return m_pView->GetSelectedRows(rows);
}

void CKqListViewList::CopyToClipboard(bool cut) {
    m_pView->CopyToClipboard(cut);
}

int CKqListViewList::ReadClipboard(QStringList& rows, bool* cut) {
    return m_pView->ReadClipboard(rows, cut);
}

void CKqListViewList::OnNewItem() {
    m_pView->OnNewItem();
}

void CKqListViewList::OnOpenItem() {
    m_pView->OnOpenItem();
}

void CKqListViewList::OnModifyItem() {
    m_pView->OnModifyItem();
}

void CKqListViewList::OnDeleteItem() {
    m_pView->OnDeleteItem();
}

void CKqListViewList::OnEditCut() {
    m_pView->OnEditCut();
}

void CKqListViewList::OnEditCopy() {
    m_pView->OnEditCopy();
}

void CKqListViewList::OnEditPaste() {
    m_pView->OnEditPaste();
}

void CKqListViewList::OnInvertSelection() {
    m_pView->OnInvertSelection();
}

// ---------------------------------------------------------------------------
// CKqListView

CKqListView::CKqListView(QWidget* parent) : fw::View(parent), m_list(new CKqListViewList(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // Focus set on the view goes to the list, which handles the keys.
    setFocusProxy(m_list);
    // Find looks for the text itself, in the first column unless the popup
    // was opened over another.
    m_list->finder().m_bPinyin = false;
    m_list->finder().m_nColumn = 0;
}

CKqListView::~CKqListView() = default;

// Calls the virtual GetColumns and FillItems here because a call from the constructor would reach
// only this class's versions. The columns go in before the rows that fill them.
void CKqListView::OnInitialUpdate() {
    fw::View::OnInitialUpdate();
    m_list->Initialize();
    m_list->SetView(CKqListCtrl::Details);
    QList<int> widths;
    QStringList names;
    GetColumns(widths, names);
    m_list->InsertColumns(widths, names);
    FillItems();
}

int CKqListView::AddItem(const QStringList& texts, int image) {
    return m_list->AddItem(texts, image);
}

int CKqListView::FindItem(const QString& text, bool notSmaller) {
    return m_list->FindItem(text, notSmaller);
}

int CKqListView::GetFirstSelectedItem() const {
    return m_list->FirstSelectedRow();
}

// The two lists run in parallel: width 80 belongs to 代码, 150 to 名称 and 200 to 地址. An override must
// keep them in step.
void CKqListView::GetColumns(QList<int>& widths, QStringList& names) {
    widths = {80, 150, 200};
    names = {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("地址")};
}

int CKqListView::GetColumnFormat(int) {
    return 0;
}

unsigned CKqListView::GetClipboardFormat() {
    return CKqListCtrl::kDefaultClipboardFormat;
}

QString CKqListView::GetListName() {
    return QString();
}

bool CKqListView::IsCommandAllowed(fw::CommandId) {
    return true;
}

bool CKqListView::IsCommandEnabled(fw::CommandId id) {
    return m_list->ListCommandEnabled(id);
}

// Either pointer may be null. The false answer says that the view has no print title, so a view
// that wants printing overrides this together with GetListName.
bool CKqListView::GetPrintTitle(int* printId, QString* title) {
    if (printId) *printId = 0;
    if (title) title->clear();
    return false;
}

int CKqListView::GetSelectedRows(QStringList& rows) {
    return m_list->OwnSelectedRows(rows);
}

void CKqListView::CopyToClipboard(bool cut) {
    m_list->OwnCopyToClipboard(cut);
}

int CKqListView::ReadClipboard(QStringList& rows, bool* cut) {
    return m_list->OwnReadClipboard(rows, cut);
}

void CKqListView::OnInvertSelection() {
    m_list->OwnInvertSelection();
}

// Goes through the virtual CopyToClipboard, so an override of that method serves cut and copy
// alike.
void CKqListView::OnEditCut() {
    CopyToClipboard(true);
}

void CKqListView::OnEditCopy() {
    CopyToClipboard(false);
}

// Open counts as modify by default, so a view that overrides only OnModifyItem serves both
// commands.
void CKqListView::OnOpenItem() {
    OnModifyItem();
}

void CKqListView::OnPrint() {
    m_list->OnPrint();
}

void CKqListView::OnPageSetup() {
    m_list->OnPageSetup();
}

void CKqListView::OnFind() {
    m_list->Find();
}

void CKqListView::OnFindNext() {
    m_list->FindNext();
}

void CKqListView::OnSelectAll() {
    m_list->OnSelectAll();
}

void CKqListView::OnViewStyle(fw::CommandId id) {
    m_list->SetViewStyle(id);
}

void CKqListView::OnUpdateCommand(fw::CommandState& state) {
    state.enable(IsCommandEnabled(state.id()));
}

const fw::CommandTable* CKqListView::commandTable() const {
    using T = CKqListView;
    // Built once, on the first call, and kept until the program ends, so the returned address
    // stays valid. Entries such as OnNewItem point to virtual methods, so a derived view's
    // override is reached without an entry of its own. The ranges rely on the order of the id
    // values: an id placed between ID_KQ_NEW and ID_KQ_DELETE would be updated here too.
    static const auto table =
        fw::CommandTableOf<T>(fw::View::commandTable())
            .onRange(res::ID_KQ_VIEW_LARGEICON, res::ID_KQ_VIEW_DETAILS, &T::OnViewStyle)
            .on(res::ID_FILE_PRINT, &T::OnPrint)
            .on(res::ID_FILE_PAGE_SETUP, &T::OnPageSetup)
            .on(res::ID_EDIT_FIND, &T::OnFind)
            .on(res::ID_EDIT_REPEAT, &T::OnFindNext)
            .on(res::ID_EDIT_SELECT_ALL, &T::OnSelectAll)
            .on(res::ID_KQ_INVERT_SELECTION, &T::OnInvertSelection)
            .on(res::ID_KQ_NEW, &T::OnNewItem)
            .on(res::ID_KQ_OPEN, &T::OnOpenItem)
            .on(res::ID_KQ_MODIFY, &T::OnModifyItem)
            .on(res::ID_KQ_DELETE, &T::OnDeleteItem)
            .update(res::ID_FILE_PRINT, &T::OnUpdateCommand)
            .update(res::ID_FILE_PAGE_SETUP, &T::OnUpdateCommand)
            .update(res::ID_EDIT_FIND, &T::OnUpdateCommand)
            .update(res::ID_EDIT_REPEAT, &T::OnUpdateCommand)
            .update(res::ID_EDIT_SELECT_ALL, &T::OnUpdateCommand)
            .update(res::ID_KQ_INVERT_SELECTION, &T::OnUpdateCommand)
            .updateRange(res::ID_KQ_NEW, res::ID_KQ_DELETE, &T::OnUpdateCommand);
    return &table;
}
