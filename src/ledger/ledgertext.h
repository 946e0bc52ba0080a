#pragma once

#include <QString>

namespace fw {
class Database;
}

// The general ledger's part of the standard interface text: the sections
// "[科目]", "[货币]", "[凭证]" and "[余额]" of the descriptor and their data
// files 会计科目.txt, 货币.txt, 凭证.txt and 余额.txt in the chosen folder.
//
// Errors. Export answers what could not be written (one line per file),
// empty when all was written; a chart whose accounts would not keep codes
// of their own in the text is refused before anything is written. Import reads the currencies, the
// chart, the opening balances and the vouchers in one transaction: the first refusal rolls all of
// them back and is answered; an engine error throws fw::DbError after the same roll-back. Nothing
// is shown.
struct CLedgerText {
    static QString WriteExportDescriptor(fw::Database* db);
    static QString ExportText(fw::Database* db, const QString& folder);
    static QString ImportText(const QString& descriptor, fw::Database* db, const QString& folder);
};
