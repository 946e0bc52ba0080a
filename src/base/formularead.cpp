#include "base/formularead.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/dberror.h"

namespace {

// A file's read, or why it could not be had.
struct Held {
    fw::Database* db;
    std::unique_ptr<fw::ConsistentRead> read;
    std::optional<fw::DbError> refused;
};

thread_local int t_depth = 0;
thread_local std::vector<Held> t_held;

// Ends the reads, the last one first.
void endAll() {
    while (!t_held.empty()) t_held.pop_back();
}

}  // namespace

CFormulaRead::CFormulaRead() {
    ++t_depth;
}

CFormulaRead::~CFormulaRead() {
    if (--t_depth == 0) endAll();
}

void CFormulaRead::Hold(fw::Database& db) {
    if (t_depth == 0) return;
    for (const Held& held : t_held)
        if (held.db == &db) {
            // A file that could not be read is not waited for again by every
            // formula of the same calculation.
            if (held.refused) throw *held.refused;
            return;
        }
    if (db.transactionDepth() > 0) return;
    try {
        t_held.push_back({&db, std::make_unique<fw::ConsistentRead>(db), std::nullopt});
    } catch (const fw::DbError& e) {
        t_held.push_back({&db, nullptr, e});
        throw;
    }
}

void CFormulaRead::Release(fw::Database& db) {
    for (auto it = t_held.begin(); it != t_held.end(); ++it)
        if (it->db == &db) {
            t_held.erase(it);
            return;
        }
}
