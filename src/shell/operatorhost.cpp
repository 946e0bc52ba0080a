#include "shell/operatorhost.h"

#include <QDir>

#include "platform/db/dberror.h"
#include "platform/sys/application.h"
#include "shell/kqenvironment.h"
#include "shell/yeardatafile.h"

OperatorHost* RunningOperator() {
    return dynamic_cast<OperatorHost*>(fw::Application::instance());
}

fw::Database* GetCurDatabase() {
    OperatorHost* host = RunningOperator();
    return host ? host->GetOperatorEnvironment().GetDatabase() : nullptr;
}

fw::Database* GetParamDatabase() {
    OperatorHost* host = RunningOperator();
    return host ? &host->GetOperatorParamDB() : nullptr;
}

bool HasRightCode(const QString& code) {
    OperatorHost* host = RunningOperator();
    return host && host->GetOperatorEnvironment().HasRight(code);
}

bool HasModuleRight(int moduleNo, const QString& code) {
    return HasRightCode(WidenRightCode(moduleNo, code));
}

bool OpenYearFileForReading(const QString& name, fw::Database& db) {
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = QDir::cleanPath(path);  // "…/2008.zwd/../2007.zwd" names a sibling file
    OperatorHost* host = RunningOperator();
    CKqEnvironment check = host ? CKqEnvironment(host->GetOperatorEnvironment()) : CKqEnvironment();
    QString folder;
    int year = 0;
    if (!check.CheckDataFile(path, folder, year, false)) return false;
    try {
        db.open(path, true);
    } catch (const fw::DbError&) {
        return false;
    }
    return true;
}
