#pragma once

#include <QString>
#include <QStringList>

#include "generator/relateddirectory.h"
#include "generator/warehouse.h"

// What the warehouse directory and its edit dialog check and write, without
// their windows: the proposal of a new warehouse, a warehouse saved under a
// two-digit code, warehouses deleted unless a stock line uses them, and
// warehouses pasted from clipboard rows, each with its log entry of
// operation 700.
//
// Errors. Every call throws fw::DbError (a write is rolled back whole); they
// show nothing, refusals are handed back.
class CWarehouseEdit {
public:
    static constexpr int kLogOperation = 700;
    static constexpr int kCodeId = 1001;
    static constexpr int kNameId = 1003;
    static constexpr int kLastCode = 99;

    // A new warehouse: "01" in an empty directory, else the highest code
    // plus one, starting as a copy of the selected row (-1: none).
    static CWarehouse Propose(const CWarehouseArray& all, int selected, int notes);
    // The typed code as saved, two digits; empty when it is no number from
    // 1 to 99.
    static QString PaddedCode(const QString& typed);

    // Adds the warehouse (isNew) or changes the one "before" into it; its
    // code is padded in place.
    static CRelatedEditOutcome Save(fw::Database& db, bool isNew, const CWarehouse& before,
                                    CWarehouse& after);
    // Deletes the warehouses in order; those a stock line names stay and
    // their refusals are appended. One log entry names the deleted codes.
    static QStringList Delete(const QStringList& codes, fw::Database& db, QStringList& refusals);
    static QString RefusedDelete(const QString& code);

    // Pastes the warehouses of the codes read from the source database under
    // the next free codes after the last one (stopping after 99). With move
    // the source rows (of this same file) are deleted after their copy; a
    // source row a stock line names stays. Rows gone from the source, or
    // whose name could not be typed, are skipped. Answers the new codes;
    // one log entry names them.
    static QStringList Paste(const QStringList& codes, bool move, fw::Database& source,
                             fw::Database& db, QStringList& refusals);
};
