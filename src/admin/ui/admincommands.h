#pragma once

#include <QList>
#include <QString>

#include "admin/compactor.h"
#include "shell/ui/kqruledcommands.h"

class CKqApp;

// The system administration's commands of the application's 系统 and 文件
// menus: each builds its dialog on the stack with what it needs of the
// running application and runs it modally. The application enters them with
// their rules (AdminCommandRules), which allow each before it runs.
class CKqAdminCommands {
public:
    // Every command of the system administration with its handler.
    static const QList<CKqCommandHandler<CKqApp>>& Handlers();

    static void OperatorsAndRights(CKqApp& app);
    static void Password(CKqApp& app);
    // The main window's title follows a changed unit name at once.
    static void YearFileInfo(CKqApp& app);
    static void Backup(CKqApp& app);
    // After a restore the operator logs in again. When the file could not
    // be put back and no other file is chosen, the program ends.
    static void Restore(CKqApp& app);
    // Compacting of the year data file and of the log database. A file
    // that cannot be opened again ends the program with exit code 1.
    static void CompactDataFile(CKqApp& app);
    static void CompactLogFile(CKqApp& app);
    static void SqlMaintenance(CKqApp& app);
    static void BusinessMonth(CKqApp& app);
    static void YearEndTransfer(CKqApp& app);
    static void DataCheck(CKqApp& app);
    static void SpecialPrint(CKqApp& app);
    // The standard interface text: export into a chosen folder, says what
    // could not be written; import from one, with the open document
    // windows closed first, followed by the log-in.
    static void ExportInterfaceData(CKqApp& app);
    static void ImportInterfaceData(CKqApp& app);

private:
    // The folder the user chooses; empty when cancelled.
    static QString ChooseFolder(CKqApp& app);
    static void Compact(CKqApp& app, fw::Database& db, const CDatabaseCompactor::Schema& schema,
                        int operation, const QString& kind);
};
