#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "platform/db/database.h"
#include "shell/kqperiodlist.h"

class CKqDataType;

// The accounting calendar of the open year data file as the business-month
// dialog edits it: the rows of parameter group 4 in number order (at most
// 13), the checks of a new date and its storage.
//
// Errors. Load and WriteDefault throw fw::DbError. SetPeriodValue shows its
// refusals as plain messages through the interaction seam; Save lets the
// modules show theirs, and throws fw::DbError when the write fails (nothing
// is written then).
class CBusinessCalendar {
public:
    // Writes a confirmed date: number (CsN), new value, old value; true when
    // it was written.
    using Saver = std::function<bool(int number, const QString& value, const QString& old)>;

    CBusinessCalendar(fw::Database* db, int year) : m_db(db), m_year(year) {}

    // Reads the calendar; answers the number of rows.
    int Load();
    // True when the calendar has all 13 rows; an empty one is replaced
    // without a question, a damaged one (1 to 12 rows) after one.
    bool IsComplete() const { return m_rows.size() == 13; }
    // Replaces the calendar by the default one of the year and reads it again.
    void WriteDefault();

    const CKqPeriodList& Rows() const { return m_rows; }
    int Year() const { return m_year; }

    // The refusal of a new value for the row; empty when it may be stored.
    // unchanged is set when the value is the row's own (then nothing is said
    // and nothing is stored).
    QString Check(int row, const QString& value, bool* unchanged = nullptr) const;
    // Checks the value, shows a refusal, lets save write it, logs the change
    // (the shell's operation 7) and keeps it in the row. True when written.
    bool SetPeriodValue(int row, const QString& value, const Saver& save);

    // The write of a confirmed date: every module may refuse it (the first
    // refusal ends it), then every module is told and the calendar row is
    // written, all in one transaction.
    static bool Save(fw::Database* db, const QList<CKqDataType*>& modules, int number,
                     const QString& value, const QString& old);

private:
    fw::Database* m_db;
    int m_year;
    CKqPeriodList m_rows;
};
