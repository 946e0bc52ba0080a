#include "shell/ui/kqapp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <filesystem>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "platform/db/sqltext.h"
#include "platform/sys/commandline.h"
#include "platform/sys/interaction.h"
#include "platform/sys/programfiles.h"
#include "platform/ui/doctemplate.h"
#include "shell/kqperiodlist.h"
#include "shell/ui/kqlogin.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"
#include "shell/yeardatafile.h"
#include "ui/kqcatalogdlg.h"

namespace {

// Removes every later entry whose key equals an earlier one, from both arrays.
template <typename Keys>
void RemoveLaterDuplicates(Keys& keys, QStringList& names) {
    for (qsizetype i = 0; i < keys.size(); ++i)
        for (qsizetype j = keys.size() - 1; j > i; --j)
            if (keys.at(j) == keys.at(i)) {
                keys.removeAt(j);
                names.removeAt(j);
            }
}

// The name of the program's desktop entry, MIME package and icon.
const QString kDesktopId = QStringLiteral("korvane");

}  // namespace

CKqApp::CKqApp() {
    CKqRecordDlg::SetWindowPlaces(&m_windowPlaces);
    // A catalogue pastes from another data file only when it is a year file.
    CKqCatalogDlg::SetSourceOpener(&OpenYearFileForReading);
}

CKqApp::~CKqApp() {
    if (CKqRecordDlg::windowPlaces() == &m_windowPlaces) CKqRecordDlg::SetWindowPlaces(nullptr);
    CKqCatalogDlg::SetSourceOpener({});
    m_docTemplates.clear();
    m_modules.clear();
    m_ownedModules.clear();
}

void CKqApp::SetProductIdentity(const CKqProductIdentity& identity) {
    m_identity = identity;
    fw::setDefaultMessageCaption(identity.strTitle);
}

CKqApp* KqApp() {
    return dynamic_cast<CKqApp*>(fw::Application::instance());
}

QString GetProgramPath() {
    return KqApp() ? KqApp()->programPath() : QString();
}

CKqDataType* GetCurModule() {
    return KqApp() ? KqApp()->GetCurModule() : nullptr;
}

void CKqApp::AddModule(CKqDataType* module, fw::DocTemplate* docTemplate) {
    m_modules.append(module);
    AddDocTemplate(docTemplate);
}

void CKqApp::AddDocTemplate(fw::DocTemplate* docTemplate) {
    if (docTemplate) m_docTemplates.emplace_back(docTemplate);
}

QList<fw::DocTemplate*> CKqApp::GetDocTemplates() const {
    QList<fw::DocTemplate*> templates;
    for (const auto& t : m_docTemplates) templates.append(t.get());
    return templates;
}

QString CKqApp::GetAppRegistryKey() const {
    return QStringLiteral("Software\\RaDevaz\\") + m_identity.strInternalName + QLatin1Char('\\') +
           m_identity.strEdition;
}

CKqDataType* CKqApp::FindModule(int moduleNo) const {
    return FindModuleIn(m_modules, moduleNo);
}

CKqDataType* CKqApp::GetCurModule() const {
    const int tab = CurrentTemplateBoxTab();
    return tab >= 0 && tab < m_modules.size() ? m_modules.at(tab) : nullptr;
}

bool CKqApp::HasRight(const QString& code) const {
    return m_env.HasRight(code);
}

void CKqApp::CreateDataFileSchema(fw::Database* db) {
    CreateYearFileTables(m_modules, db);
}

void CKqApp::InsertDefaults(fw::Database* db, int year) {
    QStringList codes, names;
    GetRightList(codes, names);
    InsertShellDefaults(db, year, codes);
    for (CKqDataType* module : m_modules) module->InsertDefaults(db, year);
}

void CKqApp::GetRightList(QStringList& codes, QStringList& names) {
    codes.clear();
    names.clear();
    AppendShellRights(codes, names);
    for (CKqDataType* module : m_modules) module->GetSettingsList(codes, names);
    RemoveLaterDuplicates(codes, names);
    for (CKqDataType* module : m_modules) {
        QStringList own, ownNames;
        module->GetRightsList(own, ownNames);
        for (qsizetype i = 0; i < own.size() && i < ownNames.size(); ++i) {
            codes << WidenRightCode(module->m_nModuleNo, own.at(i));
            names << ownNames.at(i);
        }
    }
}

bool CKqApp::IsUnreferenced(fw::Database* db, const QString& key, const QString& value,
                            const int* number) {
    return IsUnreferencedIn(m_modules, db, key, value, number);
}

