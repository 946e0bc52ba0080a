/*
 * Starts the administration's dialogs and long jobs from the application's menu commands. One
 * static table pairs command ids with static functions, and each function takes the database, the
 * modules and the parent window it needs from the running application it is given. Restore and
 * import replace the open year data file, so both go on to a new log-in, and end the program with
 * exit code 1 when the file was lost and the log-in opened none. The two compactions differ in
 * database, schema and texts and share Compact for the work, the messages and the log entry.
 */
#include "admin/ui/admincommands.h"

#include <QCoreApplication>
#include <QStatusBar>

#include "admin/interfacetext.h"
#include "admin/ui/backuprestoredlg.h"
#include "admin/ui/businessmonthdlg.h"
#include "admin/ui/datacheckdlg.h"
#include "admin/ui/operatorrightsdlg.h"
#include "admin/ui/passworddlg.h"
#include "admin/ui/printsetdlg.h"
#include "admin/ui/sqldlg.h"
#include "admin/ui/yearendtransferdlg.h"
#include "admin/ui/yearfileinfodlg.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqlogin.h"
#include "shell/ui/kqmainfrm.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqfolderdlg.h"

namespace {

// The shell's log operations of compacting.
constexpr int kCompactDataOperation = 8;
constexpr int kCompactLogOperation = 9;

// QCoreApplication::exit tells the event loop to stop and then returns, so the calling function
// runs on. A caller with statements left that must not run has to return by itself, as Compact
// does.
void EndProgram(CKqApp& app, int code) {
    app.setExitCode(code);
    QCoreApplication::exit(code);
}

}  // namespace

const QList<CKqCommandHandler<CKqApp>>& CKqAdminCommands::Handlers() {
    using C = CKqAdminCommands;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the caller.
    static const QList<CKqCommandHandler<CKqApp>> handlers = {
        {res::ID_KQ_OPERATORS, &C::OperatorsAndRights},
        {res::ID_KQ_PASSWORD, &C::Password},
        {res::ID_KQ_YEAR_FILE_INFO, &C::YearFileInfo},
        {res::ID_KQ_YEAR_END, &C::YearEndTransfer},
        {res::ID_KQ_BUSINESS_MONTH, &C::BusinessMonth},
        {res::ID_KQ_COMPACT_DATA, &C::CompactDataFile},
        {res::ID_KQ_COMPACT_LOG, &C::CompactLogFile},
        {res::ID_KQ_BACKUP, &C::Backup},
        {res::ID_KQ_RESTORE, &C::Restore},
        {res::ID_KQ_DATA_CHECK, &C::DataCheck},
        {res::ID_KQ_SPECIAL_PRINT, &C::SpecialPrint},
        {res::ID_KQ_SQL, &C::SqlMaintenance},
        {res::ID_KQ_IMPORT_TEXT, &C::ImportInterfaceData},
        {res::ID_KQ_EXPORT_TEXT, &C::ExportInterfaceData},
    };
    return handlers;
}

void CKqAdminCommands::OperatorsAndRights(CKqApp& app) {
    QStringList codes, names;
    app.GetRightList(codes, names);
    COperatorRightsDlg dlg(app.GetEnvironment().GetDatabase(), codes, names, app.GetModules(),
                           app.GetMainFrm());
    // Must be set before DoModal, since the renaming happens while the dialog is open. The
    // environment gets the new name first, because the title is refreshed right after it. The
    // captured application outlives the dialog, which lives on this function's stack.
    dlg.operatorList()->onAdministratorRenamed = [&app](const QString& name) {
        app.GetEnvironment().SetOperatorName(name);
        if (CKqMainFrm* frame = app.GetMainFrm()) frame->OnUpdateFrameTitle();
    };
    dlg.DoModal();
}

void CKqAdminCommands::Password(CKqApp& app) {
    CPasswordDlg dlg(app.GetEnvironment(), app.GetMainFrm());
    dlg.DoModal();
}

void CKqAdminCommands::YearFileInfo(CKqApp& app) {
    CYearFileInfoDlg dlg(app.GetEnvironment(), &app.GetParamDB(), app, app.GetMainFrm());
    dlg.DoModal();
    // Refreshed however the dialog ended, as its result is not looked at.
    if (CKqMainFrm* frame = app.GetMainFrm()) frame->OnUpdateFrameTitle();
}

