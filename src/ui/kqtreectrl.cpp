/*
 * Gives a tree widget one set of commands, reachable from its popup menu and its keys. Both ways
 * turn the user's action into a command id, test it with IsCommandEnabled and send it through the
 * command table to a handler; the calculator key and a double-click call their handlers directly.
 * Copy and cut put the path of the caret item on the clipboard under the tree's name and format.
 * Initialize has to run before the popup can appear, because it takes that name and format and
 * builds the menu.
 */
#include "ui/kqtreectrl.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/menus.h"
#include "platform/ui/programicon.h"
#include "res/commandids.h"
#include "res/menus.h"
#include "ui/kqcalcdlg.h"

namespace {}  // namespace

CKqTreeCtrl::CKqTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CKqTreeCtrl::~CKqTreeCtrl() = default;

fw::MenuDef CKqTreeCtrl::PopupMenuDef() {
    return res::menu(res::IDR_TREE_POPUP);
}

const fw::CommandTable* CKqTreeCtrl::commandTable() const {
    // Built at the first call and shared by every tree. The entries for virtual handlers still
    // reach a derived class's override, since a call through a member pointer is dispatched
    // virtually.
    static const auto table = fw::CommandTableOf<CKqTreeCtrl>(fw::CmdTarget::commandTable())
                                  .on(res::ID_HELP_FINDER, &CKqTreeCtrl::OnHelpFinder)
                                  .on(res::ID_KQ_CALCULATOR, &CKqTreeCtrl::OnCalculator)
                                  .on(res::ID_KQ_DELETE, &CKqTreeCtrl::OnDeleteItem)
                                  .on(res::ID_KQ_NEW, &CKqTreeCtrl::OnNewItem)
                                  .on(res::ID_KQ_MODIFY, &CKqTreeCtrl::OnModifyItem)
                                  .on(res::ID_KQ_OPEN, &CKqTreeCtrl::OnOpenItem)
                                  .on(res::ID_EDIT_COPY, &CKqTreeCtrl::OnEditCopy)
                                  .on(res::ID_EDIT_CUT, &CKqTreeCtrl::OnEditCut)
                                  .on(res::ID_EDIT_PASTE, &CKqTreeCtrl::OnEditPaste);
    return &table;
}

void CKqTreeCtrl::OnCalculator() {
    CKqCalcDlg calculator(false, QString(), this);
    calculator.DoModal();
}

// Called from a derived constructor, it reaches that class's overrides of GetTreeName, GetIcons
// and the rest, but not those of a class derived further, whose part of the object does not exist
// yet.
void CKqTreeCtrl::Initialize() {
    m_nClipboardFormat = GetClipboardFormat();
    m_strTreeName = GetTreeName();
    // Lets Initialize run again without piling up menus; at the first run the pointer is null and
    // the delete does nothing.
    delete m_popup;
    m_popup = new QMenu(this);
    const fw::MenuDef menu = PopupMenuDef();
    // The commands of the popup are sent by TrackContextMenu.
    fw::fillMenu(m_popup, menu.items.first(), {});
    // Comes after the filling, so an override finds the standard items in place and can change or
    // extend them.
    PrepareContextMenu(m_popup);
    LoadItemIcons();
}

void CKqTreeCtrl::LoadItemIcons() {
    QList<unsigned> normal;
    QList<unsigned> second;
    GetIcons(normal, second);
    // The normal list alone sets the count: 3 normal and 5 second ids give 3 pairs, and the last
    // two second ids are not loaded.
    m_nIconCount = static_cast<int>(normal.size());
    if (m_nIconCount <= 0) return;
    m_normalImages.clear();
    m_secondImages.clear();
    for (int i = 0; i < m_nIconCount; ++i) {
        m_normalImages.append(ResourceIcon(normal[i]));
        // A second list shorter than the first gets empty icons.
        m_secondImages.append(i < second.size() ? ResourceIcon(second[i]) : QIcon());
    }
}

QIcon CKqTreeCtrl::ResourceIcon(unsigned id) {
    return fw::programIcon(QString::number(id));
}

int CKqTreeCtrl::GetClipboardFormat() {
    return kDefaultClipboardFormat;
}

QString CKqTreeCtrl::GetTreeName() {
    return QString();
}

void CKqTreeCtrl::GetIcons(QList<unsigned>&, QList<unsigned>&) {}

void CKqTreeCtrl::PrepareContextMenu(QMenu*) {}

// Commands without a case here, such as new, depend on the derived class's veto alone. The popup,
// the keys and the double-click share this test, so a rule added here holds for them together.
bool CKqTreeCtrl::IsCommandEnabled(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
        case res::ID_KQ_DELETE:
        case res::ID_EDIT_COPY:
        case res::ID_EDIT_CUT:
            if (!currentItem()) return false;
            break;
        case res::ID_EDIT_PASTE:
            // Looks for the tree's own format, so plain text from another program does not enable
            // paste.
            if (!fw::clipboard::hasFormat(m_nClipboardFormat)) return false;
            break;
        default:
            break;
    }
    return IsCommandAllowed(id);
}

bool CKqTreeCtrl::IsCommandAllowed(fw::CommandId) {
    return true;
}

int CKqTreeCtrl::GetItemPath(QStringList& path, QTreeWidgetItem* item) {
    path.clear();
    if (!item) item = currentItem();
    // Climbs from the item to the root and puts each text in front, so the root ends up first: for
    // C under B under A the path is A, B, C and the answer 3.
    for (; item; item = item->parent()) path.prepend(item->text(0));
    return static_cast<int>(path.size());
}

