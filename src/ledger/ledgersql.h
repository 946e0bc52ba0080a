#pragma once

#include <QString>

#include "platform/db/database.h"

// Pieces of SQL texts that the ledger's classes share. Column names are the
// ledger's own constants; values are bound or quoted.

// Opening lines: the rows of P0 and PM that belong to no voucher. The ledger
// writes their voucher number CER empty; an empty, a blank and a NULL
// number all mark an opening line, so every query that looks for them uses
// this condition.
QString OpeningLineCondition();

// An account code and its sub-accounts in a column: the code itself or a
// code that begins with it followed by "-". The condition is a range of the
// column, so that an index on it answers it, and a code's wildcards or
// quotes mean nothing in it. Bound form: "(KNO=? Or (KNO>=? And KNO<?))"
// with AccountTreeParams.
QString AccountTreeCondition(const QString& column);
fw::SqlParams AccountTreeParams(const QString& code);
