#pragma once

#include <QString>

struct sqlite3;

namespace fw::jet {

// Registers on a connection the SQL functions and collation that translated
// statements call (the Jet functions, the LIKE of the Jet wildcards, the text
// length check of CHAR(n) columns). Every connection of the layer calls it
// right after opening.
void registerFunctions(sqlite3* db);

// The literal head of a Jet LIKE pattern: its characters before the first
// wildcard (* ? # [). Empty when the pattern starts with a wildcard or is no
// valid pattern (an unclosed or reversed [...] set).
QString likePrefix(const QString& pattern);

// The least text above every text that starts with prefix, in the order of
// the NOCASE collation (ASCII letters folded, other characters by code
// point). Empty when there is none (an empty prefix).
QString prefixEnd(const QString& prefix);

}  // namespace fw::jet
