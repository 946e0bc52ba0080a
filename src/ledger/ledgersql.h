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
