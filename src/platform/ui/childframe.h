#pragma once

#include <QMdiSubWindow>
#include <QPointer>

#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "platform/ui/view.h"

class QMainWindow;
class QStatusBar;
class QToolBar;

namespace fw {

class DocTemplate;
class Document;
class View;

// A document window inside the main frame's MDI area. It holds the view
// (in a bar-capable inner window, so that a frame may have its own tool
// bars and status bar), an optional menu that replaces the main menu while
// the frame is active, and optional keys. Commands that reach it go first
// to its active view and that view's document.
class ChildFrame : public QMdiSubWindow, public CmdTarget {
    Q_OBJECT

public:
    ChildFrame();
    ~ChildFrame() override;

    // Called by the template before the frame is shown: holds the view.
    virtual bool OnCreate(Document* document, View* view, DocTemplate* docTemplate);

    DocTemplate* docTemplate() const { return m_template; }
    // The view with the focus inside the frame, else the frame's first view.
    View* activeView() const;
    void SetActiveView(View* view) { m_activeView = view; }
    Document* document() const;

    // The frame's own menu (shown in the main frame's menu bar while the
    // frame is active) and keys.
    void setMenu(const MenuDef& menu) {
        m_menu = menu;
        m_hasMenu = true;
    }
    bool hasMenu() const { return m_hasMenu; }
    const MenuDef& menu() const { return m_menu; }
    void setAccelerators(const QList<AccelDef>& keys) { m_keys = keys; }
    const QList<AccelDef>& accelerators() const { return m_keys; }

    // Puts a widget in the place of the one the frame shows (at first the
    // view) and hands the old one back to the caller, who owns it then: a
    // frame whose view sits in a splitter of panes, say, puts the view into
    // the splitter.
    QWidget* replaceClientWidget(QWidget* widget);

    // Bars of the frame.
    QToolBar* addToolBar(const QList<ToolButtonDef>& buttons);
    QStatusBar* statusBar();
    void updateCommandUI();

    QList<CmdTarget*> commandRoute() override;

    // Removes the frame without asking its document (the document closes).
    void destroyFrame();

    // Three quarters of the main frame's document area: the size a window
    // takes when the windows are cascaded or it is restored.
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMainWindow* m_inner;
    QPointer<View> m_activeView;
    DocTemplate* m_template = nullptr;
    MenuDef m_menu;
    bool m_hasMenu = false;
    QList<AccelDef> m_keys;
    bool m_destroying = false;
};

}  // namespace fw
