#pragma once

#include <QChar>
#include <QString>
#include <climits>

// Small shared helpers on dates, texts, codes, column letters and amounts.
// Date texts are eight digits YYYYMMDD. Texts are compared and counted by
// characters; where a length counts bytes it counts GBK bytes.

// The integer at the start of a text as "%d" reads it: leading white space,
// an optional sign and digits; 0 when there are none, limited to the int range.
int ScanDecimalInt(QStringView text);

// Days of a month by the Gregorian leap-year rule; -1 for a month outside 1..12.
int GetDaysInMonth(int year, int month);

// 0 for a valid YYYYMMDD text; -1 shorter than eight, -2 year before 1900,
// -3 month outside 1..12, -4 day outside the month.
int CheckDateText(const QString& date);

// Days from one YYYYMMDD text to another; -1 unless both have eight
// characters and from <= to. With thirtyDays every month counts 30 days.
int DaysBetween(const QString& from, const QString& to, bool thirtyDays);

// Exact (Gregorian) number of days from the first date to the second.
int DaysBetweenDates(int y1, int m1, int d1, int y2, int m2, int d2);

// Chinese caption of the period between two YYYYMMDD texts.
QString FormatDateRange(const QString& from, const QString& to);

// The decimal digits of n written with the Chinese digits ○ to 九.
QString ToChineseDigits(int n);

// The amount in Chinese capital figures ("壹仟零伍元整"); empty when it
// rounds to zero or lies beyond what the units can express (10^12 and up).
QString AmountInCapitals(double amount);

// The capital figure of a digit followed by the unit of its position
// (0 units, 1 tens ... 8 hundred millions, -1 tenths, -2 hundredths).
QString CapitalDigitWithUnit(int digit, int position);

// Mode 1 trims leading white space, 2 trailing, 3 removes every blank " ";
// true when what remains holds nothing but white space.
bool TrimByMode(QString& text, int mode);
// The text without its trailing white space (mode 2 above), copied only when
// it has any.
QString RightTrimmed(QString text);
// The text without the blanks (" ") that end it, as RTrim cuts them.
QString RightTrimmedBlanks(const QString& text);

// The text without the characters of the set at either end.
QString TrimChars(const QString& text, const QString& set);

// The text without any character of the set.
QString RemoveChars(const QString& text, const QString& set);

// True when every character of the text belongs to the set (also when empty).
bool AreAllCharsIn(const QString& text, const QString& set);

// 1 + the delimiters outside quotes; a null quote character disables quoting.
int CountFields(const QString& text, QChar delimiter, QChar quote = QChar());

// A plain decimal number: an optional leading "-", digits and one ".", with
// at most maxIntDigits integer digits and maxDecimals decimals (leading zeros
// of the integer part and trailing zeros of the decimals not counted); a
// limit <= 0 means none. "", "-" and "." count as numbers.
bool IsNumber(const QString& text, int maxIntDigits = 0, int maxDecimals = 0);

// The text before the last delimiter (the parent of code 1-2-3 is 1-2);
// empty when the delimiter does not occur.
QString StripTail(const QString& text, QChar delimiter);

// Digits joined by single separators, at most maxSeparators separators
// (negative: any number). Sub-table paths (1\2\3) have no part after the first
// beginning with "0"; account and customer codes (1001-01) may, with
// zeroLedParts.
bool CheckCodeChar(const QString& text, int maxSeparators, QChar separator,
                   bool zeroLedParts = false);

// Steps the trailing run of digits by one up or down, keeping its width;
// false (text unchanged) without trailing digits or when the step overflows.
bool IncrementCode(QString& text, bool up);

// 0-based column number of spreadsheet column letters (A 0, Z 25, AA 26);
// lower-case letters count as upper-case; -1 for a number beyond int.
int ColumnLettersToNumber(const QString& letters);

// Column letters of a 0-based column number; empty for a negative number.
QString ColumnNumberToLetters(int number);

inline int MinInt(int a, int b) {
    return a < b ? a : b;
}
inline int MaxInt(int a, int b) {
    return a > b ? a : b;
}
inline int SignInt(int n) {
    return n > 0 ? 1 : (n < 0 ? -1 : 0);
}
inline int AbsInt(int n) {
    return n >= 0 ? n : (n == INT_MIN ? INT_MAX : -n);
}
inline double AbsDouble(double x) {
    return x < 0 ? -x : x;
}

// 1 above 1e-7, -1 below -1e-7, else 0.
inline int SignWithTolerance(double x) {
    return x > 0.0000001 ? 1 : (x < -0.0000001 ? -1 : 0);
}

// Colours are 0x00BBGGRR. While printing a colour stays; on screen each of
// the sixteen standard colours becomes its partner, any other the window-text
// colour. Highlighted report cells are drawn this way.
unsigned int MapColorCode(unsigned int colour, bool printing);
