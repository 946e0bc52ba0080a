#pragma once

#include <QString>

#include "platform/db/jet/jetsyntax.h"
#include "platform/db/jet/jettranslator.h"

namespace fw::jet {

// Writes the SQLite statement of a parsed Jet statement. The schema, when
// given, tells which columns hold text and which numbers, so that `+`,
// comparisons and sorting keep their Jet meaning without a runtime test.
// Throws fw::DbError for what has no SQLite form (an unknown function).
QString emit(const syntax::Statement& statement, const Schema* schema, const Options& options);

// The SQLite declared type (with its collation) of a Jet column.
QString columnDefinition(const syntax::ColumnDef& column);

}  // namespace fw::jet
