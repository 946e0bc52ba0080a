#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Number texts, replacement, pinyin initials, the check of
// typed input against an edit's input mode and the size of a tab-separated
// block. Numbers are written and read in the C locale whatever the user's.

// The text of an amount: rounded to `most` decimals, trailing zeros dropped
// down to `least` decimals, "," before every third integer digit, right-aligned
// in `width` (0: no width). A value that rounds to zero gives blanks of the
// width; digits that do not fit give `width` "*"; digits that fit only without
// the separators are written without them.
QString FormatNumber(double value, int width, int least, int most);
QString FormatInt(int value, int width, int least, int most);

// The value rounded to `decimals` places, halves away from zero; a negative
// count leaves it unchanged.
double RoundTo(double value, int decimals);

// The value of a plain decimal number text (see IsNumber), else 0.
double StrToDouble(const QString& text);

// The absolute value of n with leading zeros to `width` digits, or its last
// `width` digits when longer. 0 without keepZero gives the empty text. True
// when n is not negative and nothing was cut.
bool ZeroPadNumber(int n, QString& text, int width, bool keepZero);

// ZeroPadNumber of the integer at the start of the text (0 when none).
bool RepadNumber(QString& text, int width, bool keepZero = false);

// Every occurrence of search replaced from left to right, replacements not
// searched again; an empty search text changes nothing.
QString ReplaceAll(const QString& source, const QString& search, const QString& replacement);

// Whether two paths name one file (links resolved when both exist), as a
// paste compares the rows' source with its own data file.
bool IsSameFile(const QString& a, const QString& b);

// Pinyin initial (A-Z) of the Chinese character the text begins with, by the
// GB2312 ordering of the first level; "0" for a text that does not begin with
// one above the first boundary, "Z" from the last boundary upwards.
QChar GetPinyinInitial(const QString& text);

// The pinyin initials of the Chinese characters of a text ("会计科目" gives
// "HJKM"); other characters are skipped.
QString GetPinyinInitials(const QString& text);

// Whether the text typed at a caret position (in characters) of the current
// text gives an acceptable text for the input mode of an edit: "NUMBER [low
// high]", "TIMESTRING", "CLASSNOSTRING [separator]", "STRING class [forbidden]",
// "MDBSTRING". The limits' meaning depends on the mode; lengths are GBK bytes.
bool CheckValueType(const QString& typed, const QString& current, int position, const QString& mode,
                    int firstLimit, int secondLimit);

// Rows (line feeds) and columns (1 + most tabs in a line) of a tab-separated
// block; a text with neither is one row of one column.
void MeasureMultiLineText(const QString& text, int& rows, int& columns);
