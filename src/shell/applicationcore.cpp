/*
 * Carries out the services that span the shell and the modules by walking one list, m_modules, in
 * registration order. Lists of rights and log operations start with the shell's entries and go on
 * with the modules', so on a clash the shell's survives. SetProductIdentity has to run before the
 * registry key, the interface descriptor or the desktop entry is built, since these read
 * m_identity. The year-file services work on the database the caller hands in, while
 * BuildInterfaceDescriptor takes it from m_env. fw::DbError is caught in two places:
 * OpenParamDatabase reports it and answers false, and EndWorkPeriod drops it.
 */
#include "shell/applicationcore.h"

#include <QDir>
#include <QFileInfo>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "platform/db/newdatafile.h"
#include "platform/db/sqltext.h"
#include "platform/sys/interaction.h"
#include "platform/sys/programfiles.h"
#include "shell/kqperiodlist.h"
#include "shell/yeardatafile.h"

namespace {

// Removes every later entry whose key equals an earlier one, from both arrays.
template <typename Keys>
void RemoveLaterDuplicates(Keys& keys, QStringList& names) {
    // The inner loop runs from the end, so a removal shifts just the entries already compared.
    // With keys 5, 7, 5, 5 and i = 0 it removes index 3, then index 2, and leaves 5, 7. The names
    // must run parallel to the keys, since both lose the same index.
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

ApplicationCore::~ApplicationCore() {
    // Done here rather than left to the members' own destruction: m_env, the databases and the log
    // task are declared after m_ownedModules and would be gone before the modules were destroyed.
    ClearModules();
}

void ApplicationCore::ClearModules() {
    // The plain pointers go first, so that the list holds no dangling module while the owned ones
    // are being destroyed.
    m_modules.clear();
    m_ownedModules.clear();
}

// The place in the list sets the order of later fan-outs and which module wins where the first
// answer counts. There is no test for duplicates: a module added twice is visited twice. Ownership
// does not pass here; CreateModule takes it.
void ApplicationCore::AddModule(CKqDataType* module, fw::DocTemplate* docTemplate) {
    m_modules.append(module);
    AddDocTemplate(docTemplate);
}

void ApplicationCore::ReadParamSettings() {
    // Logging is off just for the stored text "0"; another value, an empty one included, leaves it
    // on.
    m_bLogSwitch = m_param.ReadValue(0, 0) != QStringLiteral("0");
}

void ApplicationCore::SetProductIdentity(const CKqProductIdentity& identity) {
    m_identity = identity;
    fw::setDefaultMessageCaption(identity.strTitle);
}

// The key ends in the internal name and the edition, so changing either field points to a
// different key, and settings stored under the former one are no longer found.
QString ApplicationCore::GetAppRegistryKey() const {
    return QStringLiteral("Software\\RaDevaz\\") + m_identity.strInternalName + QLatin1Char('\\') +
           m_identity.strEdition;
}

CKqDataType* ApplicationCore::FindModule(int moduleNo) const {
    return FindModuleIn(m_modules, moduleNo);
}

bool ApplicationCore::HasRight(const QString& code) const {
    return m_env.HasRight(code);
}

void ApplicationCore::CreateDataFileSchema(fw::Database* db) {
    CreateYearFileTables(m_modules, db);
}

// The modules must be registered by now: the shell's default rows receive the full list of right
// codes, which is gathered from them. The names are collected because GetRightList fills both
// arrays, and are not used.
void ApplicationCore::InsertDefaults(fw::Database* db, int year) {
    QStringList codes, names;
    GetRightList(codes, names);
    InsertShellDefaults(db, year, codes);
    for (CKqDataType* module : m_modules) module->InsertDefaults(db, year);
}

void ApplicationCore::GetRightList(QStringList& codes, QStringList& names) {
    codes.clear();
    names.clear();
    AppendShellRights(codes, names);
    for (CKqDataType* module : m_modules) module->GetSettingsList(codes, names);
    // Runs before the modules' own codes are added, so it merges the settings that modules share
    // with the shell or each other. Own codes are widened with the module number instead and are
    // not compared.
    RemoveLaterDuplicates(codes, names);
    for (CKqDataType* module : m_modules) {
        QStringList own, ownNames;
        module->GetRightsList(own, ownNames);
        // Stops at the shorter list, so that codes and names stay paired: three codes with two
        // names add two entries.
        for (qsizetype i = 0; i < own.size() && i < ownNames.size(); ++i) {
            codes << WidenRightCode(module->m_nModuleNo, own.at(i));
            names << ownNames.at(i);
        }
    }
}

bool ApplicationCore::IsUnreferenced(fw::Database* db, const QString& key, const QString& value,
                                     const int* number) {
    return IsUnreferencedIn(m_modules, db, key, value, number);
}

void ApplicationCore::UpdateRecord(fw::Database* db, const QString& key, const QString& oldValue,
                                   const QString& newValue, const int* oldNumber,
                                   const int* newNumber) {
    UpdateReferencesIn(m_modules, db, key, oldValue, newValue, oldNumber, newNumber);
}

void ApplicationCore::LoadPrintFormat(int formNo, const QString& name, CKqPrintFormat& target) {
    LoadModulePrintFormats(m_modules, formNo, name, target);
}

// This method opens no transaction itself; a caller that needs the copy whole or not at all has to
// wrap the call in one.
void ApplicationCore::CopyShellTables(fw::Database* source, fw::Database* target) {
    for (const QString& table : ShellCopyTables()) CopyTable(source, target, table);
    for (CKqDataType* module : m_modules) module->CopyYearTables(source, target);
}

void ApplicationCore::GetLogOperationNames(QVector<int>& numbers, QStringList& names) {
    numbers.clear();
    names.clear();
    AppendShellLogOperations(numbers, names);
    for (CKqDataType* module : m_modules) module->GetExtraOperationList(numbers, names);
    // Unlike in GetRightList, this comes after the modules have added theirs: if the shell and a
    // module both use number 5, the shell's name stays and the module's is dropped.
    RemoveLaterDuplicates(numbers, names);
}

// The base class agrees whatever the arguments; a derived class overrides this to refuse.
bool ApplicationCore::ApproveAccountChange(const QString& /*first*/, const QString& /*second*/) {
    return true;
}

bool ApplicationCore::CanChangeOpeningPeriod(int dateNo, const QString& newDate,
                                             const QString& oldDate) {
    // Modules after the first refusal are not asked, so a module must not count on seeing the
    // question. With no modules the change is allowed.
    for (CKqDataType* module : m_modules)
        if (!module->CanChangeOpeningPeriod(dateNo, newDate, oldDate)) return false;
    return true;
}

// Does not ask for consent itself: a caller that needs it calls CanChangeOpeningPeriod first.
void ApplicationCore::ChangeOpeningPeriod(int dateNo, const QString& newDate,
                                          const QString& oldDate) {
    for (CKqDataType* module : m_modules) module->ChangeOpeningPeriod(dateNo, newDate, oldDate);
}

int ApplicationCore::CallModuleFunction(CCaculate* caller, const QString& name,
                                        const QString& arguments, QString& value, int& type) {
    return CallFormulaFunctionIn(m_modules, caller, name, arguments, value, type);
}

void ApplicationCore::GetSpecialPrintFields(int reserved, int formNo, QVector<int>& numbers,
                                            QStringList& names, fw::Database* db) {
    numbers.clear();
    names.clear();
    // Numbers are kept as the modules add them, without the removal of duplicates that
    // GetLogOperationNames does.
    for (CKqDataType* module : m_modules)
        module->GetSpecialPrintFields(reserved, formNo, numbers, names, db);
}

QString ApplicationCore::GetInterfaceFileName() const {
    return QStringLiteral("Format.int");
}

// Needs an open year data file in m_env, the source of the dates, the unit name, the year and the
// month. The text is made of bracketed sections with one name=value pair to a line.
QString ApplicationCore::BuildInterfaceDescriptor() {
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
    // The last field is 1 up to the current month and 0 after it: in month 5, periods 1 to 5 get 1
    // and 6 to 12 get 0.
    for (int period = 1; period <= 12; ++period)
        text += QStringLiteral("期间=%1,%2,%3,%4\n")
                    .arg(QString::number(period), FormatDateText(db, period, 0),
                         FormatDateText(db, period, 1), QString::number(period <= month ? 1 : 0));
    // Module text is appended unchanged, so a module has to supply its own section headings and
    // line ends.
    for (CKqDataType* module : m_modules) text += module->WriteExportDescriptor();
    return text;
}

void ApplicationCore::CloseYearDatabase() {
    m_env.CloseDatabase();
}

QString ApplicationCore::ParamDatabasePath(const QString& programPath,
                                           const QString& userDataFolder) {
    return fw::besideProgram(programPath, userDataFolder, QStringLiteral(".PST"));
}

bool ApplicationCore::OpenParamDatabase() {
    const QString path = ParamDatabasePath(programPath(), fw::userDataFolder());
    try {
        if (!QFileInfo::exists(path)) CreateParamDatabase(path);
        m_paramDB.open(path);
        // A file that holds no settings table (left empty by a program that
        // could not finish making it) gets its table now, asked again inside
        // the write: another program may be giving it the table.
        if (!TableExists(&m_paramDB, CKqParam::Table().name)) {
            fw::Transaction transaction(m_paramDB);
            if (!TableExists(&m_paramDB, CKqParam::Table().name)) CreateParamTable(&m_paramDB);
            transaction.commit();
        }
        // Kept inside the try, so that settings that cannot be read count as a failed opening: the
        // database is closed and start-up is refused.
        ReadParamSettings();
    } catch (const fw::DbError& e) {
        // Without its settings the program cannot start: say why.
        m_paramDB.close();
        fw::messageBox(QStringLiteral("不能打开或创建参数数据库“%1”：\n%2").arg(path, e.text()),
                       QString(), fw::MsgIcon::Error);
        return false;
    }
    return true;
}

void ApplicationCore::CreateParamDatabase(const QString& path) {
    // The folder has to exist before the file can be made in it; the user's data folder may be
    // absent at a first start.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Another program started at the same moment may make it too: the one
    // that comes first stays, whole, and both open it.
    fw::createDataFileOnce(path, [](fw::Database& db) { CreateParamTable(&db); });
}

fw::DesktopApp ApplicationCore::GetShellTypes(const QString& program) const {
    // Lower case because the extension becomes part of both the MIME type and the glob: "ZWD"
    // gives a type ending in "-zwd" and the glob "*.zwd".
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
    // Set for the data files alone; the log type below keeps the default, as the program does not
    // open logs from the desktop.
    data.opened = true;
    fw::DesktopFileType log;
    log.mimeType = QStringLiteral("application/x-") + kDesktopId + QStringLiteral("-vrt");
    log.comment = QStringLiteral("Korvane日志文件");
    log.globs = {QStringLiteral("*.vrt")};
    log.subClassOf = data.subClassOf;
    app.fileTypes = {data, log};
    return app;
}

void ApplicationCore::RegisterShellTypes() {
    // A full path, because the desktop may start the program from another working folder.
    fw::registerDesktopApp(GetShellTypes(QFileInfo(programPath()).absoluteFilePath()));
}

void ApplicationCore::EndWorkPeriod() {
    try {
        CKqLogTask::EndWork(QString());
    } catch (const fw::DbError&) {
        // The program ends all the same; the work period stays open in the log.
    }
}
