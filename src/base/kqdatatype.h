#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class QMenu;
class QWidget;
class CCaculate;
class CKqDataType;
class CKqPrintFormat;  // the print format of a form (shell)
class CKqVarList;      // a set of formula variables (shell)

namespace fw {
class Database;
class DocTemplate;  // a document template of the framework
}  // namespace fw

// What a module needs of the application that keeps the module list. The
// shell's application object implements it; modules reach it through
// KqModuleHost().
class CKqModuleHost {
public:
    virtual ~CKqModuleHost() = default;

    // Appends the module at the tail of the module list and registers its
    // first document template.
    virtual void AddModule(CKqDataType* module, fw::DocTemplate* docTemplate) = 0;
    // Registers a further document template of a module.
    virtual void AddDocTemplate(fw::DocTemplate* docTemplate) = 0;
    // The application's key below HKEY_CURRENT_USER:
    // "Software\RaDevaz\" + internal name + "\" + edition label.
    virtual QString GetAppRegistryKey() const = 0;
    // The loaded modules in registration order.
    virtual const QList<CKqDataType*>& GetModules() const = 0;
};

// The module host of the running application; null when the application
// object keeps no module list.
CKqModuleHost* KqModuleHost();
// The running application's modules in registration order; none without a
// module host.
QList<CKqDataType*> RunningModules();
// The first running module with that number; null when none has it.
CKqDataType* FindModule(int moduleNo);

// The module plug-in base. The ledger and the report module derive from it:
// each registers its document templates, owns one tab of the template box,
// creates its tables in every year data file and answers the shell's
// questions. Every operation has a default that does nothing or answers
// "nothing", so a module overrides only what it serves.
class CKqDataType {
public:
    CKqDataType() = default;
    virtual ~CKqDataType() = default;
    CKqDataType(const CKqDataType&) = delete;
    CKqDataType& operator=(const CKqDataType&) = delete;

    // Called once by the application right after construction; the base runs
    // Initialize.
    virtual void Create();
    // A module sets its number, resource id and default tab label, registers
    // its document templates and then calls the base, which reads the tab
    // label the user stored.
    virtual void Initialize();

    // The module's page in the template box; the base has none and answers true.
    virtual bool CreateTreePage(QWidget* parent);
    virtual void RefreshTreePage() {}
    virtual void LoadPageStyle() {}
    virtual void SavePageStyle() {}

    // Tables of a year data file: created or upgraded when a file is created
    // or opened; default rows when a file is created.
    virtual void CreateTables(fw::Database* db) {}
    virtual void InsertDefaults(fw::Database* db, int year) {}

    // Own right items (two-character codes, widened by the module number).
    virtual void GetRightsList(QStringList& codes, QStringList& names) {}
    // Shared right items and settings entries (four-character codes).
    virtual void GetSettingsList(QStringList& codes, QStringList& names) {}
    // The tables and columns that hold values of a reference key ("OPR",
    // "SUBT", "CERDIR_DELETE", ...); appends to both arrays.
    virtual void GetReferences(const QString& key, QStringList& tables, QStringList& columns) {}
    // Fills the page set-up of a form the module owns.
    virtual void GetDefaultPageSetup(int formNo, const QString& text, CKqPrintFormat& format) {}
    // After the shell tables were copied into another year data file.
    virtual void CopyYearTables(fw::Database* source, fw::Database* target) {}

    // Year-end transfer: the groups of tables the module can carry (group
    // numbers, captions, table names separated by blanks), and the carry of
    // one group into another year data file.
    virtual void GetTransferTables(QVector<int>& groups, QStringList& captions,
                                   QStringList& tableLists) {}
    virtual void TransferTable(int group, int index, fw::Database* source, fw::Database* target,
                               QWidget* progress) {}

    // A change of a calendar date (number 1 to 13, texts YYYYMMDD): may the
    // module accept it, and the module's own rows after every module accepted.
    virtual bool CanChangeOpeningPeriod(int dateNo, const QString& newDate, const QString& oldDate);
    virtual void ChangeOpeningPeriod(int dateNo, const QString& newDate, const QString& oldDate) {}

    // A formula function of reports: 0 when the name is not the module's, 1
    // when it was evaluated, any other value when it failed after setting the
    // evaluator's error code.
    virtual int CallFormulaFunction(CCaculate* caller, const QString& name,
                                    const QString& arguments, QString& value, int& type);

    // Special print forms: with form number -1 the list of forms; the last
    // argument is the year database the settings work on.
    virtual void GetSpecialPrintFields(int reserved, int formNo, QVector<int>& numbers,
                                       QStringList& names, fw::Database* db) {}

    // Standard interface text: the module's descriptor section, the export
    // and the import of its data files. The import answers why the module
    // refused its data, which gives up the whole import; empty when it read
    // its files or found none of its own.
    virtual QString WriteExportDescriptor();
    virtual void ExportText() {}
    virtual QString ImportText(const QString& descriptor) { return QString(); }

    // Appends the module's default formula variables.
    virtual void GetDefaultVariables(CKqVarList& variables) {}
    // The settings menu shown while the module's tab is current; none in the base.
    virtual QMenu* GetSettingsMenu();
    // Opens the operation-log document; false when the module has none.
    virtual bool OpenLogDocument();
    // File New and File Open while the module's tab is current.
    virtual void NewDocument() {}
    virtual void OpenDocument() {}

    // Operation categories: the extra ones that follow the application's
    // own, and the module's own operations of the log (code module*100 + n).
    virtual void GetExtraOperationList(QVector<int>& numbers, QStringList& names) {}
    virtual void GetOperationList(QVector<int>& numbers, QStringList& names) {}

    // Appends this module to the application's module list and registers its
    // first document template. A module calls it exactly once.
    void AddDocTemplate(fw::DocTemplate* docTemplate);
    QWidget* GetTreePage() const { return m_pPage; }
    // Stores the tab label in the settings store; failures are ignored.
    void SaveTabLabel();

    // The value name of the tab label in the settings store.
    QString TabLabelValueName() const;

    QWidget* m_pPage = nullptr;  // not owned
    int m_nModuleNo = -1;
    unsigned m_nResourceId = 0;
    QString m_strTabLabel;
};

// The reference questions over a module list, in list order. True when no
// column that a module names for the key holds the value (the number when one
// is given, else the text). Throws fw::DbError.
bool IsUnreferencedIn(const QList<CKqDataType*>& modules, fw::Database* db, const QString& key,
                      const QString& value, const int* number = nullptr);
// Replaces the old value by the new one in every column a module names for
// the key; all columns or none (a nested transaction). Throws fw::DbError.
void UpdateReferencesIn(const QList<CKqDataType*>& modules, fw::Database* db, const QString& key,
                        const QString& oldValue, const QString& newValue,
                        const int* oldNumber = nullptr, const int* newNumber = nullptr);
// The first module of the list with that number; null when none has it.
CKqDataType* FindModuleIn(const QList<CKqDataType*>& modules, int moduleNo);
// A formula function over a module list: the first module's nonzero answer,
// 0 when no module knows the name.
int CallFormulaFunctionIn(const QList<CKqDataType*>& modules, CCaculate* caller,
                          const QString& name, const QString& arguments, QString& value, int& type);