void CKqAdminCommands::Backup(CKqApp& app) {
    CBackupRestoreDlg dlg(CBackupRestoreDlg::Backup, app.GetEnvironment(), &app.GetParamDB(), &app,
                          app.GetIdentity().strDataFileExt, app.GetMainFrm());
    dlg.DoModal();
}

void CKqAdminCommands::Restore(CKqApp& app) {
    CBackupRestoreDlg dlg(CBackupRestoreDlg::Restore, app.GetEnvironment(), &app.GetParamDB(), &app,
                          app.GetIdentity().strDataFileExt, app.GetMainFrm());
    // Without a main window the callback stays unset, and the dialog then restores without closing
    // anything first.
    if (CKqMainFrm* frame = app.GetMainFrm())
        dlg.closeDocuments = [frame] { return frame->closeChildFrames(); };
    // The dialog ends with OK in two cases: after a finished restore and after one that lost the
    // year data file. Both need the new log-in below; after a cancel the open file is still the
    // old one and work goes on.
    if (dlg.DoModal() != fw::IDOK) return;
    app.OpenDataFileAtStart(QString());
    // Tested after the log-in, because the user may have opened another year file there. A lost
    // file alone is therefore no reason to end: the program ends when the file was lost and the
    // database is still closed.
    if (dlg.fileLost() && !app.GetEnvironment().GetDatabase()->isOpen()) EndProgram(app, 1);
}

void CKqAdminCommands::CompactDataFile(CKqApp& app) {
    Compact(
        app, *app.GetEnvironment().GetDatabase(),
        [&app](fw::Database* db) { app.CreateDataFileSchema(db); }, kCompactDataOperation,
        QStringLiteral("当前年度文件"));
}

void CKqAdminCommands::CompactLogFile(CKqApp& app) {
    // With the log switch off the compaction stops here, before the log database is asked for.
    if (!app.IsLogSwitchOn()) {
        fw::messageBox(QStringLiteral("日志开关未打开！"), QString(), fw::MsgIcon::Error);
        return;
    }
    Compact(app, app.GetLogDatabase(), &CKqLogTask::CreateLogTables, kCompactLogOperation,
            QStringLiteral("当前日志文件"));
}

void CKqAdminCommands::SqlMaintenance(CKqApp& app) {
    CKqSqlDlg dlg(app.GetEnvironment(), app.GetMainFrm());
    dlg.DoModal();
}

void CKqAdminCommands::BusinessMonth(CKqApp& app) {
    CBusinessMonthDlg dlg(app.GetEnvironment().GetDatabase(), app.GetEnvironment().GetYear(),
                          app.GetModules(), app.GetMainFrm());
    dlg.DoModal();
}

void CKqAdminCommands::YearEndTransfer(CKqApp& app) {
    CYearEndTransferDlg dlg(app.GetEnvironment(), app.GetModules(), app.GetMainFrm());
    dlg.DoModal();
}

void CKqAdminCommands::DataCheck(CKqApp& app) {
    CDataCheckDlg dlg(app.GetEnvironment(), app.GetMainFrm());
    dlg.DoModal();
}

void CKqAdminCommands::SpecialPrint(CKqApp& app) {
    fw::Database* db = app.GetEnvironment().GetDatabase();
    // The dialog fetches the fields of an item through this callback, which fills the two lists it
    // is handed. The database pointer is captured by value, so the callback reads from the same
    // database the dialog was given.
    CKqPrintSetDlg dlg(
        db,
        [&app, db](int item, QVector<int>& numbers, QStringList& names) {
            app.GetSpecialPrintFields(0, item, numbers, names, db);
        },
        app.GetMainFrm());
    dlg.DoModal();
}

QString CKqAdminCommands::ChooseFolder(CKqApp& app) {
    CKqFolderDlg dlg(QString(), app.GetMainFrm());
    return dlg.DoModal() == fw::IDOK ? dlg.GetFolder() : QString();
}

