// The shell's own commands of the main menu: 文件, 系统 and 帮助.

#include <QMainWindow>

#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/ui/kqaboutdlg.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"
#include "shell/ui/newyearfiledlg.h"
#include "ui/kqdlg.h"

// Built on the first call and handed out by reference afterwards. Each row pairs a command id with
// the method that runs it; commandTable() puts these rows together with ShellCommandRules().
const QList<CKqCommandHandler<CKqApp>>& CKqApp::Commands() {
    using A = CKqApp;
    static const QList<CKqCommandHandler<CKqApp>> commands = {
        {res::ID_APP_ABOUT, &A::OnAbout},
        {res::ID_HELP_FINDER, &A::OnHelp},
        {res::ID_KQ_CALCULATOR, &A::OnCalculator},
        {res::ID_KQ_LOGIN, &A::OnOperatingEnvironment},
        {res::ID_FILE_NEW, &A::OnFileNew},
        {res::ID_FILE_OPEN, &A::OnFileOpen},
        {res::ID_KQ_NEW_YEAR_FILE, &A::OnNewYearFile},
        {res::ID_KQ_VIEW_LOG, &A::OnViewLog},
    };
    return commands;
}

// The lambda runs once, on the first call, and starts from the table of CRootApp. Later calls
// return the same address, so nothing that changes while the program runs may be decided here.
const fw::CommandTable* CKqApp::commandTable() const {
    static const auto table = [this] {
        fw::CommandTableOf<CKqApp> t(CRootApp::commandTable());
        AddRuledCommands(t, ShellCommandRules(), Commands());
        return t;
    }();
    return &table;
}

CKqCommandContext CKqApp::CommandContext() const {
    return {GetEnvironment().GetOperatorNo(), GetEnvironment().GetRights(), IsChildWindowOpen()};
}

// The context is built anew at each call, so a changed operator, changed rights or a newly opened
// child window count at once. A refusal is shown here, and the caller only has to drop the
// command.
bool CKqApp::AllowCommand(const CKqCommandRule& rule) {
    const CKqCommandVerdict verdict = JudgeCommand(rule, CommandContext());
    if (verdict == CKqCommandVerdict::Allowed) return true;
    fw::messageBox(CommandRefusalText(verdict), QString(), fw::MsgIcon::Warning);
    return false;
}

bool CKqApp::IsChildWindowOpen() const {
    CKqMainFrm* frame = GetMainFrm();
    return frame && !frame->childFrames().isEmpty();
}

bool CKqApp::IsTemplateBoxVisible() const {
    CKqMainFrm* frame = GetMainFrm();
    // isHidden() asks for the box's own state; isVisible() would also be false while the frame
    // itself is not shown.
    return frame && frame->templateBox() && !frame->templateBox()->isHidden();
}

void CKqApp::ShowTemplateBox(bool show) {
    CKqMainFrm* frame = GetMainFrm();
    if (frame && frame->templateBox()) frame->templateBox()->setVisible(show);
}

void CKqApp::OnAbout() {
    CKqAboutDlg dlg(GetIdentity().strTitle, GetIdentity().strEdition);
    dlg.DoModal();
}

void CKqApp::OnHelp() {
    fw::interaction().showHelp({fw::HelpRequest::Kind::Contents, 0, QString()});
}

void CKqApp::OnCalculator() {
    CKqDlg::ShowCalculator();
}

void CKqApp::OnOperatingEnvironment() {
    OpenDataFileAtStart(QString());
}

// While the template box is hidden, the command only brings it up; a new document needs a second
// call, made with the box showing and a current module.
void CKqApp::OnFileNew() {
    if (!IsTemplateBoxVisible()) {
        ShowTemplateBox(true);
        return;
    }
    if (CKqDataType* module = GetCurModule()) module->NewDocument();
}

void CKqApp::OnFileOpen() {
    if (!IsTemplateBoxVisible()) {
        ShowTemplateBox(true);
        return;
    }
    if (CKqDataType* module = GetCurModule()) module->OpenDocument();
}

void CKqApp::OnNewYearFile() {
    CNewYearFileDlg dlg;
    dlg.DoModal();
}

void CKqApp::OnViewLog() {
    // Modules are asked in list order, and the first that opens a log document ends the loop.
    for (CKqDataType* module : GetModules())
        if (module->OpenLogDocument()) return;
}
