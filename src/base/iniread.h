#pragma once

#include <QString>

// Readers of ini-like texts (the standard interface text): sections opened by
// "[name]", lines of key "=" value below them. Both work on the whole text,
// read into memory by the caller, and drop every blank " " of it first, so
// names, keys and values never hold spaces. The callers trim what they need.

// The text after "[name]" up to the next "[" or the end; empty when the
// section is missing.
QString ReadIniSection(const QString& text, const QString& name);

// The value after the (occurrence + 1)-th "key=" up to the next line feed or
// the end (a carriage return before it stays); empty when there are fewer.
// The key matches at the end of a longer key too.
QString ReadIniKey(const QString& text, const QString& key, int occurrence = 0);

// How many times "key=" occurs in the text (as ReadIniKey matches it): the
// bound of any count that the text states for that key.
int CountIniKeys(const QString& text, const QString& key);
