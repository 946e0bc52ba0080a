#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include "res/commandids.h"
#include "ui/kqbar.h"
#include "ui/kqdlg.h"

class QLineEdit;
class QPushButton;
class QTabBar;
class CKqDataType;

namespace fw {
class MainFrame;
}

// Where a docking bar of the main frame stands; the layout of its children
// depends on it.
enum class KqBarState { Floating, Horizontal, Vertical };
KqBarState KqBarStateOf(const CKqBar* bar);

// The docking bar on the left of the main frame: one tab per module, each
// showing the module's own page. Selecting a tab shows the page and puts
// the module's settings menu into the main menu.
class CKqTemplateBox : public CKqBar {
    Q_OBJECT

public:
    static constexpr int kBarId = res::ID_KQ_TEMPLATE_BOX;
    static constexpr int kTabControlId = 1300;
    static constexpr unsigned kRenameModuleCommand = res::ID_KQ_RENAME_MODULE;

    CKqTemplateBox(const QList<CKqDataType*>& modules, fw::MainFrame* frame);
    ~CKqTemplateBox() override;

    // Creates the bar on its frame and builds the tabs in module order,
    // each module creating its page in the box; false when a module's page
    // cannot be created.
    bool Create(const QList<QIcon>* buttonImages);

    // Selects a tab, shows its module's page and puts that module's settings
    // menu into the main menu bar while no document window is active.
    void SwitchModuleMenu(int index);
    // Asks for a new label of the selected module and shows it on its tab.
    void OnRenameModule();

    int GetTabCount() const;
    // The selected tab; -1 when none is selected.
    int GetCurTab() const;
    QTabBar* tabControl() const { return m_tabs; }
    QWidget* currentPage() const { return m_pCurPage; }

    // The size the box keeps for its state: floating its floating size,
    // docked the width it has on the left or right and the height it has
    // at the top or bottom.
    QSize StoredSize() const;

    // The tab control's and every page's rectangle for a bar of the given
    // state and size.
    static QRect TabRect(KqBarState state, int cx, int cy);
    static QRect PageRect(KqBarState state, int cx, int cy);

protected:
    void OnBarLayout(int cx, int cy) override;

private:
    void AddModuleTab(CKqDataType* module);

    QList<CKqDataType*> m_modules;
    fw::MainFrame* m_frame;
    QTabBar* m_tabs = nullptr;
    int m_nCurTab = 0;
    QWidget* m_pCurPage = nullptr;  // not owned
};

// Dialog 818: the label of a module's tab.
class CRenameModuleDlg : public CKqDlg {
    Q_OBJECT

public:
    explicit CRenameModuleDlg(const QString& label, QWidget* parent = nullptr);

    QString m_strLabel;
    QLineEdit* m_edit;

protected:
    void DoDataExchange(fw::DataExchange& dx) override;
};
