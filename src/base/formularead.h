#pragma once

#include "platform/db/readpass.h"

namespace fw {
class Database;
}

// The reads of one formula, or of one calculation over many formulas (a
// sheet's recalculation): every data file the evaluator queries while it is
// under way is read in one read of the file (fw::ConsistentRead), from the
// first query of that file until the outermost scope ends, so that the
// figures of the formula or the calculation are one committed state. The
// scope is also one read pass (fw::ReadPass). Scopes nest on a thread; the
// outermost one counts. What is done inside a scope only reads: another
// program's commit waits until it ends, and nothing inside one waits for the
// person.
//
// Hold throws fw::DbError (another program's write outlasted the read's
// patience, or the person gave the wait up), and throws it again at once for
// that file until the scope ends; nothing else throws.
class CFormulaRead {
public:
    CFormulaRead();
    ~CFormulaRead();
    CFormulaRead(const CFormulaRead&) = delete;
    CFormulaRead& operator=(const CFormulaRead&) = delete;

    // From now on until the scope ends the file is read in one read; nothing
    // outside a scope, for a file held already or inside a transaction of
    // the connection (which holds the file to one state by itself).
    static void Hold(fw::Database& db);
    // Ends the file's read before its connection closes or goes.
    static void Release(fw::Database& db);

private:
    fw::ReadPass m_pass;
};
