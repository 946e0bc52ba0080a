/*
 * Turns the log viewer's filter into SQL conditions, lists the work periods that match, and makes
 * the texts shown for periods and entries. ListTasks works in two stages: the period condition
 * picks candidates, then each is kept only if it holds a matching entry. Conditions carry a "?"
 * for each value, and the values must be appended in the same order. Time stamps are handled as
 * digit strings and cut by position.
 */
#include "forms/kqlogquery.h"

#include <QDate>

#include "base/kqdatatype.h"
#include "platform/db/database.h"
#include "platform/sys/clock.h"
#include "shell/kqenvironment.h"
#include "shell/kqlogreads.h"
#include "shell/operatorhost.h"

namespace {

// Parts of a 14-digit time stamp yyyymmddhhmmss.
QString Part(const QString& t, int from, int count) {
    // A stamp that is too short gives a shorter or empty part, not an error.
    return t.mid(from, count);
}

}  // namespace

QString CKqLogFilter::Day() const {
    // "20240517" gives "17"; "202405  " gives an empty text, which TaskCondition takes as the
    // whole month.
    return date.mid(6, 2).remove(u' ');
}

// Compares the leading digits of the start stamp: six for a month, eight for a day. The date must
// keep its digits in the form yyyymmdd for this to match.
QString CKqLogFilter::TaskCondition(fw::SqlParams& params) const {
    QString condition;
    if (Day().isEmpty()) {
        condition = QStringLiteral("Left(sT1,6)=?");
        params << date.left(6);
    } else {
        condition = QStringLiteral("Left(sT1,8)=?");
        params << date.left(8);
    }
    if (!computer.isEmpty()) {
        condition += QStringLiteral(" And sComputer=?");
        params << computer;
    }
    return condition;
}

QString CKqLogFilter::EntryCondition(fw::SqlParams& params) const {
    QString condition;
    if (!op.isEmpty()) {
        condition += QStringLiteral(" And sOp=?");
        params << op;
    }
    if (!category.isEmpty()) {
        condition += QStringLiteral(" And nTaskID=?");
        // The number stands before the first blank, as CategoryTexts writes it: "305 name" is
        // bound as 305. It already includes the module, so module is not used in this branch.
        params << category.section(u' ', 0, 0).toInt();
    } else {
        condition += QStringLiteral(" And nTaskID>=? And nTaskID<?");
        // Module 3 covers the numbers 300 to 399; module 0 covers 0 to 99.
        params << module * 100 << module * 100 + 100;
    }
    // Every part starts with the five characters " And ", so the first one is cut off here. One of
    // the two branches above has always added a part, so the condition is never empty.
    return condition.mid(5);
}

CKqLogTaskArray CKqLogQuery::ListTasks(const CKqLogFilter& filter, fw::Database* db) {
    fw::SqlParams taskParams;
    const QString taskCondition = filter.TaskCondition(taskParams);
    CKqLogTaskArray tasks;
    ListLogTasks(taskCondition, taskParams, tasks, db);
    // Built once, as the entry condition does not depend on the period; the same values serve
    // every call below.
    fw::SqlParams entryParams;
    const QString entryCondition = filter.EntryCondition(entryParams);
    // Each listed period is asked for one matching entry through the index
    // on the period's entries.
    CKqLogTaskArray listed;
    for (const CKqLogTask& task : tasks)
        if (HasLogEntries(task.nTask, entryCondition, entryParams, db)) listed.append(task);
    return listed;
}

// A start of "20240517093005" is shown as "2024.05.17 09:30:05".
QStringList CKqLogQuery::TaskTexts(const CKqLogTask& task) {
    const QString& t = task.sT1;
    return {QString::number(task.nTask),
            QStringLiteral("%1.%2.%3 %4:%5:%6")
                .arg(Part(t, 0, 4), Part(t, 4, 2), Part(t, 6, 2), Part(t, 8, 2), Part(t, 10, 2),
                     Part(t, 12, 2)),
            task.sComputer, task.sUser};
}

