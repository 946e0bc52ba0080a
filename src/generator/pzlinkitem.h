#pragma once

#include <QString>
#include <QStringList>

#include "generator/pzmaker.h"

// What the link item dialog checks and stores, without its window: one link
// of a data source's account role, its account in the year data file and
// its source items in the related file.
//
// Errors. Save throws fw::DbError; the descriptor shows its refusal of a
// second link of the same items.
class CPzLinkItem {
public:
    static constexpr int kValues = 6;
    static constexpr int kLogOperation = 10;  // of the ledger module

    // The account may take a link of a role whose mark is given: an account
    // without sub-accounts that no link of another mark has marked.
    static bool AccountFits(fw::Database& year, const QString& code, int markChar);

    struct Outcome {
        bool saved = false;
        QString message;  // to show with the error icon; empty when shown
        int field = -1;   // 0 the account, i source item i; -1 none
    };
    // Checks the values (the account, then the role's items; those beyond
    // the role's count stay as given) and stores them: a new link, or the
    // link of the opening values changed (nothing written when no value
    // differs; otherwise with the log entry).
    static Outcome Save(CPzMaker& maker, fw::Database& year, fw::Database& related, int f, int r,
                        bool isNew, const QStringList& opening, const QStringList& values);
};
