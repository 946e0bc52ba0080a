#pragma once

#include <QString>
#include <QStringList>

namespace fw {
class Database;
}

// The lines a ledger window lists in the main window's information box for
// an account of the main book: a missing or not lowest-level code said so,
// then the code, the full name and the name of every level. Empty for an
// empty code. `levels` receives the number of accounts on the code's path
// (0 when the code is missing, above 1 when it has sub-accounts). Throws
// fw::DbError.
QStringList AccountInfoLines(fw::Database* db, const QString& code, int* levels = nullptr);
