/*
 * Shows a tab and a tree page for each module in a dockable bar. Tab i belongs to module i, so the
 * list's order must match the order in which the tabs were added. A tab change leads to
 * SwitchModuleMenu, which swaps the visible page, lays the bar out again and exchanges the
 * module's settings menu in the frame's menu bar. Layout depends on whether the bar floats or is
 * docked horizontally or vertically.
 */
#include "shell/ui/kqtemplatebox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "base/kqdatatype.h"
#include "platform/ui/childframe.h"
#include "platform/ui/mainframe.h"
#include "platform/ui/programicon.h"

KqBarState KqBarStateOf(const CKqBar* bar) {
    if (bar->IsHorzDocked()) return KqBarState::Horizontal;
    if (bar->IsVertDocked()) return KqBarState::Vertical;
    return KqBarState::Floating;
}

CKqTemplateBox::CKqTemplateBox(const QList<CKqDataType*>& modules, fw::MainFrame* frame)
    : CKqBar(frame), m_modules(modules), m_frame(frame) {}

CKqTemplateBox::~CKqTemplateBox() = default;

bool CKqTemplateBox::Create(const QList<QIcon>* buttonImages) {
    SetButtonImages(buttonImages);
    if (!CKqBar::Create(m_frame, kBarId, QStringLiteral("文档模板目录"), 250, 200)) return false;
    QWidget* client = clientWidget();
    m_tabs = new QTabBar(client);
    m_tabs->setObjectName(QString::number(kTabControlId));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_tabs->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    for (CKqDataType* module : m_modules) {
        // The page is made before its tab is added, since AddModuleTab asks the module for it. One
        // failure ends Create with false.
        if (!module->CreateTreePage(client)) return false;
        AddModuleTab(module);
    }
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Qt reports -1 when no tab is current, and a tab that is already switched to needs no
        // work.
        if (index >= 0 && index != m_nCurTab) SwitchModuleMenu(index);
    });
    OnBarLayout(width(), height());
    return true;
}

void CKqTemplateBox::AddModuleTab(CKqDataType* module) {
    m_pCurPage = module->GetTreePage();
    // The tab shows the picture of the module's resource id.
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(fw::programIcon(QString::number(module->m_nResourceId)), module->m_strTabLabel);
    // Starts at 1 so that the first module's page stays as it is. Modules whose page is not
    // created yet give null and are skipped.
    for (int i = 1; i < m_modules.size(); ++i) {
        QWidget* page = m_modules.at(i)->GetTreePage();
        if (!page) continue;
        page->setEnabled(false);
        page->hide();
    }
}

int CKqTemplateBox::GetTabCount() const {
    return m_tabs ? m_tabs->count() : 0;
}

int CKqTemplateBox::GetCurTab() const {
    return m_tabs ? m_tabs->currentIndex() : -1;
}

