/*
 * Takes the user from a proposed year data file and operator to an open database on which that
 * operator can work. CheckLogin() tries a choice on the environment it is given, with password,
 * data version and first password in that order, and closes the database again. CKqLogin works on
 * the application's environment: it notes who worked before, closes the file, runs one of two
 * dialogs and then opens the chosen file itself. Only after that does PrepareOpenedFile() start
 * the log period and adapt the file, the frame and the modules. An operator change takes the same
 * path as a program start, but where the file cannot be opened again it ends the program.
 */
#include "shell/ui/kqlogin.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "base/kqdatatype.h"
#include "base/kqparam.h"
#include "platform/db/dberror.h"
#include "platform/db/sqltext.h"
#include "platform/sys/interaction.h"
#include "shell/kqlogtask.h"
#include "shell/kqperiodlist.h"
#include "shell/ui/dulkfiledlg.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqpassworddlg.h"
#include "shell/ui/kqtemplatebox.h"
#include "shell/ui/opendatafiledlg.h"
#include "shell/unfinishedwork.h"

namespace {

// CheckDataVersion() reads and RewriteVersionMarker() writes two rows of this group: number 1
// carries the data version in CsVal, number 2 the program label.
constexpr int kVersionGroup = 9133;
// The data version this program writes and reads.
constexpr int kDataVersion = 5;

int NumberOf(const QString& text) {
    return int(fw::leadingNumber(text.trimmed()));
}

// Canonical paths make two spellings or a symbolic link of one folder equal. They are empty for a
// folder that does not exist, and then the plain texts are compared. An empty name matches
// nothing, not even another empty one.
bool SameFolder(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return ca.isEmpty() || cb.isEmpty() ? a == b : ca == cb;
}

// The program that made a file, in quotes, as the version messages name
// it; nothing for a file that names none.
QString QuotedProgram(const QString& program) {
    return program.isEmpty() ? QString() : QStringLiteral("“%1”").arg(program);
}

}  // namespace

// Only reads and asks; the marker itself is rewritten later by RewriteVersionMarker(). With
// kDataVersion at 5, a stored 7 is refused, 5 passes without a question and 4 asks the user. A
// file without a marker keeps the -1 and is therefore asked about like an old one.
bool CheckDataVersion(fw::Database* db) {
    CKqParam param(db);
    CKqParam marker, label;
    int nameNo = -1, value = -1;
    if (param.Read(kVersionGroup, 1, marker) > 0) {
        nameNo = NumberOf(marker.CsNa);
        value = NumberOf(marker.CsVal);
    }
    const QString program =
        param.Read(kVersionGroup, 2, label) > 0 ? label.CsVal.trimmed() : QString();
    if (value > kDataVersion) {
        fw::messageBox(
            QStringLiteral("这是高版本软件%1创建的数据文件,不能打开！").arg(QuotedProgram(program)),
            QString(), fw::MsgIcon::Error);
        return false;
    }
    // No and Cancel both refuse the file; only Yes goes on.
    if (value < kDataVersion &&
        fw::interaction().message(QStringLiteral("这是低版本软件%1创建的数据文件，要升级数据吗？")
                                      .arg(QuotedProgram(program)),
                                  QString(), fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel,
                                  fw::MsgAnswer::Yes) != fw::MsgAnswer::Yes)
        return false;
    // RewriteVersionMarker() writes 0 here and -1 stands for a missing marker, so neither brings
    // the hint. The hint does not stop the log-in.
    if (nameNo != 0 && nameNo != -1)
        fw::messageBox(QStringLiteral("此文件中的数据原来是其他数据库格式的，"
                                      "用此版软件打开后，需要手工修改部份公式，方可正常使用！"),
                       QString(), fw::MsgIcon::Information);
    return true;
}

// At a program start the previous data folder is passed as empty, which makes SameFolder() false,
// so the password can be left out only during an operator change.
bool IsReturningOperator(const COperatorInfo& previous, const QString& previousDataDir,
                         const CKqEnvironment& env, const QString& password) {
    return password.isEmpty() && !previous.m_strNo.isEmpty() &&
           previous.m_strNo == env.GetOperatorNo() && SameFolder(previousDataDir, env.GetDataDir());
}

