#include "ui/kqlistctrl.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "platform/db/dberror.h"
#include "platform/print/printersettings.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "res/commandids.h"
#include "res/menus.h"
#include "ui/kqdlg.h"
#include "ui/kqlistpagedlg.h"

namespace {

// The check box of an item, kept apart from the view's own check state so
// that it exists whether or not the list shows check boxes.
constexpr int kCheckRole = Qt::UserRole + 1;

Qt::Alignment AlignmentOf(int format) {
    switch (format) {
        case 1:
            return Qt::AlignRight | Qt::AlignVCenter;
        case 2:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// An item of SetRows: what is set on it is its own, the rest the list
// writes from its row of the source.
class CKqRowItem : public QTreeWidgetItem {
public:
    CKqRowItem(const CKqListCtrl* list, int row) : m_list(list), m_row(row) {
        setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    QVariant data(int column, int role) const override {
        const QVariant own = QTreeWidgetItem::data(column, role);
        return own.isValid() ? own : m_list->RowData(m_row, column, role);
    }

private:
    const CKqListCtrl* m_list;
    int m_row;
};

}  // namespace

CKqListCtrl::CKqListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    ApplyIconSize();
}

CKqListCtrl::~CKqListCtrl() = default;

fw::MenuDef CKqListCtrl::PopupMenu() {
    return res::menu(res::IDR_LIST_POPUP);
}

void CKqListCtrl::RemoveCommands(QMenu* popup, const QList<fw::CommandId>& ids) {
    for (QAction* action : popup->actions())
        if (ids.contains(fw::commandIdOf(action))) popup->removeAction(action);
}

void CKqListCtrl::RemoveSeparatorAfter(QMenu* popup, fw::CommandId id) {
    const QList<QAction*> actions = popup->actions();
    for (int i = 0; i + 1 < actions.size(); ++i) {
        if (fw::commandIdOf(actions[i]) != id) continue;
        if (actions[i + 1]->isSeparator()) popup->removeAction(actions[i + 1]);
        return;
    }
}

// --- set-up and filling

void CKqListCtrl::Initialize() {
    m_nClipboardFormat = GetClipboardFormat();
    m_strDatabaseName = GetListName();
    m_popupMenu = PopupMenu();
    delete m_popup;
    m_popup = new QMenu(this);
    fw::fillMenu(m_popup, m_popupMenu.items.first(), {});
    PrepareContextMenu(m_popup);
    LoadItemIcons();
}

void CKqListCtrl::LoadItemIcons() {
    QList<QIcon> icons;
    GetIcons(icons);
    if (icons.isEmpty()) return;
    m_nIconCount = int(icons.size());
    m_largeIcons.clear();
    m_smallIcons.clear();
    for (const QIcon& icon : icons) {
        m_largeIcons.append(QIcon(icon.pixmap(32, 32)));
        m_smallIcons.append(QIcon(icon.pixmap(16, 16)));
    }
}

void CKqListCtrl::AddExtendedStyle(unsigned styles) {
    const bool showChecks = (styles & LVS_EX_CHECKBOXES) && !(m_extendedStyle & LVS_EX_CHECKBOXES);
    QList<bool> checks;
    for (int i = 0; showChecks && i < topLevelItemCount(); ++i) checks.append(GetCheck(i));
    m_extendedStyle |= styles;
    for (int i = 0; i < checks.size(); ++i) SetCheck(i, checks[i]);
}

void CKqListCtrl::InsertColumns(const QList<int>& widths, const QStringList& titles) {
    m_nColumnCount = int(widths.size());
    setColumnCount(std::max(m_nColumnCount, 1));
    auto* header = new QTreeWidgetItem;
    for (int i = 0; i < m_nColumnCount; ++i) {
        header->setText(i, i < titles.size() ? titles[i] : QString());
        header->setTextAlignment(i, AlignmentOf(GetColumnFormat(i)));
    }
    setHeaderItem(header);
    for (int i = 0; i < m_nColumnCount; ++i) setColumnWidth(i, widths[i]);
}

int CKqListCtrl::AddItem(const QStringList& texts, int image) {
    if (texts.isEmpty()) return -1;
    auto* item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    for (int i = 0; i < texts.size(); ++i) {
        item->setText(i, texts[i]);
        item->setTextAlignment(i, AlignmentOf(GetColumnFormat(i)));
    }
    item->setData(0, kCheckRole, false);
    if (m_extendedStyle & LVS_EX_CHECKBOXES) item->setCheckState(0, Qt::Unchecked);
    if (image >= 0) {
        const QList<QIcon>& icons = m_view == LargeIcon ? m_largeIcons : m_smallIcons;
        if (image < icons.size()) item->setIcon(0, icons[image]);
        item->setData(0, Qt::UserRole, image);
    }
    addTopLevelItem(item);
    return topLevelItemCount() - 1;
}

int CKqListCtrl::SetRows(std::unique_ptr<CKqRowSource> rows, int image) {
    // The old items go before the source they read.
    clear();
    m_rows = std::move(rows);
    m_nRowsImage = image;
    m_rowAlignments.clear();
    for (int c = 0; c < columnCount(); ++c) m_rowAlignments << AlignmentOf(GetColumnFormat(c));
    const int count = m_rows ? m_rows->RowCount() : 0;
    QList<QTreeWidgetItem*> items;
    items.reserve(count);
    for (int r = 0; r < count; ++r) {
        auto* item = new CKqRowItem(this, r);
        if (m_extendedStyle & LVS_EX_CHECKBOXES) item->setCheckState(0, Qt::Unchecked);
        items << item;
    }
    addTopLevelItems(items);
    return count;
}

QVariant CKqListCtrl::RowData(int row, int column, int role) const {
    if (!m_rows) return QVariant();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_rows->Cell(row, column);
        case Qt::TextAlignmentRole:
            return column >= 0 && column < m_rowAlignments.size()
                       ? QVariant::fromValue(m_rowAlignments.at(column))
                       : QVariant();
        case Qt::DecorationRole: {
            const QList<QIcon>& icons = m_view == LargeIcon ? m_largeIcons : m_smallIcons;
            return column == 0 && m_nRowsImage >= 0 && m_nRowsImage < icons.size()
                       ? QVariant(icons.at(m_nRowsImage))
                       : QVariant();
        }
        case Qt::UserRole:
            return column == 0 && m_nRowsImage >= 0 ? QVariant(m_nRowsImage) : QVariant();
        default:
            return QVariant();
    }
}

void CKqListCtrl::SetCheck(int item, bool checked) {
    QTreeWidgetItem* it = topLevelItem(item);
    if (!it) return;
    it->setData(0, kCheckRole, checked);
    if (m_extendedStyle & LVS_EX_CHECKBOXES) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

bool CKqListCtrl::GetCheck(int item) const {
    const QTreeWidgetItem* it = topLevelItem(item);
    if (!it) return false;
    if (m_extendedStyle & LVS_EX_CHECKBOXES) return it->checkState(0) == Qt::Checked;
    return it->data(0, kCheckRole).toBool();
}

int CKqListCtrl::FindItem(const QString& text, bool sorted) {
    const int count = topLevelItemCount();
    if (count == 0) return -1;
    int found = -1;
    const QByteArray key = fw::gbk::encode(text);
    for (int i = 0; i < count && found < 0; ++i) {
        const QString itemText = topLevelItem(i)->text(0);
        if (sorted ? fw::gbk::encode(itemText) >= key : itemText == text) found = i;
    }
    if (found < 0 && sorted) found = count - 1;
    if (found < 0) return -1;
    QTreeWidgetItem* it = topLevelItem(found);
    scrollToItem(it);
    it->setSelected(true);
    setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    return found;
}

int CKqListCtrl::SelectItems(const QStringList& texts) {
    QStringList open = texts;
    int matched = 0;
    for (int i = 0; i < topLevelItemCount() && !open.isEmpty(); ++i) {
        QTreeWidgetItem* it = topLevelItem(i);
        const qsizetype at = open.indexOf(it->text(0));
        if (at < 0) continue;
        scrollToItem(it);
        it->setSelected(true);
        setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
        open.removeAt(at);
        ++matched;
    }
    return matched;
}

void CKqListCtrl::GetSelectedItems(QList<int>& items) const {
    items.clear();
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) items.append(i);
}

void CKqListCtrl::SetView(View view) {
    m_view = view;
    ApplyIconSize();
    const QList<QIcon>& icons = m_view == LargeIcon ? m_largeIcons : m_smallIcons;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = topLevelItem(i);
        const QVariant image = it->data(0, Qt::UserRole);
        if (image.isValid() && image.toInt() < icons.size()) it->setIcon(0, icons[image.toInt()]);
    }
}

