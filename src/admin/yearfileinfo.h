#pragma once

#include <QString>

#include "platform/db/database.h"

class CKqEnvironment;
class CKqLogHost;

// What the year-file information dialog edits: the unit's header texts of
// SYSTAB and the program-wide log switch.
struct CYearFileTexts {
    QString unitName;    // NA
    QString supervisor;  // KJ
    QString identCode;   // AN
    QString legalRep;    // T1
    bool logOn = true;

    bool operator==(const CYearFileTexts&) const = default;
};

// The year-file information of the open year data file: its header texts
// in SYSTAB and the log switch, stored in the parameter database as the
// row (0, 0, "日志开关", "0") while it is off and no row while it is on.
// Switching takes effect at once: off ends the work period of the log, on
// starts a new one.
//
// Errors. Save throws fw::DbError for an engine error (what was written
// before it stays, what follows is not done); a log database that cannot be
// opened when the log is switched on is shown by the log. The others throw
// nothing.
class CYearFileInfo {
public:
    CYearFileInfo(CKqEnvironment& env, fw::Database* paramDb, CKqLogHost& log)
        : m_env(env), m_paramDb(paramDb), m_log(log) {}

    // The texts as the environment holds them and the switch as it stands.
    CYearFileTexts Current();
    // True when the shown texts may be confirmed: something differs from
    // the current state, and neither the unit name nor the supervisor is empty.
    static bool CanConfirm(const CYearFileTexts& shown, const CYearFileTexts& current);
    // Writes SYSTAB, the environment's copies and the log entry (the
    // shell's operation 2, while the log is on as it was), then the switch.
    void Save(const CYearFileTexts& texts);

private:
    CKqEnvironment& m_env;
    fw::Database* m_paramDb;
    CKqLogHost& m_log;
};
