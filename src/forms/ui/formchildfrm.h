#pragma once

#include "ui/kqchildfrm.h"

class QLabel;
class QStatusBar;
class QToolBar;

// The window of every form document: its own tool bar and four-pane status
// bar (the operator in pane 1), the keys of its document template, and a
// menu bar merged from the shared form menus, the template's own menus and
// the main menu's 查看 and 帮助, whose tool-bar and status-bar commands
// switch this window's own bars.
class CFormChildFrm : public CKqChildFrm {
    Q_OBJECT

public:
    CFormChildFrm() = default;

    // Bars, operator and keys of the template's resource number; false
    // when a bar cannot be made.
    bool OnCreate(fw::Document* document, fw::View* view, fw::DocTemplate* docTemplate) override;
    bool CreateStatusBar();
    bool CreateToolBar();
    // "操作：" + the operator's number, "," and name into pane 1.
    void ShowOperator();
    // Merges the menu bar once: 文件, 编辑, the template's menus, 查看, 窗口, 帮助.
    virtual void MergeMenus();

    unsigned resourceId() const { return m_nResourceId; }
    QToolBar* toolBar() const { return m_pToolBar; }
    // Whether the template's tool bar has buttons (an empty one stays hidden).
    bool HasToolButtons() const;
    QStatusBar* statusBarWidget() const { return m_pStatusBar; }
    QLabel* pane(int index) const { return index >= 0 && index < 4 ? m_panes[index] : nullptr; }

    const fw::CommandTable* commandTable() const override;

protected:
    void OnToggleBar(fw::CommandId id);
    void OnUpdateToggleBar(fw::CommandState& state);
    void OnWindowCommand(fw::CommandId id);

private:
    unsigned m_nResourceId = 0;
    QToolBar* m_pToolBar = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_panes[4] = {nullptr, nullptr, nullptr, nullptr};
};