void CKqListCtrl::ApplyIconSize() {
    const int size = m_view == LargeIcon ? 32 : 16;
    setIconSize(QSize(size, size));
    setHeaderHidden(m_view != Details);
}

bool CKqListCtrl::MultipleSelection() const {
    return selectionMode() == QAbstractItemView::ExtendedSelection ||
           selectionMode() == QAbstractItemView::MultiSelection ||
           selectionMode() == QAbstractItemView::ContiguousSelection;
}

// --- the default operations

int CKqListCtrl::GetSelectedRows(QStringList& rows) {
    rows.clear();
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) rows.append(topLevelItem(i)->text(0));
    return int(rows.size());
}

void CKqListCtrl::CopyToClipboard(bool cut) {
    QStringList rows;
    GetSelectedRows(rows);
    if (rows.isEmpty()) return;
    PutRowsOnClipboard(cut, m_strDatabaseName, rows, int(m_nClipboardFormat), this);
}

int CKqListCtrl::ReadClipboard(QStringList& rows, bool* cut) {
    bool wasCut = false;
    QString source;
    if (!TakeRowsFromClipboard(int(m_nClipboardFormat), rows, source, wasCut, this)) return 0;
    if (cut) *cut = wasCut;
    m_strSourceDatabaseName = source;
    return int(rows.size());
}