bool SetFirstPassword(CKqEnvironment& env) {
    CKqPasswordDlg dlg(
        CKqPasswordDlg::Mode::Set,
        QStringLiteral("操作员“%1”还没有口令，请设置口令后开始工作。").arg(env.GetOperatorName()));
    if (dlg.DoModal() != fw::IDOK) {
        fw::messageBox(QStringLiteral("操作员必须先设置口令，才能开始工作！"), QString(),
                       fw::MsgIcon::Warning);
        return false;
    }
    if (!StoreOperatorPassword(env.GetOperatorNo(), dlg.m_strPassword, env.GetDatabase()))
        return false;
    // The operator is read back so that the environment holds the password in its stored form, not
    // as it was typed.
    COperatorInfo stored;
    if (ReadOperator(env.GetOperatorNo(), stored, env.GetDatabase()))
        env.SetPassword(stored.m_strPassword);
    return true;
}

// The password is checked before the version, so a user who does not know it gets no upgrade
// question. Each return after the successful Open() closes the database first; a caller that wants
// to work on the file has to open it again.
LoginCheck CheckLogin(CKqEnvironment& env, const QString& operatorNo, const QString& password,
                      const COperatorInfo& previous, const QString& previousDataDir,
                      const QString& ext) {
    if (!env.Open(env.GetDataFilePath(), operatorNo, true, ext)) return LoginCheck::Refused;
    // An operator that is gone gives way to the default one; the password
    // asked for is the chosen operator's, so the log-in stops here.
    if (env.GetOperatorNo() != operatorNo) {
        env.CloseDatabase();
        return LoginCheck::Refused;
    }
    if (!IsReturningOperator(previous, previousDataDir, env, password) &&
        !CheckOperatorPassword(password, env.GetPassword())) {
        env.CloseDatabase();
        fw::messageBox(QStringLiteral("操作员口令不正确！"), QString(), fw::MsgIcon::Warning);
        return LoginCheck::WrongPassword;
    }
    bool ok = false;
    // A database error in either step becomes a message and a refusal, so that the close below
    // still takes place.
    try {
        ok = CheckDataVersion(env.GetDatabase());
        // Comes after the version check because it writes to the file; a file refused for its
        // version gets no new password.
        if (ok && PasswordMustBeSet(env.GetPassword())) ok = SetFirstPassword(env);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        ok = false;
    }
    env.CloseDatabase();
    return ok ? LoginCheck::Accepted : LoginCheck::Refused;
}

// The number is asked for after the close, so this relies on the environment keeping its operator
// when the database is closed.
QString DefaultOperatorOf(const QString& path, const QString& ext) {
    CKqEnvironment probe;
    if (!probe.Open(path, QString(), false, ext)) return QString();
    probe.CloseDatabase();
    return probe.GetOperatorNo();
}

QString ProgramLabel(const QString& title, const QString& edition) {
    return title + QStringLiteral("（") + edition + QStringLiteral("版）");
}

// Checks the two rows separately and leaves each alone when it is current, so opening an
// up-to-date file writes nothing. The version is compared for equality, so a 7 would be replaced
// by 5 just as a 4 is; CheckDataVersion() must have turned newer files away before this runs.
void RewriteVersionMarker(fw::Database* db, const QString& label) {
    CKqParam param(db);
    CKqParam row;
    const bool current = param.Read(kVersionGroup, 1, row) > 0 && NumberOf(row.CsNa) == 0 &&
                         NumberOf(row.CsVal) == kDataVersion;
    if (!current) {
        // The old row goes first, so that the insert leaves one row under this number.
        param.Delete(kVersionGroup, 1);
        CKqParam marker;
        marker.Set(kVersionGroup, 1, QStringLiteral("0"), QString::number(kDataVersion));
        param.Insert(marker, nullptr, fw::dbFailOnError);
    }
    CKqParam program;
    // A label that differs only in case or outer blanks counts as current.
    if (param.Read(kVersionGroup, 2, program) > 0 &&
        program.CsVal.trimmed().compare(label, Qt::CaseInsensitive) == 0)
        return;
    param.Delete(kVersionGroup, 2);
    CKqParam labelRow;
    labelRow.Set(kVersionGroup, 2, QString(), label);
    param.Insert(labelRow, nullptr, fw::dbFailOnError);
}

