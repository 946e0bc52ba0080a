/*
 * Carries the application through its session. InitInstance opens the parameter database,
 * registers the modules, builds the main frame and then hands over to the log-in; ExitInstance
 * saves the window state, ends the work period and takes the frame down. In between, the accessors
 * answer for the template box and the current module, and allow for a frame that does not exist
 * yet. The constructor registers hooks with the dialog classes, which the destructor withdraws.
 */
#include "shell/ui/kqapp.h"

#include <QMainWindow>

#include "platform/sys/commandline.h"
#include "platform/ui/doctemplate.h"
#include "shell/ui/kqlogin.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqsplashwnd.h"
#include "shell/ui/kqtemplatebox.h"
#include "ui/kqcatalogdlg.h"

CKqApp::CKqApp() {
    // The dialogs keep a pointer to a member of this object, so the destructor must take it back.
    CKqRecordDlg::SetWindowPlaces(&m_windowPlaces);
    // A catalogue pastes from another data file only when it is a year file.
    CKqCatalogDlg::SetSourceOpener(&OpenYearFileForReading);
}

CKqApp::~CKqApp() {
    // Places set by someone else in the meantime are left in force.
    if (CKqRecordDlg::windowPlaces() == &m_windowPlaces) CKqRecordDlg::SetWindowPlaces(nullptr);
    CKqCatalogDlg::SetSourceOpener({});
    // The document templates go before the modules that registered them.
    m_docTemplates.clear();
    ClearModules();
}

CKqApp* KqApp() {
    // Null when there is no application object or it is of another class; the free functions below
    // rely on this.
    return dynamic_cast<CKqApp*>(fw::Application::instance());
}

QString GetProgramPath() {
    return KqApp() ? KqApp()->programPath() : QString();
}

CKqDataType* GetCurModule() {
    return KqApp() ? KqApp()->GetCurModule() : nullptr;
}

void CKqApp::AddDocTemplate(fw::DocTemplate* docTemplate) {
    // Takes ownership of the template; null is ignored.
    if (docTemplate) m_docTemplates.emplace_back(docTemplate);
}

QList<fw::DocTemplate*> CKqApp::GetDocTemplates() const {
    QList<fw::DocTemplate*> templates;
    for (const auto& t : m_docTemplates) templates.append(t.get());
    return templates;
}

CKqDataType* CKqApp::GetCurModule() const {
    const int tab = CurrentTemplateBoxTab();
    // Covers both -1 for no selected tab and a tab beyond the last module.
    return tab >= 0 && tab < GetModules().size() ? GetModules().at(tab) : nullptr;
}

void CKqApp::ReadParamSettings() {
    m_windowRects.Load(&GetParamDB());
    ApplicationCore::ReadParamSettings();
}

int CKqApp::InitialModuleTab(bool stored, const QString& value, int tabCount) {
    if (!stored) return 0;
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    // With five tabs "2" gives 2, while "5", "-1" and "abc" all give 0.
    return ok && n >= 0 && n < tabCount ? n : 0;
}

bool CKqApp::CreateMainFrame() {
    auto* frame = new CKqMainFrm(this);
    if (!frame->Create()) {
        // The frame is not yet the main window here, so nobody else would delete it.
        delete frame;
        return false;
    }
    // The full title follows once a year data file is open.
    frame->setWindowTitle(GetIdentity().strTitle);
    setMainWindow(frame);
    return true;
}

CKqMainFrm* CKqApp::GetMainFrm() const {
    return qobject_cast<CKqMainFrm*>(mainWindow());
}

int CKqApp::TemplateBoxTabCount() const {
    CKqMainFrm* frame = GetMainFrm();
    return frame && frame->templateBox() ? frame->templateBox()->GetTabCount() : 0;
}

void CKqApp::SelectTemplateBoxTab(int index) {
    CKqMainFrm* frame = GetMainFrm();
    if (frame && frame->templateBox()) frame->templateBox()->SwitchModuleMenu(index);
}

int CKqApp::CurrentTemplateBoxTab() const {
    CKqMainFrm* frame = GetMainFrm();
    return frame && frame->templateBox() ? frame->templateBox()->GetCurTab() : -1;
}

bool CKqApp::OpenDataFileAtStart(const QString& fileName) {
    return CKqLogin(*this).OpenDataFileAtStart(fileName);
}

void CKqApp::ShowSplash() {
    m_splash = std::make_unique<CKqSplashWnd>();
    m_splash->Create();
}

void CKqApp::HideSplash() {
    m_splash.reset();
}

// The order matters: tabs can be selected only in an existing frame, and every early return after
// ShowSplash must hide the splash first.
bool CKqApp::InitInstance() {
    ShowSplash();
    if (!OpenParamDatabase()) {
        HideSplash();
        return false;
    }
    SetIdentity();
    RegisterModules();
    if (!CreateMainFrame()) {
        HideSplash();
        return false;
    }
    RegisterShellTypes();

    const fw::CommandLineInfo cmd = fw::CommandLineInfo::parse(arguments());
    if (cmd.shellCommand != fw::CommandLineInfo::FileNew &&
        cmd.shellCommand != fw::CommandLineInfo::FileOpen) {
        HideSplash();
        return false;
    }
    mainWindow()->showMaximized();
    if (CKqMainFrm* frame = GetMainFrm()) frame->updateWindow();
    // Gone before the log-in, so that it cannot cover the dialog.
    HideSplash();

    if (!OpenDataFileAtStart(cmd.fileName)) return false;

    CKqParam tab;
    const bool stored = GetParam().Read(1201, -2, tab) > 0;
    SelectTemplateBoxTab(0);
    SelectTemplateBoxTab(InitialModuleTab(stored, tab.CsVal, TemplateBoxTabCount()));
    return true;
}

void CKqApp::SaveSessionState(const std::function<void()>& frameWrites) {
    // Also reached when the parameter database is not open; there is then nowhere to store
    // anything.
    if (!GetParamDB().isOpen()) return;
    try {
        fw::Transaction transaction(GetParamDB());
        if (frameWrites) frameWrites();
        m_windowRects.Save(&GetParamDB());
        // An error in either group of writes skips the commit, so the two are stored together or
        // not at all.
        transaction.commit();
    } catch (const fw::DbError&) {
        // Sizes, places and tabs are conveniences; the session ends all the same.
    }
}

int CKqApp::ExitInstance() {
    // The main frame stored the same when it closed; only what changed
    // since then is written.
    SaveSessionState();
    EndWorkPeriod();
    CloseYearDatabase();
    // Deleting null does nothing, so this also holds when no frame was created. Clearing the
    // pointer makes GetMainFrm answer null from here on.
    delete mainWindow();
    setMainWindow(nullptr);
    return ApplicationCore::ExitInstance();
}