void CKqApp::UpdateRecord(fw::Database* db, const QString& key, const QString& oldValue,
                          const QString& newValue, const int* oldNumber, const int* newNumber) {
    UpdateReferencesIn(m_modules, db, key, oldValue, newValue, oldNumber, newNumber);
}

void CKqApp::LoadPrintFormat(int formNo, const QString& name, CKqPrintFormat& target) {
    LoadModulePrintFormats(m_modules, formNo, name, target);
}

void CKqApp::CopyShellTables(fw::Database* source, fw::Database* target) {
    for (const QString& table : ShellCopyTables()) CopyTable(source, target, table);
    for (CKqDataType* module : m_modules) module->CopyYearTables(source, target);
}

void CKqApp::GetLogOperationNames(QVector<int>& numbers, QStringList& names) {
    numbers.clear();
    names.clear();
    AppendShellLogOperations(numbers, names);
    for (CKqDataType* module : m_modules) module->GetExtraOperationList(numbers, names);
    RemoveLaterDuplicates(numbers, names);
}

bool CKqApp::ApproveAccountChange(const QString& /*first*/, const QString& /*second*/) {
    return true;
}

bool CKqApp::CanChangeOpeningPeriod(int dateNo, const QString& newDate, const QString& oldDate) {
    for (CKqDataType* module : m_modules)
        if (!module->CanChangeOpeningPeriod(dateNo, newDate, oldDate)) return false;
    return true;
}

void CKqApp::ChangeOpeningPeriod(int dateNo, const QString& newDate, const QString& oldDate) {
    for (CKqDataType* module : m_modules) module->ChangeOpeningPeriod(dateNo, newDate, oldDate);
}

int CKqApp::CallModuleFunction(CCaculate* caller, const QString& name, const QString& arguments,
                               QString& value, int& type) {
    return CallFormulaFunctionIn(m_modules, caller, name, arguments, value, type);
}

void CKqApp::GetSpecialPrintFields(int reserved, int formNo, QVector<int>& numbers,
                                   QStringList& names, fw::Database* db) {
    numbers.clear();
    names.clear();
    for (CKqDataType* module : m_modules)
        module->GetSpecialPrintFields(reserved, formNo, numbers, names, db);
}

QString CKqApp::GetInterfaceFileName() const {
    return QStringLiteral("Format.int");
}

QString CKqApp::BuildInterfaceDescriptor() {
    fw::Database* db = m_env.GetDatabase();
    const QString unit = m_env.GetUnitName();
    const int month = m_env.GetMonth();
    QString text = QStringLiteral("[帐套]\n");
    text += QStringLiteral("帐套名称=") + unit + QLatin1Char('\n');
    text += QStringLiteral("单位名称=") + unit + QLatin1Char('\n');
    text += QStringLiteral("启用会计期=") + FormatDateText(db, 1, 0) + QLatin1Char('\n');
    text += QStringLiteral("会计年度=%1\n").arg(m_env.GetYear());
    text += QStringLiteral("软件名称=") + m_identity.strTitle + QLatin1Char('\n');
    text += QStringLiteral("软件版本=") + m_identity.strEdition + QLatin1Char('\n');
    text += QStringLiteral("帐套号=0001\n");
    text += QStringLiteral("[会计月历]\n期间数=12\n");
    for (int period = 1; period <= 12; ++period)
        text +=
            QStringLiteral("期间=%1,%2,%3,%4\n")
                .arg(QString::number(period), FormatDateText(db, period, 0),
                     FormatDateText(db, period, 1), QString::number(month < period - 1 ? 1 : 0));
    for (CKqDataType* module : m_modules) text += module->WriteExportDescriptor();
    return text;
}

void CKqApp::CloseYearDatabase() {
    m_env.CloseDatabase();
}

QString CKqApp::ParamDatabasePath(const QString& programPath, const QString& userDataFolder) {
    return fw::besideProgram(programPath, userDataFolder, QStringLiteral(".PST"));
}

int CKqApp::InitialModuleTab(bool stored, const QString& value, int tabCount) {
    if (!stored) return 0;
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok && n >= 0 && n < tabCount ? n : 0;
}

