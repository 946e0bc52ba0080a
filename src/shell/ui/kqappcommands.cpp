// The application's commands of the main menu: 文件, 系统 and 帮助.

#include <QMainWindow>

#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/ui/kqaboutdlg.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"
#include "shell/ui/newyearfiledlg.h"
#include "ui/kqdlg.h"

void ReportFeatureMissing(const QString& feature) {
    fw::messageBox(QStringLiteral("本版软件尚未提供“%1”功能，未做任何处理。").arg(feature));
}

const QList<CKqRuledCommand<CKqApp>>& CKqApp::Commands() {
    using R = CKqCommandRule;
    using A = CKqApp;
    static const QList<CKqRuledCommand<CKqApp>> commands = {
        {res::ID_APP_ABOUT, R::Always(), &A::OnAbout},
        {res::ID_HELP_FINDER, R::Always(), &A::OnHelp},
        {res::ID_KQ_CALCULATOR, R::Always(), &A::OnCalculator},
        {res::ID_KQ_LOGIN, R::NoDocument(), &A::OnOperatingEnvironment},
        {res::ID_FILE_NEW, R::Always(), &A::OnFileNew},
        {res::ID_FILE_OPEN, R::Always(), &A::OnFileOpen},
        {res::ID_KQ_OPERATORS, R::Admin(), &A::OnOperatorsAndRights},
        {res::ID_KQ_PASSWORD, R::Always(), &A::OnPassword},
        {res::ID_KQ_NEW_YEAR_FILE, R::Admin(), &A::OnNewYearFile},
        {res::ID_KQ_YEAR_FILE_INFO, R::Admin(), &A::OnYearFileInfo},
        {res::ID_KQ_YEAR_END, R::Admin(), &A::OnYearEndTransfer},
        {res::ID_KQ_BUSINESS_MONTH, R::Admin(), &A::OnBusinessMonth},
        {res::ID_KQ_COMPACT_DATA, R::Admin(), &A::OnCompactDataFile},
        {res::ID_KQ_COMPACT_LOG, R::Admin(), &A::OnCompactLogFile},
        {res::ID_KQ_VIEW_LOG, R::Admin(), &A::OnViewLog},
        {res::ID_KQ_BACKUP, R{true, {QStringLiteral("0006")}, true}, &A::OnBackup},
        {res::ID_KQ_RESTORE, R::Admin(), &A::OnRestore},
        {res::ID_KQ_DATA_CHECK, R::Right({QStringLiteral("0003"), QStringLiteral("0004")}),
         &A::OnDataCheck},
        {res::ID_KQ_SPECIAL_PRINT, R::Right({QStringLiteral("0005")}), &A::OnSpecialPrint},
        {res::ID_KQ_SQL, R{true, {QStringLiteral("0007")}, true}, &A::OnSqlMaintenance},
        {res::ID_KQ_IMPORT_TEXT, R::Admin(), &A::OnImportInterfaceData},
        {res::ID_KQ_EXPORT_TEXT, R::Admin(), &A::OnExportInterfaceData},
    };
    return commands;
}

const fw::CommandTable* CKqApp::commandTable() const {
    static const auto table = [this] {
        fw::CommandTableOf<CKqApp> t(CRootApp::commandTable());
        AddRuledCommands(t, Commands());
        return t;
    }();
    return &table;
}

CKqCommandContext CKqApp::CommandContext() const {
    return {GetEnvironment().GetOperatorNo(), GetEnvironment().GetRights(), IsChildWindowOpen()};
}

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
    for (CKqDataType* module : GetModules())
        if (module->OpenLogDocument()) return;
    ReportFeatureMissing(QStringLiteral("查看日志"));
}

// The system administration's commands.
void CKqApp::OnOperatorsAndRights() {
    ReportFeatureMissing(QStringLiteral("操作员及操作权限"));
}

void CKqApp::OnPassword() {
    ReportFeatureMissing(QStringLiteral("设置或更改口令"));
}

void CKqApp::OnYearFileInfo() {
    ReportFeatureMissing(QStringLiteral("年度文件信息"));
}

void CKqApp::OnYearEndTransfer() {
    ReportFeatureMissing(QStringLiteral("年末转账"));
}

void CKqApp::OnBusinessMonth() {
    ReportFeatureMissing(QStringLiteral("设置业务月"));
}

void CKqApp::OnCompactDataFile() {
    ReportFeatureMissing(QStringLiteral("整理当前年度数据文件"));
}

void CKqApp::OnCompactLogFile() {
    ReportFeatureMissing(QStringLiteral("整理当前年度日志文件"));
}

void CKqApp::OnBackup() {
    ReportFeatureMissing(QStringLiteral("数据备份"));
}

void CKqApp::OnRestore() {
    ReportFeatureMissing(QStringLiteral("数据恢复"));
}

void CKqApp::OnDataCheck() {
    ReportFeatureMissing(QStringLiteral("数据关系检测"));
}

void CKqApp::OnSpecialPrint() {
    ReportFeatureMissing(QStringLiteral("特殊打印设置"));
}

void CKqApp::OnSqlMaintenance() {
    ReportFeatureMissing(QStringLiteral("SQL语言数据维护"));
}

void CKqApp::OnImportInterfaceData() {
    ReportFeatureMissing(QStringLiteral("导入标准接口数据"));
}

void CKqApp::OnExportInterfaceData() {
    ReportFeatureMissing(QStringLiteral("导出标准接口数据"));
}