bool CKqTreeCtrl::GetSelectedText(QString& text) {
    text.clear();
    QTreeWidgetItem* item = currentItem();
    if (!item) return false;
    text = item->text(0);
    return true;
}

void CKqTreeCtrl::CopyToClipboard(bool cut) {
    QStringList path;
    const int count = GetItemPath(path, nullptr);
    // An override of GetItemPath can call the copy off with a negative number; the built-in one
    // answers 0 or more.
    if (count < 0) return;
    PutRowsOnClipboard(cut, m_strTreeName, path, m_nClipboardFormat, this);
}

bool CKqTreeCtrl::ReadClipboard(QStringList& rows, bool& cut) {
    // The name of the tree the rows came from is kept in the member; a paste handler asks
    // SourceTreeName for it.
    return TakeRowsFromClipboard(m_nClipboardFormat, rows, m_strSourceTreeName, cut, this);
}

// These defaults do nothing, yet their commands count as enabled once the built-in tests pass. A
// class that leaves one empty has to refuse it in IsCommandAllowed to have it greyed.
void CKqTreeCtrl::OnDeleteItem() {}
void CKqTreeCtrl::OnNewItem() {}
void CKqTreeCtrl::OnModifyItem() {}
void CKqTreeCtrl::OnOpenItem() {}

void CKqTreeCtrl::OnEditCopy() {
    CopyToClipboard(false);
}

void CKqTreeCtrl::OnEditCut() {
    CopyToClipboard(true);
}

void CKqTreeCtrl::OnEditPaste() {}

void CKqTreeCtrl::OnHelpFinder() {
    fw::interaction().showHelp({fw::HelpRequest::Kind::Contents, 0, QString()});
}

void CKqTreeCtrl::TrackContextMenu(const QPoint& globalPos) {
    if (!m_popup) return;
    // The states are worked out at each showing, because the caret item and the clipboard may have
    // changed since the last one.
    for (QAction* action : m_popup->actions())
        action->setEnabled(IsCommandEnabled(fw::commandIdOf(action)));
    QAction* chosen = fw::interaction().popupMenu(*m_popup, globalPos);
    if (!chosen || !chosen->isEnabled()) return;
    // An action with command id 0 is not routed.
    if (const fw::CommandId id = fw::commandIdOf(chosen)) fw::routeCommand(*this, id);
}

void CKqTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened from the keyboard keeps the present caret item. For the mouse the point is
    // mapped to the viewport, whose coordinates itemAt expects.
    if (event->reason() == QContextMenuEvent::Mouse) {
        // A right-click on an item makes it the caret item first.
        if (QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos())))
            setCurrentItem(item);
    }
    TrackContextMenu(event->globalPos());
    event->accept();
}

void CKqTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    QTreeWidgetItem* item = currentItem();
    // Only an item without children is opened; on a parent the double-click keeps just the
    // widget's own effect, which is to expand or collapse it.
    if (item && item->childCount() == 0 && IsCommandEnabled(res::ID_KQ_OPEN)) OnOpenItem();
}

fw::CommandId CKqTreeCtrl::KeyCommand(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_Delete:
            // Shift is tested before Ctrl here and for Home: Shift+Delete cuts, Shift+Home pastes,
            // Ctrl+Home copies, and Ctrl+Shift+Home therefore pastes.
            return shift ? res::ID_EDIT_CUT : res::ID_KQ_DELETE;
        case Qt::Key_Home:
            if (shift) return res::ID_EDIT_PASTE;
            return ctrl ? res::ID_EDIT_COPY : fw::CommandId(0);
        case Qt::Key_F12:
            return res::ID_KQ_CALCULATOR;
        default:
            break;
    }
    // From here on a letter counts only with Ctrl; a plain letter carries no command and stays
    // free for the widget's search by typing.
    if (!ctrl) return 0;
    switch (event->key()) {
        case Qt::Key_C:
            return res::ID_EDIT_COPY;
        case Qt::Key_V:
            return res::ID_EDIT_PASTE;
        case Qt::Key_X:
            return res::ID_EDIT_CUT;
        case Qt::Key_M:
            return res::ID_KQ_MODIFY;
        case Qt::Key_N:
            return res::ID_KQ_NEW;
        case Qt::Key_O:
            return res::ID_KQ_OPEN;
        default:
            return 0;
    }
}

bool CKqTreeCtrl::event(QEvent* event) {
    // The tree's keys go to the tree before the window's accelerators.
    if (event->type() == QEvent::ShortcutOverride &&
        KeyCommand(static_cast<QKeyEvent*>(event)) != 0) {
        // Accepting merely claims the key. Qt then delivers it as an ordinary key press, and
        // keyPressEvent runs the command.
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void CKqTreeCtrl::keyPressEvent(QKeyEvent* event) {
    const fw::CommandId id = KeyCommand(event);
    // The calculator is started without IsCommandEnabled, so a derived class's veto does not stop
    // F12.
    if (id == res::ID_KQ_CALCULATOR)
        OnCalculator();
    else if (id != 0 && IsCommandEnabled(id))
        fw::routeCommand(*this, id);
    // The item view's own copy would replace the tree's clipboard text.
    if (id == res::ID_EDIT_COPY && event->key() == Qt::Key_C) {
        event->accept();
        return;
    }
    // Other keys go on to the item view even after their command has run; plain Home, which has
    // none, moves the caret there.
    QTreeWidget::keyPressEvent(event);
}