// QCoreApplication::exit() returns to its caller and has no effect while no event loop runs.
// Callers therefore have to return at once, and the false answer tells them that no file is ready.
bool CKqLogin::EndProgram(int code) {
    m_app.setExitCode(code);
    QCoreApplication::exit(code);
    return false;
}

bool CKqLogin::OpenDataFileAtStart(const QString& fileName) {
    CKqEnvironment& env = m_app.GetEnvironment();
    const QString ext = m_app.GetIdentity().strDataFileExt;

    // 1. Who worked before, and the starting values.
    const QString previousText =
        env.GetOperatorNo().isEmpty()
            ? QString()
            : env.GetOperatorName() + QLatin1Char('(') + env.GetOperatorNo() + QLatin1Char(')');
    // Copied now because the steps below open other files in the same environment; the dialogs
    // need the earlier operator to recognise a return to him.
    COperatorInfo previous;
    previous.m_strNo = env.GetOperatorNo();
    previous.m_strName = env.GetOperatorName();
    previous.m_strPassword = env.GetPassword();
    // An open database is what tells an operator change from a program start. This must be read
    // before step 3 closes it.
    const bool operatorChange = env.GetDatabase()->isOpen();
    const QString previousDataDir = operatorChange ? env.GetDataDir() : QString();
    QString path, operatorNo;
    QString root = CKqEnvironment::DefaultRootDir();
    int fileDialogMode = 1;
    int listStyle = 0;

    // 2. The proposal: the open file, the command line's file or the last use.
    // A proposed file is only looked at: a file that another program is
    // writing is proposed all the same, and the log-in waits for it.
    using Glance = CKqEnvironment::Glance;
    if (operatorChange) {
        path = env.GetDataFilePath();
        operatorNo = env.GetOperatorNo();
        root = env.GetRootDir();
        fileDialogMode = env.GetFileDialogMode();
        listStyle = env.GetListStyle();
    } else if (!fileName.isEmpty()) {
        // A file refused at a glance gets a second try with the full Open(); only when that fails
        // too does the log-in end without a dialog. The dialog mode stays at 1, so a file from the
        // command line leads to the file dialog.
        if (env.OpenAtAGlance(fileName, QString(), ext) == Glance::Refused &&
            !env.Open(fileName, QString(), true, ext))
            return false;
        path = env.GetDataFilePath();
    } else {
        QString lastRoot;
        const bool read = CKqEnvironment::ReadLastUse(
            path, operatorNo, m_app.GetIdentity().strInternalName, m_app.GetIdentity().strEdition,
            lastRoot, fileDialogMode, listStyle);
        if (!lastRoot.isEmpty()) root = lastRoot;
        // If the last use cannot be read or its file is refused, path and operator are emptied and
        // mode 0 selects COpenDataFileDlg. The root folder of the last use is kept as its starting
        // place.
        if (!read || env.OpenAtAGlance(path, operatorNo, ext) == Glance::Refused) {
            path.clear();
            operatorNo.clear();
            fileDialogMode = 0;
            listStyle = 0;
        }
    }

    // 3. Nothing stays open while the user chooses.
    env.CloseDatabase();

    // 4. The dialog of the last use.
    bool chosen = false;
    // Both dialogs work on an environment of their own, and their choice is copied back only after
    // OK. The mode is copied too, so the dialog used now can decide which one comes next time.
    if (fileDialogMode) {
        // For the extension "zwd" this gives the type description followed by "(*.zwd)|*.zwd||".
        const QString filter = m_app.GetIdentity().strDataFileTypeDesc + QStringLiteral("(*.") +
                               ext + QStringLiteral(")|*.") + ext + QStringLiteral("||");
        CDulkFileDlg dlg(operatorNo, true, ext, path, 0, filter);
        dlg.m_previousOperator = previous;
        dlg.m_strPreviousDataDir = previousDataDir;
        if (dlg.DoModal() == fw::IDOK) {
            chosen = true;
            path = dlg.m_env.GetDataFilePath();
            operatorNo = dlg.m_env.GetOperatorNo();
            fileDialogMode = dlg.m_env.GetFileDialogMode();
        }
    } else {
        COpenDataFileDlg dlg(operatorNo, path, root);
        dlg.m_previousOperator = previous;
        dlg.m_strPreviousDataDir = previousDataDir;
        dlg.m_nListStyle = listStyle;
        if (dlg.DoModal() == fw::IDOK) {
            chosen = true;
            path = dlg.m_env.GetDataFilePath();
            operatorNo = dlg.m_env.GetOperatorNo();
            root = dlg.m_env.GetRootDir();
            fileDialogMode = dlg.m_env.GetFileDialogMode();
            listStyle = dlg.m_nListStyle;
        }
    }

    // 5. A cancel ends the start; during an operator change the file and
    // operator stay.
    if (!chosen && !operatorChange) return false;

    // 6. Open the chosen file for the operator; an operation cut short on
    // it is told of, and its safety copy may come back. A file on which
    // another program's operation still runs does not open, as while that
    // operation holds it.
    if (!env.Open(path, operatorNo, true, ext)) return operatorChange ? EndProgram(0) : false;
    switch (CUnfinishedWork::Check(*env.GetDatabase())) {
        case CUnfinishedWork::Outcome::PutBack:
            // The safety copy has replaced the data that Open() read the header from, so the
            // header is read again.
            env.ReadHeader(false);
            break;
        case CUnfinishedWork::Outcome::InUse:
            env.CloseDatabase();
            return operatorChange ? EndProgram(0) : false;
        case CUnfinishedWork::Outcome::Nothing:
            break;
    }

    // 7. - 8. The operator's rights; the last use for the next start.
    env.SetRootDir(root);
    env.SetFileDialogMode(fileDialogMode);
    env.SetListStyle(listStyle);
    env.LoadRights();
    // Written only after the file has opened and passed step 6, so a cancelled start or a file
    // that fails to open does not replace the last use.
    CKqEnvironment::WriteLastUse(env.GetDataFilePath(), env.GetOperatorNo(),
                                 m_app.GetIdentity().strInternalName,
                                 m_app.GetIdentity().strEdition, root, fileDialogMode, listStyle);
    return PrepareOpenedFile(previousText);
}

