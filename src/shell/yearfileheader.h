#pragma once

#include <QString>

#include "base/kqtabledef.h"

namespace fw {
class Database;
}

// The header of a year data file: the one row of SYSTAB, which names the
// unit with its supervisor, identification code and legal representative,
// and holds the year of the books and the number of closed months. SYSTAB
// has this one door: other code reads and writes it through these calls.
//
// Errors. Every call throws fw::DbError for an engine error (a file without
// the table among them); none shows a message. A file without the row
// reads as a header of year 0 with no month closed.
struct YearFileHeader {
    static const CKqTableDef& Table();

    // The row; false, with the header cleared, when the file has none.
    // Texts without their trailing blanks.
    static bool Read(fw::Database* db, YearFileHeader& header);
    // The year of the books and the number of closed months, read afresh.
    static int Year(fw::Database* db);
    static int ClosedMonths(fw::Database* db);
    // Writes the row of a new file; a text left null is stored as NULL.
    static void Insert(fw::Database* db, const YearFileHeader& header);
    // Closes one more month.
    static void CloseNextMonth(fw::Database* db);
    // Writes the unit's texts of the header: name, supervisor,
    // identification code and legal representative.
    static void UpdateTexts(fw::Database* db, const YearFileHeader& header);

    QString unitName;      // NA
    QString supervisor;    // KJ
    QString identCode;     // AN
    int year = 0;          // PY
    int closedMonths = 0;  // MM
    QString jt;            // JT, carried as stored
    QString legalRep;      // T1
    QString t13;           // T13, carried as stored
};
