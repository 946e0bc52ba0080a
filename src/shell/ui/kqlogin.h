#pragma once

#include <QString>

#include "platform/db/database.h"
#include "shell/kqenvironment.h"
#include "shell/operatorinfo.h"

class CKqApp;

// What both log-in dialogs check before they accept a year data file and an
// operator, and the log-in of the application itself.

// The data version check of a log-in on the open year database: a newer
// file is refused, an older one is upgraded only when the user agrees, a
// file that came from another database format is pointed out. False keeps
// the log-in dialog open. Throws fw::DbError.
bool CheckDataVersion(fw::Database* db);

// True when an operator change goes back to the operator who worked before
// it: the same operator number in the same set of books (the folder of the
// data file), with an empty password entry. That log-in asks no password.
bool IsReturningOperator(const COperatorInfo& previous, const QString& previousDataDir,
                         const CKqEnvironment& env, const QString& password);

enum class LoginCheck { Accepted, Refused, WrongPassword };

// The log-in check of a dialog on its environment, whose data file path is
// chosen: opens the file for the operator with messages, checks the password
// (not of a returning operator), then the data version, and has an operator
// without a password set one before the work starts. The database is closed
// again. Every refusal has been shown.
LoginCheck CheckLogin(CKqEnvironment& env, const QString& operatorNo, const QString& password,
                      const COperatorInfo& previous, const QString& previousDataDir,
                      const QString& ext);

// The operator a year file proposes at log-in when none is asked for: its
// default operator (the first after the administrator 101, who holds no
// right to keep the books; 102 in a new file). Empty when the file cannot be
// opened.
QString DefaultOperatorOf(const QString& path, const QString& ext);

// Has the operator of the open environment, who has no password, set one;
// it is stored as its digest. False when the operator cancels.
bool SetFirstPassword(CKqEnvironment& env);

// The label of this program in a year data file: the title, "（", the
// edition and "版）".
QString ProgramLabel(const QString& title, const QString& edition);
// Rewrites the data-version marker (9133, 1) and the program label
// (9133, 2) of a year database unless they are current. Throws fw::DbError.
void RewriteVersionMarker(fw::Database* db, const QString& label);

// The log-in of the application (CKqApp::OpenDataFileAtStart): proposes the
// last choice, runs one of the two log-in dialogs, opens the chosen year
// data file for the operator in the application's environment and brings
// the program in line with it: rights, last use, operation log, title,
// calendar, data-version marker, template box and module tables.
class CKqLogin {
public:
    explicit CKqLogin(CKqApp& app) : m_app(app) {}

    // True when a year data file is open with a logged-in operator. The
    // environment open when it starts means an operator change: a cancel
    // keeps the file and operator, and a file that cannot be opened again
    // ends the program.
    bool OpenDataFileAtStart(const QString& fileName);

private:
    // Brings the program in line with the newly opened file.
    bool PrepareOpenedFile(const QString& previousOperatorText);
    // Ends the program with the code; answers false.
    bool EndProgram(int code);

    CKqApp& m_app;
};