// Expects the environment to hold the open file, the operator and his rights. The frame may be
// null: the steps that need it are skipped, while the data is prepared all the same.
bool CKqLogin::PrepareOpenedFile(const QString& previousOperatorText) {
    CKqEnvironment& env = m_app.GetEnvironment();
    // 9. The work period of the operation log.
    if (!CKqLogTask::StartWork(previousOperatorText)) return EndProgram(1);
    if (m_app.GetLogDatabase().isOpen()) CUnfinishedWork::Check(m_app.GetLogDatabase());

    CKqMainFrm* frame = m_app.GetMainFrm();
    if (frame) frame->OnUpdateFrameTitle();  // 10.
    fw::Database* db = env.GetDatabase();
    try {
        RepairCalendar(db, env.GetYear());  // 11.
        RewriteVersionMarker(
            db, ProgramLabel(m_app.GetIdentity().strTitle, m_app.GetIdentity().strEdition));  // 12.
        if (frame) frame->RestoreTemplateBox(m_app.GetParam());                               // 13.
        // A DbError from one module leaves the later ones unprepared; the handler below then
        // closes the database, so the program does not go on with half its tables.
        for (CKqDataType* module : m_app.GetModules()) {                                      // 14.
            module->CreateTables(db);
            module->LoadPageStyle();
            module->RefreshTreePage();
        }
    } catch (const fw::DbError& e) {
        fw::messageBox(
            QStringLiteral("不能准备年度文件“%1”：\n%2").arg(env.GetDataFilePath(), e.text()),
            QString(), fw::MsgIcon::Error);
        env.CloseDatabase();
        return false;
    }
    // Stands behind the handler, so a file that could not be prepared does not bring up the box
    // here.
    if (frame && frame->templateBox()) frame->templateBox()->show();  // 15.
    return true;
}
