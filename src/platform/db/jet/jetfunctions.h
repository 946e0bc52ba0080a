#pragma once

struct sqlite3;

namespace fw::jet {

// Registers on a connection the SQL functions and collation that translated
// statements call (the Jet functions, the LIKE of the Jet wildcards, the text
// length check of CHAR(n) columns). Every connection of the layer calls it
// right after opening.
void registerFunctions(sqlite3* db);

}  // namespace fw::jet
