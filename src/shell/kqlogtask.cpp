/*
 * Writes and reads the operation log through the host that KqLogHost() finds; the host holds the
 * one log database and the current work period that the static methods here share. StartWork opens
 * the database, has NewTask number the period and writes the start entry. Later entries carry that
 * number until EndWork stamps the end time and closes the database. Entry writes end in
 * InsertEntry, which tests the switch and the open state on behalf of its callers. The viewer's
 * reads work on the database passed to them and need the host only for the names of operation
 * codes.
 */
#include "shell/kqlogtask.h"
#include "shell/kqlogreads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "base/dbfunctions.h"
#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "base/kqfilenamechecker.h"
#include "platform/db/newdatafile.h"
#include "platform/db/recordset.h"
#include "platform/sys/application.h"
#include "platform/sys/clock.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "shell/kqenvironment.h"

namespace {

// Widths of the log's text columns, in bytes.
constexpr int kOperatorBytes = 20;
constexpr int kNameBytes = 240;
// Below the 240 bytes of the sNote column, which leaves room for the "..." that InsertEntry adds
// to a cut note.
constexpr int kNoteBytes = 230;
// Work-period numbers tried before a clash is given up as an error.
constexpr int kTaskAttempts = 100;

const QString kOperatorCaption = QStringLiteral("操作员：");

// The widths count GBK bytes, not QString characters: a Chinese character takes two, so sOp holds
// at most ten of them.
QString Fit(const QString& text, int bytes) {
    return fw::gbk::leftBytes(text, bytes);
}

// The work period's key condition and its values.
const QString kPeriodKey = QStringLiteral("nThreadID=? And sT1=?");
// The values stand in the order of the two ? in kPeriodKey; placeholders ahead of the key need
// their values ahead of these, as in EndWork's update. The start time belongs to the key because
// the system can give a process id again to a later run.
fw::SqlParams PeriodValues(const CKqLogTask& task) {
    return {task.nThreadID, task.sT1};
}

// Makes both paths absolute against the current directory and compares them as text, case
// included; links are not resolved.
bool SamePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

void ReportFailure(const QString& path, const QString& reason) {
    // The two-argument arg() fills both places in one pass, so a "%2" that happens to stand in the
    // path is left alone.
    fw::messageBox(
        QStringLiteral("不能使用日志文件“%1”：\n%2").arg(QDir::toNativeSeparators(path), reason),
        QString(), fw::MsgIcon::Error);
}

// The lists run in parallel: the name at the first matching number wins, the search stops at the
// end of the shorter list, and a number not found gives an empty name.
QString FindName(const QVector<int>& numbers, const QStringList& names, int number) {
    for (int i = 0; i < numbers.size() && i < names.size(); ++i)
        if (numbers.at(i) == number) return names.at(i);
    return QString();
}

}  // namespace

// A missing application object and one that does not implement the interface both give null, so
// the callers here test the result before they use it.
CKqLogHost* KqLogHost() {
    return dynamic_cast<CKqLogHost*>(fw::Application::instance());
}

// The object's own fields keep their defaults: the entry goes under the number of the host's
// current period, not under this nTask.
CKqLogTask::CKqLogTask(int operationCode, const QString& note) {
    WriteEntry(operationCode, note);
}

// operationNo has to stay within 0 to 99: module 3 with operation 112 would give 412, which
// GetOperationName reads as operation 12 of module 4.
CKqLogTask::CKqLogTask(int moduleNo, int operationNo, const QString& note) {
    WriteEntry(moduleNo * 100 + operationNo, note);
}

void CKqLogTask::WriteEntry(int operationCode, const QString& note) {
    CKqLogHost* host = KqLogHost();
    if (!host) return;
    // Period number, operator and time are taken at the moment of the call, so an entry belongs to
    // whoever is logged in then.
    InsertEntry(host->GetCurrentLogTask().nTask, GetOperatorText(), GetTimeStamp(), operationCode,
                note, &host->GetLogDatabase());
}

