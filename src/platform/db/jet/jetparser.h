#pragma once

#include <QString>

#include "platform/db/jet/jetsyntax.h"

namespace fw::jet {

// Parses one Jet statement (an optional trailing semicolon allowed) into its
// syntax tree. Throws fw::DbError naming what it cannot take: a syntax error,
// a clause or construct the translator does not support, a second statement.
syntax::Statement parse(const QString& sql);

}  // namespace fw::jet