bool CKqApp::OpenParamDatabase() {
    const QString path = ParamDatabasePath(programPath(), fw::userDataFolder());
    try {
        if (!QFileInfo::exists(path)) CreateParamDatabase(path);
        m_paramDB.open(path);
        // A file that holds no settings table (left empty by a program that
        // could not finish making it) gets its table now.
        if (!TableExists(&m_paramDB, CKqParam::Table().name)) {
            fw::Transaction transaction(m_paramDB);
            CreateParamTable(&m_paramDB);
            transaction.commit();
        }
        m_windowRects.Load(&m_paramDB);
        m_bLogSwitch = m_param.ReadValue(0, 0) != QStringLiteral("0");
    } catch (const fw::DbError& e) {
        // Without its settings the program cannot start: say why.
        m_paramDB.close();
        fw::messageBox(QStringLiteral("不能打开或创建参数数据库“%1”：\n%2").arg(path, e.text()),
                       QString(), fw::MsgIcon::Error);
        return false;
    }
    return true;
}

void CKqApp::CreateParamDatabase(const QString& path) {
    // The file is made whole beside its place and then put there, so that a
    // failure (a full disk) leaves no file behind.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString fresh = path + QStringLiteral(".new");
    QFile::remove(fresh);
    try {
        fw::Database db;
        db.create(fresh, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
        fw::Transaction transaction(db);  // the table and its index in one write
        CreateParamTable(&db);
        transaction.commit();
    } catch (const fw::DbError&) {
        QFile::remove(fresh);
        throw;
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(fresh).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error) {
        QFile::remove(fresh);
        throw fw::DbError(QStringLiteral("文件“%1”不能改名为“%2”。").arg(fresh, path));
    }
}

fw::DesktopApp CKqApp::GetShellTypes(const QString& program) const {
    const QString ext = m_identity.strDataFileExt.toLower();
    fw::DesktopApp app;
    app.id = kDesktopId;
    app.name = m_identity.strTitle;
    app.program = program;
    app.icon = kDesktopId;
    app.categories = {QStringLiteral("Office"), QStringLiteral("Finance")};
    // Both kinds of file are SQLite databases.
    fw::DesktopFileType data;
    data.mimeType = QStringLiteral("application/x-") + kDesktopId + QLatin1Char('-') + ext;
    data.comment = m_identity.strDataFileTypeDesc;
    data.globs = {QStringLiteral("*.") + ext};
    data.subClassOf = QStringLiteral("application/vnd.sqlite3");
    data.opened = true;
    fw::DesktopFileType log;
    log.mimeType = QStringLiteral("application/x-") + kDesktopId + QStringLiteral("-vrt");
    log.comment = QStringLiteral("Korvane日志文件");
    log.globs = {QStringLiteral("*.vrt")};
    log.subClassOf = data.subClassOf;
    app.fileTypes = {data, log};
    return app;
}

void CKqApp::RegisterShellTypes() {
    fw::registerDesktopApp(GetShellTypes(QFileInfo(GetProgramPath()).absoluteFilePath()));
}

bool CKqApp::CreateMainFrame() {
    auto* frame = new CKqMainFrm(this);
    if (!frame->Create()) {
        delete frame;
        return false;
    }
    // The full title follows once a year data file is open.
    frame->setWindowTitle(m_identity.strTitle);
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

bool CKqApp::InitInstance() {
    ShowSplash();
    if (!OpenParamDatabase()) {
        HideSplash();
        return false;
    }
    SetIdentity();
    RegisterModules();
    if (!CreateMainFrame()) return false;
    RegisterShellTypes();

    const fw::CommandLineInfo cmd = fw::CommandLineInfo::parse(arguments());
    if (cmd.shellCommand != fw::CommandLineInfo::FileNew &&
        cmd.shellCommand != fw::CommandLineInfo::FileOpen) {
        HideSplash();
        return false;
    }
    mainWindow()->showMaximized();
    HideSplash();

    if (!OpenDataFileAtStart(cmd.fileName)) return false;

    CKqParam tab;
    const bool stored = m_param.Read(1201, -2, tab) > 0;
    SelectTemplateBoxTab(0);
    SelectTemplateBoxTab(InitialModuleTab(stored, tab.CsVal, TemplateBoxTabCount()));
    return true;
}

void CKqApp::SaveSessionState(const std::function<void()>& frameWrites) {
    if (!m_paramDB.isOpen()) return;
    try {
        fw::Transaction transaction(m_paramDB);
        if (frameWrites) frameWrites();
        m_windowRects.Save(&m_paramDB);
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
    delete mainWindow();
    setMainWindow(nullptr);
    return CRootApp::ExitInstance();
}

void CKqApp::EndWorkPeriod() {
    try {
        CKqLogTask::EndWork(QString());
    } catch (const fw::DbError&) {
        // The program ends all the same; the work period stays open in the log.
    }
}
