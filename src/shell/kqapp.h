#pragma once

#include <QList>
#include <QString>

#include "base/kqparam.h"
#include "base/rootapp.h"
#include "platform/database.h"
#include "shell/kqwindowrects.h"

class CKqDataType;

// The shell's application object: start-up and shut-down, the parameter
// database next to the program, the module list and the product identity.
// The product derives from it and fills the identity and the modules.
class CKqApp : public CRootApp {
public:
    CKqApp();
    ~CKqApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    // Opens the parameter database, or creates it with its settings table.
    bool OpenParamDatabase();
    // Writes the shell file types of the data file and of the log database.
    void RegisterShellTypes();

    // Choice and opening of the year data file with the operator's log-in.
    virtual bool OpenDataFileAtStart(const QString& fileName);
    virtual void SetIdentity() {}
    virtual void RegisterModules() {}
    virtual bool CreateMainFrame();

    // The parameter database's file for a program file: the program's name
    // with the extension ".PST", in the program's folder when that folder is
    // writable, else in the given folder of the user's data.
    static QString ParamDatabasePath(const QString& programPath, const QString& userDataFolder);
    // The template-box tab to select from the stored value of (1201, -2).
    static int InitialModuleTab(bool stored, const QString& value, int tabCount);

    // Product identity, filled by SetIdentity.
    int m_nProductNo = 0;
    QString m_strEdition;
    QString m_strDataFileExt;
    QString m_strDataFileTypeDesc;
    QString m_strInternalName;
    QString m_strTitle;

    QList<CKqDataType*> m_modules;
    CKqWindowRects m_windowRects;
    int m_nPrinterOffsetX = 0;
    int m_nPrinterOffsetY = 0;
    fw::Database m_paramDB;
    CKqParam m_param{&m_paramDB};
    bool m_bLogSwitch = true;

protected:
    // Start-up steps that later parts of the shell fill in.
    virtual void ShowSplash() {}
    virtual void HideSplash() {}
    virtual int TemplateBoxTabCount() const { return 0; }
    virtual void SelectTemplateBoxTab(int /*index*/) {}
    virtual void EndWorkPeriod() {}
    virtual void CloseYearDatabase() {}
};

// The single application object.
CKqApp* KqApp();
QString GetProgramPath();
fw::Database* GetParamDatabase();
