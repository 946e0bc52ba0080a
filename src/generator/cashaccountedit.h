#pragma once

#include <QString>
#include <QStringList>

#include "generator/cashaccount.h"
#include "generator/relateddirectory.h"

// What the cash account directory and its edit dialog check and write,
// without their windows: an account saved under a four-digit code, and
// accounts deleted unless a settlement uses them, each with its log entry
// of operation 802.
//
// Errors. Save and Delete throw fw::DbError (a write is rolled back whole);
// they show nothing.
class CCashAccountEdit {
public:
    static constexpr int kLogOperation = 802;
    static constexpr int kCodeId = 1025;
    static constexpr int kNameId = 1026;

    // The typed code as saved: its leading number with four digits; empty
    // when that is no positive number of at most four digits.
    static QString PaddedCode(const QString& typed);
    // The code proposed for a new account, four digits.
    static QString ProposedCode(fw::Database& db);

    // Adds the account (isNew) or writes it over the old code. The code is
    // padded in place.
    static CRelatedEditOutcome Save(fw::Database& db, bool isNew, const QString& oldCode,
                                    QString& code, const QString& name, const QString& extra);

    // Deletes the accounts from the last to the first; those a settlement
    // names stay and their refusals are appended. One log entry names the
    // deleted codes, which are answered in the order deleted.
    static QStringList Delete(const QStringList& codes, fw::Database& db, QStringList& refusals);
    // "删除：" and each code after two blanks, a line break after every 20.
    static QString DeleteNote(const QStringList& deleted);
};
