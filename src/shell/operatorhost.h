#pragma once

#include <QString>

#include <QStringList>

class CKqEnvironment;

namespace fw {
class Database;
}

// Who is working in the running application: the operating environment (the
// open year data file, its header and the logged-in operator with his
// rights) and the parameter database next to the program. The application
// object implements it, and so do the test fixtures; the code below the
// windows reaches it through RunningOperator(), as it reaches the module list
// through KqModuleHost() and the operation log through KqLogHost().
class OperatorHost {
public:
    virtual ~OperatorHost() = default;

    virtual CKqEnvironment& GetOperatorEnvironment() = 0;
    virtual fw::Database& GetOperatorParamDB() = 0;
    // Every right code of the program with its name; none by default.
    virtual void GetRightList(QStringList& codes, QStringList& names) {}
};

// The operator host of the running application; null when there is none.
OperatorHost* RunningOperator();

// The operating environment's year database, open or not; null without an
// operator host.
fw::Database* GetCurDatabase();
// The parameter database; null without an operator host.
fw::Database* GetParamDatabase();
// True when the code occurs in the logged-in operator's rights text.
bool HasRightCode(const QString& code);
// The module's two-character right code widened by its number: module 1 and
// "16" test "0116".
bool HasModuleRight(int moduleNo, const QString& code);
// The name of a right code in the running program's list of rights; empty
// when the list has no such code.
QString RightName(const QString& code);
// What a window that the operator may look into but not change says of the
// right it misses: the right by name (by code when the program's list has
// none), and who holds it in the year data file (RightHoldersNote; left out
// when the file cannot be read). Empty when the operator holds the right.
QString MissingRightNote(const QString& code);
// Opens a year data file named by outside text (a formula, a report
// reference) for reading, only when the environment's checks accept it as a
// year data file of this program. "\\" and "/" both separate folders.
bool OpenYearFileForReading(const QString& name, fw::Database& db);
