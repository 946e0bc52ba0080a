#pragma once

#include "platform/db/database.h"

// Gives the voucher lines of a year file that predates the maker column
// their makers: the opening lines whose OPNO is empty or NULL take the
// lowest operator number other than "101" (nothing changes when there is no
// such operator), the lines of every voucher take the voucher's maker
// (CERDIR.OPP). Runs in one transaction. Throws fw::DbError.
void FillMissingLineOperators(fw::Database* db);
