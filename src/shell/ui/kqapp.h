#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/kqdatatype.h"
#include "base/kqmdbbak.h"
#include "base/kqparam.h"
#include "platform/db/database.h"
#include "platform/sys/desktopapp.h"
#include "shell/kqenvironment.h"
#include "shell/kqlogtask.h"
#include "shell/operatorhost.h"
#include "shell/ui/kqcommandrule.h"
#include "shell/ui/kqwindowrects.h"
#include "shell/ui/rootapp.h"
#include "ui/kqrecorddlg.h"

class CCaculate;
class CKqPrintFormat;
class CKqMainFrm;

// What the product says of itself: its number in table archives, its edition
// label, the data-file extension and type description, the internal name
// that names its settings key, and its title.
struct CKqProductIdentity {
    int nProductNo = 0;
    QString strEdition;
    QString strDataFileExt;
    QString strDataFileTypeDesc;
    QString strInternalName;
    QString strTitle;
};

// The shell's application object: start-up and shut-down, the parameter
// database next to the program, the operating environment, the module list
// and the product identity. The product derives from it and fills the
// identity and the modules. It owns the modules it creates and the document
// templates registered with it. Lower layers reach it through the host
// interfaces it implements; the rest of the shell and the layers above
// through its accessors and the free functions below.
class CKqApp : public CRootApp,
               public CKqModuleHost,
               public CKqLogHost,
               public CKqArchiveHost,
               public OperatorHost {
public:
    CKqApp();
    ~CKqApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    // Opens the parameter database, or creates it with its settings table
    // (whole or not at all); a file without that table gets it. False, after
    // a message, when neither works.
    bool OpenParamDatabase();
    // Makes the parameter database at path with its settings table: beside
    // it first, then put in its place. Throws fw::DbError; nothing is left
    // at path or beside it then.
    static void CreateParamDatabase(const QString& path);
    // Registers the program and its file types with the user's desktop: the
    // data files, which it opens, and the log databases. Files that already
    // say the same are left alone; a failure is silent.
    void RegisterShellTypes();
    // What that registration says, for the program file given: a full path,
    // or the name of an installed program.
    fw::DesktopApp GetShellTypes(const QString& program) const;
    // Stores what the session leaves behind in the parameter database in one
    // transaction: first the writes of the closing main frame, when given,
    // then the window rectangles. Errors only lose these conveniences.
    void SaveSessionState(const std::function<void()>& frameWrites = {});

    // Choice and opening of the year data file with the operator's log-in.
    virtual bool OpenDataFileAtStart(const QString& fileName);

    // The commands of the main menu's 文件, 系统 and 帮助. Each command with a
    // rule is enabled by it and judged again when it runs; a refused run
    // says why (AllowCommand) and does nothing.
    const fw::CommandTable* commandTable() const override;
    static const QList<CKqRuledCommand<CKqApp>>& Commands();
    // The operator, the rights and the document windows as the rules see them.
    CKqCommandContext CommandContext() const;
    // True when the rule lets the command run now; otherwise shows the refusal.
    bool AllowCommand(const CKqCommandRule& rule);
    // True while a document window is open in the main frame.
    virtual bool IsChildWindowOpen() const;
    // The template box: whether it is shown, and showing or hiding it.
    bool IsTemplateBoxVisible() const;
    void ShowTemplateBox(bool show);

    // Services of the year data file that fan out over the modules in list order.
    // The shell tables, then every module's tables. Throws fw::DbError.
    virtual void CreateDataFileSchema(fw::Database* db);
    // The default rows of a new year data file, then every module's. Throws fw::DbError.
    virtual void InsertDefaults(fw::Database* db, int year);
    // Every right code with its name: the shell's, the modules' shared ones
    // without later duplicates, then every module's own codes widened.
    virtual void GetRightList(QStringList& codes, QStringList& names);
    // True when no column that a module names for the key holds the value
    // (the number when one is given, else the text).
    virtual bool IsUnreferenced(fw::Database* db, const QString& key, const QString& value,
                                const int* number = nullptr);
    // Replaces the old value by the new one in every column a module names for
    // the key; all columns or none. Throws fw::DbError.
    virtual void UpdateRecord(fw::Database* db, const QString& key, const QString& oldValue,
                              const QString& newValue, const int* oldNumber = nullptr,
                              const int* newNumber = nullptr);
    // Lets every module fill the default print format of a form.
    virtual void LoadPrintFormat(int formNo, const QString& name, CKqPrintFormat& target);
    // Copies the rows of the shell tables, then every module's tables.
    virtual void CopyShellTables(fw::Database* source, fw::Database* target);
    // The log's operation numbers and names: the shell's, then the modules'
    // extra ones; a number keeps its first name.
    void GetLogOperationNames(QVector<int>& numbers, QStringList& names) override;
    virtual bool ApproveAccountChange(const QString& first, const QString& second);
    // A change of a calendar date: refused at the first module that refuses.
    virtual bool CanChangeOpeningPeriod(int dateNo, const QString& newDate, const QString& oldDate);
    virtual void ChangeOpeningPeriod(int dateNo, const QString& newDate, const QString& oldDate);
    // A formula function: the first module's nonzero answer, 0 when no module knows it.
    virtual int CallModuleFunction(CCaculate* caller, const QString& name, const QString& arguments,
                                   QString& value, int& type);
    // Empties both arrays and lets every module add its special print forms.
    virtual void GetSpecialPrintFields(int reserved, int formNo, QVector<int>& numbers,
                                       QStringList& names, fw::Database* db);

    virtual void SetIdentity() {}
    virtual void RegisterModules() {}
    virtual bool CreateMainFrame();
    // The main frame; null before it is created.
    CKqMainFrm* GetMainFrm() const;
    // The descriptor file of the standard interface data.
    virtual QString GetInterfaceFileName() const;
    // The standard interface descriptor of the open year data file: the set of
    // books, its calendar, then every module's sections in list order.
    virtual QString BuildInterfaceDescriptor();

    // The parameter database's file for a program file: the program's name
    // with the extension ".PST", in the program's folder when that folder is
    // writable, else in the given folder of the user's data.
    static QString ParamDatabasePath(const QString& programPath, const QString& userDataFolder);
    // The template-box tab to select from the stored value of (1201, -2).
    static int InitialModuleTab(bool stored, const QString& value, int tabCount);

    // The module list (CKqModuleHost).
    void AddModule(CKqDataType* module, fw::DocTemplate* docTemplate) override;
    void AddDocTemplate(fw::DocTemplate* docTemplate) override;
    QString GetAppRegistryKey() const override;

    // The first module with that number; null when none has it.
    CKqDataType* FindModule(int moduleNo) const;
    // The module of the selected template-box tab; null when no tab is
    // selected or the tab has no module.
    CKqDataType* GetCurModule() const;
    // True when the logged-in operator holds the four-character right code.
    bool HasRight(const QString& code) const;

    // What the table archive needs of the application (CKqArchiveHost).
    int GetArchiveProductNo() const override { return m_identity.nProductNo; }
    int GetArchiveYear() override { return m_env.GetYear(); }
    QString GetArchiveUnitName() override { return m_env.GetUnitName(); }
    QString GetArchiveOperatorName() override { return m_env.GetOperatorName(); }
    QString GetArchiveOperatorNo() override { return m_env.GetOperatorNo(); }
    void CreateArchiveSchema(fw::Database* db) override { CreateDataFileSchema(db); }

    // What the operation log needs of the application (CKqLogHost).
    bool IsLogSwitchOn() const override { return m_bLogSwitch; }
    void SetLogSwitch(bool on) override { m_bLogSwitch = on; }
    fw::Database& GetLogDatabase() override { return m_logDB; }
    CKqLogTask& GetCurrentLogTask() override { return m_curTask; }
    CKqEnvironment& GetLogEnvironment() override { return m_env; }
    QString GetLogFileExtension() const override { return m_identity.strDataFileExt; }
    CKqDataType* FindLogModule(int moduleNo) override { return FindModule(moduleNo); }

    // Who is working (OperatorHost).
    CKqEnvironment& GetOperatorEnvironment() override { return m_env; }
    fw::Database& GetOperatorParamDB() override { return m_paramDB; }

    // The product's identity, filled by SetIdentity during start-up.
    const CKqProductIdentity& GetIdentity() const { return m_identity; }

    // The module list in registration order; the application owns the modules
    // it created with CreateModule.
    const QList<CKqDataType*>& GetModules() const override { return m_modules; }
    // The registered document templates in registration order.
    QList<fw::DocTemplate*> GetDocTemplates() const;
    // Creates a module that the application owns from then on and runs its
    // creation step, in which the module enters the module list.
    template <typename Module, typename... Args>
    Module* CreateModule(Args&&... args) {
        auto module = std::make_unique<Module>(std::forward<Args>(args)...);
        Module* created = module.get();
        m_ownedModules.push_back(std::move(module));
        created->Create();
        return created;
    }

    // The operating environment: the open year data file and its operator.
    CKqEnvironment& GetEnvironment() { return m_env; }
    const CKqEnvironment& GetEnvironment() const { return m_env; }
    // The parameter database next to the program, and its settings rows.
    fw::Database& GetParamDB() { return m_paramDB; }
    CKqParam& GetParam() { return m_param; }
    CKqWindowRects& GetWindowRects() { return m_windowRects; }

protected:
    // The handlers of the main menu's commands. The system administration's
    // dialogs live above the shell: the product overrides their handlers.
    void OnAbout();
    void OnHelp();
    void OnCalculator();
    void OnOperatingEnvironment();
    void OnFileNew();
    void OnFileOpen();
    virtual void OnOperatorsAndRights();
    virtual void OnPassword();
    void OnNewYearFile();
    virtual void OnYearFileInfo();
    void OnYearEndTransfer();
    void OnBusinessMonth();
    virtual void OnCompactDataFile();
    virtual void OnCompactLogFile();
    void OnViewLog();
    virtual void OnBackup();
    virtual void OnRestore();
    void OnDataCheck();
    void OnSpecialPrint();
    void OnSqlMaintenance();
    void OnImportInterfaceData();
    void OnExportInterfaceData();

    // Start-up steps that later parts of the shell fill in.
    virtual void ShowSplash() {}
    virtual void HideSplash() {}
    virtual int TemplateBoxTabCount() const;
    virtual void SelectTemplateBoxTab(int index);
    // The selected template-box tab; -1 when none is selected.
    virtual int CurrentTemplateBoxTab() const;
    virtual void EndWorkPeriod();
    virtual void CloseYearDatabase();

    // Also makes the product title the title of every message box that
    // names none.
    void SetProductIdentity(const CKqProductIdentity& identity);

private:
    CKqProductIdentity m_identity;
    QList<CKqDataType*> m_modules;  // in registration order
    std::vector<std::unique_ptr<CKqDataType>> m_ownedModules;
    std::vector<std::unique_ptr<fw::DocTemplate>> m_docTemplates;  // in registration order
    CKqEnvironment m_env;
    CKqWindowRects m_windowRects;
    CKqWindowPlacesOf<CKqWindowRects> m_windowPlaces{m_windowRects};  // for record dialogs
    fw::Database m_paramDB;
    CKqParam m_param{&m_paramDB};
    bool m_bLogSwitch = true;
    fw::Database m_logDB;  // open while a year file is open and the log switch is on
    CKqLogTask m_curTask;  // the current work period of the log
};

// The single application object.
CKqApp* KqApp();
QString GetProgramPath();
CKqDataType* GetCurModule();
// Says that a command's feature is not part of this build and that nothing
// was done; the name is the command's menu text without its key hint.
void ReportFeatureMissing(const QString& feature);
