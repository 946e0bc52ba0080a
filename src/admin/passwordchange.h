#pragma once

#include <QString>

class CKqEnvironment;

// The logged-in operator's own password as the password dialog changes
// it: the old one is checked against the environment's record, the new one
// is stored through the shell's password store (a salted digest; no
// password at all is NULL) and becomes the environment's record, so that
// later checks of the same work period use it. No password is ever shown,
// logged or put into a message.
//
// Errors. Save throws fw::DbError for an engine error or an operator who is
// no longer in OPR (nothing is logged then); the other calls throw nothing.
class CPasswordChange {
public:
    explicit CPasswordChange(CKqEnvironment& env) : m_env(env) {}

    // True when the typed text is the operator's current password.
    bool CheckOld(const QString& typed) const;

    enum class Result {
        Differ,     // the two entries differ: nothing written
        Unchanged,  // the current password typed twice: nothing written
        Set,        // a new password stored
        Removed,    // the password removed
    };
    // The new password typed twice; writes, then logs (the shell's operation 3).
    Result Save(const QString& first, const QString& second);

private:
    CKqEnvironment& m_env;
};