// An index without both a module and a tab is ignored. The other pages are hidden and disabled
// before the chosen one is shown, so two pages are not visible at once.
void CKqTemplateBox::SwitchModuleMenu(int index) {
    if (index < 0 || index >= m_modules.size() || index >= GetTabCount()) return;
    for (int i = 0; i < m_modules.size(); ++i) {
        QWidget* page = m_modules.at(i)->GetTreePage();
        if (i == index || !page) continue;
        page->hide();
        page->setEnabled(false);
    }
    m_nCurTab = index;
    {
        // The signal is blocked because setCurrentIndex would otherwise call back into this method
        // through currentChanged.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    CKqDataType* module = m_modules.at(index);
    m_pCurPage = module->GetTreePage();
    if (m_pCurPage) {
        m_pCurPage->show();
        m_pCurPage->setEnabled(true);
    }
    OnBarLayout(width(), height());
    if (!m_frame) return;

    QMenuBar* bar = m_frame->menuBar();
    // Five entries are taken to mean that a module's menu stands in second place: the insertion
    // below turns a bar of four into one of five. Adding or removing a main menu entry therefore
    // breaks this test.
    if (bar->actions().size() == 5) bar->removeAction(bar->actions().at(1));
    // While a document window is active the old settings menu is removed but no new one is put in.
    if (!m_frame->activeChild()) {
        if (QMenu* menu = module->GetSettingsMenu()) {
            menu->setTitle(QStringLiteral("设置(&S)"));
            const QList<QAction*> items = bar->actions();
            if (items.size() > 1)
                bar->insertAction(items.at(1), menu->menuAction());
            else
                bar->addAction(menu->menuAction());
        }
    }
    bar->update();
}

void CKqTemplateBox::OnRenameModule() {
    const int tab = GetCurTab();
    if (tab < 0 || tab >= m_modules.size()) return;
    CKqDataType* module = m_modules.at(tab);
    CRenameModuleDlg dlg(module->m_strTabLabel, this);
    if (dlg.DoModal() != fw::IDOK) return;
    // The module's label changes first, then the tab is redrawn from it, and SaveTabLabel comes
    // last. Cancelling returned earlier and left all three alone.
    module->m_strTabLabel = dlg.m_strLabel;
    QWidget* page = module->GetTreePage();
    if (page) page->hide();
    m_tabs->setTabText(tab, module->m_strTabLabel);
    if (page) page->show();
    module->SaveTabLabel();
}

QRect CKqTemplateBox::TabRect(KqBarState state, int cx, int cy) {
    switch (state) {
        case KqBarState::Floating:
            return {5, 5, cx - 10, cy - 7};
        case KqBarState::Horizontal:
            return {17, 5, cx - 25, cy - 17};
        case KqBarState::Vertical:
            break;
    }
    return {5, 20, cx - 17, cy - 31};
}

// The page lies 3 pixels inside TabRect at the left and right, and in all three states it ends 24
// pixels above TabRect's lower edge, which leaves room for the tabs. The two methods must be
// changed together.
QRect CKqTemplateBox::PageRect(KqBarState state, int cx, int cy) {
    switch (state) {
        case KqBarState::Floating:
            return {8, 8, cx - 16, cy - 34};
        case KqBarState::Horizontal:
            return {20, 8, cx - 31, cy - 44};
        case KqBarState::Vertical:
            break;
    }
    return {8, 23, cx - 23, cy - 58};
}

// A docked box combines the two sizes that matter: 250 by 600 docked vertically and 900 by 150
// docked horizontally are stored as 250 by 150.
QSize CKqTemplateBox::StoredSize() const {
    if (IsFloating()) return m_szFloat;
    return {m_szVert.width(), m_szHorz.height()};
}

// The base class may lay the bar out before Create has made the tabs, hence the early return.
void CKqTemplateBox::OnBarLayout(int cx, int cy) {
    if (!m_tabs) return;
    const KqBarState state = KqBarStateOf(this);
    const QRect tabs = TabRect(state, cx, cy);
    const int tabHeight = m_tabs->sizeHint().height();
    // QRect::bottom() is one less than top plus height, so 1 is added back. For a vertically
    // docked bar of 200 by 300 the lower edge is 289, and tabs 24 high start at 265, just where
    // the page ends.
    m_tabs->setGeometry(tabs.left(), tabs.bottom() + 1 - tabHeight, tabs.width(), tabHeight);
    const QRect page = PageRect(state, cx, cy);
    for (CKqDataType* module : m_modules)
        if (QWidget* w = module->GetTreePage()) w->setGeometry(page);
}

// ---------------------------------------------------------------------------
// CRenameModuleDlg

CRenameModuleDlg::CRenameModuleDlg(const QString& label, QWidget* parent)
    : CKqDlg(818, parent), m_strLabel(label), m_edit(new QLineEdit) {
    setWindowTitle(QStringLiteral("修改软件模块名称"));
    // The layout is installed on the dialog, so widgets added to it without a parent become the
    // dialog's children and are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("软件模块名称：")));
    layout->addWidget(m_edit);
    setControlId(m_edit, 1064);
    auto* ok = new QPushButton(QStringLiteral("&S.确认"));
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setControlId(ok, fw::IDOK);
    setControlId(cancel, fw::IDCANCEL);
}

// m_strLabel carries the old name into the edit and the typed one back; OnRenameModule reads it
// only after IDOK.
void CRenameModuleDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_edit, m_strLabel);
}