void CKqListCtrl::PrepareContextMenu(QMenu*) {}

bool CKqListCtrl::IsCommandAllowed(fw::CommandId) {
    return true;
}

bool CKqListCtrl::IsCommandEnabled(fw::CommandId id) {
    bool enabled = true;
    const int count = topLevelItemCount();
    switch (id) {
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
        case res::ID_KQ_DELETE:
        case res::ID_EDIT_COPY:
        case res::ID_EDIT_CUT:
            enabled = !selectedItems().isEmpty();
            break;
        case res::ID_KQ_GO_FORWARD:
            enabled = selectedItems().size() == 1;
            break;
        case res::ID_KQ_INVERT_SELECTION:
        case res::ID_EDIT_SELECT_ALL:
            enabled = count > 0 && MultipleSelection();
            break;
        case res::ID_FILE_PAGE_SETUP:
        case res::ID_FILE_PRINT: {
            int printId = 0;
            QString title;
            enabled = FindPrintTitle(printId, title);
            break;
        }
        case res::ID_EDIT_PASTE:
            enabled = fw::clipboard::hasFormat(int(m_nClipboardFormat));
            break;
        case res::ID_EDIT_REPEAT:
            enabled = m_finder.CanFindNext(*this);
            break;
        case res::ID_EDIT_FIND:
            enabled = count > 0;
            break;
        default:
            break;
    }
    return enabled && IsCommandAllowed(id);
}

unsigned CKqListCtrl::GetClipboardFormat() {
    return kDefaultClipboardFormat;
}

QString CKqListCtrl::GetListName() {
    return QString();
}

int CKqListCtrl::GetColumnFormat(int) {
    return 0;
}

void CKqListCtrl::GetIcons(QList<QIcon>&) {}

bool CKqListCtrl::GetPrintTitle(int* printId, QString* title) {
    if (printId) *printId = 0;
    if (title) title->clear();
    return false;
}

void CKqListCtrl::OnEditCut() {
    CopyToClipboard(true);
}

void CKqListCtrl::OnEditCopy() {
    CopyToClipboard(false);
}

void CKqListCtrl::OnSelectAll() {
    for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setSelected(true);
}

void CKqListCtrl::OnInvertSelection() {
    QTreeWidgetItem* focus = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = topLevelItem(i);
        it->setSelected(!it->isSelected());
        if (it->isSelected() && !focus) focus = it;
    }
    if (focus) setCurrentItem(focus, 0, QItemSelectionModel::NoUpdate);
}

bool CKqListCtrl::FindPrintTitle(int& printId, QString& title) {
    printId = 0;
    title.clear();
    if (m_strDatabaseName.isEmpty()) return false;
    if (GetPrintTitle(&printId, &title)) return true;
    QWidget* top = window();
    if (auto* dlg = top != this ? dynamic_cast<CKqDlg*>(top) : nullptr) {
        printId = int(dlg->templateId());
        title = dlg->windowTitle();
        return true;
    }
    printId = 0;
    title.clear();
    return false;
}

