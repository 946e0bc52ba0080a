#pragma once

#include <QString>
#include <QStringList>

#include "ledger/zwsubt.h"

namespace fw {
class Database;
}

// What the chart of the main book says of a code, for a window: a database
// error is shown through the interaction seam and the code counts as no
// account. Throws nothing.
AccountFacts LookUpMainAccount(fw::Database* db, const QString& code);

// The lines a ledger window lists in the main window's information box for
// an account of the main book, from what the chart says of its code: a
// missing or not lowest-level code said so, then the code, the full name and
// the name of every level. Empty for an empty code.
QStringList AccountInfoLines(const QString& code, const AccountFacts& facts);
