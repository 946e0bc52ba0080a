/*
 * Builds the bars and the menu bar of a form document's window and answers the commands that act
 * on them. OnCreate takes the resource number from the document template; the tool bar, the keys
 * and the fallback menu are looked up under it, so it has to be set first. MergeMenus is a
 * separate step that puts the shared menus around the template's own and gives the view menu's
 * entries this window's command ids. The command table then routes those ids to the toggle
 * handlers.
 */
#include "forms/ui/formchildfrm.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QToolBar>

#include "platform/ui/doctemplate.h"
#include "platform/ui/mainframe.h"
#include "res/menus.h"
#include "res/strings.h"
#include "shell/ui/kqapp.h"

namespace {

// The popup of a menu resource at a position; null when it has none there.
const fw::MenuDef* PopupAt(const fw::MenuDef& menu, int index) {
    if (index < 0 || index >= menu.items.size() || !menu.items.at(index).isPopup()) return nullptr;
    return &menu.items.at(index);
}

// Works on a copy, so the caller can alter the result without touching the menu it came from.
fw::MenuDef Renamed(const fw::MenuDef& popup, const QString& text) {
    fw::MenuDef copy = popup;
    copy.text = text;
    return copy;
}

}  // namespace

bool CFormChildFrm::OnCreate(fw::Document* document, fw::View* view, fw::DocTemplate* docTemplate) {
    m_nResourceId = docTemplate ? docTemplate->resourceId() : 0;
    if (!CKqChildFrm::OnCreate(document, view, docTemplate)) return false;
    if (!CreateStatusBar() || !CreateToolBar()) return false;
    // Needs pane 1, which CreateStatusBar has just made; without it the text would be dropped
    // silently.
    ShowOperator();
    setAccelerators(res::accelerators(m_nResourceId));
    return true;
}

bool CFormChildFrm::CreateStatusBar() {
    m_pStatusBar = statusBar();
    if (!m_pStatusBar) return false;
    m_pStatusBar->setObjectName(QString::number(res::ID_VIEW_STATUS_BAR));
    m_panes[0] = new QLabel(m_pStatusBar);
    m_panes[1] = new QLabel(m_pStatusBar);
    m_panes[2] = new QLabel(res::loadString(res::IDS_INDICATOR_CAPS), m_pStatusBar);
    m_panes[3] = new QLabel(res::loadString(res::IDS_INDICATOR_NUM), m_pStatusBar);
    // Pane 0 takes the spare width. The others are permanent widgets, which Qt keeps at the right
    // and does not cover with temporary messages.
    m_pStatusBar->addWidget(m_panes[0], 1);
    // The operator's pane is still empty here, so its least width is derived from the NUM label: a
    // hint of 30 pixels gives 150.
    m_panes[1]->setMinimumWidth(5 * m_panes[3]->sizeHint().width());
    for (int i = 1; i < 4; ++i) m_pStatusBar->addPermanentWidget(m_panes[i]);
    m_pStatusBar->show();
    return true;
}

bool CFormChildFrm::CreateToolBar() {
    m_pToolBar = addToolBar(res::toolBar(m_nResourceId));
    if (!m_pToolBar) return false;
    m_pToolBar->setObjectName(QString::number(res::ID_VIEW_TOOLBAR));
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pToolBar->setMovable(true);
    // A template without buttons shows no empty strip.
    m_pToolBar->setVisible(HasToolButtons());
    return true;
}

void CFormChildFrm::ShowOperator() {
    CKqApp* app = KqApp();
    if (!m_panes[1] || !app) return;
    const CKqEnvironment& env = app->GetEnvironment();
    m_panes[1]->setText(QStringLiteral("操作：") + env.GetOperatorNo() + QLatin1Char(',') +
                        env.GetOperatorName());
}

