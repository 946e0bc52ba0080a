#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "base/kqtabledef.h"
#include "platform/db/database.h"

class CKqDataType;
class CKqEnvironment;
class CKqLogTask;

// What the operation log needs of the application that holds it: the log
// switch, the log database and the current work period (members of the
// application object), the open year data file with its operator, and the
// names of the operation codes. The shell's application object implements
// it; the log reaches it through KqLogHost().
class CKqLogHost {
public:
    virtual ~CKqLogHost() = default;

    // The program-wide log switch: while it is off no log database is opened
    // and no entry is written.
    virtual bool IsLogSwitchOn() const = 0;
    // Turns the switch for the rest of the run; the stored setting and the
    // work period are the caller's.
    virtual void SetLogSwitch(bool on) = 0;
    // The application's log database (open while a year file is open and the
    // switch is on) and its current work period.
    virtual fw::Database& GetLogDatabase() = 0;
    virtual CKqLogTask& GetCurrentLogTask() = 0;
    // The environment of the open year data file: operator, year, data folder.
    virtual CKqEnvironment& GetLogEnvironment() = 0;
    // The application's data-file extension ("zwd").
    virtual QString GetLogFileExtension() const = 0;
    // The shell's operation numbers and names (codes 0 to 99).
    virtual void GetLogOperationNames(QVector<int>& numbers, QStringList& names) = 0;
    // The registered module with that number; null when none.
    virtual CKqDataType* FindLogModule(int moduleNo) = 0;
};

// The log host of the running application; null when there is none.
CKqLogHost* KqLogHost();

// One KqLog row in memory, with the name of its operation code.
class CKqLogRow {
public:
    CKqLogRow() = default;
    virtual ~CKqLogRow() = default;
    CKqLogRow(const CKqLogRow&) = default;
    CKqLogRow& operator=(const CKqLogRow&) = default;

    int nTask = 0;
    QString sOp;
    QString sT;
    int nTaskID = 0;
    QString sOpName;
    QString sNote;
};

using CKqLogTaskArray = QVector<CKqLogTask>;
using CKqLogRowArray = QVector<CKqLogRow>;

// One work period of the operation log: a run of the program on one log
// database, identified by (nThreadID, sT1). The application holds one for the
// running program. A temporary built with an operation code and a note
// writes one log entry under the current work period:
//
//     CKqLogTask(12, QStringLiteral("新建文档：") + name);
//
// The log database lives next to the year data file, "<year>_<ext>.vrt", with
// the tables KqTask (work periods), KqLog (entries) and KqLogOp (operators).
//
// Errors. Only StartWork and OpenLogDatabase show a message through the
// interaction seam ("不能使用日志文件…" with the engine's reason) and answer
// false; they throw nothing. Every other call that reaches a log database
// throws fw::DbError and shows nothing: the entry constructors, WriteEntry and
// InsertEntry (which write nothing while the switch is off or no log
// database is open), EndWork (after closing the database), CreateLogTables,
// NewTask, RegisterOperation and the viewer's reads and DeleteTask, which
// return counts or false for a missing row.
class CKqLogTask {
public:
    CKqLogTask() = default;
    // Writes one entry with the operation code and note.
    CKqLogTask(int operationCode, const QString& note);
    // Writes one entry with the code moduleNo * 100 + operationNo.
    CKqLogTask(int moduleNo, int operationNo, const QString& note);
    virtual ~CKqLogTask() = default;
    CKqLogTask(const CKqLogTask&) = default;
    CKqLogTask& operator=(const CKqLogTask&) = default;

    int nTask = 0;
    int nThreadID = 0;
    QString sT1;
    QString sT2;
    QString sComputer;
    QString sUser;

    // Writing entries. A note is a fixed caption followed by the item; an
    // empty note becomes the name of the code; a note longer than 230 bytes
    // is cut to 230 bytes and "...". Nothing is written while the switch is
    // off or no log database is open. Throw fw::DbError.
    static void WriteEntry(int operationCode, const QString& note);
    static void InsertEntry(int task, const QString& op, const QString& time, int operationCode,
                            QString note, fw::Database* db);
    // The name of an operation code: codes below 100 are the shell's, others
    // belong to module code / 100; empty when no list holds it.
    static QString GetOperationName(int operationCode);
    // The current local time as 14 digits yyyymmddhhmmss.
    static QString GetTimeStamp();
    // The operator text of the logged-in operator: name, "(", number, ")".
    static QString GetOperatorText();

    // The work period. StartWork starts or continues the log after a year
    // data file was opened for an operator; previousOperator is the operator
    // text of the one who worked before the (re-)log-in, empty when none.
    // False when the log database can be neither opened nor created, or
    // cannot be written (the failure has been shown): the program must end
    // with exit code 1.
    static bool StartWork(const QString& previousOperator);
    // Closes the current work period (end time, end entry while the switch is
    // on) and the log database; an empty operator text names the current
    // operator. The database is closed also when a write fails; the
    // fw::DbError is passed on.
    static void EndWork(const QString& op);
    // Opens the log database of the open year data file, or creates it when
    // there is no file. A file that exists but cannot be opened is kept and
    // the failure is shown. True when the log database is open afterwards.
    static bool OpenLogDatabase();
    // The three tables of a log database, declared once, and their creation.
    // Throws fw::DbError.
    static const QVector<CKqTableDef>& Tables();
    static void CreateLogTables(fw::Database* db);
    // The log database's path for the open year data file.
    static QString GetLogFilePath();
    // Finds or inserts the KqTask row of the work period and sets its nTask.
    // A number that another program took at the same time is given up for
    // the next one. Throws fw::DbError.
    static void NewTask(CKqLogTask& task, fw::Database* db);
    // Adds the operator text to KqLogOp unless it is there.
    static void RegisterOperation(const QString& op, fw::Database* db);

    // Reading and purging, for the log viewer; each takes the database to read.
    static bool ReadTask(int task, CKqLogTask& out, fw::Database* db);
    // Every work period, ordered by number; condition: an SQL condition over
    // the KqTask columns, empty for all. Returns the count.
    static int ListTasks(const QString& condition, CKqLogTaskArray& tasks, fw::Database* db);
    static int ListOperations(QStringList& ops, fw::Database* db);
    static int ListComputers(QStringList& computers, fw::Database* db);
    // The work periods of the entries matching an SQL condition over the KqLog
    // columns, as " n " per entry; "all" and -1 for an empty condition.
    static int FindTasks(const QString& condition, QString& result, fw::Database* db);
    // The entries of a work period in time order, the higher code first
    // within a second. Returns the count.
    static int ListEntries(int task, CKqLogRowArray& rows, fw::Database* db);
    static void DeleteTask(int task, fw::Database* db);
};
