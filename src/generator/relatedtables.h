#pragma once

#include <QString>
#include <QVector>

#include "base/kqtabledef.h"

// The tables of the related inventory and receivable data file that the
// voucher generator reads and writes, declared once: the stock document
// headers GdDir and lines P3, the settlement sheet headers MoneySheetDir and
// lines MoneySheet, the stock items CH (the check table of the file) with
// their stock counts GdNum and prices GdPrice, the parties Frd, the cash
// accounts MoneyDir, the warehouses GdLib with BenToZw, and the operators
// Opr (laid out as a year data file's). Its parameter table is
// CKqParam::Table().
//
// The related file is made and kept by another program: this system never
// creates or alters its tables. The declarations state the columns this
// system relies on (widths as the other program writes them) and build the
// files that tests work on.
const QVector<CKqTableDef>& RelatedTables();
// The declared table of that name (case does not matter); aborts for a name
// that is not declared here.
const CKqTableDef& RelatedTable(const QString& name);
