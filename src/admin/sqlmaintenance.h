#pragma once

#include <QString>
#include <functional>

#include "platform/db/database.h"

// One run of the administrator's own SQL statement on the open year data
// file: the statement runs inside a transaction that is committed only when
// the user says so. What a run may do is bounded: exactly one statement of
// the system's SQL dialect, no statement that returns rows, and nothing the
// maintenance rules of the data layer refuse (attaching other files,
// pragmas, transaction statements of its own, extension loading, writes
// outside the year file, the operators' passwords, which change only in
// the password dialog, writes to the tables the program derives from
// others, which stay readable: kept totals, waiting lines, change marks and
// the summary index, the program's triggers, and changes of the row ids that
// those triggers follow, and unique indexes on the tables whose delete
// triggers keep such data). Every run is logged with its text and outcome.
//
// Errors. Nothing throws. Run asks the commit question and shows the
// refusals through the interaction seam; a statement that the dialect's
// translator refuses or the database engine fails and an empty text are
// rolled back silently. A selection query is rolled back too, with a
// message that it changed nothing and how many rows it found. The log entry
// that cannot be written is shown. ReadFile reads nothing from a file that
// is no plain file (a pipe, a device), or that neither GBK nor UTF-8 reads
// whole, and shows why.
class CSqlMaintenance {
public:
    enum class Outcome {
        Committed,   // the user answered Yes
        RolledBack,  // the user answered No
        Refused,     // not allowed here: nothing ran
        Failed,      // the engine refused or failed it
        Selected,    // a selection: it changed nothing, the rows it found are told
    };

    explicit CSqlMaintenance(fw::Database* db) : m_db(db) {}

    // Runs the text. hideBusy is called once the statement has run, before
    // the question.
    Outcome Run(const QString& text, const std::function<void()>& hideBusy = {});

    // Why the text may not run here, before anything runs; empty when the
    // data layer is to judge it.
    static QString Refusal(const QString& text);

    // SQL files: written in GBK, read as GBK or UTF-8 as fw::readPlainText
    // reads them. False when the file cannot be opened or read; nothing is
    // changed then.
    static bool ReadFile(const QString& path, QString& text);
    static bool WriteFile(const QString& path, const QString& text);

private:
    void Log(Outcome outcome, const QString& text);

    fw::Database* m_db;
};
