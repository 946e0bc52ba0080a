#pragma once

#include <QVector>

#include "base/kqtabledef.h"
#include "platform/db/database.h"

// The report tables of a year data file, declared once, in creation order:
// bbInfo … bbInfo7 (each with its index), then FMT1 … FMT3 and SheetTab.
const QVector<CKqTableDef>& ReportTables();
// One of them by its name; the name must be one of the report tables.
const CKqTableDef& ReportTable(const QString& name);
// bbInfo6 in the older single-level form, whose sub-tables are numbers
// (nSubNo); the upgrade keeps the rows in a work table of this form.
const CKqTableDef& OlderValueTable();

// Creates the report tables of a year data file when bbInfo1 is missing, or
// upgrades a file of the older single-level form (bbInfo1 without bbInfo7)
// after telling the user; either runs in one transaction. Throws fw::DbError.
void CreateReportTables(fw::Database* db);
