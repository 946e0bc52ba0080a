/*
 * Gives other code access to the running application's operator, rights and databases through one
 * lookup, RunningOperator(). Without a host the database pointers are null and a right counts as
 * missing. MissingRightNote builds on the right checks, and OpenYearFileForReading opens a file
 * only after an environment has accepted its path.
 */
#include "shell/operatorhost.h"

#include <QDir>

#include "platform/db/dberror.h"
#include "platform/sys/application.h"
#include "shell/kqenvironment.h"
#include "shell/operatorinfo.h"
#include "shell/yeardatafile.h"

OperatorHost* RunningOperator() {
    // The cast gives null both without an application object and with one that is no OperatorHost.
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

QString RightName(const QString& code) {
    OperatorHost* host = RunningOperator();
    if (!host) return QString();
    QStringList codes, names;
    host->GetRightList(codes, names);
    const qsizetype at = codes.indexOf(code);
    // Code and name share one index; value() gives an empty text if the name list is shorter.
    return at >= 0 ? names.value(at) : QString();
}

QString MissingRightNote(const QString& code) {
    if (HasRightCode(code)) return QString();
    const QString name = RightName(code);
    const QString right = name.isEmpty() ? QStringLiteral("此项操作权（%1）").arg(code)
                                         : QStringLiteral("“%1”权").arg(name);
    QString note = QStringLiteral("您无") + right + QStringLiteral("，这里只能查看，不能改动。");
    fw::Database* db = GetCurDatabase();
    // Without an open year file the holders cannot be looked up, so the note ends here.
    if (!db || !db->isOpen()) return note;
    try {
        // A right that the program does not list cannot be granted in its
        // operators dialog: the note says so rather than sending the user there.
        if (name.isEmpty() && RightHolders(code, db).isEmpty())
            return note + QStringLiteral("本系统的操作权限表中没有此项，不能在这里授予。");
        return note + RightHoldersNote(code, db);
    } catch (const fw::DbError&) {
        // The holders cannot be read: the missing right is said all the same.
        return note;
    }
}

bool OpenYearFileForReading(const QString& name, fw::Database& db) {
    QString path = name;
    // Where a backslash is an ordinary character, cleanPath() would not see it as a separator, so
    // it is replaced first.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = QDir::cleanPath(path);  // "…/2008.zwd/../2007.zwd" names a sibling file
    OperatorHost* host = RunningOperator();
    // The check runs on a copy of the host's environment, or on a fresh one without a host.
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
