/*
 * Brings the windowed application up and takes it down. InitInstance opens the parameter database
 * first, then sets the identity, registers the modules, makes the window, writes the registry
 * entries, reads the command line and finally restores the stored module tab; a step that answers
 * false ends start-up. ExitInstance saves the window rectangles, ends the log's work period,
 * closes the year file and then deletes the window. The free functions at the top reach the
 * running object through fw::Application::instance().
 */
#include "shell/kqapp.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStandardPaths>

#include "platform/commandline.h"
#include "platform/interaction.h"
#include "platform/registry.h"

CKqApp::CKqApp() = default;

CKqApp::~CKqApp() = default;

CKqApp* KqApp() {
    // Null when there is no application or it is of another class, which is why the two functions
    // below test the result.
    return dynamic_cast<CKqApp*>(fw::Application::instance());
}

QString GetProgramPath() {
    return KqApp() ? KqApp()->programPath() : QString();
}

fw::Database* GetParamDatabase() {
    return KqApp() ? &KqApp()->m_paramDB : nullptr;
}

// Both "ledger" and "ledger.exe" give "ledger.PST"; "ledger.1.exe" gives "ledger.1.PST", as just
// the last extension is cut.
QString CKqApp::ParamDatabasePath(const QString& programPath, const QString& userDataFolder) {
    const QFileInfo program(programPath);
    // A program file on Linux has no extension: the name gets one.
    const QString name =
        program.completeSuffix().isEmpty() ? program.fileName() : program.completeBaseName();
    const QString programFolder = program.absolutePath();
    const QFileInfo folder(programFolder);
    // A program installed in a folder the user cannot write to keeps its settings in the user's
    // data folder instead.
    const QString base = folder.isDir() && folder.isWritable() ? programFolder : userDataFolder;
    return QDir(base).filePath(name + QStringLiteral(".PST"));
}

// Falls back to tab 0 for whatever does not name an existing tab. With three tabs, " 2 " gives 2,
// while "3", "-1" and "x" give 0; this covers a stored tab that no longer exists.
int CKqApp::InitialModuleTab(bool stored, const QString& value, int tabCount) {
    if (!stored) return 0;
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok && n >= 0 && n < tabCount ? n : 0;
}

bool CKqApp::OpenParamDatabase() {
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString path = ParamDatabasePath(programPath(), userData);
    try {
        if (QFileInfo::exists(path)) {
            m_paramDB.open(path);
        } else {
            QDir().mkpath(QFileInfo(path).absolutePath());
            m_paramDB.create(path, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
            m_paramDB.execute(QStringLiteral(
                "CREATE TABLE SYSCSTAB (CS LONG, CSN LONG, CSNA CHAR(200), CSVAL CHAR(200))"));
            m_paramDB.execute(QStringLiteral("CREATE Index SYSCSTAB On SysCsTab(CS)"));
        }
        // The rectangles and the log switch are read inside the try, so a failure here also closes
        // the database and ends start-up.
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

// The extension and type description must be set by now. With the extension "zwd", ".zwd" points
// to "zwdFile", under which the description, icon and open command are stored.
void CKqApp::RegisterShellTypes() {
    const QString ext = m_strDataFileExt;
    const QString program = GetProgramPath();
    const QString fileType = ext + QStringLiteral("File");
    const QList<QPair<QString, QString>> keys = {
        {QStringLiteral(".") + ext, fileType},
        {fileType, m_strDataFileTypeDesc},
        {fileType + QStringLiteral("\\DefaultIcon"), program + QStringLiteral(",1")},
        {fileType + QStringLiteral("\\shell\\open\\command"), program + QStringLiteral(" \"%1\"")},
        {QStringLiteral(".VRT"), QStringLiteral("VRTFile")},
        {QStringLiteral("VRTFile"), QStringLiteral("Korvane日志文件")},
        {QStringLiteral("VRTFile\\DefaultIcon"), program + QStringLiteral(",2")},
    };
    // The first key that cannot be written ends the work silently; entries already written stay,
    // and start-up goes on.
    for (const auto& [path, value] : keys) {
        fw::RegKey key;
        if (fw::reg::createKey(fw::HKEY_CLASSES_ROOT, path, key) != fw::RegOk ||
            fw::reg::setString(key, QString(), value) != fw::RegOk)
            return;
    }
}

bool CKqApp::CreateMainFrame() {
    // A plain main window until the main frame with its bars is built.
    auto* frame = new QMainWindow;
    // Closing the window must not destroy it, because ExitInstance deletes it.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->setWindowTitle(m_strTitle);
    setMainWindow(frame);
    return true;
}

// The base version ignores the name and lets start-up go on; an override that answers false makes
// InitInstance stop.
bool CKqApp::OpenDataFileAtStart(const QString& /*fileName*/) {
    return true;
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
    // Start-up goes on just for a new or an opened file; another shell command ends the program
    // before the window is shown.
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
    // The stored value is checked against the present number of tabs, so the modules must be
    // registered before this.
    SelectTemplateBoxTab(InitialModuleTab(stored, tab.CsVal, TemplateBoxTabCount()));
    return true;
}

int CKqApp::ExitInstance() {
    try {
        // Has to come while the parameter database is still open, as the rectangles are stored
        // there.
        m_windowRects.Save(&m_paramDB);
    } catch (const fw::DbError&) {
        // The rectangles are a convenience; exit goes on.
    }
    EndWorkPeriod();
    CloseYearDatabase();
    delete mainWindow();
    // Cleared at once, so that mainWindow() does not hand out the deleted window during the base
    // class's exit.
    setMainWindow(nullptr);
    return CRootApp::ExitInstance();
}
