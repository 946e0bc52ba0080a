#pragma once

#include <QString>

#include "platform/db/database.h"

// What the related book says of the ledger it books into, read from the
// related file's parameter rows: the pattern of the ledger's year files
// (Cs 0, CsN 0, written by the data-file settings) and eleven options
// (Cs 1, CsN 0 to 10), completed with their defaults, and the ledger year
// file that pattern finds for the accounting year. This system gives
// meaning to options 2, 3, 6 and 7 only (the generation's tax lines);
// option 10 indexes the related file's list 12 and is -1 beyond it.
//
// Nothing here writes: the related file is read, and the ledger file found
// is opened read-only for its test and closed at once.
//
// Errors. Load throws fw::DbError naming SysCsTab when the related file's
// parameter table cannot be read (a file without that table reads as one
// without rows: the defaults). FindFile answers false for a file it cannot
// open; it shows nothing.
class CLedgerLink {
public:
    static constexpr int kOptions = 11;
    // The year the ledger's file is named after: the running application's
    // accounting year unless given.
    CLedgerLink();
    explicit CLedgerLink(int year);

    // Reads the pattern and the options, then Complete.
    void Load(fw::Database& related);
    // Gives a missing option its default (option 10 -1 unless it indexes
    // the related file's list 12) and an empty pattern ".\*.CWD" (the
    // year's file beside the related file), then FindFile.
    void Complete(fw::Database& related);
    // Looks from the related file's folder (which becomes the current
    // folder) for the first file the pattern names whose title is the year
    // and that is a ledger year file (tables Subt and CerDir); keeps its
    // full path in the ledger file field, or empties the field.
    bool FindFile(fw::Database& related);
    // Load, then Complete; true when a ledger file was found.
    bool Refresh(fw::Database& related);

    static const int kDefaults[kOptions];
    static const QString kDefaultPattern;

    int m_nYear = 0;
    QString m_strLedgerFile = kDefaultPattern;
    int m_nOptions[kOptions];
};
