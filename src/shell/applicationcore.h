#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <utility>
#include <vector>

#include "base/kqdatatype.h"
#include "base/kqmdbbak.h"
#include "base/kqparam.h"
#include "platform/db/database.h"
#include "platform/sys/application.h"
#include "platform/sys/desktopapp.h"
#include "res/productidentity.h"
#include "shell/kqenvironment.h"
#include "shell/kqlogtask.h"
#include "shell/operatorhost.h"

class CCaculate;
class CKqPrintFormat;

// The running application without its windows: the product identity, the
// parameter database next to the program, the operating environment, the
// operation log and the module list with the services that fan out over it.
// It implements the hosts through which the cores learn of the running
// application (module list, log, table archive, operator). The shell's
// application object adds the windows (CKqApp); programs and tests without
// windows derive from it directly. It owns the modules it creates; the
// document templates that modules register are the windows' to keep
// (AddDocTemplate).
//
// Errors. The year-file services throw fw::DbError where they say so;
// OpenParamDatabase shows its failure and answers false.
class ApplicationCore : public fw::Application,
                        public CKqModuleHost,
                        public CKqLogHost,
                        public CKqArchiveHost,
                        public OperatorHost {
public:
    ApplicationCore() = default;
    ~ApplicationCore() override;

    // Opens the parameter database, or creates it with its settings table
    // (whole or not at all); a file without that table gets it. Then reads
    // the settings the program starts with (ReadParamSettings). False, after
    // a message, when neither works.
    bool OpenParamDatabase();
    // Makes the parameter database at path with its settings table unless
    // a file is there: built whole beside it, it takes the path only while
    // the path is free, so that programs started at the same moment all
    // open the one that came first (fw::createDataFileOnce). Throws
    // fw::DbError; nothing of it is left at path or beside it then.
    static void CreateParamDatabase(const QString& path);
    // The parameter database's file for a program file: the program's name
    // with the extension ".PST", in the program's folder when that folder is
    // writable, else in the given folder of the user's data.
    static QString ParamDatabasePath(const QString& programPath, const QString& userDataFolder);
    // Registers the program and its file types with the user's desktop: the
    // data files, which it opens, and the log databases. Files that already
    // say the same are left alone; a failure is silent.
    void RegisterShellTypes();
    // What that registration says, for the program file given: a full path,
    // or the name of an installed program.
    fw::DesktopApp GetShellTypes(const QString& program) const;

    // Services of the year data file that fan out over the modules in list order.
    // The shell tables, then every module's tables. Throws fw::DbError.
    virtual void CreateDataFileSchema(fw::Database* db);
    // The default rows of a new year data file, then every module's. Throws fw::DbError.
    virtual void InsertDefaults(fw::Database* db, int year);
    // Every right code with its name: the shell's, the modules' shared ones
    // without later duplicates, then every module's own codes widened.
    void GetRightList(QStringList& codes, QStringList& names) override;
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
    // The descriptor file of the standard interface data.
    virtual QString GetInterfaceFileName() const;
    // The standard interface descriptor of the open year data file: the set of
    // books, its calendar, then every module's sections in list order.
    virtual QString BuildInterfaceDescriptor();

    // The module list (CKqModuleHost): a module enters it with its first
    // document template, which goes to AddDocTemplate.
    void AddModule(CKqDataType* module, fw::DocTemplate* docTemplate) override;
    QString GetAppRegistryKey() const override;
    // The first module with that number; null when none has it.
    CKqDataType* FindModule(int moduleNo) const;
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

    // The product's identity, filled during start-up.
    const CKqProductIdentity& GetIdentity() const { return m_identity; }

    // The module list in registration order; the application owns the modules
    // it created with CreateModule.
    const QList<CKqDataType*>& GetModules() const override { return m_modules; }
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

protected:
    // Also makes the product title the title of every message box that
    // names none.
    void SetProductIdentity(const CKqProductIdentity& identity);
    // The settings read once the parameter database is open: the log
    // switch. Throws fw::DbError.
    virtual void ReadParamSettings();
    // The end of the operation log's work period, and of the year data file.
    virtual void EndWorkPeriod();
    virtual void CloseYearDatabase();
    // Forgets the module list and destroys the modules the application owns.
    void ClearModules();

private:
    CKqProductIdentity m_identity;
    QList<CKqDataType*> m_modules;  // in registration order
    std::vector<std::unique_ptr<CKqDataType>> m_ownedModules;
    CKqEnvironment m_env;
    fw::Database m_paramDB;
    CKqParam m_param{&m_paramDB};
    bool m_bLogSwitch = true;
    fw::Database m_logDB;  // open while a year file is open and the log switch is on
    CKqLogTask m_curTask;  // the current work period of the log
};
