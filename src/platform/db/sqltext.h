#pragma once

#include <QString>

// The only ways values enter an SQL text.
namespace fw {

// A text as an SQL literal: in single quotes, every single quote doubled.
QString sqlQuote(const QString& value);

// A table or column name as a bracketed SQL name. Names come from data files
// too, so a name that could end the brackets is refused with DbError.
QString sqlName(const QString& name);

// A double in the C locale with enough digits to read back the same value.
QString sqlNumber(double value);

// A number as the original engine writes it when a number becomes text:
// integers without decimals, else up to 15 significant digits, C locale.
QString numberText(double value);

// The number at the start of a text (after white space), read in the C
// locale as "%lf" reads it; 0 when the text does not start with a number.
double leadingNumber(const QString& text);

// A text placed in a Like pattern so that it matches only itself: each of
// Jet's wildcard characters * ? # and [ stands in brackets.
QString likeLiteral(const QString& text);

}  // namespace fw