void CKqLogTask::InsertEntry(int task, const QString& op, const QString& time, int operationCode,
                             QString note, fw::Database* db) {
    CKqLogHost* host = KqLogHost();
    if (!host || !host->IsLogSwitchOn() || !db || !db->isOpen()) return;
    // A code without a name leaves the note empty, and the entry is still written.
    if (note.isEmpty()) note = GetOperationName(operationCode);
    // Only a note that is really shortened gets the dots: one of 230 bytes is stored as it is, one
    // of 300 becomes at most 233.
    if (fw::gbk::byteLength(note) > kNoteBytes)
        note = Fit(note, kNoteBytes) + QStringLiteral("...");
    db->execute(QStringLiteral("Insert Into KqLog(nTask,sOp,sT,nTaskID,sNote) Values(?,?,?,?,?)"),
                {task, Fit(op, kOperatorBytes), time, operationCode, note}, fw::dbFailOnError);
}

QString CKqLogTask::GetOperationName(int operationCode) {
    CKqLogHost* host = KqLogHost();
    if (!host) return QString();
    QVector<int> numbers;
    QStringList names;
    if (operationCode < 100) {
        host->GetLogOperationNames(numbers, names);
        return FindName(numbers, names, operationCode);
    }
    // Undoes moduleNo * 100 + operationNo: 312 asks module 3 for the name of its operation 12.
    CKqDataType* module = host->FindLogModule(operationCode / 100);
    if (!module) return QString();
    module->GetOperationList(numbers, names);
    return FindName(numbers, names, operationCode % 100);
}

