#pragma once

#include <QString>
#include <optional>

#include "report/kqbbdata.h"

// The rules of setting, changing and removing a report's two passwords
// (read-only and modify) without the dialogs. The report keeps only salted
// one-way digests, so a typed password is compared with a stored one by its
// digest and no field ever starts with a stored form: changing anything of
// a protected report needs its present password typed (the modify password,
// or the read-only one of a report that has no modify password).
//
// Nothing here throws or shows anything: a decision says what the dialog
// does next, a refusal carries its message and the field to focus.
class CKqbbPasswordSetup {
public:
    // The fields of the set-up dialog (836) and the confirmation (837).
    enum Field {
        PresentField = 1056,
        ReadField = 1054,
        ModifyField = 1045,
        ConfirmReadField = 1057,
        ConfirmModifyField = 1045,
    };
    enum Outcome {
        Refused,       // the present password is missing or wrong
        Unchanged,     // both new passwords are the present ones
        Remove,        // both cleared on a protected report: no confirmation
        AskModifyToo,  // a read-only password alone: the warning decides
        Confirm,       // the confirmation dialog asks for the changed ones
    };
    struct Decision {
        Outcome outcome = Refused;
        QString message = {};  // Refused
        int focus = 0;         // Refused
    };
    struct Refusal {
        QString message;
        int focus = 0;
    };

    CKqbbPasswordSetup(const QString& storedRead, const QString& storedModify)
        : m_storedRead(storedRead), m_storedModify(storedModify) {}

    bool IsProtected() const { return !m_storedRead.isEmpty() || !m_storedModify.isEmpty(); }
    // Whether a typed password is the stored one: both empty, or the
    // typed text opens the stored form.
    static bool Same(const QString& stored, const QString& typed);
    bool SameRead(const QString& typed) const { return Same(m_storedRead, typed); }
    bool SameModify(const QString& typed) const { return Same(m_storedModify, typed); }

    // What confirming the set-up dialog does with the typed texts.
    Decision Decide(const QString& present, const QString& newRead, const QString& newModify) const;
    // The passwords the confirmation asks for again: each new one that
    // differs from the stored one (else empty).
    QString ReadToConfirm(const QString& newRead) const;
    QString ModifyToConfirm(const QString& newModify) const;
    // The check of the confirmation dialog; texts compare exactly.
    static std::optional<Refusal> CheckConfirmation(const QString& readToConfirm,
                                                    const QString& modifyToConfirm,
                                                    const QString& typedRead,
                                                    const QString& typedModify);
    // Writes the new passwords that differ from the stored ones into the
    // sheet as digests (an empty one removes it); false when neither differs.
    bool Apply(CKqbbData& sheet, const QString& newRead, const QString& newModify) const;

    static const QString& WarningText();
    static const QString& RememberText();

private:
    QString m_storedRead;
    QString m_storedModify;
};
