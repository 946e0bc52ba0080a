#include "platform/ui/mainframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include "platform/sys/application.h"
#include "platform/ui/childframe.h"
#include "platform/ui/fonts.h"

namespace fw {

MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent),
      m_mdiArea(new QMdiArea(this)),
      m_timers([this](unsigned id) { OnTimer(id); }),
      m_updateTimer(new QTimer(this)) {
    ensureFontSubstitutions();
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        refreshMenuBar();
        updateCommandUI();
    });
    // Tool bar buttons follow their update handlers while the frame is shown.
    connect(m_updateTimer, &QTimer::timeout, this, [this] {
        if (isVisible()) updateCommandUI();
    });
    m_updateTimer->start(250);
    qApp->installEventFilter(this);
}

MainFrame::~MainFrame() {
    qApp->removeEventFilter(this);
}

MainFrame* MainFrame::current() {
    Application* app = Application::instance();
    return app ? qobject_cast<MainFrame*>(app->mainWindow()) : nullptr;
}

void MainFrame::addChildFrame(ChildFrame* frame) {
    m_mdiArea->addSubWindow(frame);
}

ChildFrame* MainFrame::activeChild() const {
    return qobject_cast<ChildFrame*>(m_mdiArea->currentSubWindow());
}

QList<ChildFrame*> MainFrame::childFrames() const {
    QList<ChildFrame*> frames;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        if (auto* frame = qobject_cast<ChildFrame*>(window)) frames.append(frame);
    return frames;
}

void MainFrame::setMainMenu(const MenuDef& menu) {
    m_mainMenu = menu;
    m_menuShown = false;
    refreshMenuBar();
}

void MainFrame::refreshMenuBar() {
    ChildFrame* child = activeChild();
    ChildFrame* owner = child && child->hasMenu() ? child : nullptr;
    if (m_menuShown && owner == m_menuOwner) return;
    m_menuOwner = owner;
    m_menuShown = true;
    fillMenuBar(menuBar(), owner ? owner->menu() : m_mainMenu,
                [this] { return static_cast<CmdTarget*>(this); });
}

QToolBar* MainFrame::addToolBarFrom(const QString& title, const QList<ToolButtonDef>& buttons) {
    QToolBar* bar = addToolBar(title);
    fillToolBar(bar, buttons, [this] { return static_cast<CmdTarget*>(this); });
    return bar;
}

bool MainFrame::sendCommand(CommandId id) {
    const bool ran = runCommand(*this, id);
    updateCommandUI();
    return ran;
}

void MainFrame::updateCommandUI() {
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        updateToolBar(bar, *this);
    if (ChildFrame* child = activeChild()) child->updateCommandUI();
}

QList<CmdTarget*> MainFrame::commandRoute() {
    QList<CmdTarget*> route;
    if (ChildFrame* child = activeChild()) route << child->commandRoute();
    route << this;
    if (auto* app = dynamic_cast<CmdTarget*>(Application::instance())) route << app;
    return route;
}

void MainFrame::OnTimer(unsigned) {}

bool MainFrame::closeChildFrames() {
    for (ChildFrame* child : childFrames()) {
        if (child->isVisible() && !child->close()) {
            // The frame may have closed through its document after all.
            if (childFrames().contains(child) && child->isVisible()) return false;
        }
    }
    return true;
}

void MainFrame::closeEvent(QCloseEvent* event) {
    if (!closeChildFrames()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

CommandId findAccelerator(const QList<AccelDef>& keys, const QKeyCombination& key) {
    for (const AccelDef& def : keys) {
        const QKeySequence sequence(def.key);
        if (!sequence.isEmpty() && sequence[0] == key) return def.id;
    }
    return 0;
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Keys are looked up before the widget with the focus sees them: the
    // active child frame's keys first, then the main frame's.
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    switch (keyEvent->key()) {
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            return false;
        default:
            break;
    }
    const QKeyCombination key(keyEvent->modifiers() & ~Qt::KeypadModifier,
                              Qt::Key(keyEvent->key()));
    CommandId id = 0;
    if (ChildFrame* child = activeChild()) id = findAccelerator(child->accelerators(), key);
    if (!id) id = findAccelerator(m_keys, key);
    if (!id || !queryCommand(*this, id).enabled()) return false;
    sendCommand(id);
    return true;
}

}  // namespace fw