void CKqListCtrl::OnPrint() {
    CKqListPrinter printer;
    if (!FindPrintTitle(printer.m_settings.m_nPrintId, printer.m_settings.m_strTitle)) return;
    printer.SetList(this);
    try {
        printer.m_database.open(m_strDatabaseName);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text());
        return;
    }
    printer.OnFilePrint(res::ID_FILE_PRINT);
}

void CKqListCtrl::OnPageSetup() {
    CKqListPageDlg dlg(this);
    if (!FindPrintTitle(dlg.m_settings.m_nPrintId, dlg.m_settings.m_strTitle)) return;
    try {
        dlg.m_database.open(m_strDatabaseName);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text());
        return;
    }
    dlg.DoModal();
}

void CKqListCtrl::OnPrintSetup() {
    AppPrinterSettings().OnFilePrintSetup();
}

// --- commands

const fw::CommandTable* CKqListCtrl::commandTable() const {
    using T = CKqListCtrl;
    static const auto table =
        fw::CommandTableOf<T>(fw::CmdTarget::commandTable())
            .on(res::ID_KQ_NEW, &T::OnNewItem)
            .on(res::ID_KQ_OPEN, &T::OnOpenItem)
            .on(res::ID_KQ_MODIFY, &T::OnModifyItem)
            .on(res::ID_KQ_DELETE, &T::OnDeleteItem)
            .on(res::ID_EDIT_CUT, &T::OnEditCut)
            .on(res::ID_EDIT_COPY, &T::OnEditCopy)
            .on(res::ID_EDIT_PASTE, &T::OnEditPaste)
            .on(res::ID_EDIT_SELECT_ALL, &T::OnSelectAll)
            .on(res::ID_KQ_INVERT_SELECTION, &T::OnInvertSelection)
            .on(res::ID_KQ_GO_BACK, &T::OnGoBack)
            .on(res::ID_KQ_GO_FORWARD, &T::OnGoForward)
            .on(res::ID_FILE_PRINT, &T::OnPrint)
            .on(res::ID_FILE_PAGE_SETUP, &T::OnPageSetup)
            .on(res::ID_FILE_PRINT_SETUP, &T::OnPrintSetup)
            .onRange(res::ID_KQ_VIEW_LARGEICON, res::ID_KQ_VIEW_DETAILS, &T::OnView)
            .on(res::ID_EDIT_FIND, &T::OnFind)
            .on(res::ID_EDIT_REPEAT, &T::OnFindNext)
            .on(res::ID_HELP_FINDER, &T::OnHelpFinder)
            .on(res::ID_KQ_CALCULATOR, &T::OnCalculator)
            .update(res::ID_EDIT_FIND, &T::OnUpdateFind)
            .update(res::ID_EDIT_REPEAT, &T::OnUpdateFind);
    return &table;
}

bool CKqListCtrl::SendCommand(fw::CommandId id) {
    if (!IsCommandEnabled(id)) return false;
    return DispatchCommand(id);
}

void CKqListCtrl::OnUpdateFind(fw::CommandState& state) {
    state.enable(IsCommandEnabled(state.id()));
}

void CKqListCtrl::OnView(fw::CommandId id) {
    SetView(View(id - res::ID_KQ_VIEW_LARGEICON));
}

void CKqListCtrl::OnFind() {
    if (m_bPopupOpened) m_finder.m_nColumn = ColumnAtPopupPoint();
    m_finder.Find(*this, this);
}

void CKqListCtrl::OnFindNext() {
    m_finder.FindNext(*this);
}

void CKqListCtrl::OnHelpFinder() {
    fw::interaction().showHelp({fw::HelpRequest::Kind::Contents, 0, QString()});
}

void CKqListCtrl::OnCalculator() {
    CKqDlg::ShowCalculator();
}

int CKqListCtrl::ColumnAtPopupPoint() const {
    int origin = 0;
    if (topLevelItemCount() > 0) origin = visualItemRect(topLevelItem(0)).x();
    const int x = viewport()->mapFromGlobal(m_popupPoint).x() - origin;
    int right = 0;
    for (int i = 0; i < columnCount(); ++i) {
        right += columnWidth(i);
        if (right > x) return i;
    }
    return 0;
}

// --- find target

int CKqListCtrl::RowCount() const {
    return topLevelItemCount();
}

QString CKqListCtrl::CellText(int row, int column) const {
    const QTreeWidgetItem* it = topLevelItem(row);
    return it ? it->text(column) : QString();
}