QString CKqLogQuery::EntryText(int field, const CKqLogRow& row) {
    const QString& t = row.sT;
    switch (field) {
        case 2:
            return Part(t, 0, 4);
        case 3:
            return Part(t, 4, 2);
        case 4:
            return Part(t, 6, 2);
        case 5:
            return Part(t, 0, 4) + u'.' + Part(t, 4, 2) + u'.' + Part(t, 6, 2);
        case 6:
            return Part(t, 4, 2) + u'.' + Part(t, 6, 2);
        case 7:
            return Part(t, 8, 2) + u':' + Part(t, 10, 2) + u':' + Part(t, 12, 2);
        case 8:
            return Part(t, 8, 2) + u':' + Part(t, 10, 2);
        case 9:
            return Part(t, 8, 2);
        case 10:
            return Part(t, 10, 2);
        case 11:
            return Part(t, 12, 2);
        case 20:
            return row.sOp;
        case 21:
            return QString::number(row.nTaskID);
        case 22:
            return row.sOpName;
        case 23:
            return row.sNote;
        default:
            return QString();
    }
}

// For an unknown name the text is left as it was, so the caller can keep its own.
bool CKqLogQuery::NoteText(const QString& name, const CKqLogTask& task, QString& text) {
    const QString& s = task.sT1;
    const QString& e = task.sT2;
    if (name == QStringLiteral("操作时间")) {
        text = QStringLiteral("%1年%2月%3日%4:%5:%6至")
                   .arg(Part(s, 0, 4), Part(s, 4, 2), Part(s, 6, 2), Part(s, 8, 2), Part(s, 10, 2),
                        Part(s, 12, 2));
        // Stamps of equal length compare as strings in time order. An end that is empty or not
        // later than the start shows as " ?"; otherwise only its time of day is added, without the
        // date.
        if (e > s)
            text += Part(e, 8, 2) + u':' + Part(e, 10, 2) + u':' + Part(e, 12, 2);
        else
            text += QStringLiteral(" ?");
    } else if (name == QStringLiteral("任务号")) {
        text = QString::number(task.nTask);
    } else if (name == QStringLiteral("线程号")) {
        // The number is shown with its sign turned: -12 appears as 12.
        text = QString::number(-task.nThreadID);
    } else if (name == QStringLiteral("机器名")) {
        text = task.sComputer;
    } else if (name == QStringLiteral("用户名")) {
        text = task.sUser;
    } else {
        return false;
    }
    return true;
}

QStringList CKqLogQuery::CategoryTexts(int module) {
    QVector<int> numbers;
    QStringList names;
    if (module == 0) {
        if (CKqLogHost* host = KqLogHost()) host->GetLogOperationNames(numbers, names);
    } else if (CKqDataType* owner = FindModule(module)) {
        owner->GetOperationList(numbers, names);
    }
    QStringList texts;
    // Numbers and names are paired by index, and the shorter list sets the end. Without a log host
    // or a module of that number both are empty, and so is the result.
    for (int i = 0; i < numbers.size() && i < names.size(); ++i)
        texts << QStringLiteral("%1 %2").arg(module * 100 + numbers.at(i)).arg(names.at(i));
    return texts;
}

QStringList CKqLogQuery::ModuleTexts() {
    QStringList texts{QStringLiteral("0 公共事务")};
    for (CKqDataType* module : RunningModules())
        texts << QStringLiteral("%1 %2").arg(module->m_nModuleNo).arg(module->m_strTabLabel);
    return texts;
}

QString CKqLogQuery::CurrentMonthDate() {
    const QDate today = fw::clock::now().date();
    // The two blanks keep the date at eight characters while Day() reads it as empty, so the
    // proposed filter covers the whole month.
    return QString::asprintf("%04d%02d  ", today.year(), today.month());
}

bool CKqLogQuery::MayDelete() {
    OperatorHost* host = RunningOperator();
    // Without a running operator the answer is no.
    return host && host->GetOperatorEnvironment().GetOperatorNo() == QLatin1String("101");
}

CKqLogQuery::Deletion CKqLogQuery::DeleteTasks(const QVector<int>& tasks, int currentTask,
                                               fw::Database* db) {
    Deletion result;
    QString note = QStringLiteral("清除任务：");
    for (int task : tasks) {
        if (task == currentTask) {
            result.currentKept = true;
            continue;
        }
        CKqLogTask::DeleteTask(task, db);
        // Noted only after DeleteTask has returned, so the list and the log note name just the
        // periods whose deletion went through.
        result.deleted << task;
        note += QString::number(task) + u' ';
    }
    if (!result.deleted.isEmpty()) CKqLogTask::WriteEntry(11, note);
    return result;
}
