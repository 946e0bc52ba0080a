#pragma once

#include <cstddef>

// The number rules of Jet's expression functions, on plain bytes so that the
// SQL functions can use them per row without allocating.
namespace fw::jet::vba {

// Room for any text formatNumber or formatInteger writes.
constexpr int kNumberTextSize = 32;

// A number as text the way Jet turns numbers into text: no decimal point for
// whole numbers, at most 15 significant digits, "E+nn" beyond that, "." as the
// decimal point whatever the locale. Returns the length written (no NUL).
int formatNumber(double value, char* out);
int formatInteger(long long value, char* out);

// Val: the number at the head of a text. Blanks, TABs and line feeds are
// skipped before and inside the number; a sign, decimals and an exponent
// (E or D) are read, "&H" and "&O" introduce hexadecimal and octal numbers;
// 0 when the text starts with no number.
double parseVal(const char* text, std::size_t size);

// The whole text as a number (surrounding blanks allowed), as Jet converts a
// text operand of an arithmetic operator. False when it is not a number.
bool parseNumber(const char* text, std::size_t size, double* value);

}  // namespace fw::jet::vba