void CKqAdminCommands::ExportInterfaceData(CKqApp& app) {
    const QString folder = ChooseFolder(app);
    if (folder.isEmpty()) return;
    QString failure;
    // Built once and used twice, for the export and for the status bar text, so that the text
    // names what this export was given.
    const QString descriptor = app.BuildInterfaceDescriptor();
    {
        // The block ends the indicator before a message box can appear.
        CKqBusyIndicator busy(app.GetMainFrm());
        failure = CInterfaceText::Export(folder, app.GetInterfaceFileName(), descriptor,
                                         app.GetModules());
    }
    // An empty text means success; otherwise it is the message to show.
    if (!failure.isEmpty()) {
        fw::messageBox(failure, QString(), fw::MsgIcon::Error);
        return;
    }
    // The export ends without a box; the status bar says where the files went.
    if (CKqMainFrm* frame = app.GetMainFrm())
        frame->statusBarWidget()->showMessage(
            CInterfaceText::ExportedText(folder, app.GetInterfaceFileName(), descriptor));
}

void CKqAdminCommands::ImportInterfaceData(CKqApp& app) {
    const QString folder = ChooseFolder(app);
    if (folder.isEmpty()) return;
    // A window that stays open, for instance because the user cancels its save question, stops the
    // import before anything is changed.
    if (CKqMainFrm* frame = app.GetMainFrm())
        if (!frame->closeChildFrames()) return;
    // The rebuilt file is of this program's data version from the start, as
    // a new year file is: the log-in that follows does not offer to upgrade it.
    CInterfaceImport import(
        app.GetEnvironment(), [&app](fw::Database* db) { app.CreateDataFileSchema(db); },
        [&app](fw::Database* db, int year) {
            app.InsertDefaults(db, year);
            RewriteVersionMarker(
                db, ProgramLabel(app.GetIdentity().strTitle, app.GetIdentity().strEdition));
        },
        app.GetModules());
    const CInterfaceImport::Result result = import.Run(folder, app.GetInterfaceFileName());
    // These two results leave without a new log-in. Every other result, Lost among them, goes on
    // to it.
    if (result == CInterfaceImport::Result::Refused || result == CInterfaceImport::Result::FellBack)
        return;
    app.OpenDataFileAtStart(QString());
    // The same rule as after a restore: a lost file ends the program if the log-in has not opened
    // another one.
    if (result == CInterfaceImport::Result::Lost && !app.GetEnvironment().GetDatabase()->isOpen())
        EndProgram(app, 1);
}

// Compacts one database and then takes one of three ways. If the file is not open again, the
// messages are shown and the program ends. If all went well, the run is logged and reported. If
// the compaction failed but the file is open again, the report alone is shown.
void CKqAdminCommands::Compact(CKqApp& app, fw::Database& db,
                               const CDatabaseCompactor::Schema& schema, int operation,
                               const QString& kind) {
    CDatabaseCompactor::Result result;
    {
        CKqBusyIndicator busy(app.GetMainFrm());
        // The operation number also picks the title: 8 gives the data file's, any other number the
        // log file's. A third kind of compaction would need its own case here.
        result =
            CDatabaseCompactor(db, schema,
                               operation == kCompactDataOperation ? QStringLiteral("整理数据文件")
                                                                  : QStringLiteral("整理日志文件"))
                .Run(busy.Progress());
    }
    const QString report = CDatabaseCompactor::Report(result, kind);
    if (!result.reopened) {
        // What went wrong and where a copy lies first, then the end.
        if (!report.isEmpty()) fw::messageBox(report, QString(), fw::MsgIcon::Error);
        fw::messageBox(CDatabaseCompactor::ReopenFailure(result, kind), QString(),
                       fw::MsgIcon::Error);
        EndProgram(app, 1);
        // Needed because EndProgram returns: without it the report would be shown a second time.
        return;
    }
    if (result.ok()) {
        try {
            // Constructing the temporary object does the logging. It runs after the compaction, so
            // an entry that cannot be written is shown as an error but takes nothing back, and the
            // report still follows.
            CKqLogTask(operation, QString());
        } catch (const fw::DbError& e) {
            fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        }
    }
    fw::messageBox(report);
}