int CKqListCtrl::FirstSelectedRow() const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) return i;
    return -1;
}

void CKqListCtrl::SelectFoundRow(int row) {
    QTreeWidgetItem* it = topLevelItem(row);
    if (!it) return;
    clearSelection();
    scrollToItem(it);
    it->setSelected(true);
    setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
}

// --- print source

bool CKqListCtrl::GetPrintColumn(int index, int& width, QString& title, int& format) const {
    if (index < 0 || index >= m_nColumnCount) return false;
    width = columnWidth(index);
    title = headerItem()->text(index);
    format = const_cast<CKqListCtrl*>(this)->GetColumnFormat(index);
    return true;
}

int CKqListCtrl::GetPrintItemCount() const {
    return topLevelItemCount();
}

QString CKqListCtrl::GetPrintItemText(int item, int column) const {
    return CellText(item, column);
}

// --- events

void CKqListCtrl::ShowContextMenu(const QPoint& globalPos) {
    m_popupPoint = globalPos;
    m_bPopupOpened = true;
    if (!m_popup) {
        m_popupMenu = PopupMenu();
        m_popup = new QMenu(this);
        fw::fillMenu(m_popup, m_popupMenu.items.first(), {});
    }
    for (QAction* action : m_popup->actions()) {
        const fw::CommandId id = fw::commandIdOf(action);
        if (id) action->setEnabled(IsCommandEnabled(id));
    }
    QAction* chosen = fw::interaction().popupMenu(*m_popup, globalPos);
    if (chosen && chosen->isEnabled()) {
        if (const fw::CommandId id = fw::commandIdOf(chosen)) DispatchCommand(id);
    }
}

void CKqListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    ShowContextMenu(event->globalPos());
    event->accept();
}

void CKqListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) OnOpenItem();
}

void CKqListCtrl::keyboardSearch(const QString&) {
    // Typed letters search through the find state instead (keyPressEvent).
}

void CKqListCtrl::keyPressEvent(QKeyEvent* event) {
    m_bPopupOpened = false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const int key = event->key();
    // Alt and the logo key with a letter belong to the window's mnemonics
    // and shortcuts: a list neither searches with them nor acts on them.
    if (mods & (Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    if (ctrl) {
        fw::CommandId id = 0;
        switch (key) {
            case Qt::Key_A:
                id = res::ID_EDIT_SELECT_ALL;
                break;
            case Qt::Key_C:
                id = res::ID_EDIT_COPY;
                break;
            case Qt::Key_F:
                id = res::ID_EDIT_FIND;
                break;
            case Qt::Key_M:
                id = res::ID_KQ_MODIFY;
                break;
            case Qt::Key_N:
                id = res::ID_KQ_NEW;
                break;
            case Qt::Key_O:
                id = res::ID_KQ_OPEN;
                break;
            case Qt::Key_P:
                id = res::ID_FILE_PRINT;
                break;
            case Qt::Key_R:
                id = res::ID_KQ_INVERT_SELECTION;
                break;
            case Qt::Key_V:
                id = res::ID_EDIT_PASTE;
                break;
            case Qt::Key_X:
                id = res::ID_EDIT_CUT;
                break;
            default:
                break;
        }
        if (id) {
            // The view's own meaning of these keys (select all, copy of the
            // current text) would undo the list's commands.
            m_finder.m_strFind.clear();
            SendCommand(id);
            event->accept();
            return;
        }
    }
    switch (key) {
        case Qt::Key_Delete:
            SendCommand(shift ? res::ID_EDIT_CUT : res::ID_KQ_DELETE);
            break;
        case Qt::Key_Home:
            if (shift)
                SendCommand(res::ID_EDIT_PASTE);
            else if (ctrl)
                SendCommand(res::ID_EDIT_COPY);
            break;
        case Qt::Key_Left:
            if (!ctrl) SendCommand(res::ID_KQ_GO_BACK);
            break;
        case Qt::Key_Right:
            if (!ctrl) SendCommand(res::ID_KQ_GO_FORWARD);
            break;
        case Qt::Key_F3:
            SendCommand(res::ID_EDIT_REPEAT);
            break;
        case Qt::Key_F12:
            handleCommand(res::ID_KQ_CALCULATOR);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnOpenItem();
            event->accept();
            return;
        default:
            break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && !ctrl) {
        for (const QChar ch : text) m_finder.TypeAhead(*this, ch);
    }
    QTreeWidget::keyPressEvent(event);
}
