#pragma once

#include "platform/db/database.h"

// Creates the report tables of a year data file (bbInfo … bbInfo7 with their
// indexes, FMT1 … FMT3, SheetTab) when bbInfo1 is missing, or upgrades a file
// of the older single-level form (bbInfo1 without bbInfo7) after telling the
// user; the upgrade runs in one transaction. Throws fw::DbError.
void CreateReportTables(fw::Database* db);
