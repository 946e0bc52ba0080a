#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "shell/applicationcore.h"
#include "shell/ui/kqruledcommands.h"
#include "shell/ui/kqwindowrects.h"
#include "shell/ui/rootapp.h"
#include "ui/kqrecorddlg.h"

class CKqMainFrm;
class CKqSplashWnd;

// The shell's application object: the running application (ApplicationCore)
// with its windows: start-up and shut-down, the main frame with its template
// box, the commands of the main menu, the document templates registered
// with it and the places of windows. The product derives from it and fills
// the identity and the modules. The rest of the shell and the layers above
// reach it through its accessors and the free functions below; the cores
// through the host interfaces of ApplicationCore.
class CKqApp : public ApplicationCore, public CRootApp {
public:
    CKqApp();
    ~CKqApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    // Stores what the session leaves behind in the parameter database in one
    // transaction: first the writes of the closing main frame, when given,
    // then the window rectangles. Errors only lose these conveniences.
    void SaveSessionState(const std::function<void()>& frameWrites = {});

    // Choice and opening of the year data file with the operator's log-in.
    virtual bool OpenDataFileAtStart(const QString& fileName);

    // The shell's own commands of the main menu's 文件, 系统 and 帮助, each
    // enabled by its rule (ShellCommandRules) and judged again when it runs;
    // a refused run says why (AllowCommand) and does nothing. The product
    // enters the commands of the layers above with theirs.
    const fw::CommandTable* commandTable() const override;
    static const QList<CKqCommandHandler<CKqApp>>& Commands();
    // The operator, the rights and the document windows as the rules see them.
    CKqCommandContext CommandContext() const;
    // True when the rule lets the command run now; otherwise shows the refusal.
    bool AllowCommand(const CKqCommandRule& rule);
    // True while a document window is open in the main frame.
    virtual bool IsChildWindowOpen() const;
    // The template box: whether it is shown, and showing or hiding it.
    bool IsTemplateBoxVisible() const;
    void ShowTemplateBox(bool show);

    virtual void SetIdentity() {}
    virtual void RegisterModules() {}
    virtual bool CreateMainFrame();
    // The main frame; null before it is created.
    CKqMainFrm* GetMainFrm() const;
    // The splash window while start-up shows it; null before and after.
    CKqSplashWnd* GetSplash() const { return m_splash.get(); }
    // The template-box tab to select from the stored value of (1201, -2).
    static int InitialModuleTab(bool stored, const QString& value, int tabCount);

    // The document templates the modules register (CKqModuleHost).
    void AddDocTemplate(fw::DocTemplate* docTemplate) override;

    // The module of the selected template-box tab; null when no tab is
    // selected or the tab has no module.
    CKqDataType* GetCurModule() const;
    // The registered document templates in registration order.
    QList<fw::DocTemplate*> GetDocTemplates() const;
    CKqWindowRects& GetWindowRects() { return m_windowRects; }

protected:
    // The handlers of the shell's commands.
    void OnAbout();
    void OnHelp();
    void OnCalculator();
    void OnOperatingEnvironment();
    void OnFileNew();
    void OnFileOpen();
    void OnNewYearFile();
    // The operation log of the first module that keeps one.
    void OnViewLog();

    // The splash window of start-up: shown first, gone once the main window is.
    void ShowSplash();
    void HideSplash();
    // Start-up steps that later parts of the shell fill in.
    virtual int TemplateBoxTabCount() const;
    virtual void SelectTemplateBoxTab(int index);
    // The selected template-box tab; -1 when none is selected.
    virtual int CurrentTemplateBoxTab() const;
    // Also the window rectangles.
    void ReadParamSettings() override;

private:
    std::vector<std::unique_ptr<fw::DocTemplate>> m_docTemplates;  // in registration order
    std::unique_ptr<CKqSplashWnd> m_splash;                        // while start-up runs
    CKqWindowRects m_windowRects;
    CKqWindowPlacesOf<CKqWindowRects> m_windowPlaces{m_windowRects};  // for record dialogs
};

// The single application object.
CKqApp* KqApp();
QString GetProgramPath();
CKqDataType* GetCurModule();
