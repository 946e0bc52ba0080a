#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "shell/kqlogtask.h"

namespace fw {
class Database;
}

// The filters of the operation-log viewer: the date (year and month, and the
// day when one is chosen, else two blanks), the computer, the operator text,
// the operation category ("%d %s" of its number and name) and the software
// module (module number; 0 the program's common part). A work period is
// listed when it started on that date (and on that computer) and, when an
// operator or a category is chosen, holds an entry of that operator and
// category; without a category, an entry of the module's categories.
// Filter texts reach the log database as bound values.
struct CKqLogFilter {
    QString date;
    QString computer;
    QString op;
    QString category;
    int module = 0;

    // The day of the date, blanks removed; empty for the whole month.
    QString Day() const;
    // The KqTask condition and its values.
    QString TaskCondition(fw::SqlParams& params) const;
    // The KqLog condition and its values: operator, then the category or
    // the module's range of categories.
    QString EntryCondition(fw::SqlParams& params) const;
};

// What the log viewer reads, lists and deletes, apart from its windows.
// Reads throw fw::DbError of the log database.
class CKqLogQuery {
public:
    // The work periods the filter lists, in number order.
    static CKqLogTaskArray ListTasks(const CKqLogFilter& filter, fw::Database* db);
    // The texts of a period's row: number, start "y.m.d h:m:s", computer, user.
    static QStringList TaskTexts(const CKqLogTask& task);
    // The text of an entry's cell for a field number of the log's columns
    // (2 .. 11 parts of the time, 20 operator, 21 category number, 22 its
    // name, 23 the note); empty for another field.
    static QString EntryText(int field, const CKqLogRow& row);
    // The head fields the view fills from the shown work period ("操作时间",
    // "任务号", "线程号", "机器名", "用户名"); false for another field.
    static bool NoteText(const QString& name, const CKqLogTask& task, QString& text);
    // "%d %s" of every category of a module (0: the common ones), numbered
    // module * 100 + the category's own number.
    static QStringList CategoryTexts(int module);
    // "0 公共事务", then "%d %s" of every registered module and its label.
    static QStringList ModuleTexts();
    // The first four, six or eight digits of today as the proposed date:
    // year and month with two blanks for the day.
    static QString CurrentMonthDate();

    // Deleting work periods with their entries, which only the administrator
    // may do. The current work period is never deleted. Writes one log entry
    // (category 11, "清除任务：" and the numbers) when one was deleted.
    // Throws fw::DbError; the periods deleted before a failure stay deleted.
    struct Deletion {
        QVector<int> deleted;
        bool currentKept = false;
    };
    static bool MayDelete();
    static Deletion DeleteTasks(const QVector<int>& tasks, int currentTask, fw::Database* db);
};