QString CKqLogTask::GetTimeStamp() {
    // The clock is read once, so that date and time cannot fall on two sides of midnight.
    const QDateTime now = fw::clock::now();
    const QDate d = now.date();
    const QTime t = now.time();
    // The widths pad with blanks, which then become zeros: month 3 gives " 3" and then "03". The
    // fixed length makes text order equal time order, on which the sort by sT in ListEntries
    // rests.
    return QString::asprintf("%4d%2d%2d%2d%2d%2d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second())
        .replace(QLatin1Char(' '), QLatin1Char('0'));
}

// This text also serves as the operator's identity: StartWork compares it uncut with
// previousOperator, so that argument must have been formed the same way.
QString CKqLogTask::GetOperatorText() {
    CKqLogHost* host = KqLogHost();
    if (!host) return QString();
    const CKqEnvironment& env = host->GetLogEnvironment();
    return env.GetOperatorName() + QLatin1Char('(') + env.GetOperatorNo() + QLatin1Char(')');
}

// The path follows the environment at the time of the call. After another year file is opened it
// names the new log while the database still has the old one open, and StartWork tells the two
// cases apart by that difference.
QString CKqLogTask::GetLogFilePath() {
    CKqLogHost* host = KqLogHost();
    if (!host) return QString();
    CKqEnvironment& env = host->GetLogEnvironment();
    return QDir(env.GetDataDir())
        .filePath(QStringLiteral("%1_%2.vrt").arg(env.GetYear()).arg(host->GetLogFileExtension()));
}

const QVector<CKqTableDef>& CKqLogTask::Tables() {
    using C = CKqColumnDef;
    // OpenLogDatabase creates these tables only in a new or empty database. For a log that has
    // tables it passes on just the definitions with indexes, to EnsureIndexes.
    static const QVector<CKqTableDef> tables{
        {QStringLiteral("KqTask"),
         {C::Long("nTask"), C::Long("nThreadID"), C::Char("sT1", 14), C::Char("sT2", 14),
          C::Char("sComputer", kNameBytes), C::Char("sUser", kNameBytes)},
         {}},
        {QStringLiteral("KqLog"),
         {C::Long("nTask"), C::Char("sOp", kOperatorBytes), C::Char("sT", 14), C::Long("nTaskID"),
          C::Char("sNote", 240)},
         // The viewer reads a work period's entries, by category.
         {{QStringLiteral("KqLog_Task"), {QStringLiteral("nTask"), QStringLiteral("nTaskID")}}}},
        {QStringLiteral("KqLogOp"), {C::Char("sOp", kOperatorBytes)}, {}},
    };
    return tables;
}

void CKqLogTask::CreateLogTables(fw::Database* db) {
    for (const CKqTableDef& table : Tables()) CreateTable(db, table);
}

bool CKqLogTask::OpenLogDatabase() {
    CKqLogHost* host = KqLogHost();
    if (!host || !host->IsLogSwitchOn()) return false;
    fw::Database& db = host->GetLogDatabase();
    // The log that was open is closed before anything can fail, so a false answer from here on
    // leaves the database closed, as StartWork expects at the next log-in.
    db.close();
    const QString path = GetLogFilePath();
    if (!QFileInfo::exists(path)) {
        // Built whole beside its place, it takes the place only while no
        // other program's log is there: programs that log in together on a
        // new year keep one log, and none removes another's.
        try {
            fw::createDataFileOnce(path, [](fw::Database& made) { CreateLogTables(&made); });
        } catch (const fw::DbError& e) {
            ReportFailure(path, e.text());
            return false;
        }
    }
    // A file that cannot be opened (locked, shared, damaged, not a database)
    // may still hold the log of earlier work: it is kept and the failure shown.
    try {
        // Reached for a file just made as well as for one found, so both pass the same checks.
        db.open(path);
        // An empty database, left by a creation that broke off, gets its tables;
        // a log of an earlier version gets the index the viewer reads by.
        if (db.tableDefs().isEmpty()) {
            fw::Transaction transaction(db);  // asked again inside: another program may be at it
            if (db.tableDefs().isEmpty()) CreateLogTables(&db);
            transaction.commit();
        } else {
            // A try of its own keeps a failed index from the outer handler, which would close the
            // log and report it as unusable.
            try {
                for (const CKqTableDef& table : Tables())
                    if (!table.indexes.isEmpty()) EnsureIndexes(&db, table);
            } catch (const fw::DbError&) {
                // The index only speeds the viewer up; the log works without it.
            }
        }
    } catch (const fw::DbError& e) {
        db.close();
        ReportFailure(path, e.text());
        return false;
    }
    return true;
}

void CKqLogTask::NewTask(CKqLogTask& task, fw::Database* db) {
    // A period that goes on after another log-in finds its row here and keeps its number. 0 is
    // taken to mean no row, which is why numbers start at 1.
    task.nTask = QueryScalarLong(
        db,
        {QStringLiteral("SELECT val(nTask) FROM KqTask Where ") + kPeriodKey, PeriodValues(task)});
    if (task.nTask != 0) return;
    for (int attempt = 0; attempt < kTaskAttempts; ++attempt) {
        // Max() over an empty table has no value, so the first number is set apart. Otherwise the
        // highest counts: after 1, 2 and 7 comes 8, and gaps below it are not refilled. Each
        // attempt reads the maximum afresh, past the numbers taken meanwhile.
        task.nTask = QueryScalarLong(db, QStringLiteral("SELECT Count(*) FROM KqTask")) == 0
                         ? 1
                         : QueryScalarLong(db, QStringLiteral("SELECT Max(nTask) FROM KqTask")) + 1;
        const int count = GuardedWrite(
            db,
            {QStringLiteral("Insert Into KqTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) "
                            "Values(?,?,?,?,?,?)"),
             {task.nTask, task.nThreadID, task.sT1, task.sT2, Fit(task.sComputer, kNameBytes),
              Fit(task.sUser, kNameBytes)}},
            {QStringLiteral("Select Count(*) From KqTask Where nTask=?"), {task.nTask}});
        // Another program took the number at the same time: take the next one,
        // so that no two periods share a number.
        if (count < 2) return;
    }
    throw fw::DbError(QStringLiteral("日志文件中找不到空闲的工作时段编号。"));
}

// The text is cut once and used in both statements: a count by the uncut text would not find the
// stored form of a longer one.
void CKqLogTask::RegisterOperation(const QString& op, fw::Database* db) {
    const QString value = Fit(op, kOperatorBytes);
    GuardedWrite(db, {QStringLiteral("Insert Into KqLogOp(sOp) Values(?)"), {value}},
                 {QStringLiteral("Select Count(*) From KqLogOp Where sOp=?"), {value}});
}

bool CKqLogTask::StartWork(const QString& previousOperator) {
    CKqLogHost* host = KqLogHost();
    // With the log switched off the program may go on, so this counts as success.
    if (!host || !host->IsLogSwitchOn()) return true;
    fw::Database& db = host->GetLogDatabase();
    CKqLogTask& current = host->GetCurrentLogTask();
    const QString op = GetOperatorText();
    try {
        if (!db.isOpen()) {
            if (!OpenLogDatabase()) return false;
            // The period's identity is formed only here, when no log was open. The other branches
            // keep nThreadID and sT1, by which NewTask finds the row in the same log or adds one
            // to another.
            current.nThreadID = int(QCoreApplication::applicationPid());
            current.sComputer = GetLocalComputerName();
            current.sUser = GetLogonUserName();
            current.sT1 = GetTimeStamp();
            // Start and end are equal until EndWork writes the end, so a run that breaks off
            // leaves a period of no length.
            current.sT2 = current.sT1;
        } else if (SamePath(db.path(), GetLogFilePath())) {
            // Another log-in on the same year file: the period goes on.
            if (previousOperator == op) return true;
            // A change of operator ends the old one's work with an entry only; EndWork would close
            // the database that the start entry below needs.
            if (!previousOperator.isEmpty())
                InsertEntry(current.nTask, previousOperator, GetTimeStamp(), 0,
                            kOperatorCaption + previousOperator + QStringLiteral(" 结束工作"), &db);
        } else {
            // Another year file: the period moves to its log with its first start.
            EndWork(previousOperator);
            // EndWork has closed the old log, but current still holds its number there; NewTask
            // below replaces it with the number in the new log.
            if (!OpenLogDatabase()) return false;
        }
        // Comes before the start entry, which is stored under the number set here.
        NewTask(current, &db);
        InsertEntry(current.nTask, op, GetTimeStamp(), 0,
                    kOperatorCaption + op + QStringLiteral(" 开始工作"), &db);
        RegisterOperation(op, &db);
    } catch (const fw::DbError& e) {
        // Asked before close(), since isOpen() would answer false afterwards and the message would
        // then always take its path from the environment.
        const QString path = db.isOpen() ? db.path() : GetLogFilePath();
        db.close();
        ReportFailure(path, e.text());
        return false;
    }
    return true;
}

void CKqLogTask::EndWork(const QString& op) {
    CKqLogHost* host = KqLogHost();
    if (!host) return;
    fw::Database& db = host->GetLogDatabase();
    if (!db.isOpen()) return;
    const CKqLogTask& current = host->GetCurrentLogTask();
    try {
        // One time stamp serves both the period's end and the end entry, so the two agree.
        const QString now = GetTimeStamp();
        const fw::SqlParams key = PeriodValues(current);
        // The row may be gone, for instance through DeleteTask; the end time is then skipped, and
        // the end entry is still written.
        if (QueryScalarLong(
                &db, {QStringLiteral("Select Count(*) From KqTask Where ") + kPeriodKey, key}) > 0)
            db.execute(QStringLiteral("Update KqTask Set sT2=? Where ") + kPeriodKey,
                       fw::SqlParams{now} + key, fw::dbFailOnError);
        const QString name = op.isEmpty() ? GetOperatorText() : op;
        InsertEntry(current.nTask, name, now, 1,
                    kOperatorCaption + name + QStringLiteral(" 结束工作"), &db);
    } catch (...) {
        // Closed whatever was thrown: StartWork takes an open database for a period still running.
        db.close();
        throw;
    }
    db.close();
}

bool CKqLogTask::ReadTask(int task, CKqLogTask& out, fw::Database* db) {
    fw::Recordset rs(*db);
    rs.open(QStringLiteral("SELECT RTrim(sT1),RTrim(sT2),RTrim(sComputer),\t\tRTrim(sUser),"
                           "nThreadID From KqTask Where nTask=?"),
            {task});
    // Set even when the row is missing; the other fields then keep what the caller had in them.
    out.nTask = task;
    if (rs.isEOF()) return false;
    out.sT1 = rs.getText(0);
    out.sT2 = rs.getText(1);
    out.sComputer = rs.getText(2);
    out.sUser = rs.getText(3);
    out.nThreadID = rs.getLong(4);
    return true;
}

// Nothing is bound here, so the condition must carry its values in its own text.
int CKqLogTask::ListTasks(const QString& condition, CKqLogTaskArray& tasks, fw::Database* db) {
    return ListLogTasks(condition, {}, tasks, db);
}

int ListLogTasks(const QString& condition, const fw::SqlParams& params, CKqLogTaskArray& tasks,
                 fw::Database* db) {
    tasks.clear();
    // The fields are read below by position, 0 to 5, so the column order and those indexes must
    // change together.
    QString sql = QStringLiteral(
        "SELECT RTrim(sT1),RTrim(sT2),RTrim(sComputer),\t\tRTrim(sUser),nThreadID,nTask From "
        "KqTask");
    // Needs no brackets, unlike in HasLogEntries, because no other condition is joined to it.
    if (!condition.isEmpty()) sql += QStringLiteral(" Where ") + condition;
    sql += QStringLiteral(" Order By nTask");
    fw::Recordset rs(*db);
    for (rs.open(sql, params); !rs.isEOF(); rs.moveNext()) {
        CKqLogTask task;
        task.sT1 = rs.getText(0);
        task.sT2 = rs.getText(1);
        task.sComputer = rs.getText(2);
        task.sUser = rs.getText(3);
        task.nThreadID = rs.getLong(4);
        task.nTask = rs.getLong(5);
        tasks.append(task);
    }
    return int(tasks.size());
}

int CKqLogTask::ListOperations(QStringList& ops, fw::Database* db) {
    ops.clear();
    fw::Recordset rs(*db);
    for (rs.open(QStringLiteral("SELECT RTrim(sOp) From KqLogOp")); !rs.isEOF(); rs.moveNext())
        ops << rs.getText(0);
    return int(ops.size());
}

int CKqLogTask::ListComputers(QStringList& computers, fw::Database* db) {
    computers.clear();
    fw::Recordset rs(*db);
    // A computer has a row for each of its periods; distinct names it once.
    for (rs.open(QStringLiteral("SELECT distinct RTrim(sComputer) From KqTask")); !rs.isEOF();
         rs.moveNext())
        computers << rs.getText(0);
    return int(computers.size());
}

// Entries of one period repeat its number: two entries of period 3 and one of 7 can give " 3  3  7
// " with count 3. The blanks on both sides let a search for " 3 " pass over 13.
int CKqLogTask::FindTasks(const QString& condition, QString& result, fw::Database* db) {
    if (condition.isEmpty()) {
        result = QStringLiteral("all");
        return -1;
    }
    result.clear();
    int count = 0;
    fw::Recordset rs(*db);
    for (rs.open(QStringLiteral("SELECT nTask From KqLog Where ") + condition); !rs.isEOF();
         rs.moveNext(), ++count)
        result += QStringLiteral(" %1 ").arg(rs.getLong(0));
    return count;
}

bool HasLogEntries(int task, const QString& condition, const fw::SqlParams& params,
                   fw::Database* db) {
    if (condition.isEmpty()) return true;
    // The period's ? stands first in the statement, so its value goes ahead of the condition's.
    fw::SqlParams values{task};
    values += params;
    fw::Recordset rs(*db);
    // And binds tighter than Or: without the brackets, a condition such as "sOp=? Or sOp=?" would
    // accept entries of other periods.
    rs.open(QStringLiteral("SELECT nTask From KqLog Where nTask=? And (") + condition +
                QStringLiteral(")"),
            values);
    return !rs.isEOF();
}

int CKqLogTask::ListEntries(int task, CKqLogRowArray& rows, fw::Database* db) {
    rows.clear();
    QHash<int, QString> names;
    // A period's entries repeat their operator and many of their notes: the
    // rows share one copy of each text.
    QSet<QString> texts;
    fw::Recordset rs(*db);
    rs.open(QStringLiteral("SELECT RTrim(sOp),RTrim(sT),RTrim(sNote),nTaskID From KqLog "
                           "\t\tWhere nTask = ? Order By sT,-1*nTaskID"),
            {task});
    for (; !rs.isEOF(); rs.moveNext()) {
        CKqLogRow row;
        row.nTask = task;
        // Inserting a text already in the set returns the element held there, and copying that
        // QString shares its characters instead of keeping the new ones.
        row.sOp = *texts.insert(rs.getText(0));
        row.sT = rs.getText(1);
        row.sNote = *texts.insert(rs.getText(2));
        row.nTaskID = rs.getLong(3);
        // Each code is looked up once per call; a code without a name is remembered too, with an
        // empty text.
        auto it = names.constFind(row.nTaskID);
        if (it == names.constEnd()) it = names.insert(row.nTaskID, GetOperationName(row.nTaskID));
        row.sOpName = *it;
        rows.append(row);
    }
    return int(rows.size());
}

// KqLogOp is left alone, so ListOperations can still name an operator whose entries are all gone.
void CKqLogTask::DeleteTask(int task, fw::Database* db) {
    // The period goes with its entries or not at all.
    fw::Transaction transaction(*db);
    db->execute(QStringLiteral("Delete From KqTask Where nTask=?"), {task}, fw::dbFailOnError);
    db->execute(QStringLiteral("Delete From KqLog Where nTask=?"), {task}, fw::dbFailOnError);
    transaction.commit();
}
