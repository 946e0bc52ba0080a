#include "platform/ui/mainframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "platform/db/dberror.h"
#include "platform/sys/application.h"
#include "platform/sys/eventwork.h"
#include "platform/ui/childframe.h"
#include "platform/ui/fonts.h"

namespace fw {

namespace {

// The window menu's own commands (new window, arrange, cascade, tile and
// the rest of their block): the menu that holds one of them also lists the
// open windows.
constexpr CommandId kFirstWindowCommand = 0xE130;
constexpr CommandId kLastWindowCommand = 0xE13F;
const char* const kWindowListProperty = "fwWindowList";

QMenu* windowMenu(QMenuBar* bar) {
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (!menu) continue;
        for (QAction* action : menu->actions()) {
            const CommandId id = commandIdOf(action);
            if (id >= kFirstWindowCommand && id <= kLastWindowCommand) return menu;
        }
    }
    return nullptr;
}

// Puts the open windows at the end of the window menu, numbered in the
// order they were opened, the active one checked; choosing one brings it
// to the front (restored when it was minimised).
void listWindows(QMenu* menu, QMdiArea* area) {
    for (QAction* action : menu->actions()) {
        if (!action->property(kWindowListProperty).toBool()) continue;
        menu->removeAction(action);
        action->deleteLater();
    }
    int number = 0;
    for (QMdiSubWindow* window : area->subWindowList()) {
        if (window->isHidden() && !window->isMinimized()) continue;
        if (number == 0) menu->addSeparator()->setProperty(kWindowListProperty, true);
        ++number;
        QString title = window->windowTitle();
        title.remove(QStringLiteral("[*]")).replace(u'&', QStringLiteral("&&"));
        const QString prefix = number <= 9 ? QStringLiteral("&%1 ") : QStringLiteral("%1 ");
        QAction* action = menu->addAction(prefix.arg(number) + title);
        action->setProperty(kWindowListProperty, true);
        action->setCheckable(true);
        action->setChecked(window == area->activeSubWindow());
        QObject::connect(action, &QAction::triggered, area,
                         [area, target = QPointer<QMdiSubWindow>(window)] {
                             if (!target) return;
                             if (target->isMinimized()) target->showNormal();
                             area->setActiveSubWindow(target);
                         });
    }
}

}  // namespace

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
    // Tool bar buttons follow their update handlers while the frame is shown,
    // but not while a piece of work lets the events run under its box. An
    // update waits for no other program: a file another program keeps busy
    // leaves the buttons as they were.
    connect(m_updateTimer, &QTimer::timeout, this, [this] {
        if (!isVisible() || EventsUnderWork::level() > 0) return;
        const PersonAction updating(PersonAction::WaitsNot);
        try {
            updateCommandUI();
        } catch (const DbError&) {
        }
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
    // A window minimised or restored gives the menu bar up or takes it back.
    connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if ((before ^ now) & Qt::WindowMinimized) refreshMenuBar();
            });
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
    // A minimised window is put aside: the main menu shows while it is the
    // active one.
    ChildFrame* child = activeChild();
    ChildFrame* owner = child && child->hasMenu() && !child->isMinimized() ? child : nullptr;
    if (m_menuShown && owner == m_menuOwner) return;
    m_menuOwner = owner;
    m_menuShown = true;
    fillMenuBar(menuBar(), owner ? owner->menu() : m_mainMenu,
                [this] { return static_cast<CmdTarget*>(this); });
    if (QMenu* menu = windowMenu(menuBar()))
        connect(menu, &QMenu::aboutToShow, menu, [this, menu] { listWindows(menu, m_mdiArea); });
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

namespace {

// Ends a wait once a window has been put on the screen.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow* window, QEventLoop* loop) : m_window(window), m_loop(loop) {
        m_window->installEventFilter(this);
    }
    ~ExposeWatch() override { m_window->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window paints on the event this filter lets through; the wait
        // ends right after it.
        if (watched == m_window && event->type() == QEvent::Expose) m_loop->quit();
        return false;
    }

private:
    QWindow* m_window;
    QEventLoop* m_loop;
};

}  // namespace

void MainFrame::updateWindow() {
    QWindow* window = windowHandle();
    if (!isVisible() || !window) return;
    if (window->isExposed()) {
        repaint();
        return;
    }
    // A display that never shows the window (another desktop, a minimised
    // start) must not hold the program up.
    constexpr int kExposeWaitMs = 300;
    QEventLoop loop;
    ExposeWatch watch(window, &loop);
    QTimer::singleShot(kExposeWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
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
