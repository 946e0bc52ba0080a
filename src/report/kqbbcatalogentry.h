#pragma once

#include <QString>
#include <QVector>

#include "platform/db/database.h"

class CKqbbCatalogEntry;
using CKqbbCatalogEntryArray = QVector<CKqbbCatalogEntry>;

// One row of the report catalogue bbInfo7: a report's mother table (empty
// sub-table path) or one of its sub-tables, with the catalogue operations on
// whole reports and sub-tables: listing, loading, renaming and renumbering
// with everything stored under them, deleting and copying, also between two
// year databases.
//
// Errors: Renumber shows its refusals ("该子表已存在！", "该报表已存在！",
// "修改成目标表号后表号超长！") as error boxes and answers false with nothing
// changed. Database failures throw fw::DbError; Renumber, Delete and Copy run
// in one transaction, so a failure leaves every row where it was.
class CKqbbCatalogEntry {
public:
    CKqbbCatalogEntry() = default;
    CKqbbCatalogEntry(int no, const QString& subNo, const QString& name, const QString& rptNo)
        : nNo(no), sSubNo(subNo), sNa(name), srptNo(rptNo) {}
    virtual ~CKqbbCatalogEntry() = default;
    CKqbbCatalogEntry(const CKqbbCatalogEntry&) = default;
    CKqbbCatalogEntry& operator=(const CKqbbCatalogEntry&) = default;
    bool operator==(const CKqbbCatalogEntry& other) const;
    bool operator!=(const CKqbbCatalogEntry& other) const { return !(*this == other); }

    // The row of (no, subNo); false, the entry unchanged, when there is none.
    bool Load(int no, const QString& subNo, fw::Database* db);
    // Index of the first element with that number and path, copied into this
    // entry; -1 when none.
    int FindIn(int no, const QString& subNo, const CKqbbCatalogEntryArray& array);
    // Appends one entry per catalogue row matching the condition ("Where …"
    // with its bound values); returns the array's size.
    static int LoadList(const fw::BoundSql& where, CKqbbCatalogEntryArray& array, fw::Database* db);
    // Gives the stored report or sub-table described by `old` the number,
    // path, name and submission number of this entry, moving everything
    // stored under it.
    bool Renumber(const CKqbbCatalogEntry& old, fw::Database* db) const;
    // A sub-table with its descendants, or (empty path) a whole report with
    // its variables.
    static void Delete(int no, const QString& subNo, fw::Database* db);
    // Copies a whole report with its sub-tables into the target; the copy
    // keeps the number unless the target has it (then the next free number
    // and the name "复件_" + name). False when the source has no such report.
    static bool Copy(int sourceNo, int& newNo, fw::Database* target, fw::Database* source);
    // Copies the catalogue rows (not the values) of the sub-tables below
    // sourcePath (all sub-tables when empty) under targetPrefix of targetNo.
    static void CopySubTableEntries(int sourceNo, const QString& sourcePath, int targetNo,
                                    const QString& targetPrefix, fw::Database* target,
                                    fw::Database* source);

    int nNo = 0;     // report number
    QString sSubNo;  // sub-table path, empty for the mother table, at most 15 characters
    QString sNa;     // name of the report or sub-table
    QString srptNo;  // submission number (上报表号)
};

// The longest sub-table path the catalogue holds.
constexpr int kSubTablePathBytes = 15;

// Splits "12\3\1" into the report number 12 and the sub-table path "3\1".
// A first part that is not a number gives 0; an empty text gives -1 and "".
void SplitReportPath(const QString& path, int& no, QString& subNo);
// True when the report has stored sub-table values. Throws fw::DbError.
bool HasSubTableValues(int no, fw::Database* db);
