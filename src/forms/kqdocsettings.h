#pragma once

#include <QString>
#include <QStringList>

namespace fw {
class Database;
}

// The settings a document kind remembers from one run to the next (its
// query conditions, the voucher summary's chosen list), kept in the
// parameter database as rows (Cs 9000, CsN = document kind, CsNa = form
// number). Each element is one row whose value is its position written
// "%3d" followed by the text. An element longer than a row holds is split:
// its first part keeps that row, every further part is a row of its own
// whose CsNa is the form number, "+" and the part's number, so elements
// that fit read and write exactly as before. The rows go through CKqParam.
//
// Both throw fw::DbError; the rewrite runs in one transaction.

// The remembered settings of (kind, form); an empty list when none.
QStringList LoadDocSettings(fw::Database* db, int kind, int form);
// Replaces the remembered settings of (kind, form) by the list.
void SaveDocSettings(fw::Database* db, int kind, int form, const QStringList& settings);
