#pragma once

#include <QString>

#include "platform/db/sqltext.h"
#include "shell/kqlogtask.h"

// The operation log's reads under conditions with bound values, for the
// log viewer: the condition is an SQL condition over the table's columns
// with ? for each value, which reaches the log database bound. They live
// with the log's other statements (kqlogtask.cpp) and throw fw::DbError.

// The work periods meeting the KqTask condition (all for an empty one), in
// number order; returns the count.
int ListLogTasks(const QString& condition, const fw::SqlParams& params, CKqLogTaskArray& tasks,
                 fw::Database* db);
// Whether the work period has an entry meeting the KqLog condition; true
// for an empty one.
bool HasLogEntries(int task, const QString& condition, const fw::SqlParams& params,
                   fw::Database* db);
