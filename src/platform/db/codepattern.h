#pragma once

#include <QString>

namespace fw {

// An account code or code pattern written into a statement as a Like literal.
// Only digits, "-", "*" and "?" may stand in it: such a text can neither end
// the literal nor carry a wildcard beyond * and ?, and the translator answers
// a literal pattern with the engine's own LIKE, where a bound pattern is
// matched row by row. Any other text is refused with DbError; callers ask
// isCodePattern first and bind what it refuses.
bool isCodePattern(const QString& text);
QString codePatternLiteral(const QString& text);

}  // namespace fw