void CFormChildFrm::MergeMenus() {
    // A menu set earlier is the starting point, so a second call meets its own result and stops at
    // the check for 文件 below.
    fw::MenuDef bar = hasMenu() ? menu() : res::menu(m_nResourceId);
    // The placeholder of a template without menus of its own goes.
    if (!bar.items.isEmpty() && !bar.items.first().isPopup()) bar.items.removeFirst();
    // Both menus are kept in locals because the popup pointers below point into their items;
    // temporaries would leave them dangling.
    const fw::MenuDef shared = res::menu(res::IDR_FORM_MENU);
    const fw::MenuDef main = res::menu(res::IDR_MAINFRAME);
    const fw::MenuDef* file = PopupAt(shared, 0);
    const fw::MenuDef* edit = PopupAt(shared, 1);
    const fw::MenuDef* window = PopupAt(shared, 2);
    const fw::MenuDef* view = PopupAt(main, 2);
    const fw::MenuDef* help = PopupAt(main, 3);
    // With one popup missing, the bar stays as it was instead of being merged in part.
    if (!file || !edit || !window || !view || !help) return;
    // Merged already: 文件 leads the bar.
    if (!bar.items.isEmpty() && bar.items.first().isPopup() && !file->items.isEmpty() &&
        !bar.items.first().items.isEmpty() &&
        bar.items.first().items.first().id == file->items.first().id)
        return;

    // Prepending reverses the order: 编辑 goes in first so that 文件 ends up leading the bar, which
    // the check above relies on.
    bar.items.prepend(Renamed(*edit, QStringLiteral("编辑(&E)")));
    bar.items.prepend(Renamed(*file, QStringLiteral("文件(&F)")));
    fw::MenuDef ownView = Renamed(*view, QStringLiteral("查看(&V)"));
    // The popup comes from the main menu with the main frame's ids. Without the exchange its two
    // bar commands would not reach OnToggleBar. The change is made in the copy, so the main menu's
    // definition keeps its ids.
    for (fw::MenuDef& entry : ownView.items) {
        if (entry.id == res::ID_KQ_VIEW_TOOLBAR) {
            entry.id = res::ID_VIEW_TOOLBAR;
            entry.text = QStringLiteral("工具栏(&G)");
        } else if (entry.id == res::ID_KQ_VIEW_STATUSBAR) {
            entry.id = res::ID_VIEW_STATUS_BAR;
            entry.text = QStringLiteral("状态栏(&S)");
        }
    }
    bar.items.append(ownView);
    bar.items.append(Renamed(*window, QStringLiteral("窗口(&W)")));
    bar.items.append(Renamed(*help, QStringLiteral("帮助(&H)")));
    setMenu(bar);
    if (fw::MainFrame* frame = fw::MainFrame::current()) frame->refreshMenuBar();
}

const fw::CommandTable* CFormChildFrm::commandTable() const {
    // Built at the first call and shared by all windows of the class; it holds member functions,
    // not a window. The ranges depend on the numeric order of the ids.
    static const auto table =
        fw::CommandTableOf<CFormChildFrm>(CKqChildFrm::commandTable())
            .onRange(res::ID_VIEW_TOOLBAR, res::ID_VIEW_STATUS_BAR, &CFormChildFrm::OnToggleBar)
            .updateRange(res::ID_VIEW_TOOLBAR, res::ID_VIEW_STATUS_BAR,
                         &CFormChildFrm::OnUpdateToggleBar)
            .onRange(res::ID_WINDOW_CASCADE, res::ID_WINDOW_TILE_HORZ,
                     &CFormChildFrm::OnWindowCommand);
    return &table;
}

bool CFormChildFrm::HasToolButtons() const {
    return m_pToolBar && !m_pToolBar->actions().isEmpty();
}

void CFormChildFrm::OnToggleBar(fw::CommandId id) {
    const bool tools = id == res::ID_VIEW_TOOLBAR;
    if (tools && !HasToolButtons()) return;
    QWidget* bar = tools ? static_cast<QWidget*>(m_pToolBar) : m_pStatusBar;
    // isHidden tells the bar's own state. isVisible would also be false while a parent window is
    // hidden, and the toggle would then go the wrong way.
    if (bar) bar->setVisible(bar->isHidden());
}

void CFormChildFrm::OnUpdateToggleBar(fw::CommandState& state) {
    const bool tools = state.id() == res::ID_VIEW_TOOLBAR;
    QWidget* bar = tools ? static_cast<QWidget*>(m_pToolBar) : m_pStatusBar;
    // Matches the early return in OnToggleBar: a tool bar without buttons cannot be switched on,
    // so its command is greyed.
    state.enable(bar != nullptr && (!tools || HasToolButtons()));
    state.setCheck(bar && !bar->isHidden());
}

// Ids of the range other than the cascade one end in tiling.
void CFormChildFrm::OnWindowCommand(fw::CommandId id) {
    QMdiArea* area = mdiArea();
    if (!area) return;
    if (id == res::ID_WINDOW_CASCADE)
        area->cascadeSubWindows();
    else
        area->tileSubWindows();
}
